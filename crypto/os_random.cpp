/*
 * Fills a buffer from getrandom, looping until it is full or an error is thrown.
 */
#include "crypto/os_random.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace tessaline::crypto {

void osRandomBytes(std::span<uint8_t> dest) {
    size_t done = 0;
    while (done < dest.size()) {
        // getrandom may deliver fewer bytes than asked, so each pass continues at done.
        ssize_t got = getrandom(dest.data() + done, dest.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("getrandom failed");
        }
        done += size_t(got);
    }
}

} // namespace tessaline::crypto

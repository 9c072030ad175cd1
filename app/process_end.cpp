#include "process_end.h"

#include <link.h>
#include <unistd.h>

#include <cstdio>

namespace tessaline::app {

size_t loadedObjectCount() {
    size_t count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info*, size_t, void* data) {
            ++*static_cast<size_t*>(data);
            return 0;
        },
        &count);
    return count;
}

void endProcess(int status) {
    std::fflush(nullptr);
    _exit(status);
}

void endProcessIfNoneLoaded(size_t objectsAtStart, int status) {
    if (loadedObjectCount() == objectsAtStart) endProcess(status);
}

} // namespace tessaline::app

#include "vpcd_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaline::tools {

bool VpcdClient::connect() {
    if (fd_ >= 0) return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    frames_ = VpcdFrameReader{};
    return true;
}

void VpcdClient::disconnect() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    card_.powerOff();
}

bool VpcdClient::sendAll(const ByteVector& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool VpcdClient::serviceReadable() {
    uint8_t buf[4096];
    ssize_t n;
    // The reader writes a message's length and its payload separately and waits for the
    // first to be acknowledged before sending the second: acknowledge at once instead of
    // after the kernel's delayed-ACK pause, or every exchange takes some 40 ms longer.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    do {
        n = ::recv(fd_, buf, sizeof buf, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        disconnect();
        return false;
    }
    frames_.feed({buf, size_t(n)});
    while (auto message = frames_.next()) {
        auto answer = answerVpcdMessage(card_, *message);
        if (answer && !sendAll(vpcdFrame(*answer))) {
            disconnect();
            return false;
        }
    }
    return true;
}

} // namespace tessaline::tools

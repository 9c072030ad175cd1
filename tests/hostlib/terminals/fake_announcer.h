#pragma once
// A network terminal stand-in on 127.0.0.1: it waits for one discovery request and
// answers with the datagrams it was given, from its own loopback socket, to the port the
// request names.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace tessaline::hostlib::testing {

class FakeAnnouncer {
public:
    using Bytes = std::vector<uint8_t>;

    explicit FakeAnnouncer(std::vector<Bytes> answers) : answers_(std::move(answers)) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeAnnouncer() {
        thread_.join();
        ::close(fd_);
    }

    uint16_t port() const { return port_; }
    // The request as it arrived (after the discovery ended).
    const Bytes& request() const { return request_; }

private:
    void serve() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 3000) != 1) return;
        uint8_t buf[512];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n < 14) return;
        request_.assign(buf, buf + n);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(buf[12] << 8 | buf[13]));
        for (const Bytes& a : answers_)
            ::sendto(fd_, a.data(), a.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    std::vector<Bytes> answers_;
    int fd_ = -1;
    uint16_t port_ = 0;
    Bytes request_;
    std::thread thread_;
};

} // namespace tessaline::hostlib::testing

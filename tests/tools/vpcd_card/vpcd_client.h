#pragma once
// The card's side of one vpcd connection: a TCP connection to the virtual reader on
// 127.0.0.1. While it is open the card is in the reader; closing it removes the card.
#include <cstdint>

#include "vpcd_link.h"

namespace tessaline::tools {

class VpcdClient {
public:
    VpcdClient(simulator::CardPort& card, uint16_t port) : card_(card), port_(port) {}
    ~VpcdClient() { disconnect(); }
    VpcdClient(const VpcdClient&) = delete;
    VpcdClient& operator=(const VpcdClient&) = delete;

    // Connects (inserting the card); false while nothing listens on the port.
    bool connect();
    // Closes the connection (removing the card), which also powers the card off.
    void disconnect();
    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Reads what the reader sent and answers every complete message. False when the
    // reader closed the connection or it failed; the connection is closed then.
    bool serviceReadable();

private:
    bool sendAll(const ByteVector& bytes);

    simulator::CardPort& card_;
    uint16_t port_;
    int fd_ = -1;
    VpcdFrameReader frames_;
};

} // namespace tessaline::tools

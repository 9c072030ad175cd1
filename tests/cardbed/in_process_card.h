#pragma once
// A card of the test's own making in a virtual reader: the emulator's card and vpcd
// connection, driven by a thread of the test, with applets that answer as the test wants
// (malformed responses a real card would not give).
#include <atomic>
#include <memory>
#include <poll.h>
#include <thread>

#include "card_test_bed.h"
#include "simulator/card.h"
#include "tests/tools/vpcd_card/vpcd_client.h"

namespace tessaline::cardbed {

class InProcessCard {
public:
    InProcessCard(int reader, std::unique_ptr<simulator::CardApplet> applet)
        : reader_(reader == 0 ? kReader0 : kReader1),
          card_({0x3B, 0x80, 0x80, 0x01, 0x01}, {0x01, 0x02, 0x03, 0x04}),
          client_(card_, reader == 0 ? 35963 : 35964) {
        card_.addApplet(std::move(applet));
        thread_ = std::thread([this] { serve(); });
        EXPECT_TRUE(CardTestBed::waitForCard(reader_, true));
    }
    ~InProcessCard() {
        stop_ = true;
        thread_.join();
        CardTestBed::waitForCard(reader_, false);
    }

private:
    void serve() {
        while (!stop_) {
            if (!client_.connected() && !client_.connect()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            pollfd p{client_.fd(), POLLIN, 0};
            if (poll(&p, 1, 50) > 0) client_.serviceReadable();
        }
        client_.disconnect();
    }

    std::string reader_;
    simulator::Card card_;
    tools::VpcdClient client_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace tessaline::cardbed

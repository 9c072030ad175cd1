#pragma once
// The emulated card: an ATR, a UID and a list of applets. Each command is offered to the
// applets in turn; the first that claims it answers. Power changes reset every applet.
#include <memory>
#include <vector>

#include "card_applet.h"
#include "card_port.h"

namespace tessaline::simulator {

class Card : public CardPort {
public:
    Card(ByteVector atr, ByteVector uid) : atr_(std::move(atr)), uid_(std::move(uid)) {}

    void addApplet(std::unique_ptr<CardApplet> applet) { applets_.push_back(std::move(applet)); }

    void powerOn() override;
    void powerOff() override;
    void reset() override;
    bool powered() const override { return powered_; }
    const ByteVector& atr() const override { return atr_; }
    ByteVector transmit(std::span<const uint8_t> command) override;

    const ByteVector& uid() const { return uid_; }

private:
    void resetApplets();

    ByteVector atr_;
    ByteVector uid_;
    std::vector<std::unique_ptr<CardApplet>> applets_;
    bool powered_ = false;
};

} // namespace tessaline::simulator

#pragma once
// Card exchanges for the authentication tests: the emulated card in-process, a card that
// gives canned answers, the diagnostics recorded, and hex helpers.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hostlib/buffers/hex_text.h"
#include "hostlib/cardauth/card_exchange.h"
#include "simulator/card_profile.h"

namespace tessaline::hostlib::cardauth::test {

inline Bytes hex(std::string_view text) {
    std::string b = GroupedHexToBytes(text);
    return Bytes(b.begin(), b.end());
}
inline std::string toHex(ByteView v) {
    return BufferToHexString(v);
}

// Every command sent, as hex.
struct Recording {
    std::vector<std::string> sent;
};

// The default emulated card; its challenges (RndB) come from `cardRandom` when given.
class EmulatorExchange : public CardExchange, public Recording {
public:
    explicit EmulatorExchange(Bytes cardRandom = {}) : random_{std::move(cardRandom)} {
        simulator::CardOptions o;
        if (!random_.bytes.empty()) o.random = std::ref(random_);
        card = simulator::makeDefaultCard(o);
        card->powerOn();
    }
    CardReply transmit(ByteView command) override {
        sent.push_back(toHex(command));
        return {0, card->transmit(command)};
    }
    std::string send(std::string_view apdu) { return toHex(transmit(hex(apdu)).bytes); }

    std::unique_ptr<simulator::Card> card;

private:
    struct Fixed {
        Bytes bytes;
        size_t at = 0;
        void operator()(std::span<uint8_t> d) {
            for (auto& b : d)
                b = at < bytes.size() ? bytes[at++] : 0;
        }
    } random_;
};

// Answers from a list, in order; an exhausted list answers with the card access's code for
// a removed card.
class CannedExchange : public CardExchange, public Recording {
public:
    explicit CannedExchange(std::vector<CardReply> replies) : replies_(replies.begin(), replies.end()) {}
    CardReply transmit(ByteView command) override {
        sent.push_back(toHex(command));
        if (replies_.empty()) return {int32_t(0x80100069), {}};
        CardReply r = replies_.front();
        replies_.pop_front();
        return r;
    }

private:
    std::deque<CardReply> replies_;
};

struct RecordedDiagnostics : AuthDiagnostics {
    void desfireError(uint8_t s) override {
        lines.push_back("DESFire " + toHex(std::span<const uint8_t>(&s, 1)));
    }
    void mifarePlusError(uint8_t s) override {
        lines.push_back("MIFARE Plus " + toHex(std::span<const uint8_t>(&s, 1)));
    }
    std::vector<std::string> lines;
};

// A challenge source handing out fixed bytes.
inline ChallengeSource fixedChallenges(Bytes bytes) {
    auto state = std::make_shared<std::pair<Bytes, size_t>>(std::move(bytes), 0);
    return [state](std::span<uint8_t> d) {
        for (auto& b : d)
            b = state->second < state->first.size() ? state->first[state->second++] : 0;
    };
}

} // namespace tessaline::hostlib::cardauth::test

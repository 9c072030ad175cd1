// A CT-API library for the tests: a terminal with one card slot, opened with CT_init on
// ports 1 to 4, answering a few commands the way terminals do.
//
// To the terminal (destination 1): RESET CT (20 11) gives 90 00, REQUEST ICC (20 12) the
// card's ATR and 90 01. To the card (destination 0): SELECT by name (00 A4 04 00 Lc AID)
// the FCI with the AID and 90 00, SELECT without data 90 00 alone, GET CHALLENGE (00 84 00
// 00 Le) Le bytes 01 02 ... and 90 00. Test commands with class EE: EE 01 answers the single
// byte 42; EE 02 xx fails with the result code xx (signed); EE 03 hh ll answers hhll bytes
// ending in 90 00. Anything else gives 6D 00. The source and destination addresses are
// exchanged on the way back; answers that do not fit the response buffer give -11.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "fake_ctapi.h"

namespace {

FakeCtapiRecord record;
std::set<uint16_t> open;

constexpr int8_t kOk = 0, kInvalid = -1, kTrans = -10, kMemory = -11;

using Bytes = std::vector<uint8_t>;

Bytes terminalAnswer(const Bytes& c) {
    if (c.size() >= 2 && c[0] == 0x20 && c[1] == 0x11) return {0x90, 0x00};
    if (c.size() >= 2 && c[0] == 0x20 && c[1] == 0x12)
        return {0x3B, 0x81, 0x80, 0x01, 0x80, 0x80, 0x90, 0x01};
    return {0x6D, 0x00};
}

Bytes cardAnswer(const Bytes& c) {
    if (c.size() >= 4 && c[0] == 0x00 && c[1] == 0xA4 && c[2] == 0x04) {
        if (c.size() < 6) return {0x90, 0x00};
        const size_t lc = std::min<size_t>(c[4], c.size() - 5);
        Bytes fci(lc + 6);
        fci[0] = 0x6F, fci[1] = static_cast<uint8_t>(lc + 2), fci[2] = 0x84,
        fci[3] = static_cast<uint8_t>(lc);
        std::copy_n(c.begin() + 5, lc, fci.begin() + 4);
        fci[lc + 4] = 0x90, fci[lc + 5] = 0x00;
        return fci;
    }
    if (c.size() == 5 && c[0] == 0x00 && c[1] == 0x84) {
        Bytes challenge;
        for (uint8_t i = 1; i <= c[4]; ++i)
            challenge.push_back(i);
        challenge.insert(challenge.end(), {0x90, 0x00});
        return challenge;
    }
    if (c.size() == 2 && c[0] == 0xEE && c[1] == 0x01) return {0x42};
    if (c.size() == 4 && c[0] == 0xEE && c[1] == 0x03) {
        Bytes long_(static_cast<size_t>(c[2] << 8 | c[3]), 0x5A);
        if (long_.size() >= 2) long_[long_.size() - 2] = 0x90, long_[long_.size() - 1] = 0x00;
        return long_;
    }
    return {0x6D, 0x00};
}

} // namespace

extern "C" {

const FakeCtapiRecord* fake_ctapi_record() {
    return &record;
}

void fake_ctapi_reset() {
    record = FakeCtapiRecord{};
    open.clear();
}

int8_t CT_init(uint16_t ctn, uint16_t pn) {
    if (open.contains(ctn)) return kInvalid;
    if (pn < 1 || pn > 4) return kTrans;
    open.insert(ctn);
    record.openTerminals = static_cast<int>(open.size());
    return kOk;
}

int8_t CT_close(uint16_t ctn) {
    if (!open.erase(ctn)) return kInvalid;
    record.openTerminals = static_cast<int>(open.size());
    return kOk;
}

int8_t CT_data(uint16_t ctn, uint8_t* dad, uint8_t* sad, uint16_t lenc, uint8_t* command, uint16_t* lenr,
               uint8_t* response) {
    ++record.dataCalls;
    record.ctn = ctn;
    record.dad = *dad;
    record.sad = *sad;
    record.lenc = lenc;
    record.lenr = *lenr;
    std::memcpy(record.command, command, std::min<size_t>(lenc, sizeof record.command));
    if (!open.contains(ctn)) return kInvalid;
    const Bytes c(command, command + lenc);
    if (c.size() == 3 && c[0] == 0xEE && c[1] == 0x02) return static_cast<int8_t>(c[2]);
    const Bytes answer = *dad == 1 ? terminalAnswer(c) : cardAnswer(c);
    if (answer.size() > *lenr) return kMemory;
    std::swap(*dad, *sad);
    std::copy(answer.begin(), answer.end(), response);
    *lenr = static_cast<uint16_t>(answer.size());
    return kOk;
}

} // extern "C"

#pragma once
// What the fake CT-API terminal library records of the calls it gets; the tests open the
// same library and read it through fake_ctapi_record().
#include <cstdint>

struct FakeCtapiRecord {
    int dataCalls;
    uint16_t ctn;
    uint8_t dad, sad;    // the addresses as they came in
    uint16_t lenc;       // the command length given
    uint16_t lenr;       // the response length given (the buffer size)
    uint8_t command[64]; // the first bytes of the last command
    int openTerminals;   // CT_init calls not closed yet
};

extern "C" const FakeCtapiRecord* fake_ctapi_record();
// Forgets the calls and closes every terminal.
extern "C" void fake_ctapi_reset();

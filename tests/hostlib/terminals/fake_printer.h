#pragma once
// What the fake printer library records; the tests read it through fake_printer_record().
#include <cstdint>

struct FakePrinterRecord {
    int opens, closes;
    uint32_t readSize;    // the buffer size of the last read
    uint8_t written[256]; // the last data written
    uint32_t writtenLength;
    int refuseClose; // set by the tests: ClosePebble fails
};

extern "C" FakePrinterRecord* fake_printer_record();

#include "hostlib/cardauth/console_diagnostics.h"

#include <gtest/gtest.h>

#include "../console/recording_sink.h"

namespace tessaline::hostlib::cardauth {
namespace {

using Entry = hostlib::testing::RecordingSink::Entry;

TEST(ConsoleDiagnostics, WriteTheThreeRunsOfEachLine) {
    hostlib::testing::RecordingSink sink;
    Console console(sink);
    ConsoleDiagnostics d(console);
    d.desfireError(0xAE);
    d.mifarePlusError(0x06);
    d.desfireError(0x01);
    EXPECT_EQ(sink.entries, (std::vector<Entry>{
                                {"DESFire error: ", 0, 0, false},
                                {"0xAE", 0x0000FF, 1, false},
                                {" (Authentication error)", 0, 0, true},
                                {"MIFARE Plus error: ", 0, 0, false},
                                {"0x06", 0x0000FF, 1, false},
                                {" (Authentication error (Access condition is not fulfilled))", 0, 0, true},
                                {"DESFire error: ", 0, 0, false},
                                {"0x01", 0x0000FF, 1, false},
                                {" ()", 0, 0, true},
                            }));
}

} // namespace
} // namespace tessaline::hostlib::cardauth

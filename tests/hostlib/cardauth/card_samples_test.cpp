// The card samples compile and, without a reader, say what went wrong instead of failing
// on the way. (Against the emulated card they run in the card test bed.)
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../cardaccess/card_script_session.h"

namespace tessaline::hostlib {
namespace {

std::string sample(const std::string& name) {
    std::ifstream in(std::string(TESSALINE_SAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CardSamples, RunWithoutAReaderAndSayWhy) {
    testing::CardScriptSession s;
    EXPECT_EQ(s.run(sample("card_desfire_aes.pass")),
              "No smart card reader selected.\nApplication 000001 not found\n");
    EXPECT_EQ(s.run(sample("card_ultralight_c.pass")),
              "No smart card reader selected.\nAuthentication with the factory key failed\n");
    EXPECT_EQ(s.run(sample("card_mifare_plus.pass")),
              "No smart card reader selected.\nSector 0 key A: refused\n"
              "No smart card reader selected.\nKey 9004 (level 3 pass-through): refused\n"
              "No smart card reader selected.\nSector 0 key A with a zero key: refused\n");
}

} // namespace
} // namespace tessaline::hostlib

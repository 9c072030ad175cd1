// tessaline's headless commands against the test bed: the reader list, the reader a run
// uses, and every card sample compared with its expected output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "card_test_bed.h"
#include "command_outcome.h"
#include "tests/samples/card_samples.h"

namespace tessaline::cardbed {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

Outcome tessaline(const std::vector<std::string>& args) {
    return runCommand(TESSALINE_BINARY, args);
}

std::string scriptFile(const std::string& text) {
    // The pid keeps processes apart, but within one process each call overwrites the same file, so
    // a test uses one script at a time and removes it.
    const fs::path path =
        fs::temp_directory_path() / ("tessaline-cardbed-" + std::to_string(getpid()) + ".pass");
    // The temporary stream closes at the end of this statement, so the text is written before the
    // path is handed out.
    std::ofstream(path) << text;
    return path.string();
}

TEST(Cli, ReadersListsTheVirtualReadersWithTheirCards) {
    EmulatedCard card(0);
    const Outcome r = tessaline({"readers"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Searched for rather than compared whole, so other readers in the list do no harm.
    EXPECT_NE(r.out.find(kReader0 + "\n  Driver: unknown, Firmware: unknown\n  card present, ATR = " +
                         kDefaultAtr + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(kReader1 + "\n  Driver: unknown, Firmware: unknown\n  no card present\n"),
              std::string::npos)
        << r.out;
}

TEST(Cli, RunUsesTheFirstReaderHoldingACard) {
    // The card sits in the second reader, so picking simply the first reader would fail.
    EmulatedCard card(1);
    const std::string path = scriptFile("begin WriteLn(ReaderName + ': ' + GetCardATRasString); end.");
    Outcome r = tessaline({"run", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kReader1 + ": " + kDefaultAtr + "\n");
    r = tessaline({"run", path, "--reader", kReader0});
    // A reader named on the command line wins even without a card; the ATR is then empty, and the
    // same holds for an unknown name below.
    EXPECT_EQ(r.out, kReader0 + ": \n");
    r = tessaline({"run", path, "--reader", "Nowhere 00 00"});
    EXPECT_EQ(r.out, "Nowhere 00 00: \n");
    fs::remove(path);
}

// A script that does not name ReaderName starts the reader set at its first card use; the
// reader is then the one the run would have started with.
TEST(Cli, RunStartsTheReadersAtTheFirstCardUse) {
    EmulatedCard card(1);
    const std::string path = scriptFile("begin WriteLn('before'); WriteLn(GetCardATRasString); end.");
    // Only the first two cases reach the card, one by search and one by name. The others print an
    // empty ATR line, and all of them must still exit with 0.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"run", path}, "before\n" + kDefaultAtr + "\n"},
        {{"run", path, "--reader", kReader1}, "before\n" + kDefaultAtr + "\n"},
        {{"run", path, "--reader", kReader0}, "before\n\n"},
        {{"run", path, "--reader", "Nowhere 00 00"}, "before\n\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = tessaline(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        // The last argument, the script path or the reader name, tells which case failed.
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
    fs::remove(path);
}

// The names come from the samples directory, so a new sample becomes a test without a change here.
std::vector<std::string> cardSamples() {
    return tessaline::testing::cardSampleNames(SAMPLES_DIR);
}

class CardSample : public ::testing::TestWithParam<std::string> {};

TEST_P(CardSample, PrintsWhatIsExpected) {
    const std::string name = GetParam();
    const auto expected = tessaline::testing::expectedSampleOutput(EXPECTED_DIR, name);
    // A sample without an expected output fails instead of being passed over.
    ASSERT_TRUE(expected) << "no expected output for " << name;
    EmulatedCard card(0);
    const Outcome r =
        tessaline({"run", (fs::path(SAMPLES_DIR) / (name + ".pass")).string(), "--reader", kReader0});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, *expected);
}

// The sample's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, CardSample, ::testing::ValuesIn(cardSamples()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace tessaline::cardbed

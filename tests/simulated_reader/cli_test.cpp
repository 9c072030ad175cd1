// tessaline's headless commands with the simulated reader: the reader list, every card
// sample against the simulated card (its output the same as against the vpcd test bed,
// reader names aside), and an empty reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cardbed/command_outcome.h"
#include "tests/samples/card_samples.h"

namespace tessaline::simulated_reader {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using cardbed::Outcome;

// Runs the built tessaline binary as a child process and checks its exit status, standard output
// and standard error. The SimulatorCli tests write their scripts and card profiles to files in a
// temporary directory and pass the paths as arguments. The parameterised suite at the end takes
// the shipped samples instead: it runs each one twice and compares the output with the stored text
// after swapping the reader name.
Outcome tessaline(const std::vector<std::string>& args) {
    return cardbed::runCommand(TESSALINE_BINARY, args);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

class SimulatorCli : public ::testing::Test {
protected:
    // Numbers the files s1.pass, s2.pass and so on, so one test can hold a profile and a script
    // side by side. The stream is a temporary that closes at the end of its statement, so the text
    // is on disk before the path is handed to the child process.
    std::string script(const std::string& text) {
        const fs::path path = dir_ / ("s" + std::to_string(++count_) + ".pass");
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The process id keeps test processes running at the same time out of each other's files.
    // GoogleTest builds a new fixture for each test, so the directory is made afresh after
    // TearDown has removed it.
    fs::path dir_ = [] {
        auto d = fs::temp_directory_path() / ("tessaline-simcli-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    int count_ = 0;
};

TEST_F(SimulatorCli, ReadersListsTheSimulatedReader) {
    Outcome r = tessaline({"readers", "--simulator"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.out.find(
            "Tessaline Simulator\n  Tessaline\n  Driver: unknown, Firmware: V1.0.0.0\n  card present, ATR = "
            "3B 81 80 01 80 80\n"),
        std::string::npos)
        << r.out;
    // The card option alone brings in the simulated reader, without --simulator. An empty reader
    // is still listed.
    r = tessaline({"readers", "--simulator-card", "none"});
    EXPECT_NE(r.out.find("Tessaline Simulator\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  no card present\n"), std::string::npos) << r.out;
    // Without the option the list is what PC/SC offers.
    r = tessaline({"readers"});
    EXPECT_EQ(r.out.find("Tessaline Simulator"), std::string::npos) << r.out;
}

TEST_F(SimulatorCli, RunPicksTheSimulatedCardAndAnEmptyReaderWaitsInVain) {
    const std::string path = script("begin WriteLn(ReaderName + ': ' + GetCardATRasString);\n"
                                    "if WaitForCard(50) then WriteLn('card') else WriteLn('no card'); end.");
    Outcome r = tessaline({"run", "--simulator", path, "--reader", "Tessaline Simulator"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Tessaline Simulator: 3B 81 80 01 80 80\ncard\n");
    // With no card the ATR text is empty, which leaves the blank after the colon at the end of the
    // line.
    r = tessaline({"run", path, "--simulator-card", "none", "--reader", "Tessaline Simulator"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Tessaline Simulator: \nno card\n");
}

TEST_F(SimulatorCli, ABadProfileIsOneMessageAndNoReader) {
    const std::string profile = script("{\n  \"atr\": \"3B 81 80 01 80 80\",\n  \"uid\": \"0102\"\n}\n");
    const std::string path =
        script("begin if ConnectCard = 0 then WriteLn('connected') else WriteLn('no reader'); end.");
    Outcome r = tessaline({"readers", "--simulator-profile", profile});
    EXPECT_EQ(r.out.find("Tessaline Simulator"), std::string::npos) << r.out;
    // The uid field stands on the third line of the profile text and "0102" is only two bytes,
    // hence the line number and the length message.
    EXPECT_NE(r.err.find("tessaline: card profile " + profile +
                         ", line 3: field \"uid\": 4, 7 or 10 bytes expected\n"),
              std::string::npos)
        << r.err;
    // A rejected profile does not stop the run: the script still executes, and its ConnectCard
    // returns something other than 0.
    r = tessaline(
        {"run", path, "--simulator", "--simulator-profile", profile, "--reader", "Tessaline Simulator"});
    EXPECT_NE(r.err.find("line 3: field \"uid\""), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("no reader"), std::string::npos) << r.out;
}

TEST_F(SimulatorCli, BadSimulatorOptionsAreUsageErrors) {
    const std::string path = script("begin end.");
    // Only the first element names its type. The list's type is deduced from it and the other
    // braces convert to it, so whichever element comes first has to spell the type out.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"run", path, "--simulator-card"},
                                                 {"run", path, "--simulator-card", "maybe"},
                                                 {"run", path, "--simulator-profile", ""},
                                                 {"readers", "--simulator-profile"},
                                                 {"readers", "--simulator-card", "full"}}) {
        const Outcome r = tessaline(args);
        // 64 is EX_USAGE of sysexits.h.
        EXPECT_EQ(r.status, 64) << args.back();
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

std::vector<std::string> cardSamples() {
    return tessaline::testing::cardSampleNames(SAMPLES_DIR);
}

class SimulatedCardSample : public ::testing::TestWithParam<std::string> {};

// The expected output is that of the vpcd test bed's reader "Virtual PCD 00 00"; the card is
// the built-in one, then the one of the profile shipped beside the samples.
TEST_P(SimulatedCardSample, PrintsWhatTheTestBedPrints) {
    const std::string name = GetParam();
    const auto expected = tessaline::testing::expectedSampleOutput(EXPECTED_DIR, name);
    // A sample without stored output fails here, before the optional is dereferenced below.
    ASSERT_TRUE(expected) << "no expected output for " << name;
    const std::string sample = (fs::path(SAMPLES_DIR) / (name + ".pass")).string();
    const std::string profile = (fs::path(SAMPLES_DIR) / "simulator_card.json").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run", "--simulator", sample, "--reader", "Tessaline Simulator"},
          {"run", sample, "--simulator-profile", profile, "--reader", "Tessaline Simulator"}}) {
        const Outcome r = tessaline(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // The whole of standard error is compared, so one extra warning from a sample fails the
        // test.
        EXPECT_EQ(r.err, "Compiling...\nOK.\n");
        // The third argument tells the two runs apart in a failure: it is the sample's path in the
        // first and --simulator-profile in the second.
        EXPECT_EQ(replaced(r.out, "Tessaline Simulator", "Virtual PCD 00 00"), *expected) << args[2];
    }
}

// The sample name becomes the test's suffix, so it has to be unique and made of letters, digits
// and underscores only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Samples, SimulatedCardSample, ::testing::ValuesIn(cardSamples()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace tessaline::simulated_reader

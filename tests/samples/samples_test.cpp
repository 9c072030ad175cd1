// Runs every sample script with `tessaline run` in a fresh working folder and compares its
// standard output with the expected text beside this test. Samples named card_*.pass need
// a card reader and are run by the card test bed instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> sampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SAMPLES_DIR)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".pass" || p.stem().string().starts_with("card_")) continue;
        names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ScriptRun {
    int status = -1;
    std::string out, err;
};

std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return s;
}

// `tessaline run <script>` with the working folder `cwd` and colours off.
ScriptRun runScript(const fs::path& script, const fs::path& cwd) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    std::string binary = TESSALINE_BINARY, command = "run", path = script.string();
    char* argv[] = {binary.data(), command.data(), path.data(), nullptr};
    // The CT-API sample finds its terminal library through TESSALINE_CTAPI_LIBRARY.
    std::vector<std::string> env{"NO_COLOR=1",
                                 std::string("TESSALINE_CTAPI_LIBRARY=") + SAMPLE_CTAPI_LIBRARY};
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (!v.starts_with("NO_COLOR=") && !v.starts_with("TESSALINE_CTAPI_LIBRARY=")) env.emplace_back(v);
    }
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    ScriptRun r;
    std::thread errReader([&] { r.err = drain(err[0]); });
    r.out = drain(out[0]);
    errReader.join();
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class Samples : public ::testing::TestWithParam<std::string> {};

TEST_P(Samples, PrintTheExpectedOutput) {
    const std::string name = GetParam();
    const fs::path expectedFile = fs::path(EXPECTED_DIR) / (name + ".txt");
    const fs::path cwd =
        fs::path(::testing::TempDir()) / ("tessaline_sample_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(cwd);
    fs::create_directories(cwd);
    const ScriptRun r = runScript(fs::path(SAMPLES_DIR) / (name + ".pass"), cwd);
    fs::remove_all(cwd);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(expectedFile))
        << "no expected output " << expectedFile << "; the sample printed:\n"
        << r.out;
    EXPECT_EQ(r.out, readAll(expectedFile));
}

// Test names are the sample names with anything but letters and digits as "_".
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Samples, ::testing::ValuesIn(sampleNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Samples);

} // namespace

#pragma once
// A program the tests start and stop: the PC/SC service, the card emulator, tessaline.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessaline::cardbed {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `path` with `args`; standard output and error go to /dev/null, or to a pipe
    // that output() reads when `capture` is set. False when it could not be started.
    bool start(const std::string& path, const std::vector<std::string>& args, bool capture = false);
    // The same for a program that must not outlive the test (the card emulator): it gets
    // SIGTERM when the thread that started it ends, so a crashed or killed test leaves no
    // card behind in a reader the whole machine shares.
    bool startBoundToThread(const std::string& path, const std::vector<std::string>& args);
    bool running();
    pid_t pid() const { return pid_; }
    void signal(int sig) const;
    // Waits up to `timeout` for the end; the exit status, or -1 on timeout or a signal.
    int wait(std::chrono::milliseconds timeout);
    // Everything the program wrote to standard output (with capture); waits for the end.
    std::string output(std::chrono::milliseconds timeout);
    std::string errorOutput() const { return err_; }
    // SIGTERM, then SIGKILL after a second; reaps the process.
    void stop();

private:
    bool launch(const std::string& path, const std::vector<std::string>& args, bool capture, bool bound);

    pid_t pid_ = -1;
    int status_ = -1;
    int outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
};

// The pid of a process with exactly this command name, or -1.
pid_t findProcess(const std::string& name);

} // namespace tessaline::cardbed

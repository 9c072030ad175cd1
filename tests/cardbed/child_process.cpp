/*
 * Runs a program by fork and exec and follows it until it is reaped. A positive pid_ stands for a
 * child not yet reaped; running() is the one place that reaps, storing the exit status and
 * clearing pid_, and wait(), output() and stop() build on it. Since pid_ is cleared at once, a
 * signal cannot reach a stranger that was given the same pid later. findProcess() stands apart and
 * searches /proc for processes started by anyone.
 */
#include "child_process.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessaline::cardbed {

bool ChildProcess::start(const std::string& path, const std::vector<std::string>& args, bool capture) {
    return launch(path, args, capture, false);
}

bool ChildProcess::startBoundToThread(const std::string& path, const std::vector<std::string>& args) {
    return launch(path, args, false, true);
}

bool ChildProcess::launch(const std::string& path, const std::vector<std::string>& args, bool capture,
                          bool bound) {
    // Ends an earlier program of this object first, so its pid and pipes are not lost.
    stop();
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (capture && (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)) return false;
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    // Only async-signal-safe calls between fork and exec.
    pid_ = fork();
    if (pid_ == 0) {
        if (bound) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The parent may die before prctl takes effect, and then the signal would never come;
            // a changed parent pid reveals that.
            if (getppid() != parent) _exit(127);
        }
        setpgid(0, 0); // its own process group: a terminal's Ctrl+C does not reach it twice
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(capture ? out[1] : null, 1);
        dup2(capture ? err[1] : null, 2);
        // Nothing of the test's own (PC/SC client sockets, the bed's lock) goes along.
        close_range(3, ~0U, 0);
        execv(path.c_str(), argv.data());
        // launch() cannot report a failed exec, so it shows up as exit status 127 from wait().
        _exit(127);
    }
    // The parent must drop its write ends, or output() would never see the end of the pipes.
    if (out[1] >= 0) close(out[1]);
    if (err[1] >= 0) close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    out_.clear();
    err_.clear();
    status_ = -1;
    if (pid_ < 0) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // A child ended by a signal has no exit status and is recorded as -1.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The status is kept, so waiting again after the end gives the same answer.
    return status_;
}

std::string ChildProcess::output(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    char buf[4096];
    while (outFd_ >= 0 || errFd_ >= 0) {
        // Both pipes are drained together, since a child blocked on a full error pipe would never
        // finish its output. poll ignores negative descriptors, so a closed pipe can stay in the
        // array.
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(fds, 2, int(left.count())) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (!fds[i].revents) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            int& fd = i == 0 ? outFd_ : errFd_;
            if (n <= 0) {
                close(fd);
                fd = -1;
            } else {
                (i == 0 ? out_ : err_).append(buf, size_t(n));
            }
        }
    }
    // On a timeout the child is left running and the output so far is returned.
    wait(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
    return out_;
}

void ChildProcess::stop() {
    if (running()) {
        signal(SIGTERM);
        // wait() gives -1 for a timeout and for death by signal alike. A child that SIGTERM ended
        // also yields -1, and running() then spares it the SIGKILL.
        if (wait(std::chrono::seconds(1)) == -1 && running()) {
            signal(SIGKILL);
            wait(std::chrono::seconds(5));
        }
    }
    for (int* fd : {&outFd_, &errFd_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

pid_t findProcess(const std::string& name) {
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    pid_t found = -1;
    while (dirent* e = readdir(proc)) {
        // Names that are not numbers, such as "self", become 0 and are skipped.
        const pid_t pid = atoi(e->d_name);
        if (pid <= 0) continue;
        // The kernel cuts this name to 15 characters, so a longer one never matches.
        std::ifstream comm("/proc/" + std::string(e->d_name) + "/comm");
        std::string command;
        if (std::getline(comm, command) && command == name) {
            // A zombie is no running service.
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string pidText, commText, state;
            // The line starts like "812 (pcscd) S", so the third word is the state as long as the
            // name has no space.
            stat >> pidText >> commText >> state;
            if (state != "Z") {
                found = pid;
                break;
            }
        }
    }
    closedir(proc);
    return found;
}

} // namespace tessaline::cardbed

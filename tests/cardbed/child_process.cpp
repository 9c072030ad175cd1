#include "child_process.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessaline::cardbed {

bool ChildProcess::start(const std::string& path, const std::vector<std::string>& args, bool capture) {
    stop();
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (capture && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Its own process group, so a terminal's Ctrl+C does not reach it twice.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    const bool ok = posix_spawn(&pid_, path.c_str(), &fa, &attr, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    if (out[1] >= 0) close(out[1]);
    if (err[1] >= 0) close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    out_.clear();
    err_.clear();
    status_ = -1;
    if (!ok) pid_ = -1;
    return ok;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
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
    return status_;
}

std::string ChildProcess::output(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    char buf[4096];
    while (outFd_ >= 0 || errFd_ >= 0) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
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
    wait(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
    return out_;
}

void ChildProcess::stop() {
    if (running()) {
        signal(SIGTERM);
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
        const pid_t pid = atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream comm("/proc/" + std::string(e->d_name) + "/comm");
        std::string command;
        if (std::getline(comm, command) && command == name) {
            // A zombie is no running service.
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string pidText, commText, state;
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

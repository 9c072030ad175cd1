// vpcd_card: the emulated card in pcscd's vpcd virtual reader. Inserted means connected to
// the reader's port; SIGUSR1 or the line "remove" takes the card out, SIGUSR2 or "insert"
// puts it back. While the reader is not there (pcscd not running yet, or restarted), an
// inserted card retries every 200 ms.
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "options.h"
#include "simulator/card_profile.h"
#include "vpcd_client.h"

using namespace tessaline;

namespace {

void say(const char* what, uint16_t port) {
    std::printf("vpcd_card: %s (127.0.0.1:%u)\n", what, unsigned(port));
    std::fflush(stdout);
}

// Reads the available standard input; the complete lines go to onLine. False at its end.
template <class OnLine> bool readCommands(std::string& pending, OnLine onLine) {
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, size_t(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, eol);
        pending.erase(0, eol + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        onLine(line);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = tools::parseVpcdCardOptions(argc, argv);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "vpcd_card: %s\n%s", error->c_str(), tools::kVpcdCardUsage);
        return 2;
    }
    const auto& options = std::get<tools::VpcdCardOptions>(parsed);
    if (options.help) {
        std::fputs(tools::kVpcdCardUsage, stdout);
        return 0;
    }

    // State lines go to standard output; a reader of that pipe going away must not end the card.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM})
        sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    if (options.exitWithParent) {
        // SIGTERM (read below like any other) when the parent ends; a parent that ended
        // before this call leaves the card adopted, which counts the same.
        const pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) return 0;
    }
    const int sigFd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (sigFd < 0) {
        std::perror("vpcd_card: signalfd");
        return 1;
    }

    simulator::CardOptions cardOptions;
    cardOptions.atr = options.atr;
    cardOptions.uid = options.uid;
    if (options.families) cardOptions.families = options.families;
    auto card = simulator::makeDefaultCard(cardOptions);
    tools::VpcdClient client(*card, options.port);

    bool inserted = !options.startRemoved;
    bool stdinOpen = true, running = true;
    std::string stdinPending;
    say(inserted ? "card inserted, waiting for the reader" : "card removed", options.port);

    auto command = [&](const std::string& what) {
        if (what == "remove") {
            inserted = false;
            client.disconnect();
            say("card removed", options.port);
        } else if (what == "insert") {
            inserted = true;
        } else if (what == "quit") {
            running = false;
        } else if (!what.empty()) {
            std::fprintf(stderr, "vpcd_card: unknown command \"%s\" (remove, insert, quit)\n", what.c_str());
        }
    };

    while (running) {
        if (inserted && !client.connected() && client.connect()) say("card inserted", options.port);
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {sigFd, POLLIN, 0};
        const nfds_t stdinIndex = stdinOpen ? count : 99;
        if (stdinOpen) fds[count++] = {STDIN_FILENO, POLLIN, 0};
        const nfds_t socketIndex = client.connected() ? count : 99;
        if (client.connected()) fds[count++] = {client.fd(), POLLIN, 0};
        const int timeout = inserted && !client.connected() ? 200 : -1;
        if (::poll(fds, count, timeout) < 0) continue;

        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info;
            if (::read(sigFd, &info, sizeof info) == ssize_t(sizeof info)) {
                if (info.ssi_signo == SIGUSR1) command("remove");
                if (info.ssi_signo == SIGUSR2) command("insert");
                if (info.ssi_signo == SIGINT || info.ssi_signo == SIGTERM) running = false;
            }
        }
        if (stdinIndex != 99 && fds[stdinIndex].revents & (POLLIN | POLLHUP | POLLERR))
            stdinOpen = readCommands(stdinPending, command);
        if (socketIndex != 99 && client.connected() &&
            fds[socketIndex].revents & (POLLIN | POLLHUP | POLLERR))
            if (!client.serviceReadable()) say("reader closed the connection", options.port);
    }
    client.disconnect();
    return 0;
}

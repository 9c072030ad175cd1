#include "crash_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tessaline::engine::ffi {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

thread_local sigjmp_buf* activeJump = nullptr;
thread_local volatile sig_atomic_t caughtSignal = 0;

void onFault(int sig) {
    if (activeJump) {
        caughtSignal = sig;
        siglongjmp(*activeJump, 1);
    }
    // Not inside a guarded call: behave as if we were never installed.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// A stack overflow inside foreign code must still reach the handler, so it runs on an
// alternate stack of its own.
void ensureAltStack() {
    thread_local std::vector<char> altStack;
    if (!altStack.empty()) return;
    altStack.resize(64 * 1024);
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    sigaltstack(&ss, nullptr);
}

} // namespace

bool runGuarded(const std::function<void()>& fn, std::string* error) {
    ensureAltStack();
    struct sigaction installed {
    }, previous[std::size(kSignals)];
    installed.sa_handler = onFault;
    sigemptyset(&installed.sa_mask);
    installed.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &installed, &previous[i]);

    sigjmp_buf jump;
    sigjmp_buf* outer = activeJump;
    bool ok = true;
    if (sigsetjmp(jump, 1) == 0) {
        activeJump = &jump;
        fn();
    } else {
        ok = false;
        if (error) *error = std::string("native code crashed: ") + strsignal(caughtSignal);
    }
    activeJump = outer;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    return ok;
}

} // namespace tessaline::engine::ffi

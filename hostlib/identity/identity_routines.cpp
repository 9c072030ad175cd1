/*
 * Provides two script routines that pass their request to whichever application identity is
 * current. Until another is set, a built-in one prints to standard error. Both routines ignore
 * their arguments and report success.
 */
#include "identity_routines.h"

#include <cstdio>
#include <string>

namespace tessaline::hostlib {

namespace {

class StandardErrorIdentity : public ApplicationIdentity {
public:
    void showInfo() override { std::fprintf(stderr, "Tessaline %s\n", TESSALINE_VERSION); }
    void showMaker(std::string_view text) override {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
};

StandardErrorIdentity standardError;
ApplicationIdentity* current = &standardError;

bool whoAmI(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack&) {
    current->showInfo();
    return true;
}

bool whoMadeMe(engine::TPSExec&, engine::TPSExternalProcRec&, engine::TPSStack&, engine::TPSStack&) {
    current->showMaker(kMakerText);
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"procedure WhoAmI;", whoAmI},
    {"procedure WhoMadeMe;", whoMadeMe},
};

} // namespace

void setApplicationIdentity(ApplicationIdentity* identity) {
    // Keeps current non-null, which lets the routines and applicationIdentity dereference it
    // unchecked.
    current = identity ? identity : &standardError;
}
ApplicationIdentity& applicationIdentity() {
    return *current;
}

std::span<const HostRoutine> identityRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib

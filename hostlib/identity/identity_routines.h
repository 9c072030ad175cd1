#pragma once
// WhoAmI and WhoMadeMe: scripts ask the application to show its information window or
// the maker's name. The workbench publishes its window as the application identity; the
// headless runner keeps the default, which writes the texts to standard error.
#include <span>
#include <string_view>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

class ApplicationIdentity {
public:
    virtual ~ApplicationIdentity() = default;
    virtual void showInfo() = 0;                       // WhoAmI
    virtual void showMaker(std::string_view text) = 0; // WhoMadeMe
};

inline constexpr std::string_view kMakerText = "Tessaline was made by Edvin Tolland.";

// nullptr restores the standard-error default. The object is borrowed.
void setApplicationIdentity(ApplicationIdentity* identity);
ApplicationIdentity& applicationIdentity();

std::span<const HostRoutine> identityRoutines();

} // namespace tessaline::hostlib

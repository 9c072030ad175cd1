#pragma once
// Who runs the script and where: the user, the computer and the administrator test.
#include <string>

namespace tessaline::hostlib {

// The name of the user the program runs as (its effective user id), blanks trimmed; empty
// when the system does not know it.
std::string userName();
// The host name, blanks trimmed, at its full length; empty on failure.
std::string computerName();
// True when the program runs with root's rights (effective user id 0).
bool isAdmin();

} // namespace tessaline::hostlib

#pragma once
// Starting a file the way a desktop does, without a shell: an executable file runs with the
// parameter text split into arguments; any other existing file, a folder or a URL is handed
// to xdg-open (which takes the file alone: the parameters are not passed on). Nothing is ever
// interpreted by a shell, so characters such as ; | $ ` in a
// name or parameter stay literal.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::hostlib {

// The parameter text as arguments, by the rules of a Windows command line: blanks and tabs
// separate arguments; double quotes group (and are removed); inside quotes "" is one quote;
// 2n backslashes before a quote are n backslashes, 2n+1 are n backslashes and a literal
// quote; other backslashes are literal.
std::vector<std::string> splitParameters(std::string_view params);

struct Launch {
    std::string program;           // the path to run, or "xdg-open"
    std::vector<std::string> args; // its arguments (without the program name)
};

// What ExecuteFile starts for a name: a name with "/" is a path; a plain name is looked up in
// the current folder, then in PATH. A relative name that begins with "-" is passed as
// "./name", so no program reads it as an option. Nothing for an empty name or a name that is
// neither an existing file nor a URL ("scheme:...").
std::optional<Launch> launchFor(std::string_view fileName, std::string_view params);

// Starts what launchFor chose and does not wait for it; true when it was started.
bool executeFile(std::string_view fileName, std::string_view params);

} // namespace tessaline::hostlib

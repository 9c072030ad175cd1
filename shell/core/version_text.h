#pragma once
// The "V…" version text shown in the window title, made from the program's file version.
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::shell {

// "V1.0.0" without a version; otherwise up to three dot-separated parts, missing ones as 0.
std::string versionText(std::optional<std::string_view> fileVersion);

} // namespace tessaline::shell

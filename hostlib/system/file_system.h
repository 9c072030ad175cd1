#pragma once
// The file and folder routines of scripts. Paths are used as given: a backslash is an
// ordinary character in Linux file names, so it is not turned into "/". Operations that can
// fail with a reason report the system's error text in `error`.
#include <string>
#include <string_view>

namespace tessaline::hostlib {

// An existing file that is not a directory (symbolic links followed).
bool fileExists(std::string_view path);
bool directoryExists(std::string_view path);
// Creates the directory and every missing parent. Trailing "/" are ignored; "/" and existing
// directories succeed at once. True only when the directory exists afterwards; on failure,
// `error` is the reason the first missing level could not be created.
bool createDirectory(std::string_view path, std::string& error);
// Makes the directory the process's current directory.
bool changeDirectory(std::string_view path, std::string& error);
// Deletes a file (not a directory).
bool deleteFile(std::string_view path);
// Renames or moves a file or directory; fails when newName exists.
bool renameFile(std::string_view oldName, std::string_view newName);

} // namespace tessaline::hostlib

#pragma once
// Buffers to and from files and script streams. Paths are used exactly as given.
#include <optional>
#include <string>

#include "hex_text.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

// Writes the bytes to a temporary file in the target's folder and renames it over the
// target, so an existing file is replaced only by a completely written one and kept as it
// was on any failure. A file that is not writable (read-only) is not replaced; a symbolic
// link is followed. False on any failure.
bool SaveBytesToFile(const std::string& path, Bytes bytes);

// The whole content of a regular file; nothing when it cannot be opened or read, or when
// it is larger than a buffer may be.
std::optional<std::string> LoadBytesFromFile(const std::string& path);

// The script routines.
void saveBufferToFile(HostArgs& a);
void loadBufferFromFile(HostArgs& a);
void writeBufferToStream(HostArgs& a);
void readBufferFromStream(HostArgs& a);

} // namespace tessaline::hostlib

#pragma once
// Java Card CAP files (ZIP archives of component files) turned into the load file that a
// card's installer expects in its LOAD commands: C4 82, the two-byte length, then the header,
// directory, import, applet, class, method, static field, constant pool and reference
// location components in that order.
//
// The archive is outside input: every length inside a component is checked against the
// component, each entry is unpacked with a size limit, and a load block too long for the
// two length bytes (65536 bytes or more) is refused rather than given a wrong length.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zip_archive.h"

namespace tessaline::hostlib {

struct CapLoadFile {
    bool ok = false;
    std::string loadFile;   // C4 82 hi lo block; empty unless ok
    std::string packageAid; // upper-case hexadecimal without blanks, set once the header passed
    std::string appletAid;  // the first applet's AID, set once the applet component passed
};

// One component's bytes by its name ("header.cap"); nothing when it cannot be read.
using CapComponentReader = std::function<std::optional<std::string>(std::string_view name)>;

// The load file from components; `read` is only asked for the nine components, in order.
CapLoadFile buildCapLoadFile(const CapComponentReader& read);

// The load file of an archive: entries are known by their file name without folder, blanks
// trimmed, in lower case (a later entry of the same name wins); all nine components must be
// there.
CapLoadFile processCapArchive(ZipArchive& archive);

// ProcessAppletCapFile: a missing, non-ZIP or incomplete file gives ok = false.
CapLoadFile ProcessAppletCapFile(const std::string& path);

} // namespace tessaline::hostlib

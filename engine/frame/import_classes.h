#pragma once
// TPSImport_Classes: the import plug-in that installs the standard classes and the class
// library into every compile and load of a frame.
#include "engine/frame/plugin.h"

namespace tessaline::engine {

class TPSImport_Classes : public TPSPlugin {
public:
    bool EnableStreams = true;
    bool EnableClasses = true;

    // The standard classes, then (EnableClasses) the class library, with streams when
    // EnableStreams.
    void CompileImportBefore(TPSScript& script) override;
    void ExecImportBefore(TPSScript& script, TPSRuntimeClassImporter& importer) override;
};

} // namespace tessaline::engine

#include "engine/frame/import_classes.h"

#include "engine/classes/class_imports.h"
#include "engine/frame/script.h"

namespace tessaline::engine {

void TPSImport_Classes::CompileImportBefore(TPSScript& script) {
    RegisterStandardClasses_C(script.Comp());
    if (EnableClasses) RegisterClassLibrary_C(script.Comp(), EnableStreams);
}

void TPSImport_Classes::ExecImportBefore(TPSScript&, TPSRuntimeClassImporter& importer) {
    RegisterStandardClasses_R(importer);
    if (EnableClasses) RegisterClassLibrary_R(importer, EnableStreams);
}

} // namespace tessaline::engine

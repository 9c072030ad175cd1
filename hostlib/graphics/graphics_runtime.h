#pragma once
// The run-time half of the graphics import, loaded only for scripts that use it.
//
// The graphics classes draw with QtGui, whose libraries take longer to load than a whole
// small script takes to run. So the executable does not link them: their run-time half
// lives in a plugin library, loaded the first time a script that names one of the
// graphics classes is loaded, and never for any other script.
#include "engine/classes/runtime_classes.h"

namespace tessaline::hostlib::graphics {

// The upper-case names of the classes the run-time half registers.
const std::vector<std::string>& GraphicsClassNames();

// Registers the graphics classes as deferred classes of the importer: a script that names
// one of them loads the plugin, which registers them (RegisterGraphicsLibrary_R). When the
// plugin cannot be loaded the classes stay unknown and the script's load fails; the reason
// goes to standard error.
void RegisterGraphicsLibraryOnDemand_R(engine::TPSRuntimeClassImporter& r, bool withStreams);

// The plugin's entry point, looked up by this name.
using RegisterGraphicsEntry = void (*)(engine::TPSRuntimeClassImporter& r, bool withStreams);
inline constexpr const char* kRegisterGraphicsEntry = "tessaline_register_graphics_R";

} // namespace tessaline::hostlib::graphics

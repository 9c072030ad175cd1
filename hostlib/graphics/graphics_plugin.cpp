// The graphics plugin's entry point: the run-time half of the graphics import, with QtGui.
#include "hostlib/graphics/graphics_import.h"
#include "hostlib/graphics/graphics_runtime.h"

extern "C" __attribute__((visibility("default"))) void
tessaline_register_graphics_R(tessaline::engine::TPSRuntimeClassImporter& r, bool withStreams) {
    tessaline::hostlib::graphics::RegisterGraphicsLibrary_R(r, withStreams);
}

// The entry's type is the one the loader casts to.
static_assert(std::is_same_v<decltype(&tessaline_register_graphics_R),
                             tessaline::hostlib::graphics::RegisterGraphicsEntry>);

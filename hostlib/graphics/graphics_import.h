#pragma once
// The graphics class import: colour constants, the pen, brush and font types, and the
// classes TGraphicsObject, TFont, TPen, TBrush, TCanvas, TGraphic and TBitmap, in a
// compile-time half and a run-time half. Needs the standard classes and the class library
// first (TPersistent, TNotifyEvent, TRect and, with streams, TStream). Registering again
// changes nothing.
#include "engine/classes/runtime_classes.h"
#include "engine/compiler/compiler.h"

namespace tessaline::hostlib::graphics {

void RegisterGraphicsLibrary_C(engine::TPSPascalCompiler& c, bool withStreams);
void RegisterGraphicsLibrary_R(engine::TPSRuntimeClassImporter& r, bool withStreams);

} // namespace tessaline::hostlib::graphics

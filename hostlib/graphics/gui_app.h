#pragma once
// Text needs fonts, and fonts need a QGuiApplication. The workbench has one; the headless
// runner and the tests do not, so one is made the first time text is measured or drawn.
// Scripts that never touch text never start it.

namespace tessaline::hostlib::graphics {

// Makes sure a QGuiApplication exists (on the calling thread, which must be the main
// thread). Without a platform chosen through QT_QPA_PLATFORM the application uses the
// offscreen platform: the runner never shows a window, and a display that cannot be
// reached must not end the program. Raises ExceptionError when a non-GUI Qt application
// is running already, since that one cannot provide fonts.
void ensureGuiApplication();

} // namespace tessaline::hostlib::graphics

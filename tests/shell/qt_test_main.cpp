// The main of the workbench tests: an offscreen application (unless a display is given on
// purpose), with the settings and the runtime folder in fresh temporary folders, so no
// test sees or changes the user's own settings.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
    if (!std::getenv("TESSALINE_TEST_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir config, runtime;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    chmod(runtime.path().toLocal8Bit().constData(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    setenv("HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The serial ports of USB terminals, found in a fake sysfs tree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../cardaccess/card_script_session.h"
#include "hostlib/terminals/serial_ports.h"

namespace tessaline::hostlib {
namespace {

namespace fs = std::filesystem;

// A sysfs tree in a temporary folder: USB devices with their ids, and tty entries whose
// "device" link points into them, as the kernel lays them out.
struct FakeSysfs : ::testing::Test {
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("tessaline_sysfs_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "class" / "tty");
    }
    void TearDown() override { fs::remove_all(root); }

    // A USB device at devices/<bus>/<name> with the given ids; returns its interface folder.
    fs::path usbDevice(const std::string& name, const std::string& vendor, const std::string& product) {
        const fs::path dev = root / "devices" / "usb1" / name;
        fs::create_directories(dev / (name + ":1.0"));
        std::ofstream(dev / "idVendor") << vendor << "\n";
        std::ofstream(dev / "idProduct") << product << "\n";
        return dev / (name + ":1.0");
    }
    // class/tty/<tty>, with a device link to `device` unless it is empty.
    void tty(const std::string& name, const fs::path& device) {
        const fs::path entry = root / "class" / "tty" / name;
        fs::create_directories(entry);
        if (!device.empty()) fs::create_directory_symlink(device, entry / "device");
    }

    fs::path root;
};

TEST_F(FakeSysfs, OnlyPortsOfTheTerminalsAreListedByTheirNumbers) {
    tty("ttyACM12", usbDevice("1-1", "04e6", "1a02"));
    tty("ttyACM2", usbDevice("1-2", "04E6", "1A02"));
    tty("ttyACM3", usbDevice("1-3", "04e6", "5116")); // another product of the same maker
    tty("ttyACM300", usbDevice("1-4", "04e6", "1a02"));
    // A port whose device sits one folder deeper (usb-serial), below a matching device.
    const fs::path deep = usbDevice("1-5", "04e6", "1a02") / "ttyUSB0";
    fs::create_directories(deep);
    tty("ttyUSB0", deep);
    tty("ttyS0", {});
    tty("console", usbDevice("1-6", "04e6", "1a02"));
    EXPECT_EQ(terminals::terminalSerialPorts(root), (std::vector<uint8_t>{2, 12, 44, 0}));
}

TEST_F(FakeSysfs, NothingToFind) {
    EXPECT_TRUE(terminals::terminalSerialPorts(root).empty());
    EXPECT_TRUE(terminals::terminalSerialPorts(root / "missing").empty());
}

TEST_F(FakeSysfs, ScriptsGetOneBytePerPort) {
    tty("ttyACM12", usbDevice("1-1", "04e6", "1a02"));
    ::setenv("TESSALINE_SYSFS_ROOT", root.c_str(), 1);
    testing::CardScriptSession s;
    EXPECT_EQ(s.run("begin WriteLn(TestBytes(GetEH500Ports)); end."), "0C\n");
    ::unsetenv("TESSALINE_SYSFS_ROOT");
}

} // namespace
} // namespace tessaline::hostlib

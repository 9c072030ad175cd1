#pragma once
// The serial ports of USB card terminals of one kind (USB vendor 04E6, product 1A02), found
// in sysfs: every entry of <root>/class/tty whose device has a USB ancestor with those ids.
//
// Port numbers: the number that ends the tty's name (ttyACM3 is port 3, ttyUSB12 port 12),
// taken modulo 256 as the result has one byte per port; names without a number are
// skipped. Ports are listed in name order (ttyACM2 before ttyACM10).
//
// The sysfs root is /sys, or the folder TESSALINE_SYSFS_ROOT names (tests use a fake tree).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tessaline::hostlib::terminals {

std::filesystem::path sysfsRoot();

// Empty when nothing matches or the tree cannot be read.
std::vector<uint8_t> terminalSerialPorts(const std::filesystem::path& root);

} // namespace tessaline::hostlib::terminals

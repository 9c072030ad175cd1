#pragma once
// What the command line and the workbench's setting ask of the simulated reader: whether
// it is listed, whether its card starts inserted, and the profile of that card.
#include <memory>
#include <span>
#include <string>

#include "readers/reader_set.h"
#include "simulated_reader.h"

namespace tessaline::simulated_reader {

enum class SimulatorMode {
    Off,       // the reader list is what PC/SC offers
    On,        // the simulated reader follows PC/SC's readers
    OnlyAlone, // listed only while PC/SC lists no reader
};

struct SimulatorRequest {
    SimulatorMode mode = SimulatorMode::Off;
    bool cardInserted = true;
    std::string profile; // a profile file; empty: the card that ships with the program
};

enum class OptionTaken { Taken, NotMine, Bad };

// Takes the option at args[i] (and its value, moving i past it) into `request`. Bad: a
// simulator option without a valid value.
OptionTaken takeSimulatorOption(std::span<char* const> args, size_t& i, SimulatorRequest& request);

// The simulated reader with the request's card (whatever its mode), or nullptr when the
// card cannot be made (`error` then says why, in one line).
std::unique_ptr<SimulatedReader> makeSimulatedReader(const SimulatorRequest& request, std::string& error);

// The reader set's options that list `simulated` (may be nullptr) as `mode` says.
readers::TPCSC::Options readerSetOptions(const SimulatedReader* simulated, SimulatorMode mode);

// The workbench setting "Simulated card reader": 0 off, 1 on, 2 only when no PC/SC reader
// is present (the default, also for a value out of range).
inline constexpr int kDefaultSimulatorSetting = 2;
SimulatorMode simulatorModeFromSetting(int value);
int simulatorSettingFromMode(SimulatorMode mode);

} // namespace tessaline::simulated_reader

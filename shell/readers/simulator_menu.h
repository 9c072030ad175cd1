#pragma once
// The reader panel's context menu: the simulated reader's card (insert, remove) and the
// setting "Simulated card reader" (off, on, only when no PC/SC reader is present).
#include <functional>

#include "shell/readers/reader_panel.h"
#include "simulated_reader/simulator_request.h"

namespace tessaline::shell {

struct SimulatorMenuHooks {
    std::function<simulated_reader::SimulatedReader*()> simulated; // nullptr: no simulated card
    std::function<bool()> settingChangeable;                       // false while a script runs
    std::function<void(simulated_reader::SimulatorMode)> settingChanged;
};

// The setting's stored value (the default: only when no PC/SC reader is present).
simulated_reader::SimulatorMode storedSimulatorMode();

void attachSimulatorMenu(ReaderPanel& panel, SimulatorMenuHooks hooks);

} // namespace tessaline::shell

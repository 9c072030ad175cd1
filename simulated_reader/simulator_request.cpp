/*
 * Turns command-line options and a stored setting into a simulated reader and the reader set's
 * options. Arguments pass through takeSimulatorOption() one at a time into a SimulatorRequest;
 * makeSimulatedReader() then builds the reader from its profile and card state, and
 * readerSetOptions() decides from the mode whether that reader is offered. Making the reader
 * ignores the mode, so the mode can change without rebuilding it.
 */
#include "simulator_request.h"

#include <string_view>

#include "simulator/card_profile.h"
#include "simulator/profile_reader.h"

namespace tessaline::simulated_reader {

OptionTaken takeSimulatorOption(std::span<char* const> args, size_t& i, SimulatorRequest& request) {
    const std::string_view a = args[i];
    if (a == "--simulator") {
        request.mode = SimulatorMode::On;
        return OptionTaken::Taken;
    }
    const bool card = a == "--simulator-card", profile = a == "--simulator-profile";
    if (!card && !profile) return OptionTaken::NotMine;
    if (i + 1 >= args.size()) return OptionTaken::Bad;
    // Naming the card asks for the reader that holds it.
    if (request.mode == SimulatorMode::Off) request.mode = SimulatorMode::On;
    // From here i stands on the value, even when the value turns out Bad; a missing value has
    // already returned with i and the request unchanged.
    const std::string_view value = args[++i];
    if (profile) {
        if (value.empty()) return OptionTaken::Bad;
        request.profile = value;
        return OptionTaken::Taken;
    }
    if (value != "none" && value != "inserted") return OptionTaken::Bad;
    request.cardInserted = value == "inserted";
    return OptionTaken::Taken;
}

std::unique_ptr<SimulatedReader> makeSimulatedReader(const SimulatorRequest& request, std::string& error) {
    error.clear();
    if (request.profile.empty())
        return std::make_unique<SimulatedReader>(simulator::makeDefaultCard(), request.cardInserted);
    auto read = simulator::readCardProfile(request.profile);
    if (auto* message = std::get_if<std::string>(&read)) {
        error = *message;
        return nullptr;
    }
    return std::make_unique<SimulatedReader>(
        simulator::makeCard(std::get<simulator::CardContents>(read), simulator::osRandomSource()),
        request.cardInserted);
}

readers::TPCSC::Options readerSetOptions(const SimulatedReader* simulated, SimulatorMode mode) {
    readers::TPCSC::Options options;
    if (simulated && mode != SimulatorMode::Off) {
        // The options keep the binding's address, so the binding must outlive their use.
        options.provider = &simulated->binding();
        options.providerOnlyAlone = mode == SimulatorMode::OnlyAlone;
    }
    return options;
}

SimulatorMode simulatorModeFromSetting(int value) {
    switch (value) {
    case 0:
        return SimulatorMode::Off;
    case 1:
        return SimulatorMode::On;
    // 2 lands here together with out-of-range values: a stored 7 becomes OnlyAlone, and writing
    // that back gives 2.
    default:
        return SimulatorMode::OnlyAlone;
    }
}

int simulatorSettingFromMode(SimulatorMode mode) {
    switch (mode) {
    case SimulatorMode::Off:
        return 0;
    case SimulatorMode::On:
        return 1;
    case SimulatorMode::OnlyAlone:
        return 2;
    }
    return kDefaultSimulatorSetting;
}

} // namespace tessaline::simulated_reader

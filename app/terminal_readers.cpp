#include "terminal_readers.h"

#include <cstdio>
#include <iostream>
#include <span>

#include "commands.h"
#include "hostlib/errortexts/error_texts.h"
#include "readers/reader_texts.h"

namespace tessaline::app {

std::unique_ptr<simulated_reader::SimulatedReader>
simulatedReaderFor(const simulated_reader::SimulatorRequest& request) {
    if (request.mode == simulated_reader::SimulatorMode::Off) return nullptr;
    std::string error;
    auto reader = simulated_reader::makeSimulatedReader(request, error);
    if (!error.empty()) std::cerr << "tessaline: " << error << '\n';
    return reader;
}

TerminalReaders::TerminalReaders(std::unique_ptr<simulated_reader::SimulatedReader> simulated,
                                 simulated_reader::SimulatorMode mode)
    : simulated_(std::move(simulated)),
      set_(dispatcher_, simulated_reader::readerSetOptions(simulated_.get(), mode)) {
    set_.Start();
    set_.PollReaders();
}

std::string TerminalReaders::defaultReader() const {
    const auto& list = set_.Readers();
    for (const auto& r : list)
        if (r->State() >= readers::kStateExclusive && r->State() <= readers::kStatePresent) return r->Name();
    return list.empty() ? std::string() : list.front()->Name();
}

std::string TerminalReaders::problem() const {
    if (!set_.Readers().empty()) return {};
    switch (set_.LoadResult()) {
    case readers::TPCSCRaw::kLibraryMissing:
        return "the PC/SC library " + std::string(readers::TPCSCRaw::kLibrary) + " cannot be loaded";
    case readers::TPCSCRaw::kEntryMissing:
        return "the PC/SC library " + std::string(readers::TPCSCRaw::kLibrary) +
               " lacks functions this program calls";
    default:
        break;
    }
    const uint32_t code = set_.LastError();
    if (code == readers::kSuccess || code == readers::kNoReadersAvailable) return {};
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", code);
    return std::string("no smart card readers: ") + hex + " (" +
           std::string(hostlib::ResultCodeToString(code)) + ")";
}

int readersCommand(std::span<char* const> args) {
    simulated_reader::SimulatorRequest request;
    for (size_t i = 0; i < args.size(); ++i)
        if (simulated_reader::takeSimulatorOption(args, i, request) != simulated_reader::OptionTaken::Taken)
            return kExitUsage;
    TerminalReaders readers(simulatedReaderFor(request));
    if (const std::string problem = readers.problem(); !problem.empty()) {
        std::cerr << "tessaline: " << problem << '\n';
        return kExitNoReaders;
    }
    if (readers.set().Readers().empty()) std::cerr << "tessaline: no smart card readers attached\n";
    for (const auto& r : readers.set().Readers()) {
        std::cout << r->Name() << '\n';
        if (const std::string title = readers::ReaderTitle(r.get(), r->Name()); title != r->Name())
            std::cout << "  " << title << '\n';
        if (const std::string vendor = readers::ReaderVendor(r.get()); !vendor.empty())
            std::cout << "  " << vendor << '\n';
        std::cout << "  " << readers::ReaderDetails(r.get()) << '\n';
        std::cout << "  " << readers::ReaderStateText(r.get()).text << '\n';
    }
    return kExitOk;
}

} // namespace tessaline::app

#pragma once
// Connects the process-wide reader set to the window: its notifications arrive through the
// window's event loop, its list fills the reader panel, its readers give the panel's texts,
// and the host's card routines use it.
#include <memory>

#include "readers/main_thread_dispatcher.h"
#include "readers/reader_set.h"
#include "shell/readers/reader_panel.h"
#include "simulated_reader/simulator_request.h"

namespace tessaline::hostlib {
struct HostContext;
}

namespace tessaline::shell {

// Posts the monitoring thread's work into the Qt event loop of the main thread.
class QtMainThreadDispatcher : public readers::MainThreadDispatcher {
public:
    void post(std::function<void()> work) override;
};

// The texts of one panel entry from the reader set.
ReaderRowTexts readerRowTexts(const readers::TPCSC& set, const std::string& name);

class ReaderSetLink {
public:
    // Creates the reader set (loading the PC/SC library when it exists) and wires it; the
    // simulated reader, when given, is listed as `mode` says.
    ReaderSetLink(ReaderPanel& panel, hostlib::HostContext& host,
                  std::unique_ptr<simulated_reader::SimulatedReader> simulated = nullptr,
                  simulated_reader::SimulatorMode mode = simulated_reader::SimulatorMode::Off);
    ~ReaderSetLink();
    // Starts card monitoring; the first list fills the panel.
    void start();
    readers::TPCSC& set() { return *set_; }
    // Lists the simulated reader as `mode` says from now on: a new reader set replaces
    // this one (never while a script runs: its readers would go).
    void setSimulatorMode(simulated_reader::SimulatorMode mode);

    simulated_reader::SimulatedReader* simulated() const { return simulated_.get(); }

private:
    void wire();

    QtMainThreadDispatcher dispatcher_;
    std::unique_ptr<simulated_reader::SimulatedReader> simulated_; // outlives the set
    std::unique_ptr<readers::TPCSC> set_;
    ReaderPanel& panel_;
    hostlib::HostContext& host_;
};

} // namespace tessaline::shell

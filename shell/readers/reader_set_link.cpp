/*
 * Owns the reader set and carries its news to the panel and the host. The set gets the dispatcher,
 * whose post queues work for the main thread; the callbacks attached in wire refill or repaint the
 * panel. Construction does not begin monitoring, so start must follow it. host_.readers is a
 * borrowed pointer, cleared before the set it points to is destroyed.
 */
#include "reader_set_link.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "hostlib/registration/host_context.h"
#include "readers/reader_texts.h"

namespace tessaline::shell {

void QtMainThreadDispatcher::post(std::function<void()> work) {
    // Queued to the application object: runs on the main thread at its next event pass,
    // and the monitoring thread never waits for it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

ReaderRowTexts readerRowTexts(const readers::TPCSC& set, const std::string& name) {
    const readers::TPCSCReader* r = set.FindReader(name);
    ReaderRowTexts t;
    t.title = readers::ReaderTitle(r, name);
    // An unknown name keeps just its title; the other fields stay at their defaults.
    if (!r) return t;
    t.vendor = readers::ReaderVendor(r);
    t.details = readers::ReaderDetails(r);
    const readers::StateText s = readers::ReaderStateText(r);
    t.state = s.text;
    // Red goes into the low byte, the layout the panel's painting unpacks: r 255, g 128, b 0 gives
    // 0x0080FF.
    t.stateColor = s.color.r | (s.color.g << 8) | (s.color.b << 16);
    return t;
}

ReaderSetLink::ReaderSetLink(ReaderPanel& panel, hostlib::HostContext& host,
                             std::unique_ptr<simulated_reader::SimulatedReader> simulated,
                             simulated_reader::SimulatorMode mode)
    : simulated_(std::move(simulated)),
      set_(std::make_unique<readers::TPCSC>(dispatcher_,
                                            simulated_reader::readerSetOptions(simulated_.get(), mode))),
      panel_(panel), host_(host) {
    // The lambda looks up set_ at each call, so it also serves a set that setSimulatorMode puts
    // there later; the callbacks in wire belong to the set itself and must be attached again.
    panel_.setRowTexts([this](const std::string& name) { return readerRowTexts(*set_, name); });
    wire();
}

void ReaderSetLink::wire() {
    set_->OnReaderListChanged = [this](readers::TPCSC& s) {
        std::vector<std::string> names;
        for (const auto& r : s.Readers())
            names.push_back(r->Name());
        panel_.setReaderNames(std::move(names));
    };
    set_->OnReaderStateChanged = [this](readers::TPCSC&, const std::string&) { panel_.refreshStates(); };
    host_.readers = set_.get();
}

ReaderSetLink::~ReaderSetLink() {
    host_.readers = nullptr;
    set_.reset(); // joins the monitoring thread, which only posts and never waits for us
    panel_.setRowTexts({});
}

void ReaderSetLink::start() {
    set_->Start();
}

void ReaderSetLink::setSimulatorMode(simulated_reader::SimulatorMode mode) {
    host_.readers = nullptr;
    // The old set is destroyed before the new one is built, so the two never share the simulated
    // reader.
    set_.reset();
    set_ = std::make_unique<readers::TPCSC>(dispatcher_,
                                            simulated_reader::readerSetOptions(simulated_.get(), mode));
    wire();
    set_->Start();
}

} // namespace tessaline::shell

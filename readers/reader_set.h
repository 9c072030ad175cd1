#pragma once
// TPCSC: the reader set. It owns the PC/SC binding, its own context, one TPCSCReader per
// reader the service lists (in the order they were first listed) and the monitoring
// thread, and reports changes through its events. Everything but the thread runs on the
// main thread.
//
// An in-process provider (a binding to readers that live in this program, with the same
// functions as the service) may be given: its readers follow the service's in the list,
// and a monitoring thread of its own paces their polling.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main_thread_dispatcher.h"
#include "pcsc_reader.h"
#include "reader_list_thread.h"

namespace tessaline::readers {

class TPCSC {
public:
    struct Options {
        std::string_view library = TPCSCRaw::kLibrary;
        std::chrono::milliseconds tickInterval = TReaderListThread::kTickInterval;
        // Not owned; outlives the set.
        const TPCSCRaw* provider = nullptr;
        // The provider's readers are listed only while the service lists none.
        bool providerOnlyAlone = false;
    };

    // Loads the binding and establishes the context; the thread waits for Start().
    explicit TPCSC(MainThreadDispatcher& dispatcher) : TPCSC(dispatcher, Options{}) {}
    TPCSC(MainThreadDispatcher& dispatcher, Options options);
    // Stops and joins the thread first, then frees the readers, the context and the binding.
    ~TPCSC();
    TPCSC(const TPCSC&) = delete;
    TPCSC& operator=(const TPCSC&) = delete;

    // Lists the readers, fires OnReaderListChanged and starts monitoring.
    void Start();
    // Brings the list up to date with the service (see reader_set.cpp).
    void RefreshReaders();
    // Polls every reader's card state, in list order.
    void PollReaders();

    // The reader with exactly this name, or nullptr. A pointer is good until the main
    // thread next processes events: look the reader up again after that.
    TPCSCReader* FindReader(std::string_view name) const;
    const std::vector<std::unique_ptr<TPCSCReader>>& Readers() const { return readers_; }

    // The binding's load result (0 loaded, 1 library missing, 2 entry point missing).
    int LoadResult() const { return loadResult_; }
    // The result of the last context or list call: why the list is empty, when it is.
    PcscResult LastError() const { return lastError_; }
    const TPCSCRaw& Raw() const { return raw_; }

    bool ReadInfoOnAdd = true;

    std::function<void(TPCSC&, const std::string&)> OnReaderAdded;
    std::function<void(TPCSC&, const std::string&)> OnReaderRemoved;
    std::function<void(TPCSC&)> OnReaderListChanged;
    std::function<void(TPCSC&, const std::string&)> OnReaderStateChanged;
    std::function<void(TPCSC&, const std::string&, const std::string&)> OnCardInserted; // name, ATR
    std::function<void(TPCSC&, const std::string&)> OnCardRemoved;
    std::function<void(TPCSC&, const std::string&)> OnCardError;

private:
    enum class Listing { Listed, Failed, ServiceRestarted };
    Listing ListReaderNames(std::vector<std::string>& names);
    std::vector<std::string> ProviderReaderNames() const;
    void PollReadersOf(const TPCSCRaw& raw);
    bool EstablishContext();
    void ReleaseContext();
    void RemoveReadersNotIn(const std::vector<std::string>& names);
    void ReaderStateChanged(TPCSCReader& reader);

    TPCSCRaw raw_;
    int loadResult_ = TPCSCRaw::kLibraryMissing;
    PcscResult lastError_ = kInternalError;
    SCARDCONTEXT context_ = 0;
    bool hasContext_ = false;
    std::vector<std::unique_ptr<TPCSCReader>> readers_;
    TReaderListThread thread_;
    const TPCSCRaw* provider_ = nullptr;
    bool providerOnlyAlone_ = false;
    SCARDCONTEXT providerContext_ = 0;
    bool hasProviderContext_ = false;
    std::optional<TReaderListThread> providerThread_;
};

} // namespace tessaline::readers

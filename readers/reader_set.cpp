#include "reader_set.h"

#include <algorithm>

#include "multi_string.h"

namespace tessaline::readers {

TPCSC::TPCSC(MainThreadDispatcher& dispatcher, Options options)
    : thread_(
          raw_, dispatcher,
          [this] {
              RefreshReaders();
              if (OnReaderListChanged) OnReaderListChanged(*this);
          },
          [this] { PollReadersOf(raw_); }, options.tickInterval),
      provider_(options.provider), providerOnlyAlone_(options.providerOnlyAlone) {
    loadResult_ = raw_.Load(options.library);
    if (loadResult_ == TPCSCRaw::kLoaded) EstablishContext();
    if (!provider_) return;
    hasProviderContext_ = provider_->EstablishAnyContext(providerContext_) == kSuccess;
    providerThread_.emplace(
        *provider_, dispatcher,
        [this] {
            RefreshReaders();
            if (OnReaderListChanged) OnReaderListChanged(*this);
        },
        [this] { PollReadersOf(*provider_); }, options.tickInterval);
}

TPCSC::~TPCSC() {
    thread_.Stop();
    if (providerThread_) providerThread_->Stop();
    readers_.clear();
    if (hasProviderContext_) provider_->ReleaseContext(providerContext_);
    if (hasContext_) raw_.Cancel(context_);
    ReleaseContext();
    raw_.Unload();
}

void TPCSC::Start() {
    RefreshReaders();
    if (OnReaderListChanged) OnReaderListChanged(*this);
    // Without the library nothing can ever change; a missing service is waited for.
    if (raw_.Loaded()) thread_.Start();
    if (providerThread_) providerThread_->Start();
}

bool TPCSC::EstablishContext() {
    lastError_ = raw_.EstablishAnyContext(context_);
    hasContext_ = lastError_ == kSuccess;
    return hasContext_;
}

void TPCSC::ReleaseContext() {
    if (hasContext_) raw_.ReleaseContext(context_);
    hasContext_ = false;
}

// The names the service lists now. Failed: the list could not be read (for example a
// reader appeared between the length query and the read) and the old list stands. When
// the service went away the list is empty; when it came back under a new context, every
// reader object belongs to the old service (dead context and card handles) and the
// caller replaces them all.
TPCSC::Listing TPCSC::ListReaderNames(std::vector<std::string>& names) {
    bool restarted = false;
    if (!hasContext_ && !EstablishContext()) return Listing::Listed;
    DWORD length = 0;
    PcscResult rc = raw_.ListReaders(context_, nullptr, nullptr, length);
    if (isServiceError(rc)) {
        ReleaseContext();
        if (!EstablishContext()) return Listing::Listed;
        restarted = true;
        length = 0;
        rc = raw_.ListReaders(context_, nullptr, nullptr, length);
    }
    const Listing listed = restarted ? Listing::ServiceRestarted : Listing::Listed;
    lastError_ = rc;
    if (rc == kNoReadersAvailable) return listed;
    if (rc != kSuccess) return Listing::Failed;
    std::string buffer(length, '\0');
    rc = raw_.ListReaders(context_, nullptr, buffer.data(), length);
    lastError_ = rc;
    if (rc == kNoReadersAvailable) return listed;
    if (rc != kSuccess) return Listing::Failed;
    std::vector<std::string> listedNames;
    if (SplitMultiString(buffer.data(), std::min<size_t>(length, buffer.size()), listedNames) != 0)
        return Listing::Failed;
    names = std::move(listedNames);
    return listed;
}

std::vector<std::string> TPCSC::ProviderReaderNames() const {
    std::vector<std::string> names;
    if (!hasProviderContext_) return names;
    DWORD length = 0;
    if (provider_->ListReaders(providerContext_, nullptr, nullptr, length) != kSuccess) return names;
    std::string buffer(length, '\0');
    if (provider_->ListReaders(providerContext_, nullptr, buffer.data(), length) != kSuccess) return names;
    SplitMultiString(buffer.data(), std::min<size_t>(length, buffer.size()), names);
    return names;
}

void TPCSC::RefreshReaders() {
    std::vector<std::string> names;
    const Listing listing = raw_.Loaded() ? ListReaderNames(names) : Listing::Listed;
    if (listing == Listing::Failed) return;
    const size_t serviceCount = names.size();
    std::vector<std::string> provided;
    if (provider_ && !(providerOnlyAlone_ && serviceCount > 0)) provided = ProviderReaderNames();
    // The provider's readers outlive a restart of the service.
    if (listing == Listing::ServiceRestarted) RemoveReadersNotIn(provided);
    names.insert(names.end(), provided.begin(), provided.end());
    RemoveReadersNotIn(names);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (FindReader(name)) continue;
        auto reader = std::make_unique<TPCSCReader>(name, i < serviceCount ? raw_ : *provider_);
        reader->OnChange = [this](TPCSCReader& r) { ReaderStateChanged(r); };
        TPCSCReader& added = *reader;
        readers_.push_back(std::move(reader));
        if (ReadInfoOnAdd) added.ReadReaderInfo();
        if (OnReaderAdded) OnReaderAdded(*this, name);
    }
}

void TPCSC::RemoveReadersNotIn(const std::vector<std::string>& names) {
    for (size_t i = readers_.size(); i-- > 0;) {
        if (i >= readers_.size()) continue; // a handler removed more
        const std::string name = readers_[i]->Name();
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (OnReaderRemoved) OnReaderRemoved(*this, name);
        auto it =
            std::find_if(readers_.begin(), readers_.end(), [&](const auto& r) { return r->Name() == name; });
        if (it != readers_.end()) readers_.erase(it);
    }
}

void TPCSC::PollReaders() {
    std::vector<std::string> names;
    for (const auto& r : readers_)
        names.push_back(r->Name());
    // By name: a handler fired by one reader may change the list.
    for (const auto& name : names)
        if (TPCSCReader* r = FindReader(name)) r->UpdateState();
}

// The readers of one binding: each monitoring thread paces its own.
void TPCSC::PollReadersOf(const TPCSCRaw& raw) {
    std::vector<std::string> names;
    for (const auto& r : readers_)
        if (&r->Raw() == &raw) names.push_back(r->Name());
    // By name: a handler fired by one reader may change the list.
    for (const auto& name : names)
        if (TPCSCReader* r = FindReader(name)) r->UpdateState();
}

TPCSCReader* TPCSC::FindReader(std::string_view name) const {
    for (const auto& r : readers_)
        if (r->Name() == name) return r.get();
    return nullptr;
}

void TPCSC::ReaderStateChanged(TPCSCReader& changed) {
    const std::string name = changed.Name(); // handlers may free the reader
    if (OnReaderStateChanged) OnReaderStateChanged(*this, name);
    TPCSCReader* reader = FindReader(name);
    if (!reader) return;
    const auto placeholder = PlaceholderAtr();
    switch (reader->State()) {
    case kStatePresent:
        if (std::equal(reader->ATR().begin(), reader->ATR().end(), placeholder.begin(), placeholder.end(),
                       [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
            reader->VendorProbe();
        else if (OnCardInserted)
            OnCardInserted(*this, name, reader->ATR());
        break;
    case kStateNoCard:
        if (OnCardRemoved) OnCardRemoved(*this, name);
        break;
    case kStateCardError:
        if (OnCardError) OnCardError(*this, name);
        break;
    default:
        break;
    }
}

} // namespace tessaline::readers

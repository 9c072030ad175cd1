// Connecting to the card or the reader, and letting go of it.
#include "card_access.h"
#include "card_log.h"
#include "readers/reader_set.h"

namespace tessaline::hostlib::cardaccess {

using readers::PcscResult;
using readers::TPCSCReader;

readers::TPCSCReader* currentReader(HostContext& host) {
    host.startReaders();
    if (!host.readers || host.readerName.empty()) return nullptr;
    return host.readers->FindReader(host.readerName);
}

const std::string& RunATR(HostContext& host) {
    host.startReaders();
    return host.atr;
}

namespace {

struct ConnectTexts {
    std::string_view noReader;
    std::string_view failed;
};

PcscResult connect(HostContext& host, DWORD shareMode, const ConnectTexts& texts) {
    TPCSCReader* reader = currentReader(host);
    if (!reader) {
        if (host.card.errorLogging) cardlog::noReader(host, texts.noReader);
        return readers::kUnknownReader;
    }
    const PcscResult rc = reader->Connect(shareMode);
    if (rc != readers::kSuccess) {
        if (host.card.logsFailures()) cardlog::failure(host, texts.failed, rc);
    } else if (host.card.apduLogging) {
        if (shareMode == SCARD_SHARE_DIRECT)
            cardlog::line(host, "Smart card reader connected.");
        else
            cardlog::labelled(host, "Card connected; protocol: ", GetCardProtocol(host));
    }
    return rc;
}

} // namespace

uint32_t ConnectCard(HostContext& host) {
    const PcscResult rc =
        connect(host, SCARD_SHARE_SHARED, {"ConnectCard failed: ", "ConnectCard failed with error code: "});
    // The card stays reserved for the script until Disconnect. While another program
    // holds a transaction on the card, PC/SC makes this wait until it ends.
    if (TPCSCReader* reader = currentReader(host); reader && reader->Connected()) reader->BeginTransaction();
    return rc;
}

uint32_t ConnectReader(HostContext& host) {
    return connect(host, SCARD_SHARE_DIRECT,
                   {"ConnectReader failed: ", "ConnectReader failed with error code: "});
}

uint32_t Disconnect(HostContext& host) {
    TPCSCReader* reader = currentReader(host);
    if (!reader) {
        if (host.card.errorLogging) cardlog::noReader(host, "DisconnectCard failed: ");
        return readers::kUnknownReader;
    }
    if (reader->Connected()) reader->EndTransaction();
    const PcscResult rc = reader->Disconnect(SCARD_LEAVE_CARD);
    if (rc != readers::kSuccess) {
        if (host.card.logsFailures()) cardlog::failure(host, "DisconnectCard failed with error code: ", rc);
    } else if (host.card.apduLogging) {
        cardlog::line(host, "Card disconnected");
    }
    return rc;
}

std::string GetCardProtocol(HostContext& host) {
    TPCSCReader* reader = currentReader(host);
    if (!reader) {
        if (host.card.errorLogging) cardlog::noReader(host);
        return "Not connected";
    }
    switch (reader->Protocol()) {
    case 1:
        return "T=0";
    case 2:
        return "T=1";
    case 4:
        return "Raw";
    default:
        return "Not connected";
    }
}

void BeginRun(HostContext& host) {
    // A reader set still waiting for its first use stays so: it reads the ATR when it starts.
    const TPCSCReader* reader =
        host.readers && !host.readerName.empty() ? host.readers->FindReader(host.readerName) : nullptr;
    host.atr = reader ? reader->ATR() : std::string();
}

void EndRun(HostContext& host) {
    host.card.apduLogging = host.card.errorLogging = host.card.printerLogging = false;
    // A reader set that never started holds no connection (and is not started now).
    if (!host.readers) return;
    Disconnect(host);
    // A script that switched ReaderName may have left connections on other readers.
    for (const auto& reader : host.readers->Readers()) {
        if (!reader->Connected()) continue;
        reader->EndTransaction();
        reader->Disconnect(SCARD_LEAVE_CARD);
    }
}

} // namespace tessaline::hostlib::cardaccess

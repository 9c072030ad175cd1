// Command APDUs to the card and control codes to the reader.
#include <algorithm>

#include "card_access.h"
#include "card_log.h"
#include "hostlib/buffers/hex_text.h"
#include "readers/reader_set.h"

namespace tessaline::hostlib::cardaccess {

using readers::PcscResult;
using readers::TPCSCReader;

namespace {

// The reader functions whose answers can be as long as a card response (the peer-to-peer
// transceive, receive and send); every other function gets the standard buffer.
constexpr uint32_t kPeerToPeerFunctions[] = {2308, 2311, 2312};
constexpr size_t kStandardControlBuffer = 264;

// The script's response size, within what PC/SC accepts.
size_t receiveSpace(int32_t size) {
    return std::min(static_cast<size_t>(std::max(size, 0)), readers::kMaxTransferLength);
}

uint8_t* bytesOf(std::string& s) {
    return reinterpret_cast<uint8_t*>(s.data());
}
std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The exchange behind TransmitSW (stripSW) and Transmit.
PcscResult exchange(HostContext& host, std::string_view command, std::string& response, uint16_t& sw12,
                    bool stripSW) {
    response.clear();
    sw12 = 0;
    const auto& settings = host.card;
    TPCSCReader* reader = currentReader(host);
    if (!reader) {
        if (settings.errorLogging) cardlog::noReader(host);
        return readers::kUnknownReader;
    }
    if (settings.implicitConnect) {
        if (reader->Connected() && reader->DirectMode()) reader->Disconnect(SCARD_LEAVE_CARD);
        if (!reader->Connected())
            if (PcscResult rc = ConnectCard(host); rc != readers::kSuccess) return rc;
    }
    if (settings.apduLogging) cardlog::command(host, "APDU: ", command);

    PcscResult rc = readers::kUnknownReader;
    std::string received(receiveSpace(settings.responseBufferSize), '\0');
    size_t length = received.size();
    if ((reader = currentReader(host)))
        rc = reader->Transmit(bytesOf(command), sw12, length, bytesOf(received));
    if (rc != readers::kSuccess) {
        sw12 = 0;
        if (settings.logsFailures()) cardlog::failure(host, "Transmit failed with error code: ", rc);
    } else {
        received.resize(length);
        if (!stripSW)
            response = std::move(received);
        else if (length >= 2)
            response = received.substr(0, length - 2);
        if (settings.apduLogging) {
            if (stripSW) cardlog::statusWord(host, sw12);
            if (!response.empty()) cardlog::dataOut(host, response);
        }
    }
    if (settings.apduLogging) cardlog::emptyLine(host);
    return rc;
}

} // namespace

uint32_t TransmitSW(HostContext& host, std::string_view command, std::string& response, uint16_t& sw12) {
    return exchange(host, command, response, sw12, true);
}

uint32_t Transmit(HostContext& host, std::string_view command, std::string& response) {
    uint16_t sw12;
    return exchange(host, command, response, sw12, false);
}

uint32_t TransmitAsStringSW(HostContext& host, std::string_view command, std::string& response,
                            uint16_t& sw12) {
    return TransmitSW(host, GroupedHexToBytes(command), response, sw12);
}

uint32_t TransmitAsString(HostContext& host, std::string_view command, std::string& response) {
    return Transmit(host, GroupedHexToBytes(command), response);
}

uint32_t IOCTL(HostContext& host, uint32_t function, std::string_view dataIn, std::string& dataOut) {
    dataOut.clear();
    const auto& settings = host.card;
    const bool peerToPeer =
        std::ranges::find(kPeerToPeerFunctions, function) != std::end(kPeerToPeerFunctions);
    TPCSCReader* reader = currentReader(host);
    if (!reader) {
        if (settings.errorLogging) cardlog::noReader(host);
        return readers::kUnknownReader;
    }
    if (settings.implicitConnect && !reader->Connected())
        if (PcscResult rc = ConnectReader(host); rc != readers::kSuccess) return rc;
    if (settings.apduLogging) cardlog::control(host, function, dataIn);

    PcscResult rc = readers::kUnknownReader;
    std::string received(peerToPeer ? receiveSpace(settings.responseBufferSize) : kStandardControlBuffer,
                         '\0');
    size_t length = received.size();
    if ((reader = currentReader(host)))
        rc = reader->Control(function, bytesOf(dataIn), bytesOf(received), length);
    if (rc != readers::kSuccess) {
        if (settings.logsFailures()) cardlog::failure(host, "IOCTL failed with error code: ", rc);
    } else {
        received.resize(length);
        dataOut = std::move(received);
        if (settings.apduLogging && !dataOut.empty()) cardlog::dataOut(host, dataOut);
    }
    if (settings.apduLogging) cardlog::emptyLine(host);
    return rc;
}

} // namespace tessaline::hostlib::cardaccess

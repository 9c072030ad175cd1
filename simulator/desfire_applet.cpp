/*
 * Runs DESFire native commands as a small state machine over the selected application, the
 * authentication and whatever the next AF may continue. process() unwraps the APDU, run() settles
 * the pending state and feeds secure messaging before dispatch() picks a handler, and reply() and
 * framed() add the MAC and split long answers. Authentication takes two steps: authenticate()
 * sends a challenge and continueFrame() checks the reply. The status byte that comes back to run()
 * decides whether the authentication survives.
 */
#include "desfire_applet.h"

#include <algorithm>

#include "command_apdu.h"
#include "desfire_answer.h"

namespace tessaline::simulator {

using namespace desfire;

DesfireApplet::DesfireApplet(DesfireCardData data, ByteVector uid, RandomSource random)
    : data_(std::move(data)), uid_(std::move(uid)), random_(std::move(random)) {
    // A 4-byte UID gains three zero bytes at its end; a longer one is cut.
    uid_.resize(7, 0); // DESFire UIDs are 7 bytes
}

DesfireApplet::~DesfireApplet() = default;

void DesfireApplet::reset() {
    selected_ = 0;
    endAuthentication();
}

// Also drops queued frames, but keeps the selected application.
void DesfireApplet::endAuthentication() {
    authenticatedKey_.reset();
    sessionKey_.clear();
    pending_ = Pending::None;
    authentication_.reset();
    frames_.clear();
    secure_.reset();
}

DesfireApplication& DesfireApplet::current() {
    // selected_ counts positions from 1 and is not an AID, so it must stay within the applications
    // list.
    return selected_ == 0 ? data_.picc : data_.applications[selected_ - 1];
}

std::optional<ByteVector> DesfireApplet::process(std::span<const uint8_t> command) {
    auto c = CommandApdu::parse(command);
    // Returning nothing lets the card ask its next applet. Once the class is 90 this applet
    // answers, and a wrong P1 or P2 gives 6B00 without touching the session.
    if (!c || c->cla != kNativeClass) return std::nullopt;
    if (c->p1 != 0 || c->p2 != 0) return statusOnly(kSwWrongP1P2);
    return run(c->ins, c->data);
}

ByteVector DesfireApplet::run(uint8_t code, std::span<const uint8_t> data) {
    ByteVector response;
    if (code == 0xAF) {
        response = continueFrame(data);
    } else {
        // Any other command abandons what an AF would have continued.
        if (pending_ == Pending::Authentication) endAuthentication();
        pending_ = Pending::None;
        frames_.clear();
        const bool authenticates = code == 0x0A || code == 0x1A || code == 0xAA;
        // Secure messaging takes in the command before dispatch() can ask it for the answer's MAC.
        // Authenticate commands are left out because they discard the session anyway.
        if (secure_ && !authenticates) {
            ByteVector codeAndData{code};
            codeAndData.insert(codeAndData.end(), data.begin(), data.end());
            secure_->command(codeAndData);
        }
        response = dispatch(code, data);
    }
    // An error ends the authentication.
    const uint8_t status = response.back();
    if (status != uint8_t(DesfireStatus::Ok) && status != uint8_t(DesfireStatus::AdditionalFrame))
        endAuthentication();
    return response;
}

ByteVector DesfireApplet::dispatch(uint8_t code, std::span<const uint8_t> data) {
    switch (code) {
    case 0x0A:
        return authenticate(DesfireAuthMode::Legacy, data);
    case 0x1A:
        return authenticate(DesfireAuthMode::Iso, data);
    case 0xAA:
        return authenticate(DesfireAuthMode::Aes, data);
    case 0x60:
        return data.empty() ? getVersion() : answer(DesfireStatus::LengthError);
    case 0x5A:
        return selectApplication(data);
    case 0x6A:
        return data.empty() ? getApplicationIds() : answer(DesfireStatus::LengthError);
    case 0x45:
        return data.empty() ? getKeySettings() : answer(DesfireStatus::LengthError);
    case 0x64:
        return getKeyVersion(data);
    case 0x6F:
        return data.empty() ? getFileIds() : answer(DesfireStatus::LengthError);
    case 0xF5:
        return getFileSettings(data);
    case 0xBD:
        return readData(data);
    default:
        return answer(DesfireStatus::IllegalCommand);
    }
}

ByteVector DesfireApplet::authenticate(DesfireAuthMode mode, std::span<const uint8_t> data) {
    // Done before any check, so even a refused Authenticate ends the earlier session.
    endAuthentication();
    if (data.size() != 1) return answer(DesfireStatus::LengthError);
    const auto& app = current();
    const uint8_t keyNo = data[0];
    if (keyNo >= app.keys.size()) return answer(DesfireStatus::NoSuchKey);
    // AES keys authenticate with AA only; DES and triple-DES keys with 0A or 1A.
    if ((mode == DesfireAuthMode::Aes) != (app.keyType == DesfireKeyType::Aes))
        return answer(DesfireStatus::AuthenticationError);
    authentication_ = std::make_unique<DesfireAuthentication>(mode, app.keys[keyNo].value);
    // Held apart from authenticatedKey_ until continueFrame() has verified the reply.
    authenticatingKey_ = keyNo;
    pending_ = Pending::Authentication;
    return answer(authentication_->challenge(random_), DesfireStatus::AdditionalFrame);
}

ByteVector DesfireApplet::continueFrame(std::span<const uint8_t> data) {
    // An AF that carries data does not fetch a frame; it falls through to the end, which drops the
    // queue and answers 1C.
    if (pending_ == Pending::Frames && data.empty() && !frames_.empty()) {
        ByteVector frame = std::move(frames_.front());
        frames_.erase(frames_.begin());
        if (frames_.empty()) pending_ = Pending::None;
        return answer(frame, frames_.empty() ? DesfireStatus::Ok : DesfireStatus::AdditionalFrame);
    }
    if (pending_ == Pending::Authentication) {
        auto reply = authentication_->verify(data);
        if (!reply) {
            // Worked out first, since endAuthentication() destroys authentication_.
            const bool lengthWrong = data.size() != 2 * authentication_->blockSize();
            endAuthentication();
            return answer(lengthWrong ? DesfireStatus::LengthError : DesfireStatus::AuthenticationError);
        }
        sessionKey_ = authentication_->sessionKey();
        authenticatedKey_ = authenticatingKey_;
        // Legacy leaves secure_ empty, so reply() adds no MAC.
        if (authentication_->mode() != DesfireAuthMode::Legacy)
            secure_.emplace(authentication_->mode(), sessionKey_);
        authentication_.reset();
        pending_ = Pending::None;
        return answer(*reply, DesfireStatus::Ok);
    }
    pending_ = Pending::None;
    frames_.clear();
    return answer(DesfireStatus::IllegalCommand);
}

ByteVector DesfireApplet::reply(ByteVector data) {
    if (secure_) {
        // The MAC covers the whole answer and is added before framing, so it comes once, after all
        // the data, and not per frame.
        const ByteVector mac = secure_->answerMac(data);
        data.insert(data.end(), mac.begin(), mac.end());
    }
    return framed(std::move(data));
}

ByteVector DesfireApplet::framed(ByteVector data) {
    frames_.clear();
    // 130 bytes leave 59 for the first answer and queue 59 and 12; exactly 59 queue nothing and
    // end with status 00.
    for (size_t at = kFrameSize; at < data.size(); at += kFrameSize)
        frames_.emplace_back(data.begin() + std::ptrdiff_t(at),
                             data.begin() + std::ptrdiff_t(std::min(data.size(), at + kFrameSize)));
    data.resize(std::min(data.size(), kFrameSize));
    if (frames_.empty()) return answer(data, DesfireStatus::Ok);
    pending_ = Pending::Frames;
    return answer(data, DesfireStatus::AdditionalFrame);
}

} // namespace tessaline::simulator

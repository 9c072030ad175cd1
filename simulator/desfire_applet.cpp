#include "desfire_applet.h"

#include <algorithm>

#include "command_apdu.h"

namespace tessaline::simulator {

namespace {

constexpr uint8_t kNativeClass = 0x90;
constexpr size_t kFrameSize = 59; // data bytes in one answer frame

ByteVector answer(std::span<const uint8_t> data, DesfireStatus status) {
    return withStatus(data, uint16_t(0x9100 | uint8_t(status)));
}
ByteVector answer(DesfireStatus status) {
    return answer({}, status);
}

uint32_t le24(std::span<const uint8_t> p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}
void putLe24(ByteVector& out, uint32_t v) {
    for (int i = 0; i < 3; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

DesfireApplet::DesfireApplet(DesfireCardData data, ByteVector uid, RandomSource random)
    : data_(std::move(data)), uid_(std::move(uid)), random_(std::move(random)) {
    uid_.resize(7, 0); // DESFire UIDs are 7 bytes
}

DesfireApplet::~DesfireApplet() = default;

void DesfireApplet::reset() {
    selected_ = 0;
    endAuthentication();
}

void DesfireApplet::endAuthentication() {
    authenticatedKey_.reset();
    sessionKey_.clear();
    pending_ = Pending::None;
    authentication_.reset();
    frames_.clear();
}

DesfireApplication& DesfireApplet::current() {
    return selected_ == 0 ? data_.picc : data_.applications[selected_ - 1];
}

std::optional<ByteVector> DesfireApplet::process(std::span<const uint8_t> command) {
    auto c = CommandApdu::parse(command);
    if (!c || c->cla != kNativeClass) return std::nullopt;
    if (c->p1 != 0 || c->p2 != 0) return statusOnly(kSwWrongP1P2);
    return run(c->ins, c->data);
}

ByteVector DesfireApplet::run(uint8_t code, std::span<const uint8_t> data) {
    if (code == 0xAF) return continueFrame(data);
    // Any other command abandons what an AF would have continued.
    if (pending_ == Pending::Authentication) endAuthentication();
    pending_ = Pending::None;
    frames_.clear();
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
    endAuthentication();
    if (data.size() != 1) return answer(DesfireStatus::LengthError);
    const auto& app = current();
    const uint8_t keyNo = data[0];
    if (keyNo >= app.keys.size()) return answer(DesfireStatus::NoSuchKey);
    // AES keys authenticate with AA only; DES and triple-DES keys with 0A or 1A.
    if ((mode == DesfireAuthMode::Aes) != (app.keyType == DesfireKeyType::Aes))
        return answer(DesfireStatus::AuthenticationError);
    authentication_ = std::make_unique<DesfireAuthentication>(mode, app.keys[keyNo].value);
    authenticatingKey_ = keyNo;
    pending_ = Pending::Authentication;
    return answer(authentication_->challenge(random_), DesfireStatus::AdditionalFrame);
}

ByteVector DesfireApplet::continueFrame(std::span<const uint8_t> data) {
    if (pending_ == Pending::Frames && data.empty() && !frames_.empty()) {
        ByteVector frame = std::move(frames_.front());
        frames_.erase(frames_.begin());
        if (frames_.empty()) pending_ = Pending::None;
        return answer(frame, frames_.empty() ? DesfireStatus::Ok : DesfireStatus::AdditionalFrame);
    }
    if (pending_ == Pending::Authentication) {
        auto reply = authentication_->verify(data);
        if (!reply) {
            const bool lengthWrong = data.size() != 2 * authentication_->blockSize();
            endAuthentication();
            return answer(lengthWrong ? DesfireStatus::LengthError : DesfireStatus::AuthenticationError);
        }
        sessionKey_ = authentication_->sessionKey();
        authenticatedKey_ = authenticatingKey_;
        authentication_.reset();
        pending_ = Pending::None;
        return answer(*reply, DesfireStatus::Ok);
    }
    pending_ = Pending::None;
    frames_.clear();
    return answer(DesfireStatus::IllegalCommand);
}

ByteVector DesfireApplet::framed(ByteVector data) {
    frames_.clear();
    for (size_t at = kFrameSize; at < data.size(); at += kFrameSize)
        frames_.emplace_back(data.begin() + std::ptrdiff_t(at),
                             data.begin() + std::ptrdiff_t(std::min(data.size(), at + kFrameSize)));
    data.resize(std::min(data.size(), kFrameSize));
    if (frames_.empty()) return answer(data, DesfireStatus::Ok);
    pending_ = Pending::Frames;
    return answer(data, DesfireStatus::AdditionalFrame);
}

ByteVector DesfireApplet::getVersion() {
    const auto& v = data_.version;
    frames_ = {ByteVector(std::begin(v.software), std::end(v.software)), uid_};
    auto& last = frames_.back();
    last.insert(last.end(), std::begin(v.batch), std::end(v.batch));
    last.push_back(v.week);
    last.push_back(v.year);
    pending_ = Pending::Frames;
    return answer(ByteVector(std::begin(v.hardware), std::end(v.hardware)), DesfireStatus::AdditionalFrame);
}

ByteVector DesfireApplet::selectApplication(std::span<const uint8_t> data) {
    if (data.size() != 3) return answer(DesfireStatus::LengthError);
    const uint32_t aid = le24(data);
    size_t index = 0;
    if (aid != 0) {
        auto& apps = data_.applications;
        auto it = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return a.aid == aid; });
        if (it == apps.end()) return answer(DesfireStatus::ApplicationNotFound);
        index = size_t(it - apps.begin()) + 1;
    }
    endAuthentication();
    selected_ = index;
    return answer(DesfireStatus::Ok);
}

// Key settings bit 1: directory lists and settings may be read without the master key.
bool DesfireApplet::mayAccess(uint8_t keyNibble) const {
    if (keyNibble == 0xE) return true;
    return authenticatedKey_ && *authenticatedKey_ == keyNibble;
}

ByteVector DesfireApplet::getApplicationIds() {
    if (selected_ != 0) return answer(DesfireStatus::IllegalCommand);
    if (!(data_.picc.keySettings & 0x02) && !mayAccess(0)) return answer(DesfireStatus::PermissionDenied);
    ByteVector ids;
    for (const auto& a : data_.applications)
        putLe24(ids, a.aid);
    return framed(std::move(ids));
}

ByteVector DesfireApplet::getKeySettings() {
    const auto& app = current();
    if (!(app.keySettings & 0x02) && !mayAccess(0)) return answer(DesfireStatus::PermissionDenied);
    const uint8_t keys = uint8_t(app.keys.size() | (app.keyType == DesfireKeyType::Aes ? 0x80 : 0x00));
    const uint8_t out[2] = {app.keySettings, keys};
    return answer(out, DesfireStatus::Ok);
}

ByteVector DesfireApplet::getKeyVersion(std::span<const uint8_t> data) {
    if (data.size() != 1) return answer(DesfireStatus::LengthError);
    const auto& app = current();
    if (data[0] >= app.keys.size()) return answer(DesfireStatus::NoSuchKey);
    const uint8_t v[1] = {app.keys[data[0]].version};
    return answer(v, DesfireStatus::Ok);
}

ByteVector DesfireApplet::getFileIds() {
    const auto& app = current();
    if (selected_ == 0) return answer(DesfireStatus::IllegalCommand);
    if (!(app.keySettings & 0x02) && !mayAccess(0)) return answer(DesfireStatus::PermissionDenied);
    ByteVector ids;
    for (const auto& f : app.files)
        ids.push_back(f.fileNo);
    return answer(ids, DesfireStatus::Ok);
}

ByteVector DesfireApplet::getFileSettings(std::span<const uint8_t> data) {
    if (data.size() != 1) return answer(DesfireStatus::LengthError);
    const auto& app = current();
    const DesfireFile* f = app.file(data[0]);
    if (!f) return answer(DesfireStatus::FileNotFound);
    if (!(app.keySettings & 0x02) && !mayAccess(0)) return answer(DesfireStatus::PermissionDenied);
    ByteVector s{0x00, f->commSettings, uint8_t(f->accessRights), uint8_t(f->accessRights >> 8)};
    putLe24(s, uint32_t(f->data.size()));
    return answer(s, DesfireStatus::Ok);
}

// BD FileNo Offset(3) Length(3): Length 0 reads from Offset to the end of the file.
ByteVector DesfireApplet::readData(std::span<const uint8_t> data) {
    if (data.size() != 7) return answer(DesfireStatus::LengthError);
    const auto& app = current();
    const DesfireFile* f = app.file(data[0]);
    if (!f) return answer(DesfireStatus::FileNotFound);
    const uint8_t read = uint8_t(f->accessRights >> 12), readWrite = uint8_t((f->accessRights >> 4) & 0xF);
    if (!mayAccess(read) && !mayAccess(readWrite)) return answer(DesfireStatus::PermissionDenied);
    const uint64_t offset = le24(data.subspan(1)), length = le24(data.subspan(4));
    const uint64_t size = f->data.size();
    if (offset > size || (length != 0 && offset + length > size) || (length == 0 && offset == size))
        return answer(DesfireStatus::BoundaryError);
    const uint64_t n = length == 0 ? size - offset : length;
    return framed(
        ByteVector(f->data.begin() + std::ptrdiff_t(offset), f->data.begin() + std::ptrdiff_t(offset + n)));
}

} // namespace tessaline::simulator

// The DESFire applet's directory and file commands: version, applications, keys, files
// and reads.
#include <algorithm>

#include "desfire_answer.h"
#include "desfire_applet.h"

namespace tessaline::simulator {

using namespace desfire;

// Three frames: hardware, software, then UID, batch and production date (and the CMAC of
// all three when secure messaging runs).
ByteVector DesfireApplet::getVersion() {
    const auto& v = data_.version;
    ByteVector hardware(std::begin(v.hardware), std::end(v.hardware));
    ByteVector software(std::begin(v.software), std::end(v.software));
    ByteVector production = uid_;
    production.insert(production.end(), std::begin(v.batch), std::end(v.batch));
    production.push_back(v.week);
    production.push_back(v.year);
    if (secure_) {
        ByteVector all = hardware;
        all.insert(all.end(), software.begin(), software.end());
        all.insert(all.end(), production.begin(), production.end());
        const ByteVector mac = secure_->answerMac(all);
        production.insert(production.end(), mac.begin(), mac.end());
    }
    frames_ = {std::move(software), std::move(production)};
    pending_ = Pending::Frames;
    return answer(hardware, DesfireStatus::AdditionalFrame);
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
    return reply(std::move(ids));
}

ByteVector DesfireApplet::getKeySettings() {
    const auto& app = current();
    if (!(app.keySettings & 0x02) && !mayAccess(0)) return answer(DesfireStatus::PermissionDenied);
    const uint8_t keys = uint8_t(app.keys.size() | (app.keyType == DesfireKeyType::Aes ? 0x80 : 0x00));
    const uint8_t out[2] = {app.keySettings, keys};
    return reply(ByteVector(std::begin(out), std::end(out)));
}

ByteVector DesfireApplet::getKeyVersion(std::span<const uint8_t> data) {
    if (data.size() != 1) return answer(DesfireStatus::LengthError);
    const auto& app = current();
    if (data[0] >= app.keys.size()) return answer(DesfireStatus::NoSuchKey);
    const uint8_t v[1] = {app.keys[data[0]].version};
    return reply(ByteVector(std::begin(v), std::end(v)));
}

ByteVector DesfireApplet::getFileIds() {
    const auto& app = current();
    if (selected_ == 0) return answer(DesfireStatus::IllegalCommand);
    if (!(app.keySettings & 0x02) && !mayAccess(0)) return answer(DesfireStatus::PermissionDenied);
    ByteVector ids;
    for (const auto& f : app.files)
        ids.push_back(f.fileNo);
    return reply(std::move(ids));
}

ByteVector DesfireApplet::getFileSettings(std::span<const uint8_t> data) {
    if (data.size() != 1) return answer(DesfireStatus::LengthError);
    const auto& app = current();
    const DesfireFile* f = app.file(data[0]);
    if (!f) return answer(DesfireStatus::FileNotFound);
    if (!(app.keySettings & 0x02) && !mayAccess(0)) return answer(DesfireStatus::PermissionDenied);
    ByteVector s{0x00, f->commSettings, uint8_t(f->accessRights), uint8_t(f->accessRights >> 8)};
    putLe24(s, uint32_t(f->data.size()));
    return reply(std::move(s));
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
    return reply(
        ByteVector(f->data.begin() + std::ptrdiff_t(offset), f->data.begin() + std::ptrdiff_t(offset + n)));
}

} // namespace tessaline::simulator

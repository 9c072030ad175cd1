#include "iso_applet.h"

#include <algorithm>

namespace tessaline::simulator {

namespace {

constexpr uint8_t kInsSelect = 0xA4, kInsReadBinary = 0xB0, kInsUpdateBinary = 0xD6, kInsGetChallenge = 0x84;
constexpr uint16_t kMasterFile = 0x3F00;

} // namespace

const IsoFile* IsoApplet::file(uint16_t fid) const {
    auto it = std::find_if(files_.begin(), files_.end(), [&](const IsoFile& f) { return f.fid == fid; });
    return it == files_.end() ? nullptr : &*it;
}

std::optional<ByteVector> IsoApplet::process(std::span<const uint8_t> command) {
    auto c = CommandApdu::parse(command);
    if (!c) return std::nullopt;
    if ((c->cla & 0xF0) != 0x00) return std::nullopt;
    switch (c->ins) {
    case kInsSelect:
        return select(*c);
    case kInsReadBinary:
        return readBinary(*c);
    case kInsUpdateBinary:
        return updateBinary(*c);
    case kInsGetChallenge:
        return getChallenge(*c);
    default:
        return std::nullopt;
    }
}

ByteVector IsoApplet::select(const CommandApdu& c) {
    if (c.p1 == 0x04) { // by DF name
        auto it = std::find_if(dfNames_.begin(), dfNames_.end(), [&](const ByteVector& n) {
            return std::equal(n.begin(), n.end(), c.data.begin(), c.data.end());
        });
        if (it == dfNames_.end()) return statusOnly(kSwFileNotFound);
        current_.reset();
        return statusOnly(kSwOk);
    }
    if (c.p1 != 0x00 && c.p1 != 0x02) return statusOnly(kSwWrongP1P2);
    if (c.data.size() != 2) return statusOnly(kSwWrongLength);
    const uint16_t fid = uint16_t((c.data[0] << 8) | c.data[1]);
    if (fid == kMasterFile) {
        current_.reset();
        return statusOnly(kSwOk);
    }
    auto it = std::find_if(files_.begin(), files_.end(), [&](const IsoFile& f) { return f.fid == fid; });
    if (it == files_.end()) return statusOnly(kSwFileNotFound);
    current_ = size_t(it - files_.begin());
    return statusOnly(kSwOk);
}

// P1 bit 8 set: a short file identifier in bits 1-5 and a one-byte offset in P2, and the
// file becomes the current one; otherwise a 15-bit offset into the current file.
IsoApplet::Target IsoApplet::binaryTarget(const CommandApdu& c) {
    Target t;
    if (c.p1 & 0x80) {
        const uint8_t sfi = c.p1 & 0x1F;
        auto it = std::find_if(files_.begin(), files_.end(),
                               [&](const IsoFile& f) { return f.sfi && f.sfi == sfi; });
        if ((c.p1 & 0x60) || it == files_.end()) {
            t.sw = kSwFileNotFound;
            return t;
        }
        current_ = size_t(it - files_.begin());
        t.offset = c.p2;
    } else {
        if (!current_) {
            t.sw = kSwNoCurrentEf;
            return t;
        }
        t.offset = size_t((c.p1 << 8) | c.p2);
    }
    t.file = &files_[*current_];
    return t;
}

ByteVector IsoApplet::readBinary(const CommandApdu& c) {
    Target t = binaryTarget(c);
    if (!t.file) return statusOnly(t.sw);
    const auto& data = t.file->data;
    if (t.offset > data.size()) return statusOnly(kSwWrongP1P2);
    const size_t available = data.size() - t.offset;
    const size_t wanted = c.le ? *c.le : 256;
    const size_t n = std::min(wanted, available);
    auto part = std::span<const uint8_t>(data).subspan(t.offset, n);
    return withStatus(part, n < wanted && c.le ? kSwEndOfFile : kSwOk);
}

ByteVector IsoApplet::updateBinary(const CommandApdu& c) {
    if (c.data.empty()) return statusOnly(kSwWrongLength);
    Target t = binaryTarget(c);
    if (!t.file) return statusOnly(t.sw);
    auto& data = t.file->data;
    if (t.offset > data.size()) return statusOnly(kSwWrongP1P2);
    if (c.data.size() > data.size() - t.offset) return statusOnly(kSwNotEnoughMemory);
    std::copy(c.data.begin(), c.data.end(), data.begin() + std::ptrdiff_t(t.offset));
    return statusOnly(kSwOk);
}

ByteVector IsoApplet::getChallenge(const CommandApdu& c) {
    if (c.p1 != 0 || c.p2 != 0) return statusOnly(kSwWrongP1P2);
    if (!c.le || !c.data.empty()) return statusOnly(kSwWrongLength);
    ByteVector challenge(*c.le);
    random_(challenge);
    return withStatus(challenge, kSwOk);
}

} // namespace tessaline::simulator

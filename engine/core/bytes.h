#pragma once
// Little-endian byte writing and bounds-checked reading for the container formats.
#include <cstdint>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

namespace tessaline::engine {

class ByteWriter {
public:
    ByteWriter() = default;
    // Writes into `buffer`, emptied first: its capacity is kept, so a writer that is fed the
    // previous output back allocates (and touches fresh memory) only when the output grows.
    explicit ByteWriter(std::string buffer) : out_(std::move(buffer)) { out_.clear(); }
    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) { raw(&v, 2); }
    void u32(uint32_t v) { raw(&v, 4); }
    void i32(int32_t v) { raw(&v, 4); }
    void u64(uint64_t v) { raw(&v, 8); }
    void bytes(std::string_view s) { out_.append(s); }
    // Length-prefixed text: 4-byte length then the bytes.
    void text32(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        bytes(s);
    }
    void text8(std::string_view s) {
        u8(static_cast<uint8_t>(s.size()));
        bytes(s);
    }
    void patchU32(size_t at, uint32_t v) { std::memcpy(out_.data() + at, &v, 4); }
    void reserve(size_t n) { out_.reserve(n); }
    size_t size() const { return out_.size(); }
    const std::string& data() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
    std::string out_;
};
static_assert(std::endian::native == std::endian::little, "the container is little-endian");

// Reads from a byte range; every read reports running out of data by returning nullopt
// (or false) and leaves the reader at the end.
class ByteReader {
public:
    explicit ByteReader(std::string_view data, size_t pos = 0) : data_(data), pos_(pos) {}

    std::optional<uint8_t> u8() {
        if (remaining() < 1) return fail<uint8_t>();
        return static_cast<uint8_t>(data_[pos_++]);
    }
    std::optional<uint16_t> u16() { return fixed<uint16_t>(); }
    std::optional<uint32_t> u32() { return fixed<uint32_t>(); }
    std::optional<int32_t> i32() { return fixed<int32_t>(); }
    std::optional<uint64_t> u64() { return fixed<uint64_t>(); }
    std::optional<std::string_view> bytes(size_t n) {
        if (remaining() < n) return fail<std::string_view>();
        auto s = data_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    size_t pos() const { return pos_; }
    void seek(size_t pos) { pos_ = pos <= data_.size() ? pos : data_.size(); }
    size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    std::string_view data() const { return data_; }

private:
    template <typename T> std::optional<T> fixed() {
        if (remaining() < sizeof(T)) return fail<T>();
        T v;
        std::memcpy(&v, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    template <typename T> std::optional<T> fail() {
        pos_ = data_.size();
        return std::nullopt;
    }
    std::string_view data_;
    size_t pos_;
};

} // namespace tessaline::engine

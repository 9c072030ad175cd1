/*
 * Keeps stream contents in a string, data_, with a separate position_ that reads and writes
 * advance. The position stays within 0..kMaxMemoryStreamSize but may exceed the size, so reads
 * check for that and writes fill the gap. Loading and saving files go through a temporary
 * TFileStream. The resource stream always throws on construction.
 */
#include "engine/stdlib/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/stdlib/errors.h"
#include "engine/stdlib/file_stream.h"

namespace tessaline::engine::stdlib {

namespace {
// Memory streams are limited to the script's LongInt sizes.
constexpr int64_t kMaxMemoryStreamSize = INT32_MAX;
[[noreturn]] void noResources(std::string_view name) {
    throw ExceptionError("Resource " + std::string(name) +
                         " not found: program resources are not available on this system");
}
} // namespace

int64_t TCustomMemoryStream::ReadBytes(char* buffer, int64_t count) {
    const int64_t size = static_cast<int64_t>(data_.size());
    if (count <= 0 || position_ >= size) return 0;
    const int64_t n = std::min(count, size - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t TCustomMemoryStream::Seek(int64_t offset, Word origin) {
    int64_t base;
    switch (origin) {
    case soFromBeginning:
        base = 0;
        break;
    case soFromCurrent:
        base = position_;
        break;
    case soFromEnd:
        base = static_cast<int64_t>(data_.size());
        break;
    default:
        return -1;
    }
    // base lies within 0..kMaxMemoryStreamSize, so neither bound can overflow, whereas adding
    // offset first could. With base 10, offset -10 reaches 0 and -11 is refused without moving the
    // position.
    if (offset < -base || offset > kMaxMemoryStreamSize - base) return -1;
    position_ = base + offset;
    return position_;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) {
    // Writes the whole contents from the first byte, whatever position_ is.
    stream.WriteExact(data_.data(), static_cast<int64_t>(data_.size()));
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

int64_t TMemoryStream::WriteBytes(const char* buffer, int64_t count) {
    // Comparing by subtraction avoids overflow for a huge count. A write that would pass the limit
    // transfers nothing, not a part.
    if (count <= 0 || position_ > kMaxMemoryStreamSize - count) return 0;
    const int64_t end = position_ + count;
    // With 4 bytes held and the position at 10, writing 3 bytes resizes to 13 and zeroes bytes 4
    // to 9. A write inside the contents keeps the tail.
    if (end > static_cast<int64_t>(data_.size())) data_.resize(static_cast<size_t>(end), '\0');
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0 || newSize > kMaxMemoryStreamSize)
        throw ExceptionError("Out of memory while expanding memory stream");
    data_.resize(static_cast<size_t>(newSize), '\0');
    if (position_ > newSize) position_ = newSize;
}

void TMemoryStream::Clear() {
    data_.clear();
    // clear alone normally keeps the capacity; this asks for the memory to be released.
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    stream.SetPosition(0);
    // Read into a separate buffer first: loading a stream from itself, or a failing
    // read, leaves the old contents intact.
    std::string data = stream.ReadRest();
    if (static_cast<int64_t>(data.size()) > kMaxMemoryStreamSize)
        throw ExceptionError("Out of memory while expanding memory stream");
    data_ = std::move(data);
    // The position is kept across a load and pulled back if the new contents are shorter; it is
    // not reset to 0.
    if (position_ > static_cast<int64_t>(data_.size())) position_ = static_cast<int64_t>(data_.size());
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

TResourceStream::TResourceStream(THandle, std::string_view resName, std::string_view) {
    noResources(resName);
}

TResourceStream TResourceStream::CreateFromID(THandle, LongInt resId, std::string_view) {
    // noResources never returns, so no return value is needed.
    noResources(std::to_string(resId));
}

void TResourceStream::SetSize(int64_t) {
    throw ExceptionError("Stream write error");
}

} // namespace tessaline::engine::stdlib

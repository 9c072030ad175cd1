/*
 * Builds clamped, exact and whole-stream transfers on the virtual ReadBytes, WriteBytes and Seek.
 * The string forms limit count to the buffer before passing on its raw data, and the exact forms
 * turn a short transfer into an ExceptionError. CopyFrom relies on the exact forms, while ReadRest
 * accepts whatever the stream delivers.
 */
#include "engine/stdlib/stream.h"

#include <algorithm>
#include <vector>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {
LongInt clampCount(std::string_view buffer, LongInt count) {
    if (count <= 0) return 0;
    return static_cast<size_t>(count) > buffer.size() ? static_cast<LongInt>(buffer.size()) : count;
}
} // namespace

LongInt TStream::Read(std::string& buffer, LongInt count) {
    count = clampCount(buffer, count);
    return static_cast<LongInt>(ReadBytes(buffer.data(), count));
}

LongInt TStream::Write(std::string_view buffer, LongInt count) {
    count = clampCount(buffer, count);
    return static_cast<LongInt>(WriteBytes(buffer.data(), count));
}

void TStream::ReadBuffer(std::string& buffer, LongInt count) {
    count = clampCount(buffer, count);
    ReadExact(buffer.data(), count);
}

void TStream::WriteBuffer(std::string_view buffer, LongInt count) {
    count = clampCount(buffer, count);
    WriteExact(buffer.data(), count);
}

void TStream::ReadExact(char* buffer, int64_t count) {
    if (count > 0 && ReadBytes(buffer, count) != count) throw ExceptionError("Stream read error");
}

void TStream::WriteExact(const char* buffer, int64_t count) {
    if (count > 0 && WriteBytes(buffer, count) != count) throw ExceptionError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        // Rewinding makes the copy start at the first byte. If Size gives -1, the next check
        // copies nothing.
        source.SetPosition(0);
        count = source.Size();
    }
    if (count <= 0) return 0;
    constexpr int64_t kChunk = 64 * 1024;
    std::vector<char> chunk(static_cast<size_t>(std::min(count, kChunk)));
    // 150000 bytes go as 65536, 65536 and 18928.
    for (int64_t left = count; left > 0;) {
        const int64_t n = std::min(left, kChunk);
        source.ReadExact(chunk.data(), n);
        WriteExact(chunk.data(), n);
        left -= n;
    }
    return count;
}

std::string TStream::ReadRest() {
    std::string data;
    const int64_t position = Position();
    const int64_t size = position < 0 ? -1 : Size();
    if (size >= 0) {
        // A position past the end gives an empty result instead of a negative length. The second
        // resize drops bytes that were not delivered.
        data.resize(static_cast<size_t>(size > position ? size - position : 0));
        data.resize(static_cast<size_t>(ReadBytes(data.data(), static_cast<int64_t>(data.size()))));
        return data;
    }
    constexpr size_t kChunk = 64 * 1024;
    for (;;) {
        const size_t old = data.size();
        data.resize(old + kChunk);
        const int64_t n = ReadBytes(data.data() + old, static_cast<int64_t>(kChunk));
        // Cuts the chunk back to what arrived, so no filler bytes remain.
        data.resize(old + static_cast<size_t>(n > 0 ? n : 0));
        if (n <= 0) return data;
    }
}

int64_t TStream::Size() {
    // The old position is saved first because seeking to the end moves it.
    const int64_t pos = Seek(0, soFromCurrent);
    const int64_t size = Seek(0, soFromEnd);
    Seek(pos, soFromBeginning);
    return size;
}

} // namespace tessaline::engine::stdlib

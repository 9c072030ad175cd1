#pragma once
// TStream: the byte stream base class. Implementations provide ReadBytes, WriteBytes and
// Seek; the script-visible members are built on them.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/stdlib/object.h"

namespace tessaline::engine::stdlib {

constexpr Word soFromBeginning = 0;
constexpr Word soFromCurrent = 1;
constexpr Word soFromEnd = 2;

class TStream : public TObject {
public:
    std::string ClassName() const override { return "TStream"; }

    // Transfers up to count bytes at the position and advances it; the number transferred.
    virtual int64_t ReadBytes(char* buffer, int64_t count) = 0;
    virtual int64_t WriteBytes(const char* buffer, int64_t count) = 0;
    // Moves the position relative to the beginning, the current position or the end
    // (soFrom...) and returns the new position; -1 for an unknown origin or a position
    // before the beginning, which leaves the position unchanged.
    virtual int64_t Seek(int64_t offset, Word origin) = 0;

    // The script forms with a string buffer. count is clamped to 0..Length(buffer), so
    // no call reads or writes outside the string; Read fills the caller's string from
    // its first byte and leaves the bytes after those read unchanged.
    LongInt Read(std::string& buffer, LongInt count);
    LongInt Write(std::string_view buffer, LongInt count);
    // Like Read and Write, but a short transfer raises ExceptionError "Stream read error"
    // or "Stream write error".
    void ReadBuffer(std::string& buffer, LongInt count);
    void WriteBuffer(std::string_view buffer, LongInt count);
    // The same for C++ callers with raw bytes.
    void ReadExact(char* buffer, int64_t count);
    void WriteExact(const char* buffer, int64_t count);

    // Copies count bytes from source's position (count 0: all of source from its
    // beginning) and returns the number copied; a negative count copies nothing.
    int64_t CopyFrom(TStream& source, int64_t count);

    // Everything from the position to the end. A stream that cannot tell its size (a
    // pipe) is read until it gives no more bytes.
    std::string ReadRest();

    int64_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(int64_t position) { Seek(position, soFromBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize) = 0;
};

} // namespace tessaline::engine::stdlib

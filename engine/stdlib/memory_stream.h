#pragma once
// Streams held in memory.
#include <string>
#include <string_view>

#include "engine/stdlib/stream.h"

namespace tessaline::engine::stdlib {

using THandle = LongInt;

class TCustomMemoryStream : public TStream {
public:
    std::string ClassName() const override { return "TCustomMemoryStream"; }
    const std::string& Memory() const { return data_; }

    int64_t ReadBytes(char* buffer, int64_t count) override;
    // The position may lie past the end; reading there gives nothing.
    int64_t Seek(int64_t offset, Word origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }

    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);

protected:
    std::string data_;
    int64_t position_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
public:
    std::string ClassName() const override { return "TMemoryStream"; }
    // Writing past the end grows the stream; a gap before the position is zero bytes.
    int64_t WriteBytes(const char* buffer, int64_t count) override;
    // New bytes are 0; a position past the new end moves to the end.
    void SetSize(int64_t newSize) override;
    void Clear();
    // Replaces the contents with the whole of stream, read from its beginning (from where
    // it stands, for a stream that cannot seek).
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
};

// Program resources do not exist on this system: both constructors raise ExceptionError.
class TResourceStream : public TCustomMemoryStream {
public:
    TResourceStream(THandle instance, std::string_view resName, std::string_view resType);
    static TResourceStream CreateFromID(THandle instance, LongInt resId, std::string_view resType);
    std::string ClassName() const override { return "TResourceStream"; }
    int64_t WriteBytes(const char*, int64_t) override { return 0; }
    void SetSize(int64_t) override;
};

} // namespace tessaline::engine::stdlib

#pragma once
// Streams over POSIX file descriptors: THandleStream on a descriptor the caller owns,
// TFileStream on a file it opens itself.
#include <string>

#include "engine/stdlib/stream.h"

namespace tessaline::engine::stdlib {

constexpr Word fmCreate = 0xFFFF;
constexpr Word fmOpenRead = 0;
constexpr Word fmOpenWrite = 1;
constexpr Word fmOpenReadWrite = 2;
constexpr Word fmShareCompat = 0;
constexpr Word fmShareExclusive = 16;
constexpr Word fmShareDenyWrite = 32;
constexpr Word fmShareDenyRead = 48;
constexpr Word fmShareDenyNone = 64;

class THandleStream : public TStream {
public:
    // The descriptor stays open when the stream goes.
    explicit THandleStream(int handle) : handle_(handle) {}
    std::string ClassName() const override { return "THandleStream"; }
    int Handle() const { return handle_; }

    // Read and write errors transfer nothing (0), as end of file does.
    int64_t ReadBytes(char* buffer, int64_t count) override;
    int64_t WriteBytes(const char* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, Word origin) override;
    // Truncates or extends the file and leaves the position at the new end; a failure
    // raises ExceptionError.
    void SetSize(int64_t newSize) override;

protected:
    int handle_;
};

class TFileStream : public THandleStream {
public:
    // fmCreate creates the file or truncates it, for reading and writing; otherwise the
    // low two bits choose fmOpenRead, fmOpenWrite or fmOpenReadWrite of an existing
    // file. The fmShare... bits have no meaning on this system and are ignored. Failure
    // raises ExceptionError 'Cannot create file "<name>". <reason>' or
    // 'Cannot open file "<name>". <reason>'.
    TFileStream(const std::string& fileName, Word mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    std::string ClassName() const override { return "TFileStream"; }
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

} // namespace tessaline::engine::stdlib

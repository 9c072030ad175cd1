/*
 * Implements streams directly on POSIX descriptor calls, without buffering. Transfers report a
 * short count when they stop early, whereas opening and resizing throw ExceptionError with the
 * system's reason. TFileStream opens its descriptor before the base is built and closes it on
 * destruction; the transfers and seeks are inherited from THandleStream.
 */
#include "engine/stdlib/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

int64_t THandleStream::ReadBytes(char* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle_, buffer + done, static_cast<size_t>(count - done));
        // A signal can interrupt the call before anything is transferred; that is retried and not
        // taken for an error.
        if (n < 0 && errno == EINTR) continue;
        // End of file and errors both stop the loop, and bytes already read are still reported.
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::WriteBytes(const char* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle_, buffer + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::Seek(int64_t offset, Word origin) {
    int whence;
    switch (origin) {
    case soFromBeginning:
        whence = SEEK_SET;
        break;
    case soFromCurrent:
        whence = SEEK_CUR;
        break;
    case soFromEnd:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    const off_t r = ::lseek(handle_, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

void THandleStream::SetSize(int64_t newSize) {
    if (newSize < 0 || ::ftruncate(handle_, static_cast<off_t>(newSize)) != 0)
        throw ExceptionError(std::string("Cannot set the stream size. ") +
                             std::strerror(newSize < 0 ? EINVAL : errno));
    // ftruncate does not move the file offset, so it is set here.
    Seek(newSize, soFromBeginning);
}

namespace {
int openFile(const std::string& fileName, Word mode) {
    // Must come before the mask below: 0xFFFF & 3 is 3, which would be refused as an invalid mode.
    if (mode == fmCreate) {
        const int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) throw ExceptionError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
        return fd;
    }
    int flags;
    // Masking drops the share bits: fmOpenRead | fmShareDenyWrite is 32, and 32 & 3 is fmOpenRead.
    switch (mode & 3) {
    case fmOpenRead:
        flags = O_RDONLY;
        break;
    case fmOpenWrite:
        flags = O_WRONLY;
        break;
    case fmOpenReadWrite:
        flags = O_RDWR;
        break;
    default:
        throw ExceptionError("Cannot open file \"" + fileName + "\". " + std::strerror(EINVAL));
    }
    const int fd = ::open(fileName.c_str(), flags | O_CLOEXEC);
    if (fd < 0) throw ExceptionError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    // A directory opens for reading on Linux but is no stream.
    struct stat st {};
    // The descriptor is closed before the throw because no stream object exists yet to close it.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ExceptionError("Cannot open file \"" + fileName + "\". " + std::strerror(EISDIR));
    }
    return fd;
}
} // namespace

TFileStream::TFileStream(const std::string& fileName, Word mode)
    : THandleStream(openFile(fileName, mode)), fileName_(fileName) {}

// If openFile throws, the object was never built and this does not run.
TFileStream::~TFileStream() {
    ::close(handle_);
}

} // namespace tessaline::engine::stdlib

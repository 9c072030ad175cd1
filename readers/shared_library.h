#pragma once
// A shared library opened at run time (the PC/SC client library, a CT-API terminal library,
// the card printer's library), opened with dlopen and closed when the object goes.
//
// Where the library may come from: a bare name ("libctapi.so") goes through the system's
// library search and never resolves in the current folder (ChangeDirectory lets a script
// change that folder, so a library planted there must not load), not even through an empty
// entry in LD_LIBRARY_PATH. A name with a "/" is a path: the CT-API routines take it as the
// script gives it; where only absolute paths are allowed, a relative one is refused.
#include <string>
#include <string_view>

namespace tessaline::readers {

enum class LibraryPaths {
    AsGiven,      // a name with a "/" is used as given, relative or absolute
    AbsoluteOnly, // a name with a "/" must be an absolute path
};

class SharedLibrary {
public:
    SharedLibrary() = default;
    // Opens the library; not open() when the name is refused or the library does not load.
    SharedLibrary(std::string_view name, LibraryPaths paths);
    ~SharedLibrary() { close(); }
    SharedLibrary(SharedLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // The exported function of that exact name, or nullptr.
    template <class Fn> Fn function(const char* name) const { return reinterpret_cast<Fn>(address(name)); }
    void close();

private:
    void* address(const char* name) const;
    void* handle_ = nullptr;
};

} // namespace tessaline::readers

#pragma once
// A shared library opened with dlopen and closed when the object goes.
#include <memory>
#include <string>

namespace tessaline::engine::ffi {

class DynamicLibrary {
public:
    // Opens a library by name or path (the system's search rules apply to bare names).
    // Returns null with the reason in `error` when it cannot be loaded.
    static std::unique_ptr<DynamicLibrary> open(const std::string& name, std::string* error = nullptr);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Looks a symbol up as given, then without Windows stdcall decoration
    // ("_f@8" -> "f"), so declarations written for other platforms still bind.
    void* symbol(const std::string& name) const;
    const std::string& name() const { return name_; }

private:
    DynamicLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    void* handle_;
    std::string name_;
};

} // namespace tessaline::engine::ffi

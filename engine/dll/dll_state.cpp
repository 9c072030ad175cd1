#include "engine/dll/dll_state.h"

#include "engine/dll/dll_callback.h"
#include "engine/vm/exec.h"

namespace tessaline::engine {

namespace {
// The resource owner that marks a VM's DllState.
constexpr char kStateOwner = 0;

void releaseState(TPSExec&, void* p) {
    std::unique_ptr<DllState> owned(static_cast<DllState*>(p));
}
} // namespace

DllState::~DllState() {
    // A library may still hold the address of a callback: close the libraries while the
    // callbacks exist, so no library code (a destructor) can run into a freed closure.
    for (auto& import : imports_)
        import->address = nullptr;
    libraries_.clear();
}

DllState& DllState::of(TPSExec& exec) {
    if (DllState* s = find(exec)) return *s;
    std::unique_ptr<DllState> s(new DllState());
    DllState* raw = s.get();
    exec.AddResource(&kStateOwner, s.release(), releaseState);
    return *raw;
}

DllState* DllState::find(const TPSExec& exec) {
    return static_cast<DllState*>(exec.FindProcResource(&kStateOwner));
}

DllImport& DllState::addImport(DllImport import) {
    imports_.push_back(std::make_unique<DllImport>(std::move(import)));
    return *imports_.back();
}

bool DllState::resolve(DllImport& import) {
    if (import.address) return true;
    auto it = libraries_.find(import.library);
    if (it == libraries_.end()) {
        auto lib = ffi::DynamicLibrary::open(import.library);
        if (!lib) return false;
        it = libraries_.emplace(import.library, std::move(lib)).first;
    }
    import.address = it->second->symbol(import.function);
    return import.address != nullptr;
}

void DllState::unload(std::string_view library) {
    for (auto& import : imports_)
        if (import->library == library) import->address = nullptr;
    if (auto it = libraries_.find(library); it != libraries_.end()) libraries_.erase(it);
}

void* DllState::callbackFor(TPSExec& exec, uint32_t routine) {
    auto it = callbacks_.find(routine);
    if (it == callbacks_.end()) {
        auto cb = ScriptCallback::create(exec, *this, routine);
        if (!cb) return nullptr;
        it = callbacks_.emplace(routine, std::move(cb)).first;
    }
    return it->second->code();
}

} // namespace tessaline::engine

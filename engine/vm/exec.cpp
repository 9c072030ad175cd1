/*
 * Builds the virtual machine's loaded state from a container, binds its imports to host functions,
 * and gives the host look-ups, objects, resources, errors and stop or pause requests on top of it.
 * Loading runs in one direction: types, then routines with their imports, then globals, and
 * status_ turns to isLoaded only at the end. Host functions and import handlers must therefore be
 * registered before LoadContainer runs. A failed check goes through failLoad, which drops the
 * partial state through Clear and then records the error. Errors and stops during a run are only
 * noted here, in pendingRaise_ and status_, for the run loop to act on.
 */
#include "exec.h"

#include <algorithm>

#include "engine/core/container_format.h"
#include "errors.h"

namespace tessaline::engine {

// The hash is taken from the member exportName_, since the parameter has been moved from by then;
// this relies on exportName_ being declared before exportHash_, because members are initialised in
// declaration order.
TPSInternalProcRec::TPSInternalProcRec(std::string code, std::string exportName, std::string exportDecl)
    : code_(std::move(code)), exportName_(std::move(exportName)), exportHash_(nameHash(exportName_)),
      exportDecl_(std::move(exportDecl)) {}

TPSExec::TPSExec()
    : returnAddressType_(std::make_unique<TPSTypeRec>(BaseType::ReturnAddress)),
      variantType_(std::make_unique<TPSTypeRec>(BaseType::Variant)),
      pointerType_(std::make_unique<TPSTypeRec>(BaseType::Pointer)) {
    variantArrayType_ = std::make_unique<TPSTypeRec_Array>(variantType_.get());
}

// Clear goes first because the loaded imports hold tag1 and tag2 copied from the registrations,
// whose release hooks run in ClearFunctionList. In a destructor the virtual call reaches this
// class's own Clear, so an override in a derived class does not run here.
TPSExec::~TPSExec() {
    Clear();
    ClearFunctionList();
}

void TPSExec::Clear() {
    // Also safe from a hook or host routine during a run: the run loop sees the status
    // and ends before it touches the code again.
    releaseScratch();
    // Stack items and globals point to type records in types_, so they are emptied while those
    // records still exist.
    stack_.clear();
    frames_.clear();
    globals_.clear();
    exportedVars_.clear();
    // Resources go first: their release may still look at the loaded script.
    while (!resources_.empty()) {
        // The entry is copied and removed before its hook runs, so the hook may itself add or
        // delete resources; the loop looks at the list afresh each time.
        Resource r = resources_.back();
        resources_.pop_back();
        if (r.release) r.release(*this, r.p);
    }
    while (!objects_.empty()) {
        ObjectCell* c = objects_.back();
        objects_.pop_back();
        // Destroys the host object even if script values still hold the cell; they then find it
        // dead. The release below gives up only the list's own reference.
        c->object.reset();
        objectRelease(c);
    }
    decoded_.clear();
    tiers_.clear();
    tierTried_.clear();
    tierSkip_ = nullptr;
    procs_.clear();
    types_.clear();
    mainProc_ = -1;
    status_ = TPSStatus::isNotLoaded;
    curProc_ = UINT32_MAX;
    code_ = nullptr;
    codeLen_ = 0;
    pos_ = instrStart_ = 0;
    stackBase_ = -1;
    callDepth_ = 0;
    pendingRaise_ = false;
}

// Does nothing while a run is active or paused, since it would empty the stack under it.
void TPSExec::Cleanup() {
    if (status_ != TPSStatus::isLoaded) return;
    stack_.clear();
    frames_.clear();
    // Globals are reset in place rather than removed, so their indexes and the entries of
    // exportedVars_ stay valid.
    for (uint32_t i = 0; i < globals_.Count(); ++i) {
        StackItem* it = globals_.item(i);
        resetValue(it->type, it->data());
    }
}

// The error is set after Clear, so nothing a release hook records there can replace it. `param` is
// taken by value because callers pass text owned by things Clear destroys or hooks may change,
// such as a routine's attribute name or errParam_. A load error has no code position, hence
// UINT32_MAX.
void TPSExec::failLoad(ExecError code, std::string param) {
    Clear();
    errCode_ = code;
    errParam_ = std::move(param);
    errProc_ = errPos_ = UINT32_MAX;
    errObject_ = nullptr;
}

bool TPSExec::LoadContainer(std::string_view bytes) {
    Clear();
    // Comes after Clear to wipe errors raised by release hooks as well; loadRoutines relies on a
    // clean state to tell whether an import handler reported its own error.
    ClearError();
    Container c;
    ContainerReadResult r = readContainer(bytes, c);
    if (!r.ok()) {
        failLoad(r.error, r.param);
        return false;
    }
    try {
        // The failing helper has already called failLoad, so only the result is passed on.
        if (!loadTypes(c) || !loadRoutines(c)) return false;
        for (size_t i = 0; i < c.variables.size(); ++i) {
            const ContainerVariable& v = c.variables[i];
            if (v.typeNo >= types_.size()) {
                failLoad(ExecError::erInvalidType, {});
                return false;
            }
            globals_.push(types_[v.typeNo].get());
            // Each variable pushes exactly one global, so its place in the container is also its
            // index in globals_.
            if (v.exported) exportedVars_.push_back({HashedName(v.name), static_cast<uint32_t>(i)});
        }
    } catch (const VmError& e) {
        failLoad(e.code, e.param);
        return false;
    } catch (const std::bad_alloc&) {
        failLoad(ExecError::erOutOfMemory, {});
        return false;
    }
    mainProc_ = c.mainRoutine;
    // The per-routine tables are indexed by routine number without a range check, as in decoded(),
    // so they must be as long as procs_.
    decoded_.resize(procs_.size());
    tiers_.resize(procs_.size());
    tierTried_.assign(procs_.size(), false);
    status_ = TPSStatus::isLoaded;
    return true;
}

bool TPSExec::loadTypes(const Container& c) {
    for (size_t i = 0; i < c.types.size(); ++i) {
        const ContainerType& ct = c.types[i];
        std::string name = ct.hasName ? ct.name : std::string();
        // A type may refer only to types before it, which rules out cycles and references to
        // itself. For type 3, references to 0 and 2 resolve, while 3 or 5 give nullptr and the
        // load fails. The raw pointers survive growth of types_, because the vector moves the
        // unique_ptrs and not the records.
        auto ref = [&](uint32_t n) -> TPSTypeRec* { return n < i ? types_[n].get() : nullptr; };
        std::unique_ptr<TPSTypeRec> t;
        switch (ct.code) {
        case BaseType::Record: {
            std::vector<TPSTypeRec*> fields;
            for (uint32_t f : ct.fieldTypes) {
                if (!ref(f)) {
                    failLoad(ExecError::ErOutOfRange, {});
                    return false;
                }
                fields.push_back(ref(f));
            }
            t = std::make_unique<TPSTypeRec_Record>(std::move(fields), name);
            break;
        }
        case BaseType::Array:
        case BaseType::StaticArray:
            if (!ref(ct.elementType)) {
                failLoad(ExecError::ErTypeMismatch, {});
                return false;
            }
            if (ct.code == BaseType::Array)
                t = std::make_unique<TPSTypeRec_Array>(ref(ct.elementType), name);
            else
                t = std::make_unique<TPSTypeRec_StaticArray>(ref(ct.elementType), ct.elementCount, name);
            break;
        case BaseType::Set:
            t = std::make_unique<TPSTypeRec_Set>(ct.setBits, name);
            break;
        case BaseType::ProcPtr:
            t = std::make_unique<TPSTypeRec_ProcPtr>(ct.callMode, name);
            break;
        case BaseType::Class:
            t = std::make_unique<TPSTypeRec_Class>(ct.className, name);
            break;
        case BaseType::Interface:
            t = std::make_unique<TPSTypeRec_Interface>(ct.guid, name);
            break;
        default:
            if (!isContainerTypeCode(static_cast<uint8_t>(ct.code))) {
                failLoad(ExecError::erInvalidType, {});
                return false;
            }
            t = std::make_unique<TPSTypeRec>(ct.code, name);
        }
        t->setTypeNo(static_cast<uint32_t>(i));
        t->setAttributes(ct.attributes);
        types_.push_back(std::move(t));
        // Runs after the push, so a handler can already find the type by its number through
        // GetTypeNo.
        if (!checkAttributes(ct.attributes, types_.back().get(), nullptr)) return false;
    }
    return true;
}

// Imported and script routines share one numbering: the index in procs_ is the routine number. The
// code text is moved out of the container, which is why `c` is not const.
bool TPSExec::loadRoutines(Container& c) {
    for (ContainerRoutine& cr : c.routines) {
        if (cr.imported) {
            auto p = std::make_unique<TPSExternalProcRec>(cr.name, cr.binding);
            p->setAttributes(cr.attributes);
            if (!bindImport(*p)) {
                // An import handler may have raised a more exact error of its own; that one is
                // kept, and the general import error is used only when there is none.
                if (errCode_ == ExecError::ErNoError)
                    failLoad(ExecError::erCannotImport, cr.name.empty() ? cr.binding : cr.name);
                else
                    failLoad(errCode_, errParam_);
                return false;
            }
            procs_.push_back(std::move(p));
        } else {
            if (cr.code.empty()) {
                failLoad(ExecError::erUnexpectedEof, {});
                return false;
            }
            auto p = std::make_unique<TPSInternalProcRec>(std::move(cr.code), cr.exportName, cr.exportDecl);
            p->setAttributes(cr.attributes);
            procs_.push_back(std::move(p));
        }
        if (!checkAttributes(procs_.back()->attributes(), nullptr, procs_.back().get())) return false;
    }
    // A container without a main routine is accepted. Otherwise the number must lie within procs_:
    // with 3 routines, 0 to 2 pass. The test for negatives comes before the cast, which would turn
    // them into huge values.
    if (c.mainRoutine != container::kNoMainRoutine &&
        (c.mainRoutine < 0 || static_cast<size_t>(c.mainRoutine) >= procs_.size())) {
        failLoad(ExecError::erNoMainProc, {});
        return false;
    }
    return true;
}

// Runs every handler registered under the attribute's name, newest first, until one refuses; an
// attribute without a handler is passed over.
bool TPSExec::checkAttributes(const std::vector<Attribute>& attrs, const TPSTypeRec* type,
                              const TPSProcRec* proc) {
    for (const Attribute& a : attrs) {
        HashedName n(a.name);
        for (auto it = attributeTypes_.rbegin(); it != attributeTypes_.rend(); ++it) {
            if (!it->name.matches(n)) continue;
            if (!it->handler(*this, a, type, proc)) {
                failLoad(ExecError::erInvalidType, a.name);
                return false;
            }
        }
    }
    return true;
}

// A named import is looked up only among the registered functions and tables; it never falls
// through to the special import handlers, which serve imports with an empty name.
bool TPSExec::bindImport(TPSExternalProcRec& proc) {
    if (!proc.name().empty()) {
        HashedName n(proc.name());
        // Newest first: the functions registered one by one, each table where it was
        // registered among them.
        size_t table = functionTables_.size();
        // Walks back through both lists together. With functions A and B and a table registered
        // between them (position 1), i = 2 skips the table and tries B, i = 1 tries the table and
        // then A, and i = 0 ends the search. The loop must reach 0 so that tables registered
        // before any function get their turn.
        for (size_t i = functions_.size();; --i) {
            for (; table > 0 && functionTables_[table - 1].position >= i; --table) {
                const FunctionTable& t = functionTables_[table - 1];
                if (TPSProcHandler h = t.lookup(n.upper)) {
                    proc.handler = h;
                    proc.tag1 = t.tag1;
                    proc.tag2 = t.tag2;
                    proc.readsArguments = false;
                    proc.direct = nullptr;
                    return true;
                }
            }
            if (i == 0) return false;
            const RegisteredFunction& f = functions_[i - 1];
            if (!f.name.matches(n)) continue;
            proc.handler = f.handler;
            proc.tag1 = f.tag1;
            proc.tag2 = f.tag2;
            proc.readsArguments = f.readsArguments;
            proc.direct = f.direct;
            return true;
        }
    }
    std::string_view decl = proc.decl();
    // The prefix is the text before the first colon, or the whole text when there is none, since
    // substr accepts npos as a length.
    HashedName prefix(decl.substr(0, decl.find(':')));
    for (auto it = specialImports_.rbegin(); it != specialImports_.rend(); ++it) {
        if (!it->prefix.upper.empty() && !it->prefix.matches(prefix)) continue;
        // A handler that returns true without setting proc.handler does not count, and the next
        // one is asked.
        if (it->handler(*this, proc, it->tag) && proc.handler) return true;
    }
    return false;
}

bool TPSExec::RegisterFunction(std::string_view name, TPSProcHandler handler, void* tag1, uintptr_t tag2,
                               TPSReleaseHook release, bool readsArguments, const DirectRule* direct) {
    // On refusal nothing is stored and `release` is not called, so the caller still has to deal
    // with tag1.
    if (name.size() > 255 || !handler) return false;
    functions_.push_back({HashedName(name), handler, release, tag1, tag2, readsArguments, direct});
    return true;
}

void TPSExec::RegisterFunctions(FunctionLookup lookup, void* tag1, uintptr_t tag2) {
    functionTables_.push_back({functions_.size(), std::move(lookup), tag1, tag2});
}

// Tables go together with the functions because their positions count entries of functions_. Hooks
// run newest first, each after its entry is removed. Attribute handlers stay registered.
void TPSExec::ClearFunctionList() {
    functionTables_.clear();
    while (!functions_.empty()) {
        RegisteredFunction f = functions_.back();
        functions_.pop_back();
        if (f.release) f.release(f.tag1, f.tag2);
    }
    specialImports_.clear();
}

void TPSExec::AddSpecialImport(std::string_view prefix, TPSSpecialImportHandler handler, void* tag) {
    specialImports_.push_back({HashedName(prefix), handler, tag});
}

void TPSExec::AddAttributeType(std::string_view name, TPSAttributeHandler handler) {
    attributeTypes_.push_back({HashedName(name), std::move(handler)});
}

ObjectCell* TPSExec::CreateObject(std::unique_ptr<ScriptObject> object) {
    auto* c = new ObjectCell;
    c->object = std::move(object);
    c->refs = 1;
    objects_.push_back(c);
    return c;
}

// A null cell is ignored, while a cell whose object is already gone raises an error.
void TPSExec::FreeObject(ObjectCell* cell) {
    if (!cell) return;
    if (!cell->object) throwVm(ExecError::erNullPointerException);
    auto it = std::find(objects_.begin(), objects_.end(), cell);
    if (it != objects_.end()) objects_.erase(it);
    // Emptying the cell before the destructor runs means that a nested Free of the same cell finds
    // it dead instead of destroying the object twice.
    std::unique_ptr<ScriptObject> dying = std::move(cell->object);
    dying.reset();
    objectRelease(cell);
}

void TPSExec::AddResource(const void* owner, void* p, ResourceRelease release) {
    resources_.push_back({owner, p, release});
}

bool TPSExec::IsValidResource(const void* owner, void* p) const {
    return std::any_of(resources_.begin(), resources_.end(),
                       [&](const Resource& r) { return r.owner == owner && r.p == p; });
}

// Matches on `p` alone, whatever the owner, and releases just the first entry found. The entry is
// copied and erased before the hook runs, as the hook may change the list and invalidate the
// iterator.
void TPSExec::DeleteResource(void* p) {
    for (auto it = resources_.begin(); it != resources_.end(); ++it) {
        if (it->p != p) continue;
        Resource r = *it;
        resources_.erase(it);
        if (r.release) r.release(*this, r.p);
        return;
    }
}

void* TPSExec::FindProcResource(const void* owner) const {
    for (const Resource& r : resources_)
        if (r.owner == owner) return r.p;
    return nullptr;
}

uint32_t TPSExec::GetProc(std::string_view name) const {
    HashedName n(name);
    for (size_t i = 0; i < procs_.size(); ++i) {
        auto* p = dynamic_cast<const TPSInternalProcRec*>(procs_[i].get());
        // Imported routines fail the cast and are skipped. The hash is a cheap first test, and the
        // name comparison settles collisions; it uses the upper-cased name.
        if (p && p->exportNameHash() == n.hash && p->exportName() == n.upper) return static_cast<uint32_t>(i);
    }
    return UINT32_MAX;
}

uint32_t TPSExec::GetVar(std::string_view name) const {
    HashedName n(name);
    for (const ExportedVar& v : exportedVars_)
        if (v.name.matches(n)) return v.index;
    return UINT32_MAX;
}

ValueRef TPSExec::GetGlobalVar(uint32_t index) const {
    if (index >= globals_.Count()) return {};
    StackItem* it = globals_.item(index);
    return {it->data(), it->type};
}

ValueRef TPSExec::GetVar2(std::string_view name) const {
    uint32_t i = GetVar(name);
    return i == UINT32_MAX ? ValueRef{} : GetGlobalVar(i);
}

bool TPSExec::BindPointerVariable(uint32_t index, uint8_t* hostData, const TPSTypeRec* type) {
    if (index >= globals_.Count() || !type) return false;
    StackItem* it = globals_.item(index);
    if (it->type->baseType() != BaseType::Pointer) return false;
    PointerValue& p = as<PointerValue>(it->data());
    heapRelease(p.heap);
    arrayUnpin(p.pin);
    // Drops the old heap and pin links just released, so that a later reset does not release them
    // again, and leaves the variable owning nothing when it points at host data.
    p = PointerValue();
    p.target = hostData;
    p.type = type;
    return true;
}

// Returns the type with the lowest number when several share the base, and nullptr when the loaded
// script has none.
const TPSTypeRec* TPSExec::BaseTypeRecord(BaseType base) const {
    for (const auto& t : types_)
        if (t->baseType() == base) return t.get();
    return nullptr;
}

void TPSExec::SetOnRunLine(std::function<void(TPSExec&)> cb, uint32_t interval) {
    onRunLine_ = std::move(cb);
    lineInterval_ = interval;
    ticks_ = 0; // a new hook is called before the next instruction the loop picks up
}

void TPSExec::RunLine() {
    if (onRunLine_) onRunLine_(*this);
}

void TPSExec::ClearError() {
    errCode_ = ExecError::ErNoError;
    errParam_.clear();
    errProc_ = errPos_ = UINT32_MAX;
    errObject_ = nullptr;
    pendingRaise_ = false;
}

void TPSExec::RaiseErrorWithParam(ExecError code, std::string_view param) {
    errCode_ = code;
    // The temporary string is built before the assignment, so `param` may be a view into errParam_
    // itself.
    errParam_ = std::string(param);
    errProc_ = curProc_;
    errPos_ = instrStart_;
    errObject_ = nullptr;
    if (OnException) OnException(*this, code, errParam_, errPos_, errProc_, nullptr);
    // Set after the callback, so a Stop made there already counts and leaves nothing pending.
    // Outside a run the error is only recorded, as no loop would pick it up.
    pendingRaise_ = code != ExecError::ErNoError && status_ == TPSStatus::isRunning;
}

// Keeps the recorded code, text and position and does not call OnException again.
void TPSExec::RaiseCurrentException() {
    if (errCode_ == ExecError::ErNoError) return;
    pendingRaise_ = status_ == TPSStatus::isRunning;
}

// During a run only the status changes, because the loop is still using the stack and frames. When
// paused no loop is there to clean up, so what was kept for continuing is dropped here. Globals
// keep their values in both cases.
void TPSExec::Stop() {
    if (status_ == TPSStatus::isRunning) {
        status_ = TPSStatus::isLoaded;
    } else if (status_ == TPSStatus::isPaused) {
        status_ = TPSStatus::isLoaded;
        stack_.clear();
        frames_.clear();
        releaseScratch();
    }
}

void TPSExec::Pause() {
    if (status_ == TPSStatus::isRunning) status_ = TPSStatus::isPaused;
}

} // namespace tessaline::engine

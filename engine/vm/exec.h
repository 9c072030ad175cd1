#pragma once
// TPSExec: loads a compiled container and runs it.
#include <chrono>
#include <ctime>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/exec_errors.h"
#include "engine/core/names.h"
#include "decoded.h"
#include "frame_tier.h"
#include "procs.h"
#include "stack.h"

namespace tessaline::engine {

enum class TPSStatus : uint8_t { isNotLoaded = 0, isLoaded = 1, isRunning = 2, isPaused = 3 };

// Offers an imported routine with an empty name to a special import handler (by the prefix
// of its binding text). Returns true when the handler bound it (set proc.handler).
using TPSSpecialImportHandler = bool (*)(TPSExec& exec, TPSExternalProcRec& proc, void* tag);
// Called for every attribute of a type or routine whose name it was registered under;
// returning false makes the load fail. Exactly one of `type`/`proc` is set.
using TPSAttributeHandler =
    std::function<bool(TPSExec& exec, const Attribute& attr, const TPSTypeRec* type, const TPSProcRec* proc)>;
using TPSExceptionCallback = std::function<void(TPSExec& exec, ExecError code, std::string_view param,
                                                uint32_t pos, uint32_t procNo, std::exception_ptr object)>;

class TPSExec {
public:
    // Limits real scripts never reach. Deeper script recursion is "Out Of Stack Range".
    static constexpr uint32_t kMaxCallDepth = 100000;
    static constexpr uint32_t kMaxExceptionFrames = 1u << 20;
    static constexpr uint32_t kMaxHostNesting = 256; // RunRoutine within RunRoutine
    static constexpr int64_t kStatusInterval =
        1024; // backward jumps and calls between status checks, no hook

    TPSExec();
    virtual ~TPSExec();
    TPSExec(const TPSExec&) = delete;
    TPSExec& operator=(const TPSExec&) = delete;

    // ---- Loading
    // Clears, then reads the container, binds its imported routines and creates the global
    // variables. Any failure clears again and leaves the error (code and parameter) readable.
    bool LoadContainer(std::string_view bytes);
    // Frees everything loaded (types, routines, variables, resources); status not loaded.
    // The error state, registered functions and import handlers stay.
    virtual void Clear();
    // While loaded: empties the stack and resets every global variable to its empty value.
    void Cleanup();

    // ---- Running
    // Runs (or, when paused, continues) the main routine; true when it ended with error 0.
    bool RunMain();
    // Runs one routine from the host while loaded or running. `params` in declaration order
    // (each passed as a pointer item, so var parameters write through); `result` receives a
    // function's result. False on an error (kept readable) or when not loaded.
    bool RunRoutine(uint32_t routineNo, std::span<const ValueRef> params, ValueRef* result = nullptr);
    virtual void Stop();
    virtual void Pause();
    TPSStatus Status() const { return status_; }

    // ---- Look-ups
    uint32_t GetProc(std::string_view name) const; // exported script routine; UINT32_MAX when none
    uint32_t GetVar(std::string_view name) const;  // exported global; UINT32_MAX when none
    ValueRef GetGlobalVar(uint32_t index) const;
    ValueRef GetVar2(std::string_view name) const; // data null when none
    // Points a global pointer variable at host data of the given type. The VM never owns
    // or frees host data: rebinding only drops what the VM itself owned before. False when
    // the variable does not exist or is no pointer.
    bool BindPointerVariable(uint32_t index, uint8_t* hostData, const TPSTypeRec* type);
    const TPSTypeRec* BaseTypeRecord(BaseType base) const;
    const TPSTypeRec* GetTypeNo(uint32_t n) const { return n < types_.size() ? types_[n].get() : nullptr; }
    TPSProcRec* GetProcNo(uint32_t n) const { return n < procs_.size() ? procs_[n].get() : nullptr; }
    uint32_t GetTypeCount() const { return static_cast<uint32_t>(types_.size()); }
    uint32_t GetProcCount() const { return static_cast<uint32_t>(procs_.size()); }
    uint32_t GetVarCount() const { return globals_.Count(); }
    int32_t MainProcNo() const { return mainProc_; }
    // The VM's own type records: variant, array of variants, pointer.
    const TPSTypeRec* VariantType() const { return variantType_.get(); }
    const TPSTypeRec* VariantArrayType() const { return variantArrayType_.get(); }

    // ---- Host functions and imports
    // Registers a handler under an upper-cased name (at most 255 characters; false
    // otherwise). Later registrations of the same name are found first.
    // `readsArguments`: see TPSExternalProcRec::readsArguments.
    // `direct`: the handler's rule on plain values (DirectRule), which must outlive the VM.
    bool RegisterFunction(std::string_view name, TPSProcHandler handler, void* tag1, uintptr_t tag2,
                          TPSReleaseHook release = nullptr, bool readsArguments = false,
                          const DirectRule* direct = nullptr);
    // Registers a whole table of handlers at once: `lookup` gives the handler of an
    // upper-cased name, or nullptr when the table has none, and each one found runs with
    // `tag1` and `tag2`. Towards single registrations the table stands where it was
    // registered: later ones of the same name are found first, earlier ones after it.
    using FunctionLookup = std::function<TPSProcHandler(std::string_view upper)>;
    void RegisterFunctions(FunctionLookup lookup, void* tag1, uintptr_t tag2);
    // Drops every registered function (calling release hooks) and special import handler.
    void ClearFunctionList();
    // An empty prefix offers every special import to the handler.
    void AddSpecialImport(std::string_view prefix, TPSSpecialImportHandler handler, void* tag);
    void AddAttributeType(std::string_view name, TPSAttributeHandler handler);

    // ---- Objects of host classes, owned by the VM. CreateObject returns the cell that
    // class values hold (store it with copyValue or objectAddRef); FreeObject destroys the
    // object (a second Free, or any use afterwards, finds it dead: error 21). Objects the
    // script never freed are destroyed by Clear.
    ObjectCell* CreateObject(std::unique_ptr<ScriptObject> object);
    void FreeObject(ObjectCell* cell);

    // ---- Resources host routines attach; released when the VM is cleared.
    using ResourceRelease = void (*)(TPSExec& exec, void* p);
    void AddResource(const void* owner, void* p, ResourceRelease release);
    bool IsValidResource(const void* owner, void* p) const;
    void DeleteResource(void* p); // releases it
    void* FindProcResource(const void* owner) const;

    // ---- Errors
    // Records the error at the current routine and position; the exception frames are
    // searched once the running instruction or host call returns.
    void RaiseError(ExecError code) { RaiseErrorWithParam(code, {}); }
    void RaiseErrorWithParam(ExecError code, std::string_view param);
    void RaiseCurrentException(); // raises the pending error again (RaiseLastException)
    ExecError ExceptionCode() const { return errCode_; }
    const std::string& ExceptionString() const { return errParam_; }
    uint32_t ExceptionProcNo() const { return errProc_; }
    uint32_t ExceptionPos() const { return errPos_; }
    std::exception_ptr ExceptionObject() const { return errObject_; }
    // Resets the error state to "no error".
    void ClearError();
    TPSExceptionCallback OnException;

    // ---- Hooks
    // With `interval` 1 the callback runs before every instruction. A larger interval lets
    // the fast loop run: the callback then runs about once per `interval` backward jumps
    // and routine calls (and so within a few thousand instructions), always between two
    // instructions; a Stop or Pause from it takes effect before the next instruction.
    void SetOnRunLine(std::function<void(TPSExec&)> cb, uint32_t interval = 1);
    // The host's promise that the throttled callback never looks at the stack, the current
    // routine or position (it only lets events run, and may Stop or Pause): the frame tier
    // may then call it without first turning its frames into stack items.
    void SetHookWithoutStack(bool on) { hookWithoutStack_ = on; }
    // Named host values for _T (read and write).
    std::function<PSVariant(TPSExec&, std::string_view name)> OnGetNVariant;
    std::function<void(TPSExec&, std::string_view name, const PSVariant& value)> OnSetNVariant;
    void* Id = nullptr; // the owner (the engine frame)

    // State of the running code, for hooks and the debugger.
    uint32_t CurrentProcNo() const { return curProc_; }
    uint32_t CurrentPosition() const { return instrStart_; }
    int64_t CurrentStackBase() const { return stackBase_; }
    TPSStack& Stack() { return stack_; }
    // Calls of imported routines (host functions) made so far, for tests and profiles.
    uint64_t HostCallCount() const { return hostCalls_; }
    TPSStack& Globals() { return globals_; }

protected:
    // Runs before every instruction while `wantsEveryInstruction()`. The base calls the
    // run-line callback.
    virtual void RunLine();
    // True while something needs a hook call before every instruction (then the byte-code
    // interpreter runs instead of the fast loop). Asked again after every hook call, host
    // call and interpreted instruction.
    virtual bool wantsEveryInstruction() const { return onRunLine_ && lineInterval_ <= 1; }
    // The throttled hook while the frame tier runs (SetHookWithoutStack): true when the run
    // may go on as it is; false when the hook wants more (a pause), which RunLine then
    // gives it with the stack in place.
    virtual bool RunLineWithoutStack() {
        RunLine();
        return true;
    }
    // True while the interpreter runs instruction by instruction with the hook.
    bool everyInstructionMode() const { return everyMode_; }

private:
    friend class Interpreter;
    friend struct FastOps;
    friend class FrameTier;
    enum class FramePart : uint8_t { Try, Finally, Except, Finally2 };
    struct SavedError {
        ExecError code = ExecError::ErNoError;
        std::string param;
        uint32_t proc = UINT32_MAX;
        uint32_t pos = UINT32_MAX;
        std::exception_ptr object;
    };
    // An exception frame: the try block's routine level and stack size, and the absolute
    // code positions of its parts (-1: none or already run).
    struct ExFrame {
        uint32_t routine;
        int64_t stackBase;
        uint32_t stackSize;
        uint32_t callDepth;
        int64_t finallyPos, exceptPos, finally2Pos, endPos;
        FramePart part = FramePart::Try;
        bool pendingReturn = false; // an EXIT waits for the finally parts
        bool hasError = false;      // `error` is pending for this frame
        SavedError error;

        ExFrame(uint32_t routine, int64_t stackBase, uint32_t stackSize, uint32_t callDepth,
                int64_t finallyPos, int64_t exceptPos, int64_t finally2Pos, int64_t endPos)
            : routine(routine), stackBase(stackBase), stackSize(stackSize), callDepth(callDepth),
              finallyPos(finallyPos), exceptPos(exceptPos), finally2Pos(finally2Pos), endPos(endPos) {}
    };
    struct RegisteredFunction {
        HashedName name;
        TPSProcHandler handler;
        TPSReleaseHook release;
        void* tag1;
        uintptr_t tag2;
        bool readsArguments;
        const DirectRule* direct;
    };
    struct FunctionTable {
        size_t position; // functions_.size() when it was registered
        FunctionLookup lookup;
        void* tag1;
        uintptr_t tag2;
    };
    struct SpecialImport {
        HashedName prefix;
        TPSSpecialImportHandler handler;
        void* tag;
    };
    struct AttributeType {
        HashedName name;
        TPSAttributeHandler handler;
    };
    struct Resource {
        const void* owner;
        void* p;
        ResourceRelease release;
    };
    struct ExportedVar {
        HashedName name;
        uint32_t index;
    };
    bool loadTypes(const Container& c);
    bool loadRoutines(Container& c);
    bool checkAttributes(const std::vector<Attribute>& attrs, const TPSTypeRec* type, const TPSProcRec* proc);
    bool bindImport(TPSExternalProcRec& proc);
    void failLoad(ExecError code, std::string param);

    // The interpreter (interpreter.cpp).
    void runLoop();
    void execute();
    // The fast loop (fast_loop.cpp): the entry for the current routine and position, after
    // pending errors, hook calls and interpreted stretches; nullptr when the run (or this
    // host call) ends.
    const Instr* resume();
    DecodedRoutine& decoded(uint32_t routineNo); // decodes it on first use
    DecodedRoutine& decodeNow(uint32_t routineNo);
    void interpretOne();   // one instruction at pos_ through the byte-code interpreter
    void interpretEvery(); // instruction by instruction with the hook
    void callRoutine(uint32_t routineNo);
    void doReturn();
    // Records an error and looks for a handler (exception_frames.cpp).
    void raise(ExecError code, std::string param, std::exception_ptr object = nullptr);
    void unwind();
    void popExHandler(uint8_t part);
    void raiseSaved(SavedError e);
    void closeExcept();
    void dropFrame();
    void continueAfterFrame(bool pendingReturn, int64_t endPos);
    void processPendingRaise();
    void releaseScratch();
    void setRoutine(uint32_t routineNo);

    std::vector<std::unique_ptr<TPSTypeRec>> types_;
    std::unique_ptr<TPSTypeRec> returnAddressType_, variantType_, variantArrayType_, pointerType_;
    std::vector<std::unique_ptr<TPSProcRec>> procs_;
    TPSStack globals_;
    std::vector<ExportedVar> exportedVars_;
    TPSStack stack_;
    std::vector<ExFrame> frames_;
    std::vector<RegisteredFunction> functions_;
    std::vector<FunctionTable> functionTables_; // by position
    std::vector<SpecialImport> specialImports_;
    std::vector<AttributeType> attributeTypes_;
    std::vector<Resource> resources_;
    std::vector<ObjectCell*> objects_; // cells of live objects (each holds one reference)

    TPSStatus status_ = TPSStatus::isNotLoaded;
    int32_t mainProc_ = -1;
    ExecError errCode_ = ExecError::ErNoError;
    std::string errParam_;
    uint32_t errProc_ = UINT32_MAX;
    uint32_t errPos_ = UINT32_MAX;
    std::exception_ptr errObject_;
    bool pendingRaise_ = false;

    uint32_t curProc_ = UINT32_MAX;
    const uint8_t* code_ = nullptr;
    uint32_t codeLen_ = 0;
    uint32_t pos_ = 0;
    uint32_t instrStart_ = 0;
    int64_t stackBase_ = -1;
    uint32_t callDepth_ = 0;
    uint32_t hostNesting_ = 0;
    bool flag_ = false;
    bool returnedToHost_ = false;
    bool hostBoundaryHit_ = false;
    uint64_t errorCount_ = 0; // errors recorded so far
    uint64_t hostCalls_ = 0;

    std::function<void(TPSExec&)> onRunLine_;
    uint32_t lineInterval_ = 1;
    int64_t ticks_ = 0; // backward jumps and calls left before the next hook call
    // When the throttled hook last ran: slow host calls (card I/O, waits) bring the next
    // call forward, so that a stop request never waits for a thousand of them. Read after
    // every host call, so from the coarse monotonic clock: its few milliseconds of
    // resolution tell a 20 ms gap, at a small part of the precise clock's cost.
    static std::chrono::nanoseconds hookClock() {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
    std::chrono::nanoseconds lastHook_{};
    static constexpr std::chrono::milliseconds kMaxHookGap{20};
    bool everyMode_ = false;
    std::vector<std::unique_ptr<DecodedRoutine>> decoded_; // per routine, decoded on first use
    // The frame tier: per routine its translation (tried on first call), the cells, and the
    // frames of a run that leaves.
    std::vector<std::unique_ptr<TierRoutine>> tiers_;
    std::vector<bool> tierTried_;
    std::unique_ptr<TierCell[]> tierCells_;
    std::vector<TierRun::Frame> tierChain_;
    bool hookWithoutStack_ = false;
    bool tierActive_ = false;
    const Instr* tierSkip_ = nullptr; // a tier entry the fast loop passes once

    // Inline constants of the running instruction.
    struct Scratch {
        alignas(16) uint8_t data[64];
        const TPSTypeRec* type;
    };
    Scratch scratch_[4];
    uint32_t scratchUsed_ = 0;
};

inline void TPSExec::setRoutine(uint32_t routineNo) {
    curProc_ = routineNo;
    const auto* p = static_cast<const TPSInternalProcRec*>(procs_[routineNo].get());
    code_ = reinterpret_cast<const uint8_t*>(p->code().data());
    codeLen_ = static_cast<uint32_t>(p->code().size());
}

inline DecodedRoutine& TPSExec::decoded(uint32_t routineNo) {
    if (DecodedRoutine* d = decoded_[routineNo].get()) return *d;
    return decodeNow(routineNo);
}

} // namespace tessaline::engine

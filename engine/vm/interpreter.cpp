// The byte-code interpreter: operand decoding and the 27 instructions. It runs what the
// fast loop has no fast form for, everything while the hook must see each instruction,
// and reports every run-time error of the instructions.
#include <cstring>

#include "arith.h"
#include "constant_layout.h"
#include "convert.h"
#include "engine/core/container_format.h"
#include "engine/core/extended.h"
#include "engine/core/opcodes.h"
#include "errors.h"
#include "exec.h"

namespace tessaline::engine {

// A decoded operand: where its value is, and where that memory lives (for pointers).
struct OpRef {
    uint8_t* data = nullptr;
    const TPSTypeRec* type = nullptr;
    bool isConst = false;
    const TPSStack* stack = nullptr; // inside a stack item ...
    uint32_t index = 0;
    // Copied from the stack item together with index; makePointer stores both in the pointer it
    // builds.
    uint64_t serial = 0;
    // element() moves data but leaves base, so data - base is the offset inside the item.
    uint8_t* base = nullptr;     // ... whose value starts here
    ArrayBlock* block = nullptr; // inside an array block
    HeapValue* heap = nullptr;   // inside an owned pointer target

    ValueRef ref() const { return {data, type}; }
};

// Decodes and runs one instruction per step(). It keeps no state of its own: position, stacks,
// flag and scratch slots live in the TPSExec, so an instance costs nothing to create.
class Interpreter {
public:
    explicit Interpreter(TPSExec& e) : e_(e) {}

    // Runs the instruction at the current position, then handles a pending error.
    void step();

private:
    uint8_t u8() {
        if (e_.pos_ >= e_.codeLen_) throwVm(ExecError::ErOutOfRange);
        return e_.code_[e_.pos_++];
    }
    uint32_t u32() {
        // The first test keeps the subtraction from wrapping when the position is already past the
        // end.
        if (e_.pos_ > e_.codeLen_ || e_.codeLen_ - e_.pos_ < 4) throwVm(ExecError::ErOutOfRange);
        uint32_t v;
        // Operands follow each other without padding, so the four bytes may be unaligned; memcpy
        // reads them from there.
        std::memcpy(&v, e_.code_ + e_.pos_, 4);
        e_.pos_ += 4;
        return v;
    }
    // `n` has 64 bits so that a count times an element size cannot wrap: 0x80000000 units of 2
    // bytes would be 0 in 32 bits and pass the check.
    const uint8_t* bytes(uint64_t n) {
        if (e_.pos_ > e_.codeLen_ || e_.codeLen_ - e_.pos_ < n) throwVm(ExecError::ErOutOfRange);
        const uint8_t* p = e_.code_ + e_.pos_;
        e_.pos_ += static_cast<uint32_t>(n);
        return p;
    }
    // Jump target from a 4-byte offset relative to the position after the instruction's
    // last operand (the current position once all operands are read).
    uint32_t jumpTarget() { return jumpTarget(static_cast<int32_t>(u32())); }
    uint32_t jumpTarget(int32_t off) {
        int64_t t = static_cast<int64_t>(e_.pos_) + off;
        // A target equal to codeLen_ is accepted here; the next u8() then throws ErOutOfRange. The
        // sum is signed 64-bit, so position 100 with offset -120 gives -20 and is refused.
        if (t < 0 || t > e_.codeLen_) throwVm(ExecError::ErOutOfRange);
        return static_cast<uint32_t>(t);
    }

    // Operands are decoded into the caller's OpRef: no copies of the struct on the hot path.
    void variable(uint32_t num, ExecError stackError, OpRef& r);
    void follow(OpRef& r);
    void element(OpRef& r, int64_t index);
    void constant(OpRef& r);
    void operand(OpRef& r, bool followLast = true);
    void writable(OpRef& r, bool followLast = true) {
        operand(r, followLast);
        if (r.isConst) throwVm(ExecError::erInvalidOpcodeParameter);
    }
    PointerValue makePointer(const OpRef& r);
    void popChecked();
    bool condition(const OpRef& r);

    TPSExec& e_;
};

// Numbers below kGlobalLimit index the globals; the others are stack items relative to stackBase_.
// With stackBase_ 10, number kStackBaseNumber + 2 is item 12, and smaller numbers reach items
// below the base. `stackError` is thrown for a bad stack number only; a bad global number has its
// own fixed error.
void Interpreter::variable(uint32_t num, ExecError stackError, OpRef& r) {
    StackItem* it;
    if (num < container::kGlobalLimit) {
        if (num >= e_.globals_.Count()) throwVm(ExecError::erOutOfGlobalVarsRange);
        it = e_.globals_.item(num);
        r.stack = &e_.globals_;
        r.index = num;
    } else {
        int64_t idx =
            e_.stackBase_ + static_cast<int64_t>(num) - static_cast<int64_t>(container::kStackBaseNumber);
        if (idx < 0 || idx >= e_.stack_.Count()) throwVm(stackError);
        it = e_.stack_.item(static_cast<uint32_t>(idx));
        // Return addresses are the VM's own: no instruction may read or change one.
        if (it->type->baseType() == BaseType::ReturnAddress) throwVm(stackError);
        r.stack = &e_.stack_;
        r.index = static_cast<uint32_t>(idx);
    }
    r.serial = it->serial;
    r.base = r.data = it->data();
    r.type = it->type;
    r.isConst = false;
    r.block = nullptr;
    r.heap = nullptr;
}

// Replaces a reference to a pointer by a reference to its target, one level deep. The owner (stack
// item, array block or heap value) is taken over from the pointer, so that makePointer on the
// result can build an equally tracked pointer.
void Interpreter::follow(OpRef& r) {
    const PointerValue& p = as<PointerValue>(r.data);
    uint8_t* target = pointerTarget(p);
    if (!target) throwVm(ExecError::erNullPointerException);
    r.data = target;
    r.type = p.type;
    r.stack = p.stack;
    if (p.stack) {
        r.index = p.itemIndex;
        r.serial = p.serial;
        // For a pointer into a stack item, p.target is not an address but the offset makePointer
        // stored. Taking it off the resolved address gives the start of the item: a target 8 bytes
        // into the item with offset 8 leads back to its first byte.
        r.base = target - reinterpret_cast<uintptr_t>(p.target);
    }
    r.block = p.pin;
    r.heap = p.heap;
}

// Narrows `r` to one element, counted from 0. Record fields and static array elements lie inside
// the same memory, so the owner fields stay as they are; a dynamic array's elements lie in a
// separate block, so there the owner changes.
void Interpreter::element(OpRef& r, int64_t index) {
    switch (r.type->baseType()) {
    case BaseType::Record: {
        auto* t = static_cast<const TPSTypeRec_Record*>(r.type);
        if (index < 0 || static_cast<uint64_t>(index) >= t->fieldTypes().size())
            throwVm(ExecError::ErOutOfRange);
        r.data += t->realOffset(static_cast<size_t>(index));
        r.type = t->fieldTypes()[static_cast<size_t>(index)];
        return;
    }
    case BaseType::Array: {
        ArrayBlock* b = as<ArrayBlock*>(r.data);
        if (b && b->bytes) throwVm(ExecError::ErTypeMismatch); // a byte buffer has no elements
        // A null block is an array without elements, so each index into it is out of range.
        if (!b || index < 0 || static_cast<uint64_t>(index) >= b->length) throwVm(ExecError::ErOutOfRange);
        r.data = b->element(static_cast<uint64_t>(index));
        r.type = b->elementType;
        // The element belongs to the block, wherever the array variable itself is. A stack or heap
        // owner left here would make makePointer track the wrong memory.
        r.stack = nullptr;
        r.heap = nullptr;
        r.block = b;
        return;
    }
    case BaseType::StaticArray: {
        auto* t = static_cast<const TPSTypeRec_StaticArray*>(r.type);
        if (index < 0 || index >= t->count()) throwVm(ExecError::ErOutOfRange);
        // With elements of 4 bytes, index 3 adds 12.
        r.data += static_cast<uint64_t>(index) * t->elementType()->realSize();
        r.type = t->elementType();
        return;
    }
    default:
        throwVm(ExecError::erInvalidType);
    }
}

// Builds an inline constant in the next free scratch slot. The value lives there until
// releaseScratch, so `r` must not be used after that.
void Interpreter::constant(OpRef& r) {
    uint32_t typeNo = u32();
    if (typeNo >= e_.types_.size()) throwVm(ExecError::erInvalidType);
    const TPSTypeRec* t = e_.types_[typeNo].get();
    if (e_.scratchUsed_ >= std::size(e_.scratch_)) throwVm(ExecError::erInvalidOpcodeParameter);
    TPSExec::Scratch& s = e_.scratch_[e_.scratchUsed_];
    uint8_t* d = s.data;
    const InlineConstantSize size = inlineConstantSize(*t);
    const BaseType b = t->baseType();
    if (size.counted()) {
        const uint32_t n = u32();
        // The length is checked before the string is allocated, so an oversized count fails
        // without reserving memory for it.
        const uint8_t* p = bytes(uint64_t{n} * size.bytes);
        if (b == BaseType::WideString) {
            auto* w = new (d) std::u16string(n, u'\0');
            // The characters may start at an odd address in the code, so they are copied as bytes
            // rather than read as char16_t.
            std::memcpy(w->data(), p, uint64_t{n} * 2);
        } else {
            new (d) std::string(reinterpret_cast<const char*>(p), n);
        }
    } else if (size.fixed()) {
        const uint8_t* p = bytes(size.bytes);
        if (b == BaseType::Extended) {
            std::memset(d, 0, sizeof(long double)); // no stale bytes in the padding past the 10
            as<long double>(d) = unpackExtended(p);
        } else if (b == BaseType::ProcPtr) {
            uint32_t routine;
            std::memcpy(&routine, p, 4);
            // The code carries just the routine number; the object part stays null, which CallVar
            // tells apart from a method of an object.
            new (d) ProcPtrValue{routine, nullptr, nullptr};
        } else {
            std::memcpy(d, p, size.bytes); // integers, Single, Double, Currency, sets
        }
    } else {
        throwVm(ExecError::erInvalidType);
    }
    // The slot is counted only now that its value is complete. A throw further up leaves it
    // uncounted, so releaseScratch does not release a value that was never built.
    s.type = t;
    ++e_.scratchUsed_;
    r.data = d;
    r.type = t;
    // Makes writable() refuse the constant as a destination or as the target of a pointer.
    r.isConst = true;
    r.stack = nullptr;
    r.block = nullptr;
    r.heap = nullptr;
}

// Reads the kind byte and the operand after it. `followLast` concerns just the final value: with
// false, a pointer variable is returned as itself instead of its target, which PushVar and SetPtr
// need. A pointer to the container of an element is followed in either case.
void Interpreter::operand(OpRef& r, bool followLast) {
    using container::OperandKind;
    switch (static_cast<OperandKind>(u8())) {
    case OperandKind::Variable:
        variable(u32(), ExecError::erOutOfGlobalVarsRange, r);
        if (followLast && r.type->baseType() == BaseType::Pointer) follow(r);
        return;
    case OperandKind::Constant:
        constant(r);
        return;
    case OperandKind::ElementConst: {
        uint32_t num = u32();
        uint32_t index = u32();
        variable(num, ExecError::erOutOfStackRange, r);
        if (r.type->baseType() == BaseType::Pointer) follow(r);
        // The index is unsigned in the code, so widening it to 64 bits cannot make it negative.
        element(r, index);
        if (followLast && r.type->baseType() == BaseType::Pointer) follow(r);
        return;
    }
    case OperandKind::ElementVar: {
        uint32_t num = u32();
        uint32_t indexVar = u32();
        variable(num, ExecError::erOutOfStackRange, r);
        if (r.type->baseType() == BaseType::Pointer) follow(r);
        OpRef iv;
        variable(indexVar, ExecError::erOutOfStackRange, iv);
        if (iv.type->baseType() == BaseType::Pointer) follow(iv);
        BaseType ib = iv.type->baseType();
        // Base types 1 to 6 are the ones accepted as an index, the same range condition() and
        // SetFlag use.
        if (static_cast<uint8_t>(ib) < 1 || static_cast<uint8_t>(ib) > 6) throwVm(ExecError::ErTypeMismatch);
        // A negative value from the variable gets through to element(), whose range checks refuse
        // it.
        element(r, readOrdinal(iv.ref()));
        if (followLast && r.type->baseType() == BaseType::Pointer) follow(r);
        return;
    }
    default:
        throwVm(ExecError::erInvalidOpcodeParameter);
    }
}

// Builds a pointer that remembers who owns its target. A stack target is kept as item index,
// serial and offset, without a count; an array block is pinned and a heap value gets one more
// reference. The caller takes over that pin or reference and must store the pointer by plain
// assignment, without counting again.
PointerValue Interpreter::makePointer(const OpRef& r) {
    PointerValue p;
    p.type = r.type;
    if (r.stack) {
        p.stack = r.stack;
        p.itemIndex = r.index;
        p.serial = r.serial;
        // An offset in a pointer-typed field: follow() reads it back as a number.
        p.target = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(r.data - r.base));
        return p;
    }
    p.target = r.data;
    if (r.block) {
        p.pin = r.block;
        arrayPin(r.block);
    }
    if (r.heap) {
        p.heap = r.heap;
        ++r.heap->refs;
    }
    return p;
}

void Interpreter::popChecked() {
    // Never below the current routine's return address (nor the return address itself).
    int64_t floor = e_.stackBase_ + 1;
    // The item at stackBase_ has to stay: with stackBase_ 10, a pop needs at least 12 items on the
    // stack. The test for 0 comes first so that top() is not asked for on an empty stack.
    if (e_.stack_.Count() == 0 || static_cast<int64_t>(e_.stack_.Count()) <= floor ||
        e_.stack_.top()->type->baseType() == BaseType::ReturnAddress)
        throwVm(ExecError::erOutOfStackRange);
    e_.stack_.pop();
}

bool Interpreter::condition(const OpRef& r) {
    uint8_t b = static_cast<uint8_t>(r.type->baseType());
    if (b < 1 || b > 6) throwVm(ExecError::erInvalidType);
    return readOrdinal(r.ref()) != 0;
}

// Operands are decoded in the order they stand in the code, since each read moves the position.
// Constants among them occupy scratch slots until the instruction is done.
void Interpreter::step() {
    TPSExec& e = e_;
    {
        // Kept because pos_ moves on during decoding; the opcodes that share a case read their
        // opcode again through it.
        e.instrStart_ = e.pos_;
        switch (static_cast<Opcode>(u8())) {
        case Opcode::Assign: {
            OpRef d, s;
            writable(d);
            operand(s);
            assignValue(d.ref(), s.ref());
            break;
        }
        case Opcode::CalcAssign: {
            // The operator byte comes before both operands.
            uint8_t op = u8();
            OpRef d, s;
            writable(d);
            operand(s);
            calcAssign(e, d.ref(), op, s.ref());
            break;
        }
        case Opcode::PushCopy: {
            OpRef s;
            // A pointer operand is followed, so the new item gets a copy of the target value and
            // not the pointer.
            operand(s);
            StackItem* it = e.stack_.push(s.type);
            copyValue(s.type, it->data(), s.data);
            break;
        }
        case Opcode::PushVar: {
            OpRef v;
            // Not following the last pointer lets the next test see a pointer variable as such.
            // Copying it passes on the original target; a variable of another type gets a new
            // pointer to itself.
            writable(v, false);
            if (v.type->baseType() == BaseType::Pointer) {
                StackItem* it = e.stack_.push(v.type);
                copyValue(v.type, it->data(), v.data);
            } else {
                PointerValue p = makePointer(v);
                StackItem* it = e.stack_.push(e.pointerType_.get());
                // Plain assignment: the pin or reference makePointer took now belongs to the new
                // item.
                as<PointerValue>(it->data()) = p;
            }
            break;
        }
        case Opcode::Pop:
            popChecked();
            break;
        case Opcode::Call:
            // The number is read first, so pos_ already stands after the instruction when
            // callRoutine runs.
            e.callRoutine(u32());
            break;
        case Opcode::Goto:
            e.pos_ = jumpTarget();
            break;
        case Opcode::CondGoto:
        case Opcode::CondNotGoto: {
            bool notGoto = e.code_[e.instrStart_] == static_cast<uint8_t>(Opcode::CondNotGoto);
            auto off = static_cast<int32_t>(u32());
            OpRef c;
            operand(c);
            // The offset precedes the condition in the code but counts from the end of the
            // instruction, so it is resolved after the operand. For an instruction at 100 with a
            // plain variable (1 + 4 + 1 + 4 bytes), offset 20 leads to 110 + 20 = 130. A bad
            // target throws even when the jump is not taken.
            uint32_t target = jumpTarget(off);
            // CondGoto jumps on true (true != false), CondNotGoto on false (false != true).
            if (condition(c) != notGoto) e.pos_ = target;
            break;
        }
        case Opcode::Ret:
            e.doReturn();
            break;
        case Opcode::PushType: {
            uint32_t n = u32();
            if (n >= e.types_.size()) throwVm(ExecError::erInvalidType);
            e.stack_.push(e.types_[n].get());
            break;
        }
        case Opcode::Compare: {
            uint8_t op = u8();
            OpRef d, l, r;
            writable(d);
            operand(l);
            operand(r);
            // The result is complete before the destination is written, so the destination may be
            // one of the compared variables.
            bool result = compareValues(e, op, l.ref(), r.ref());
            if (d.type->baseType() == BaseType::Variant)
                as<PSVariant>(d.data) = PSVariant::boolean(result);
            else
                storeOrdinal(d.ref(), result ? 1 : 0);
            break;
        }
        case Opcode::CallVar: {
            OpRef p;
            operand(p);
            if (p.type->baseType() != BaseType::ProcPtr) throwVm(ExecError::ErTypeMismatch);
            // A copy, because p.data may lie in a scratch slot that the next line releases.
            ProcPtrValue v = as<ProcPtrValue>(p.data);
            // Done before the call rather than at the end of step(), so the called routine starts
            // with free scratch slots.
            e.releaseScratch();
            if (v.routine == 0 && v.object) {
                // Methods of host objects are called through the class import binding.
                throwVm(ExecError::erCouldNotCallProc);
            }
            // Routine 0 is the nil procedural value (and the main routine when there is one):
            // only a script routine numbered 0 in a container without main can be its target.
            if (v.routine >= e.procs_.size() || static_cast<int64_t>(v.routine) == e.mainProc_ ||
                (v.routine == 0 && e.procs_[0]->imported()))
                throwVm(ExecError::erOutOfProcRange);
            e.callRoutine(v.routine);
            break;
        }
        case Opcode::SetPtr: {
            OpRef d, s;
            // The pointer variable itself is the destination, so it must not be followed.
            writable(d, false);
            if (d.type->baseType() != BaseType::Pointer) throwVm(ExecError::erInvalidOpcodeParameter);
            // This one is followed: if the source is a pointer variable, the destination gets the
            // target of that pointer, not a pointer to the variable.
            writable(s);
            // The new pointer takes its count before the old one gives up its own. If both refer
            // to the same heap value, its count goes from 1 to 2 and back to 1 instead of touching
            // 0.
            PointerValue p = makePointer(s);
            PointerValue& dp = as<PointerValue>(d.data);
            heapRelease(dp.heap);
            arrayUnpin(dp.pin);
            dp = p;
            break;
        }
        case Opcode::BoolNot: {
            OpRef v;
            writable(v);
            boolNot(v.ref());
            break;
        }
        case Opcode::Neg: {
            OpRef v;
            writable(v);
            negate(v.ref());
            break;
        }
        case Opcode::SetFlag: {
            OpRef v;
            operand(v);
            uint8_t invert = u8();
            uint8_t b = static_cast<uint8_t>(v.type->baseType());
            if (b < 1 || b > 6) throwVm(ExecError::ErTypeMismatch);
            // The flag keeps its value between instructions for FlagGoto. Value 5 with invert 1
            // gives true != true, so false; with invert 0 it gives true.
            e.flag_ = (readOrdinal(v.ref()) != 0) != (invert != 0);
            break;
        }
        case Opcode::FlagGoto: {
            // Resolved before the flag is tested, so a bad offset throws whether or not the jump
            // is taken.
            uint32_t target = jumpTarget();
            if (e.flag_) e.pos_ = target;
            break;
        }
        case Opcode::PushExHandler: {
            int64_t parts[4];
            int32_t raw[4];
            // All four offsets count from the position after the last one, so they are read
            // together before one is resolved.
            for (int32_t& r : raw)
                r = static_cast<int32_t>(u32());
            for (int i = 0; i < 4; ++i) {
                // -1 marks a part the handler does not have. For an instruction at 200, which ends
                // at 217, the offset 30 becomes 247 while -1 stays -1.
                if (raw[i] == -1) {
                    parts[i] = -1;
                    continue;
                }
                parts[i] = static_cast<int64_t>(e.pos_) + raw[i];
                if (parts[i] < 0 || parts[i] > e.codeLen_) throwVm(ExecError::ErOutOfRange);
            }
            if (e.frames_.size() >= TPSExec::kMaxExceptionFrames) throwVm(ExecError::erOutOfStackRange);
            // Besides the four positions, the frame records the routine, stack base, stack height
            // and call depth at this moment.
            e.frames_.emplace_back(e.curProc_, e.stackBase_, e.stack_.Count(), e.callDepth_, parts[0],
                                   parts[1], parts[2], parts[3]);
            break;
        }
        case Opcode::PopExHandler:
            e.popExHandler(u8());
            break;
        case Opcode::IntNot: {
            OpRef v;
            writable(v);
            intNot(v.ref());
            break;
        }
        case Opcode::SetPtrToCopy: {
            OpRef d, s;
            writable(d, false);
            if (d.type->baseType() != BaseType::Pointer) throwVm(ExecError::erInvalidOpcodeParameter);
            operand(s);
            // The copy is made before the old target is released, because the source may live in
            // the very heap value the destination pointer still owns.
            HeapValue* h = newHeapValue(s.type);
            copyValue(s.type, h->data, s.data);
            PointerValue p;
            p.type = s.type;
            p.target = h->data;
            // Unlike makePointer, this adds no reference: the pointer takes the one the new value
            // comes with.
            p.heap = h;
            PointerValue& dp = as<PointerValue>(d.data);
            heapRelease(dp.heap);
            arrayUnpin(dp.pin);
            dp = p;
            break;
        }
        case Opcode::Increment:
        case Opcode::Decrement: {
            // Both opcodes share this case; the opcode byte tells the direction.
            bool up = e.code_[e.instrStart_] == static_cast<uint8_t>(Opcode::Increment);
            OpRef v;
            writable(v);
            increment(v.ref(), up ? 1 : -1);
            break;
        }
        case Opcode::PopGoto: {
            // The target is checked before the pop, so a bad offset leaves the stack unchanged.
            uint32_t target = jumpTarget();
            popChecked();
            e.pos_ = target;
            break;
        }
        case Opcode::Pop2Goto: {
            uint32_t target = jumpTarget();
            // Each pop is checked on its own: with stackBase_ 10, both succeed only from 13 items
            // up.
            popChecked();
            popChecked();
            e.pos_ = target;
            break;
        }
        case Opcode::Nop:
            break;
        default:
            throwVm(ExecError::erInvalidOpcode);
        }
    }
    // The constants are released before a pending raise is processed, as no operand is needed any
    // more.
    if (e.scratchUsed_) e.releaseScratch();
    if (e.pendingRaise_) e.processPendingRaise();
}

void TPSExec::interpretOne() {
    Interpreter in(*this);
    in.step();
}

// Calls RunLine before each instruction and then runs the instruction through step(). The
// conditions are tested anew each round, so the loop ends once the mode is no longer wanted, the
// status changes or control returns to the host.
void TPSExec::interpretEvery() {
    struct ModeScope { // restores the mode of an outer run (RunRoutine from the hook)
        bool& mode;
        bool old;
        explicit ModeScope(bool& m) : mode(m), old(m) { mode = true; }
        // A destructor, so the old mode also comes back when an exception leaves the loop.
        ~ModeScope() { mode = old; }
    } scope(everyMode_);
    Interpreter in(*this);
    while (status_ == TPSStatus::isRunning && !returnedToHost_ && wantsEveryInstruction()) {
        // Set before RunLine, so that during the call it already names the instruction about to
        // run; step() sets it to the same value again.
        instrStart_ = pos_;
        RunLine();
        if (pendingRaise_) {
            processPendingRaise();
            // The raise takes the place of the instruction: step() is skipped and the loop
            // conditions are checked before going on.
            continue;
        }
        // RunLine may have changed the status; the instruction must then not run.
        if (status_ != TPSStatus::isRunning) break;
        in.step();
    }
}

// Releases each slot by its type, which string constants need because they own memory. Setting the
// count to 0 makes a second call harmless, as happens when CallVar has already released them.
void TPSExec::releaseScratch() {
    for (uint32_t i = 0; i < scratchUsed_; ++i)
        releaseValue(scratch_[i].type, scratch_[i].data);
    scratchUsed_ = 0;
}

} // namespace tessaline::engine

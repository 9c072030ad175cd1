#pragma once
// In-memory layouts of script values and the rules that create, copy and release them.
//
// Every value lives in raw memory laid out by its type record: strings as std::string,
// wide strings as std::u16string, variants as PSVariant (constructed in place), dynamic
// arrays as a pointer to a reference-counted ArrayBlock, pointers as PointerValue.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "type_records.h"
#include "variant.h"

namespace tessaline::engine {

class TPSStack;

// No single value or array block may exceed this many bytes: a bigger request is
// "Out Of Memory" (19) rather than an attempt that could exhaust the machine.
constexpr uint64_t kMaxValueBytes = uint64_t{64} << 20;
// A text of `units` characters of `unitBytes` bytes each must fit that limit; a longer
// one is "Out Of Memory", raised before anything is allocated for it.
void checkTextSize(uint64_t units, uint64_t unitBytes = 1);

// Storage that byte blocks may share. An append to a byte block that ends where the store's
// used bytes end writes the new bytes behind it and gives a new block over the longer
// prefix, so a script that appends in a loop copies each byte once. Every block sees only
// its own first `length` bytes, which no other block changes; a block that is about to be
// written in place while another block shares its store first takes a private copy
// (ownByteStorage).
struct ByteStore {
    int64_t refs = 1; // blocks using it
    uint64_t capacity = 0;
    uint64_t used = 0;
    uint8_t* data = nullptr;
};

// A dynamic array's storage. `refs` counts the array variables sharing it (script
// semantics: -1 marks a constant block that is never changed or freed); `pins` counts
// pointers into its elements, which keep the storage alive and in place.
struct ArrayBlock {
    int64_t refs = 1;
    int64_t pins = 0;
    // A byte block (the host's TBuffer) holds plain bytes; element operations refuse it.
    bool bytes = false;
    const TPSTypeRec* elementType = nullptr; // element blocks
    uint64_t elementSize = 1;                // bytes per element (1 for byte blocks)
    uint64_t length = 0;
    uint8_t* data = nullptr;
    ByteStore* store = nullptr; // byte blocks over a shared store: data is store->data

    uint8_t* element(uint64_t i) const { return data + i * elementSize; }
};

// New blocks with count 1; elements start empty.
ArrayBlock* newArrayBlock(const TPSTypeRec* elementType, uint64_t length);
ArrayBlock* newByteBlock(std::span<const uint8_t> bytes);
// A new byte block holding `head` (may be nullptr: no bytes) followed by `tail`. When head
// ends where its store's used bytes end and the store has room, the tail goes behind it in
// place; otherwise a new store with room to grow is made.
ArrayBlock* appendByteBlock(const ArrayBlock* head, std::span<const uint8_t> tail);
// Before a byte block is written in place: gives it a private copy of its bytes when
// another block shares its store.
void ownByteStorage(ArrayBlock* b);
void arrayAddRef(ArrayBlock* b);
// Drops one sharer; frees the block when neither sharers nor pins remain.
void arrayRelease(ArrayBlock* b);
void arrayPin(ArrayBlock* b);
void arrayUnpin(ArrayBlock* b);
// Sets the length of the array held in `slot`: in place when this variable is the only
// user and no pointer points into it; otherwise into a fresh block (the other users keep
// the old one). Length 0 releases the reference. Byte blocks keep their kind.
void setArrayLength(ArrayBlock*& slot, const TPSTypeRec* elementType, uint64_t length);

// A value owned by a pointer made with SetPtrToCopy; copies of that pointer share it.
struct HeapValue {
    int64_t refs = 1;
    const TPSTypeRec* type = nullptr;
    uint8_t* data = nullptr;
};
HeapValue* newHeapValue(const TPSTypeRec* type);
void heapRelease(HeapValue* h);

// A pointer value. Targets inside a stack item are kept as (stack, item index, serial,
// offset) and checked on every use, so a pointer never reaches memory that was popped
// or moved; targets inside an array block pin that block.
struct PointerValue {
    uint8_t* target = nullptr; // raw address, or the offset inside the stack item
    const TPSTypeRec* type = nullptr;
    const TPSStack* stack = nullptr;
    uint64_t serial = 0;
    uint32_t itemIndex = 0;
    ArrayBlock* pin = nullptr;
    HeapValue* heap = nullptr; // set when the pointer owns its target (SetPtrToCopy)

    bool isNil() const { return type == nullptr; }
};

// Resolves a pointer to the address of its target; nullptr when nil or dangling.
uint8_t* pointerTarget(const PointerValue& p);

struct ProcPtrValue {
    uint32_t routine = 0;
    void* object = nullptr;
    void* method = nullptr;
};

// The return address of a script call: the caller's routine, position and stack base.
// routine == kNoRoutine marks a return to the host (RunRoutine).
struct ReturnAddress {
    uint32_t routine = 0;
    uint32_t position = 0;
    int64_t stackBase = -1;
};
constexpr uint32_t kNoRoutine = UINT32_MAX;

// Objects of host classes.
class ScriptObject {
public:
    virtual ~ScriptObject() = default;
    // True when the object is an instance of the class with this upper-case name or of a descendant.
    virtual bool isClass(std::string_view upperClassName) const = 0;
};

// A class value is a reference to an ObjectCell (nullptr is nil). The VM owns the objects
// (TPSExec::CreateObject/FreeObject); a freed object leaves its cell behind with no object,
// so every class value that still names it sees a dead object instead of freed memory.
struct ObjectCell {
    std::unique_ptr<ScriptObject> object;
    int64_t refs = 0; // class values naming this cell, plus one while the object lives
};
void objectAddRef(ObjectCell* c);
void objectRelease(ObjectCell* c);
// The live object of a class value; nil gives nullptr, a freed object error 21.
ScriptObject* liveObject(const ObjectCell* c);

// Value life cycle. `initValue` makes the empty value in raw memory; `releaseValue`
// destroys it (the memory is raw again); `copyValue` assigns src to an initialised dst of
// the same type (strings copied, arrays shared, records and static arrays element-wise).
void initValue(const TPSTypeRec* t, uint8_t* p);
void releaseValue(const TPSTypeRec* t, uint8_t* p);
void copyValue(const TPSTypeRec* t, uint8_t* dst, const uint8_t* src);
inline void resetValue(const TPSTypeRec* t, uint8_t* p) {
    if (t->managed()) {
        releaseValue(t, p);
        initValue(t, p);
    } else {
        initValue(t, p);
    }
}

// The script-layout byte image of a value without references (scalars, sets, plain records
// and static arrays of them): packed, little-endian, Extended in 10 bytes. valueFromBytes
// consumes what it reads from `in`; a short image fills what it covers.
void valueToBytes(const TPSTypeRec* t, const uint8_t* p, std::string& out);
void valueFromBytes(const TPSTypeRec* t, uint8_t* p, std::string_view& in);

// Record byte images at the script layout (packed, little-endian, Extended in 10 bytes).
// Only plain records (TPSTypeRec_Record::plain) have one.
std::string recordToBytes(const TPSTypeRec_Record* t, const uint8_t* p);
void recordFromBytes(const TPSTypeRec_Record* t, uint8_t* p, std::string_view bytes);

// Typed views of value memory.
template <typename T> T& as(uint8_t* p) {
    return *reinterpret_cast<T*>(p);
}
template <typename T> const T& as(const uint8_t* p) {
    return *reinterpret_cast<const T*>(p);
}

} // namespace tessaline::engine

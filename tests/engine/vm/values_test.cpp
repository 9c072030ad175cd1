// The value model: stack items that never move, pointer validity, array block sharing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/vm/errors.h"
#include "engine/vm/stack.h"

using namespace tessaline::engine;

namespace {

TEST(Stack, ItemsKeepTheirAddressWhileTheStackGrowsAndShrinks) {
    TPSTypeRec str(BaseType::String);
    TPSTypeRec big(BaseType::Extended);
    TPSStack s;
    StackItem* first = s.push(&str);
    as<std::string>(first->data()) = "kept";
    for (int i = 0; i < 20000; ++i)
        s.push(&big); // several segments
    EXPECT_EQ(s.item(0), first);
    s.popTo(1);
    for (int i = 0; i < 20000; ++i)
        s.push(&str);
    EXPECT_EQ(as<std::string>(s.item(0)->data()), "kept");
    s.clear();
    EXPECT_EQ(s.Count(), 0u);
}

TEST(Stack, ItemBiggerThanASegment) {
    TPSTypeRec u8(BaseType::U8);
    TPSTypeRec_StaticArray large(&u8, 200000);
    TPSStack s;
    StackItem* a = s.push(&u8);
    StackItem* b = s.push(&large);
    // Touches the last of the 200000 bytes, so an item given too little room would show up here or
    // under a memory checker.
    b->data()[199999] = 7;
    StackItem* c = s.push(&u8);
    EXPECT_EQ(b->data()[199999], 7);
    EXPECT_NE(a, c);
    // Two pops remove c and the large item, so the top has to go back across the large item's
    // memory to a.
    s.pop();
    s.pop();
    EXPECT_EQ(s.top(), a);
}

TEST(Stack, GiantValuesAreOutOfMemoryNotACrash) {
    TPSTypeRec ext(BaseType::Extended);
    // The count is 2^29 - 1 elements, so the total size must be computed and refused before any
    // memory is used.
    TPSTypeRec_StaticArray huge(&ext, 536870911);
    TPSStack s;
    try {
        s.push(&huge);
        FAIL() << "pushed a value of " << huge.realSize() << " bytes";
    } catch (const VmError& e) {
        EXPECT_EQ(e.code, ExecError::erOutOfMemory);
    }
    // A failed push must leave no half-made item behind.
    EXPECT_EQ(s.Count(), 0u);
}

TEST(Stack, PopsAcrossSegmentBoundariesGiveTheMemoryBack) {
    TPSTypeRec i32(BaseType::S32), str(BaseType::String), ptr(BaseType::Pointer);
    TPSStack s;
    // Mixed runs: small plain items, pointers and strings, over several segments, popped in
    // runs that start and end on either side of a boundary.
    std::vector<StackItem*> pushed;
    for (int i = 0; i < 9000; ++i) {
        StackItem* it = i % 3 == 0   ? s.push(&i32)
                        : i % 3 == 1 ? s.pushPointer(&ptr, PointerValue{})
                                     : s.push(&str);
        if (i % 3 == 0) as<int32_t>(it->data()) = i + 1;
        if (i % 3 == 2) as<std::string>(it->data()) = std::to_string(i);
        pushed.push_back(it);
    }
    for (uint32_t keep : {8000u, 5001u, 2999u, 1u}) {
        s.popTo(keep);
        ASSERT_EQ(s.Count(), keep);
        // What is pushed now takes the memory of what was popped, in order.
        StackItem* again = s.push(&i32);
        EXPECT_EQ(again, pushed[keep]);
        EXPECT_EQ(as<int32_t>(again->data()), 0);
        s.pop();
    }
    EXPECT_EQ(as<int32_t>(s.item(0)->data()), 1);
    s.pop();
    EXPECT_EQ(s.Count(), 0u);
    EXPECT_EQ(s.push(&str), pushed[0]);
}

TEST(Stack, TheItemLimitIsOutOfStackRangeAndTheStackStaysUsable) {
    TPSTypeRec u8(BaseType::U8);
    TPSStack s;
    for (uint32_t i = 0; i < TPSStack::kMaxItems; ++i)
        s.push(&u8);
    EXPECT_FALSE(s.hasRoomFor(&u8));
    EXPECT_FALSE(s.hasRoomForSmall(1));
    try {
        s.push(&u8);
        FAIL() << "pushed past the item limit";
    } catch (const VmError& e) {
        EXPECT_EQ(e.code, ExecError::erOutOfStackRange);
    }
    EXPECT_EQ(s.Count(), TPSStack::kMaxItems);
    s.popTo(TPSStack::kMaxItems - 2);
    EXPECT_TRUE(s.hasRoomForSmall(2));
    EXPECT_FALSE(s.hasRoomForSmall(3));
    s.push(&u8);
    s.clear();
    EXPECT_TRUE(s.hasRoomForSmall(1000));
}

TEST(Stack, PoppingValuesStopsAtAReturnAddress) {
    TPSTypeRec i32(BaseType::S32), ra(BaseType::ReturnAddress);
    TPSStack s;
    s.push(&i32);
    s.push(&ra);
    s.push(&i32);
    s.push(&i32);
    EXPECT_FALSE(s.popValues(3));
    EXPECT_EQ(s.Count(), 4u);
    EXPECT_FALSE(s.popValues(5));
    EXPECT_TRUE(s.popValues(2));
    EXPECT_EQ(s.Count(), 2u);
    EXPECT_EQ(s.top()->type, &ra);
}

TEST(Pointers, APoppedPointerIntoAnArrayUnpinsIt) {
    TPSTypeRec i32(BaseType::S32), ptr(BaseType::Pointer);
    TPSStack s;
    ArrayBlock* b = newArrayBlock(&i32, 4);
    StackItem* p = s.pushPointer(&ptr, PointerValue{});
    PointerValue& pv = as<PointerValue>(p->data());
    pv.type = &i32;
    pv.target = b->element(2);
    pv.pin = b;
    arrayPin(b);
    s.pushPointer(&ptr, PointerValue{}); // a plain one above it
    s.popTo(0);
    EXPECT_EQ(b->pins, 0);
    arrayRelease(b);
}

TEST(Pointers, PointerToAPoppedItemIsDanglingNotReused) {
    TPSTypeRec i32(BaseType::S32);
    TPSStack s;
    StackItem* it = s.push(&i32);
    as<int32_t>(it->data()) = 5;
    PointerValue p;
    p.type = &i32;
    p.stack = &s;
    p.itemIndex = 0;
    // The serial ties the pointer to this one item. Index and memory are used again after a pop,
    // so they cannot tell an old item from a new one.
    p.serial = it->serial;
    p.target = nullptr; // offset 0
    EXPECT_EQ(as<int32_t>(pointerTarget(p)), 5);
    s.pop();
    s.push(&i32); // same index, same memory, new item
    // The new item at index 0 has another serial, so the lookup gives null instead of letting the
    // old pointer reach a stranger's value.
    EXPECT_EQ(pointerTarget(p), nullptr);
}

TEST(Arrays, SharingResizeAndRelease) {
    TPSTypeRec str(BaseType::String);
    ArrayBlock* a = nullptr;
    setArrayLength(a, &str, 2);
    as<std::string>(a->element(1)) = "x";
    ArrayBlock* b = a;
    arrayAddRef(b); // b := a shares the block
    EXPECT_EQ(a->refs, 2);
    // The count goes from 2 back to 1 here: b leaves the shared block with a copy of its two
    // elements and one new, empty third.
    setArrayLength(b, &str, 3); // shared: b gets a copy, a keeps length 2
    EXPECT_NE(a, b);
    EXPECT_EQ(a->length, 2u);
    EXPECT_EQ(b->length, 3u);
    EXPECT_EQ(as<std::string>(b->element(1)), "x");
    EXPECT_EQ(as<std::string>(b->element(2)), "");
    EXPECT_EQ(a->refs, 1);
    ArrayBlock* before = b;
    setArrayLength(b, &str, 5); // sole user: resized in place (same block)
    EXPECT_EQ(b, before);
    EXPECT_EQ(as<std::string>(b->element(1)), "x");
    // Length zero is represented by a null pointer, not by an empty block.
    setArrayLength(b, &str, 0);
    EXPECT_EQ(b, nullptr);
    // The remaining reference; the string elements are destroyed together with the block.
    arrayRelease(a);
}

TEST(Arrays, PinnedBlockIsNeverMovedOrFreedUnderAPointer) {
    TPSTypeRec i32(BaseType::S32);
    ArrayBlock* a = nullptr;
    setArrayLength(a, &i32, 4);
    as<int32_t>(a->element(3)) = 9;
    ArrayBlock* pinned = a;
    // A raw address into the first block. It stays readable after the resize only because of the
    // pin taken next.
    uint8_t* elem = a->element(3);
    arrayPin(pinned); // a pointer to a[3]
    setArrayLength(a, &i32, 1000);
    EXPECT_NE(a, pinned); // moved to a new block, the old one stays for the pointer
    EXPECT_EQ(as<int32_t>(elem), 9);
    // Frees the new block of 1000 elements; the old one is now held by the pin alone, so its 9
    // must still be there.
    setArrayLength(a, &i32, 0);
    EXPECT_EQ(as<int32_t>(elem), 9);
    arrayUnpin(pinned); // last holder: freed now
}

TEST(Arrays, ConstantBlocksAreNeverTouched) {
    TPSTypeRec i32(BaseType::S32);
    ArrayBlock* c = newArrayBlock(&i32, 2);
    // A count of -1 marks a constant block: adding or releasing a reference leaves the count alone
    // and does not free the block.
    c->refs = -1;
    ArrayBlock* v = c;
    arrayAddRef(v);
    EXPECT_EQ(c->refs, -1);
    setArrayLength(v, &i32, 3); // copies; the constant keeps its length
    EXPECT_NE(v, c);
    EXPECT_EQ(c->length, 2u);
    arrayRelease(v);
    arrayRelease(c);
    EXPECT_EQ(c->refs, -1);
    // Turns the constant into an ordinary block with one owner, so the release below really frees
    // it.
    c->refs = 1;
    arrayRelease(c);
}

// Appends share a growing store; each block keeps seeing exactly its own bytes.
TEST(Arrays, ByteBlocksShareAGrowingStoreButNeverEachOthersBytes) {
    auto bytes = [](std::string_view s) {
        return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    auto text = [](const ArrayBlock* b) {
        return std::string(reinterpret_cast<const char*>(b->data), b->length);
    };
    ArrayBlock* a = newByteBlock(bytes("ab"));
    ArrayBlock* ab = appendByteBlock(a, bytes("c"));   // a has no store: a new one is made
    ArrayBlock* abc = appendByteBlock(ab, bytes("d")); // in place, behind ab
    ASSERT_NE(ab->store, nullptr);
    EXPECT_EQ(abc->store, ab->store);
    EXPECT_EQ(abc->data, ab->data);
    ArrayBlock* other = appendByteBlock(ab, bytes("X")); // ab no longer ends the store: a copy
    EXPECT_NE(other->store, ab->store);
    EXPECT_EQ(text(a) + "|" + text(ab) + "|" + text(abc) + "|" + text(other), "ab|abc|abcd|abcX");

    ownByteStorage(ab); // before writing into ab: its bytes move away from abc's store
    EXPECT_EQ(ab->store, nullptr);
    ab->data[0] = 'Z';
    EXPECT_EQ(text(ab) + "|" + text(abc), "Zbc|abcd");
    ownByteStorage(abc); // sole user of its store now: stays
    EXPECT_NE(abc->store, nullptr);

    // The engine's own resize of a store-backed block copies out of the store.
    setArrayLength(abc, nullptr, 6);
    EXPECT_EQ(abc->store, nullptr);
    EXPECT_EQ(text(abc), std::string("abcd\0\0", 6));
    for (ArrayBlock* b : {a, ab, abc, other})
        arrayRelease(b);
}

TEST(Arrays, RecordWithManagedFieldsIsReleasedInsideArrays) {
    TPSTypeRec str(BaseType::String);
    TPSTypeRec var(BaseType::Variant);
    TPSTypeRec s32(BaseType::S32);
    TPSTypeRec_Array ints(&s32);
    TPSTypeRec_Record rec({&str, &var, &ints});
    ArrayBlock* a = nullptr;
    setArrayLength(a, &rec, 3);
    as<std::string>(a->element(2) + rec.realOffset(0)) = std::string(100, 'x');
    as<PSVariant>(a->element(2) + rec.realOffset(1)) = PSVariant::string(std::string(100, 'y'));
    // The array field of two records shares one block that this test also holds: the
    // release must drop exactly the records' two references (the strings are checked by
    // the leak checker of the sanitizer build).
    ArrayBlock* shared = newArrayBlock(&s32, 4);
    for (uint64_t i : {0u, 2u}) {
        arrayAddRef(shared);
        as<ArrayBlock*>(a->element(i) + rec.realOffset(2)) = shared;
    }
    ASSERT_EQ(shared->refs, 3);
    arrayRelease(a);
    EXPECT_EQ(shared->refs, 1);
    arrayRelease(shared);
}

TEST(StackAccess, BuffersAreByteBlocksAndElementArraysAreNot) {
    TPSTypeRec var(BaseType::Variant);
    TPSTypeRec_Array buffer(&var); // TBuffer is declared as an array of variants
    TPSStack s;
    s.push(&buffer);
    EXPECT_EQ(s.GetBuffer(-1), "");
    // The length is given explicitly because the first byte is zero, where a plain C string would
    // end.
    s.SetBuffer(-1, std::string("\x00\x01\xff", 3));
    EXPECT_EQ(s.GetBuffer(-1), std::string("\x00\x01\xff", 3));
    StackItem* elements = s.push(&buffer);
    // The type is the same as for the buffer, so the refusal below depends on the kind of block
    // the value holds and not on its declared type.
    setArrayLength(as<ArrayBlock*>(elements->data()), &var, 2);
    EXPECT_THROW(s.GetBuffer(-1), VmError);
}

TEST(StackAccess, HostRoutinesReadAndWriteThroughVarPointers) {
    TPSTypeRec i32(BaseType::S32), str(BaseType::String), ptr(BaseType::Pointer), dbl(BaseType::Double);
    TPSStack s;
    StackItem* target = s.push(&str);
    StackItem* p = s.push(&ptr);
    PointerValue& pv = as<PointerValue>(p->data());
    pv.type = &str;
    pv.stack = &s;
    pv.itemIndex = 0;
    pv.serial = target->serial;
    // The stack now holds the string at 0, the pointer at 1 and the integer at 2. Negative indexes
    // count from the top, so -1 is the integer and -2 the pointer.
    s.push(&i32);
    s.SetInt(-1, 42);
    s.SetAnsiString(-2, "via pointer");
    EXPECT_EQ(as<std::string>(target->data()), "via pointer");
    EXPECT_EQ(s.GetInt(-1), 42);
    // Index 1 is the same pointer counted from the bottom; reading follows it to the string as
    // writing did.
    EXPECT_EQ(s.GetAnsiString(1), "via pointer");
    s.push(&dbl);
    s.SetInt(-1, 3);
    // The integer was converted to the item's own type, so it reads back as a real number. A
    // string has no such conversion to a double and raises the error checked below.
    EXPECT_EQ(s.GetReal(-1), 3.0L);
    try {
        s.SetAnsiString(-1, "no");
        FAIL();
    } catch (const VmError& e) {
        EXPECT_EQ(ExecErrorText(static_cast<int>(e.code), e.param), "Exception: Type mismatch");
    }
}

} // namespace

#include "program.h"

namespace {

using namespace tessaline::engine::test;

// SETLEN(var arr; n: LongInt): the array length helper as host routines use it.
bool setLen(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The array is on top and n lies below it, because setLength() in the fixture pushes the
    // arguments in reverse order.
    ValueRef arr = s.GetItem(-1);
    if (arr.type->baseType() != BaseType::Array) return false;
    // A reference to the variable's own block pointer, so a resize that makes a new block also
    // updates the script's variable.
    ArrayBlock*& slot = as<ArrayBlock*>(arr.data);
    // A byte block has no elements to resize, so the call fails instead of treating its bytes as
    // elements.
    if (slot && slot->bytes) return false;
    setArrayLength(slot, static_cast<const TPSTypeRec_Array*>(arr.type)->elementType(),
                   static_cast<uint64_t>(s.GetInt(-2)));
    return true;
}

// BYTES(var arr): makes the array a byte block (as the host's buffer routines do).
bool makeBytes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    ValueRef arr = s.GetItem(-1);
    ArrayBlock*& slot = as<ArrayBlock*>(arr.data);
    // The old block has to be released before its pointer is overwritten, or the reference would
    // be lost.
    arrayRelease(slot);
    const uint8_t b[] = {1, 2, 3};
    slot = newByteBlock(b);
    return true;
}

// Gives each test two global arrays of integers and the imported SETLEN and BYTES. Tests add code
// through a CodeBuilder, set it as the main routine and run it on exec.
class ScriptArrays : public ::testing::Test {
protected:
    ScriptArrays() {
        i32 = p.type(BaseType::S32);
        arr = p.array(i32);
        a = p.global(arr, "A");
        b = p.global(arr, "B");
        setLenNo = p.import("SETLEN", "010");
        bytesNo = p.import("BYTES", "01");
        // The VM finds host functions by name, so these names must match the imports above and be
        // registered before the container is loaded.
        exec.RegisterFunction("SETLEN", setLen, nullptr, 0);
        exec.RegisterFunction("BYTES", makeBytes, nullptr, 0);
    }
    // Emits one call of SETLEN for global g. The two pushes are undone by the two pops, so the
    // stack is balanced and local numbers stay the same after it.
    void setLength(CodeBuilder& c, uint32_t g, int32_t n) {
        c.pushCopy(s32(i32, n));
        c.pushVar(var(g));
        c.call(setLenNo);
        c.pop();
        c.pop();
    }
    Program p;
    TPSExec exec;
    uint32_t i32, arr, a, b, setLenNo, bytesNo;
};

TEST_F(ScriptArrays, AssignmentSharesAndResizeCopiesOnlyWhenShared) {
    CodeBuilder c;
    setLength(c, a, 3);
    c.assign(var(b), var(a));                       // b shares a's block
    c.assign(Operand::element(a, 1), s32(i32, 42)); // seen through b
    setLength(c, b, 5);                             // b gets its own copy
    c.assign(Operand::element(b, 2), s32(i32, 7));  // not seen through a
    c.ret();
    p.main(c.take());
    ASSERT_TRUE(runContainer(exec, p.bytes()).ok);
    ArrayBlock* ba = as<ArrayBlock*>(exec.GetGlobalVar(a).data);
    ArrayBlock* bb = as<ArrayBlock*>(exec.GetGlobalVar(b).data);
    ASSERT_NE(ba, bb);
    EXPECT_EQ(ba->length, 3u);
    EXPECT_EQ(bb->length, 5u);
    EXPECT_EQ(as<int32_t>(ba->element(1)), 42);
    EXPECT_EQ(as<int32_t>(bb->element(1)), 42);
    EXPECT_EQ(as<int32_t>(ba->element(2)), 0);
    EXPECT_EQ(ba->refs, 1);
}

TEST_F(ScriptArrays, PointerToAnElementSurvivesResizeAndRelease) {
    uint32_t ptr = p.type(BaseType::Pointer);
    uint32_t pv = p.global(ptr);
    uint32_t out = p.global(i32, "OUT");
    CodeBuilder c;
    setLength(c, a, 2);
    c.assign(Operand::element(a, 1), s32(i32, 5));
    c.setPtr(var(pv), Operand::element(a, 1)); // pv := @a[1]
    setLength(c, a, 100000);                   // a moves to a new block
    setLength(c, a, 0);                        // and is released
    // The pointer still reaches the old element although a no longer has any block, so 5 + 1 is
    // written and read back as 6.
    c.calcAssign(CalcOp::Add, var(pv), s32(i32, 1));
    c.assign(var(out), var(pv));
    c.ret();
    p.main(c.take());
    ASSERT_TRUE(runContainer(exec, p.bytes()).ok);
    EXPECT_EQ(exec.Globals().GetInt(out), 6);
}

TEST_F(ScriptArrays, PointerToAPoppedLocalIsANullPointerError) {
    uint32_t ptr = p.type(BaseType::Pointer);
    uint32_t pv = p.global(ptr);
    CodeBuilder c;
    c.pushType(i32);
    c.setPtr(var(pv), local(0));
    // Takes away the item that pv points to; the next push fills the same place with an item of
    // the same type, so only the item's identity can give the old pointer away.
    c.pop();
    c.pushType(i32); // same slot, another item
    c.assign(var(pv), s32(i32, 1));
    c.ret();
    p.main(c.take());
    EXPECT_EQ(runContainer(exec, p.bytes()).code, ExecError::erNullPointerException);
}

TEST_F(ScriptArrays, ByteBlocksRefuseElementOperations) {
    uint32_t v = p.type(BaseType::Variant);
    uint32_t vv = p.global(v);
    uint32_t n = p.global(i32);
    for (int which = 0; which < 2; ++which) {
        CodeBuilder c;
        c.pushVar(var(a));
        c.call(bytesNo);
        c.pop();
        c.assign(var(b), var(a)); // sharing a buffer is fine
        // Round 0 reads an element and round 1 stores the whole array in a variant. Both would
        // need real elements, so both must end in the type mismatch error.
        if (which == 0)
            c.assign(var(n), Operand::element(a, 0));
        else
            c.assign(var(vv), var(a));
        c.ret();
        // A copy, so that each round adds its main routine to the same starting program instead of
        // to the one left by the round before.
        Program q = p;
        q.main(c.take());
        // A fresh VM for each round, so an error from round 0 cannot pass for the result of round
        // 1. It needs both functions registered because the container imports both.
        TPSExec e;
        e.RegisterFunction("BYTES", makeBytes, nullptr, 0);
        e.RegisterFunction("SETLEN", setLen, nullptr, 0);
        EXPECT_EQ(runContainer(e, q.bytes()).code, ExecError::ErTypeMismatch) << which;
    }
}

} // namespace

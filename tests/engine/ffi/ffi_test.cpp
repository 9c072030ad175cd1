/*
 * Loads a small native library and calls its functions through signatures built at run time,
 * comparing the results with known values. The fixture opens the library before each test, and its
 * call helper looks up a symbol, prepares the signature, passes the addresses of the arguments and
 * copies the result out of a raw buffer. Other tests go the opposite way, with native code calling
 * a C++ lambda, or check that a crash, an unknown symbol or a missing library comes back as a
 * failure.
 */
#include "engine/ffi/dynamic_library.h"
#include "engine/ffi/foreign_call.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

using namespace tessaline::engine::ffi;

namespace {

class Ffi : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        lib_ = DynamicLibrary::open(FFI_TEST_LIBRARY, &error);
        ASSERT_NE(lib_, nullptr) << error;
    }

    // R and A must match the signature by hand, since nothing here compares them. The checks are
    // EXPECT because ASSERT needs a function returning void.
    template <typename R, typename... A> R call(const char* name, NativeSignature sig, A... a) {
        void* fn = lib_->symbol(name);
        EXPECT_NE(fn, nullptr) << name;
        auto cif = ForeignCall::prepare(sig);
        EXPECT_NE(cif, nullptr);
        std::tuple<A...> values{a...};
        // The extra slot keeps the array valid with no arguments, as C++ has no arrays of length
        // zero.
        void* argv[sizeof...(A) + 1] = {};
        std::apply(
            [&](auto&... v) {
                // The comma fold runs left to right, so the slots follow the argument order. They
                // point into the tuple, which outlives the call.
                size_t i = 0;
                ((argv[i++] = &v), ...);
            },
            values);
        // Room and alignment for the widest result, a long double, and for small integers that
        // come back widened.
        alignas(16) unsigned char result[32] = {};
        std::string error;
        EXPECT_TRUE(cif->call(fn, std::span<void*>(argv, sizeof...(A)), result, &error)) << error;
        R r;
        std::memcpy(&r, result, sizeof(R));
        return r;
    }

    std::unique_ptr<DynamicLibrary> lib_;
};

using T = NativeType;

} // namespace

TEST_F(Ffi, ScalarArgumentsAndResults) {
    EXPECT_EQ((call<int32_t>("add_ints", {T::S32, {T::S32, T::S32}}, int32_t(40), int32_t(2))), 42);
    EXPECT_EQ((call<uint8_t>("low_byte", {T::U8, {T::U32}}, uint32_t(0x1234))), 0x34);
    EXPECT_EQ((call<int16_t>("negate16", {T::S16, {T::S16}}, int16_t(-7))), 7);
    EXPECT_EQ((call<int64_t>("mul64", {T::S64, {T::S64, T::S64}}, int64_t(1) << 40, int64_t(3))), int64_t(3)
                                                                                                      << 40);
    EXPECT_DOUBLE_EQ((call<double>("scale", {T::Double, {T::Double, T::S32}}, 1.25, int32_t(4))), 5.0);
    EXPECT_FLOAT_EQ((call<float>("halve", {T::Float, {T::Float}}, 3.0f)), 1.5f);
    long double third = call<long double>("third", {T::LongDouble, {T::LongDouble}}, (long double)1);
    EXPECT_EQ(third, 1.0L / 3);
    // Ten integers are more than the registers of the common 64-bit calling conventions hold, so
    // some travel on the stack.
    EXPECT_EQ((call<int64_t>("sum10", {T::S64, std::vector<T>(10, T::S32)}, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)),
              55);
}

TEST_F(Ffi, PointersForTextVarParametersAndRecords) {
    const char* text = "hello";
    EXPECT_EQ((call<size_t>("text_length", {T::U64, {T::Pointer}}, text)), 5u);
    int v = 41;
    int* pv = &v;
    // The result is Void, so the int32_t read back is just the zeroed buffer and is ignored.
    call<int32_t>("increment", {T::Void, {T::Pointer}}, pv);
    EXPECT_EQ(v, 42);
    struct {
        int32_t a, b;
    } pair{5, 6};
    void* pp = &pair;
    EXPECT_EQ((call<int32_t>("pair_sum", {T::S32, {T::Pointer}}, pp)), 11);
}

TEST_F(Ffi, CallbacksIntoCpp) {
    int calls = 0;
    // The lambda counts through a reference, and cb must live until the call returns because fn is
    // its code: 2 * 3 = 6, then 6 * 3 = 18, in two calls.
    auto cb = ForeignCallback::create({T::S32, {T::S32}}, [&](void** args, void* result) {
        ++calls;
        // Integer results narrower than a register are returned widened (ffi_arg).
        *static_cast<int64_t*>(result) = *static_cast<int32_t*>(args[0]) * 3;
    });
    ASSERT_NE(cb, nullptr);
    void* fn = cb->code();
    EXPECT_EQ((call<int32_t>("apply_twice", {T::S32, {T::Pointer, T::S32}}, fn, int32_t(2))), 18);
    EXPECT_EQ(calls, 2);
}

TEST_F(Ffi, CrashInsideForeignCodeFailsTheCall) {
    auto cif = ForeignCall::prepare({T::S32, {}});
    std::string error;
    int32_t result = 0;
    EXPECT_FALSE(cif->call(lib_->symbol("crash"), {}, &result, &error));
    EXPECT_NE(error.find("crashed"), std::string::npos) << error;
    // The process goes on and later calls work.
    EXPECT_EQ((call<int32_t>("add_ints", {T::S32, {T::S32, T::S32}}, int32_t(1), int32_t(2))), 3);
}

TEST_F(Ffi, SymbolLookup) {
    EXPECT_NE(lib_->symbol("add_ints"), nullptr);
    EXPECT_EQ(lib_->symbol("_add_ints@8"), lib_->symbol("add_ints")); // stdcall decoration removed
    EXPECT_EQ(lib_->symbol("no_such_function"), nullptr);
    // The name left without its decoration, no_such, is not exported either, so the lookup still
    // gives null.
    EXPECT_EQ(lib_->symbol("_no_such@4"), nullptr);
}

// Uses no fixture, so it does not depend on the test library loading.
TEST(DynamicLibraryOpen, MissingLibraryReportsWhy) {
    std::string error;
    EXPECT_EQ(DynamicLibrary::open("/nonexistent/libnothing.so", &error), nullptr);
    EXPECT_NE(error.find("libnothing"), std::string::npos) << error;
}

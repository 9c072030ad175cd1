// The checked cast ("class:+") and the nil setter ("class:-") bound by the class import,
// in a container built by hand: main creates a TStringList through TObject.Create, casts
// it to a target class and sets the original variable to nil.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/classes/class_imports.h"
#include "engine/core/code_builder.h"
#include "engine/core/container_writer.h"

using namespace tessaline::engine;

namespace {

// Assembles a container by hand, with bytecode for a main routine and imported routines bound by
// text, then loads it into a fresh executor and checks how the load or the run ends. castContainer
// returns the serialized image, Loaded supplies an executor whose class import is installed before
// the load, and the tests read the globals or the error code afterwards. The bytecode refers to
// types, variables and routines by their position, so the order of the push_back calls is part of
// the program.
std::string u32(uint32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// Types: 0 LongWord, 1 TObject, 2 TStringList, 3 TBits. Globals: 0 the object, 1 the cast result.
std::string castContainer(uint32_t targetType) {
    Container c;
    c.version = container::kVersionWritten;
    c.mainRoutine = 0;
    ContainerType lw;
    lw.code = BaseType::U32;
    c.types.push_back(lw);
    // The order of the names fixes type numbers 1 to 3; the constants and pushType calls below
    // depend on it.
    for (const char* n : {"TObject", "TStringList", "TBits"}) {
        ContainerType t;
        t.code = BaseType::Class;
        t.hasName = true;
        t.name = nameUpper(n);
        t.className = n;
        c.types.push_back(t);
    }
    c.variables.push_back({1, false, {}});
    c.variables.push_back({1, false, {}});

    CodeBuilder b;
    const Operand l0 = Operand::var(localVar(0)), l1 = Operand::var(localVar(1)),
                  l2 = Operand::var(localVar(2));
    // var0 := TStringList.Create (TObject's constructor with the type number 2)
    b.pushType(0);
    b.assign(l0, Operand::constant(0, u32(2)));
    // The slot for the result goes above the argument, so after the call local 1 holds the new
    // object.
    b.pushType(1);
    b.call(1);
    b.assign(Operand::var(0), l1);
    // Both slots must go before the next sequence, because localVar(0) has to name its first
    // pushed value again.
    b.pop();
    b.pop();
    // var1 := var0 as <target>
    b.pushType(0);
    b.assign(l0, Operand::constant(0, u32(targetType)));
    b.pushType(1);
    b.assign(l1, Operand::var(0));
    b.pushType(targetType);
    b.call(2);
    b.assign(Operand::var(1), l2);
    b.pop();
    b.pop();
    b.pop();
    // var0 := nil
    b.pushVar(Operand::var(0));
    b.call(3);
    b.pop();
    b.ret();

    ContainerRoutine main;
    main.code = b.code();
    c.routines.push_back(main);
    // Main is routine 0, so these become 1, 2 and 3, the numbers passed to call. The NUL is
    // appended as a char because a literal containing it would be cut off there.
    for (std::string binding : {std::string("class:TObject|Create|") + '\0' + "1", std::string("class:+"),
                                std::string("class:-")}) {
        ContainerRoutine r;
        r.imported = true;
        r.hasBinding = true;
        r.binding = binding;
        c.routines.push_back(r);
    }
    return writeContainer(c);
}

struct Loaded {
    TPSRuntimeClassImporter importer;
    TPSExec exec;
    Loaded() {
        RegisterStandardClasses_R(importer);
        RegisterClassLibrary_R(importer, true);
        InstallClassImport(exec, importer);
    }
};

TEST(CastBinding, CastToTheObjectsClassSucceedsAndNilIsStored) {
    // Type 1 is an ancestor of the created class and type 2 the class itself; both casts must keep
    // the TStringList.
    for (uint32_t target : {1u, 2u}) {
        Loaded l;
        ASSERT_TRUE(l.exec.LoadContainer(castContainer(target)))
            << ExecErrorText(static_cast<int>(l.exec.ExceptionCode()), l.exec.ExceptionString());
        ASSERT_TRUE(l.exec.RunMain()) << static_cast<int>(l.exec.ExceptionCode());
        EXPECT_EQ(as<ObjectCell*>(l.exec.GetGlobalVar(0).data), nullptr);
        ObjectCell* cast = as<ObjectCell*>(l.exec.GetGlobalVar(1).data);
        ASSERT_NE(cast, nullptr);
        EXPECT_TRUE(cast->object->isClass("TSTRINGLIST"));
    }
}

// TBits is registered, so the load succeeds and the failure comes from the cast at run time.
TEST(CastBinding, CastToAnotherClassFails) {
    Loaded l;
    ASSERT_TRUE(l.exec.LoadContainer(castContainer(3)));
    EXPECT_FALSE(l.exec.RunMain());
    EXPECT_EQ(l.exec.ExceptionCode(), ExecError::erCouldNotCallProc);
}

TEST(CastBinding, UnknownClassOrMemberFailsTheLoad) {
    for (const char* binding : {"class:TNoSuch|Create|", "class:TObject|NoSuch|", "class:TObject"}) {
        Container c;
        c.version = container::kVersionWritten;
        c.mainRoutine = 0;
        ContainerRoutine main;
        CodeBuilder b;
        b.ret();
        main.code = b.code();
        c.routines.push_back(main);
        ContainerRoutine r;
        r.imported = true;
        r.hasBinding = true;
        r.binding = std::string(binding) + '\0' + "0";
        c.routines.push_back(r);
        Loaded l;
        EXPECT_FALSE(l.exec.LoadContainer(writeContainer(c))) << binding;
        EXPECT_EQ(l.exec.ExceptionCode(), ExecError::erCannotImport) << binding;
    }
}

} // namespace

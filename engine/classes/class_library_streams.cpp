// The stream classes for scripts.
#include <memory>

#include "engine/classes/class_imports.h"
#include "engine/stdlib/file_stream.h"
#include "engine/stdlib/memory_stream.h"

namespace tessaline::engine {

using stdlib::TStream;

void RegisterStreamClasses_C(TPSPascalCompiler& c) {
    TPSCompileTimeClass* obj = c.AddClass(nullptr, "TObject");
    TPSCompileTimeClass* stream = c.AddClass(obj, "TSTREAM");
    TPSCompileTimeClass* handle = c.AddClass(stream, "THANDLESTREAM");
    TPSCompileTimeClass* file = c.AddClass(handle, "TFILESTREAM");
    TPSCompileTimeClass* custom = c.AddClass(stream, "TCUSTOMMEMORYSTREAM");
    TPSCompileTimeClass* memory = c.AddClass(custom, "TMEMORYSTREAM");
    TPSCompileTimeClass* resource = c.AddClass(custom, "TRESOURCESTREAM");
    constexpr auto RW = PropertyAccess::ReadWrite, RO = PropertyAccess::ReadOnly;
    // READ and READBUFFER fill the caller's string, so their buffer is a var parameter.
    declareMembers(stream,
                   {"function READ(var BUFFER:STRING;COUNT:LONGINT):LONGINT",
                    "function WRITE(BUFFER:STRING;COUNT:LONGINT):LONGINT",
                    "function SEEK(OFFSET:LONGINT;ORIGIN:WORD):LONGINT",
                    "procedure READBUFFER(var BUFFER:STRING;COUNT:LONGINT)",
                    "procedure WRITEBUFFER(BUFFER:STRING;COUNT:LONGINT)",
                    "function COPYFROM(SOURCE:TSTREAM;COUNT:LONGINT):LONGINT"},
                   {{"POSITION", "LONGINT", RW}, {"SIZE", "LONGINT", RW}});
    declareMembers(handle, {"constructor CREATE(AHANDLE:INTEGER)"}, {{"HANDLE", "INTEGER", RO}});
    declareMembers(file, {"constructor CREATE(FILENAME:STRING;MODE:WORD)"});
    declareMembers(custom,
                   {"procedure SAVETOSTREAM(STREAM:TSTREAM)", "procedure SAVETOFILE(FILENAME:STRING)"});
    declareMembers(memory, {"procedure CLEAR", "procedure LOADFROMSTREAM(STREAM:TSTREAM)",
                            "procedure LOADFROMFILE(FILENAME:STRING)", "procedure SETSIZE(NEWSIZE:LONGINT)"});
    declareMembers(resource, {"constructor CREATE(INSTANCE:THANDLE;RESNAME:STRING;RESTYPE:PCHAR)",
                              "constructor CREATEFROMID(INSTANCE:THANDLE;RESID:INTEGER;RESTYPE:PCHAR)"});
}

void RegisterStreamClasses_R(TPSRuntimeClassImporter& r) {
    TPSRuntimeClass* obj = r.Add(nullptr, "TObject");
    TPSRuntimeClass* stream = r.Add(obj, "TSTREAM");
    TPSRuntimeClass* handle = r.Add(stream, "THANDLESTREAM");
    TPSRuntimeClass* file = r.Add(handle, "TFILESTREAM");
    TPSRuntimeClass* custom = r.Add(stream, "TCUSTOMMEMORYSTREAM");
    TPSRuntimeClass* memory = r.Add(custom, "TMEMORYSTREAM");
    TPSRuntimeClass* resource = r.Add(custom, "TRESOURCESTREAM");

    // The counts are clamped to the buffer by TStream itself.
    stream->RegisterMethod("READ", [](MemberCall& m) {
        std::string buffer = m.Str(1);
        stdlib::LongInt n = m.Self<TStream>().Read(buffer, m.Int(2));
        m.SetStr(1, buffer);
        m.ResultInt(n);
    });
    stream->RegisterMethod("WRITE",
                           [](MemberCall& m) { m.ResultInt(m.Self<TStream>().Write(m.Str(1), m.Int(2))); });
    stream->RegisterMethod("SEEK", [](MemberCall& m) {
        m.ResultInt(m.Self<TStream>().Seek(m.Int(1), static_cast<stdlib::Word>(m.UInt(2))));
    });
    stream->RegisterMethod("READBUFFER", [](MemberCall& m) {
        std::string buffer = m.Str(1);
        m.Self<TStream>().ReadBuffer(buffer, m.Int(2));
        m.SetStr(1, buffer);
    });
    stream->RegisterMethod("WRITEBUFFER",
                           [](MemberCall& m) { m.Self<TStream>().WriteBuffer(m.Str(1), m.Int(2)); });
    stream->RegisterMethod("COPYFROM", [](MemberCall& m) {
        m.ResultInt(m.Self<TStream>().CopyFrom(m.Obj<TStream>(1), m.Int(2)));
    });
    stream->RegisterPropertyHelper(
        "POSITION", [](MemberCall& m) { m.ResultInt(m.Self<TStream>().Position()); },
        [](MemberCall& m) { m.Self<TStream>().SetPosition(m.Int(1)); });
    stream->RegisterPropertyHelper(
        "SIZE", [](MemberCall& m) { m.ResultInt(m.Self<TStream>().Size()); },
        [](MemberCall& m) { m.Self<TStream>().SetSize(m.Int(1)); });

    handle->RegisterConstructor("CREATE", [](MemberCall& m, const TPSRuntimeClass&) {
        return m.registry().adopt(std::make_unique<stdlib::THandleStream>(m.Int(1)));
    });
    handle->RegisterPropertyHelper(
        "HANDLE", [](MemberCall& m) { m.ResultInt(m.Self<stdlib::THandleStream>().Handle()); }, nullptr);
    file->RegisterConstructor("CREATE", [](MemberCall& m, const TPSRuntimeClass&) {
        return m.registry().adopt(
            std::make_unique<stdlib::TFileStream>(m.Str(1), static_cast<stdlib::Word>(m.UInt(2))));
    });

    using stdlib::TCustomMemoryStream;
    using stdlib::TMemoryStream;
    custom->RegisterMethod(
        "SAVETOSTREAM", [](MemberCall& m) { m.Self<TCustomMemoryStream>().SaveToStream(m.Obj<TStream>(1)); });
    custom->RegisterMethod("SAVETOFILE",
                           [](MemberCall& m) { m.Self<TCustomMemoryStream>().SaveToFile(m.Str(1)); });
    memory->factory = [] { return std::make_unique<TMemoryStream>(); };
    memory->RegisterMethod("CLEAR", [](MemberCall& m) { m.Self<TMemoryStream>().Clear(); });
    memory->RegisterMethod("LOADFROMSTREAM",
                           [](MemberCall& m) { m.Self<TMemoryStream>().LoadFromStream(m.Obj<TStream>(1)); });
    memory->RegisterMethod("LOADFROMFILE",
                           [](MemberCall& m) { m.Self<TMemoryStream>().LoadFromFile(m.Str(1)); });
    memory->RegisterMethod("SETSIZE", [](MemberCall& m) { m.Self<TMemoryStream>().SetSize(m.Int(1)); });
    // Program resources do not exist on this system: both constructors raise.
    resource->RegisterConstructor("CREATE", [](MemberCall& m, const TPSRuntimeClass&) {
        return m.registry().adopt(std::make_unique<stdlib::TResourceStream>(m.Int(1), m.Str(2), m.Str(3)));
    });
    resource->RegisterConstructor("CREATEFROMID", [](MemberCall& m, const TPSRuntimeClass&) -> ObjectCell* {
        stdlib::TResourceStream::CreateFromID(m.Int(1), m.Int(2), m.Str(3));
        throw MemberCallFailed{};
    });
}

} // namespace tessaline::engine

/*
 * Turns container bytes into a Container, and position records into a PositionInfo. readContainer
 * reads the header, then types, routines and variables in that order, because later entries are
 * checked against the types already loaded. Its helpers throw Fail on bad data, and readContainer
 * catches it and returns the error as a result. readPositionInfo is lenient instead: it reports no
 * error and returns what it had gathered when it met a malformed record.
 */
#include "container_reader.h"

#include "bytes.h"
#include "container_format.h"

namespace tessaline::engine {

namespace {

using container::kMaxSetBits;

// Thrown by the helpers in this namespace and caught in readContainer, so it does not reach that
// function's callers.
struct Fail {
    ExecError error;
    std::string param;
};

// Reading helpers that turn "ran out of data" into error 13.
class Reader {
public:
    explicit Reader(std::string_view data) : r_(data) {}

    uint8_t u8() { return orEof(r_.u8()); }
    uint32_t u32() { return orEof(r_.u32()); }
    int32_t i32() { return orEof(r_.i32()); }
    std::string bytes(size_t n) { return std::string(orEof(r_.bytes(n))); }
    size_t size() const { return r_.data().size(); }
    ByteReader& raw() { return r_; }

    template <typename T> T orEof(std::optional<T> v) {
        if (!v) throw Fail{ExecError::erUnexpectedEof, {}};
        return *v;
    }

private:
    ByteReader r_;
};

// Reads one encoded value of the given type into `out` (without length prefixes).
// Returns false when the type cannot be encoded this way.
bool readValue(Reader& in, const std::vector<ContainerType>& types, uint32_t typeNo, std::string& out) {
    const InlineConstantSize size = inlineConstantSize(types, typeNo);
    if (size.counted()) {
        uint32_t count = in.u32();
        // Dividing the remaining bytes avoids an overflowing product and rejects a huge count
        // before anything is allocated. With 10 bytes left and 4-byte elements, a count of 2
        // passes and 3 fails.
        if (count > in.raw().remaining() / size.bytes) throw Fail{ExecError::erUnexpectedEof, {}};
        out = in.bytes(size_t(count) * size.bytes);
        return true;
    }
    // Nothing but the type decides this, and no value bytes have been consumed yet; readAttributes
    // turns the false into erInvalidType.
    if (!size.fixed()) return false;
    out = in.bytes(size.bytes);
    return true;
}

std::vector<Attribute> readAttributes(Reader& in, const std::vector<ContainerType>& types) {
    std::vector<Attribute> result;
    uint32_t count = in.u32();
    for (uint32_t i = 0; i < count; ++i) {
        Attribute a;
        a.name = in.bytes(in.u32());
        uint32_t fields = in.u32();
        for (uint32_t f = 0; f < fields; ++f) {
            AttributeField field;
            field.typeNo = in.u32();
            // While the type table is still loading, `types` holds just the entries before the
            // current one, so a type's attributes can use lower type numbers only. The range test
            // must come first, as it separates a bad number from a lookup.
            if (field.typeNo >= types.size() || !readValue(in, types, field.typeNo, field.value))
                throw Fail{ExecError::erInvalidType, {}};
            a.fields.push_back(std::move(field));
        }
        result.push_back(std::move(a));
    }
    return result;
}

// `index` is the number this entry will get. Field and element types must lie below it, which
// rules out cycles and lets scriptTypeSize recurse without a depth guard against loops.
ContainerType readType(Reader& in, uint32_t index, uint32_t version,
                       const std::vector<ContainerType>& types) {
    uint8_t byte = in.u8();
    ContainerType t;
    t.hasName = (byte & container::kTypeHasName) != 0;
    // Bit 7 is the name flag, so it is stripped before the code is checked: 0x8B means code 0x0B
    // with a name at the end of the entry.
    uint8_t code = byte & ~container::kTypeHasName;
    if (!isContainerTypeCode(code)) throw Fail{ExecError::erInvalidType, {}};
    t.code = static_cast<BaseType>(code);
    switch (t.code) {
    case BaseType::Record: {
        uint32_t count = in.u32();
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t field = in.u32();
            // A record may name only earlier types, and the error differs from the one arrays give
            // for the same mistake.
            if (field >= index) throw Fail{ExecError::ErOutOfRange, {}};
            t.fieldTypes.push_back(field);
        }
        break;
    }
    case BaseType::Array:
        t.elementType = in.u32();
        if (t.elementType >= index) throw Fail{ExecError::ErTypeMismatch, {}};
        break;
    case BaseType::StaticArray:
        t.elementType = in.u32();
        if (t.elementType >= index) throw Fail{ExecError::ErTypeMismatch, {}};
        t.elementCount = in.u32();
        if (t.elementCount > container::kMaxStaticArrayLength) throw Fail{ExecError::erUnexpectedEof, {}};
        break;
    case BaseType::ProcPtr: {
        uint32_t len = in.u32();
        if (len > container::kMaxShortTextLength) throw Fail{ExecError::erUnexpectedEof, {}};
        t.callMode = in.bytes(len);
        break;
    }
    case BaseType::Set:
        t.setBits = in.u32();
        // The limit itself is allowed: 256 bits, which take 32 bytes.
        if (t.setBits > kMaxSetBits) throw Fail{ExecError::ErTypeMismatch, {}};
        break;
    case BaseType::Class: {
        uint32_t len = in.u32();
        if (len > container::kMaxShortTextLength) throw Fail{ExecError::erUnexpectedEof, {}};
        t.className = in.bytes(len);
        break;
    }
    case BaseType::Interface: {
        std::string g = in.bytes(16);
        for (size_t i = 0; i < 16; ++i)
            t.guid[i] = static_cast<uint8_t>(g[i]);
        break;
    }
    default:
        break;
    }
    if (t.hasName) {
        uint32_t len = in.u32();
        if (len > container::kMaxTypeNameLength) throw Fail{ExecError::erInvalidType, {}};
        t.name = in.bytes(len);
    }
    // Entries of versions 12 to 20 have no attribute list; reading a count there would swallow the
    // start of the next entry.
    if (version >= container::kFirstVersionWithTypeAttributes) t.attributes = readAttributes(in, types);
    return t;
}

// The binding-or-export flag is read according to the imported flag: an import has one binding
// text, a script routine has an export name followed by a declaration.
ContainerRoutine readRoutine(Reader& in, const std::vector<ContainerType>& types) {
    ContainerRoutine r;
    uint8_t flags = in.u8();
    r.imported = (flags & container::kRoutineImported) != 0;
    bool extra = (flags & container::kRoutineHasBindingOrExport) != 0;
    if (r.imported) {
        r.name = in.bytes(in.u8());
        if (extra) {
            r.hasBinding = true;
            r.binding = in.bytes(in.u32());
        }
    } else {
        r.codeOffset = in.u32();
        uint32_t length = in.u32();
        // The offset is checked before it is subtracted, so the subtraction cannot wrap. In a
        // container of 100 bytes, offset 90 accepts length 10 and refuses 11; an empty body is
        // refused too.
        if (length == 0 || r.codeOffset > in.size() || length > in.size() - r.codeOffset)
            throw Fail{ExecError::erUnexpectedEof, {}};
        // The offset counts from the start of the container. The code is copied without moving the
        // reader, which goes on with the rest of this entry.
        r.code = std::string(in.raw().data().substr(r.codeOffset, length));
        if (extra) {
            r.hasExport = true;
            r.exportName = in.bytes(in.u32());
            r.exportDecl = in.bytes(in.u32());
        }
    }
    if (flags & container::kRoutineHasAttributes) r.attributes = readAttributes(in, types);
    return r;
}

} // namespace

InlineConstantSize inlineConstantSize(const std::vector<ContainerType>& types, uint32_t typeNo) {
    if (typeNo >= types.size()) return {};
    // Set bits are rounded up to whole bytes: 10 bits give (10 + 7) / 8 = 2.
    return inlineConstantSize(types[typeNo].code, (types[typeNo].setBits + 7) / 8);
}

uint64_t scriptTypeSize(const std::vector<ContainerType>& types, uint32_t typeNo) {
    // Sizes are capped at 2^62, so adding two capped values gives at most 2^63 and still fits in
    // 64 bits.
    constexpr uint64_t kSaturated = uint64_t(1) << 62;
    if (typeNo >= types.size()) return 0;
    const ContainerType& t = types[typeNo];
    switch (t.code) {
    case BaseType::Record: {
        uint64_t sum = 0;
        for (uint32_t f : t.fieldTypes)
            sum = std::min(kSaturated, sum + scriptTypeSize(types, f));
        return sum;
    }
    case BaseType::StaticArray: {
        uint64_t elem = scriptTypeSize(types, t.elementType);
        // Tests by division before multiplying, since nested static arrays can exceed 64 bits. The
        // zero test keeps elements without a size from causing a division by zero.
        if (elem != 0 && t.elementCount > kSaturated / elem) return kSaturated;
        return elem * t.elementCount;
    }
    case BaseType::Set:
        return (t.setBits + 7) / 8;
    default: {
        int size = baseTypeScriptSize(t.code);
        // Base types that report no positive size count as 0.
        return size > 0 ? static_cast<uint64_t>(size) : 0;
    }
    }
}

ContainerReadResult readContainer(std::string_view data, Container& out) {
    out = Container{};
    // Eight bytes cover the magic and the version; a shorter header beyond that point ends in
    // erUnexpectedEof.
    if (data.size() < 8 || data.substr(0, 4) != container::kMagic) return {ExecError::erInvalidHeader, {}};
    try {
        Reader in(data);
        in.bytes(4);
        out.version = in.u32();
        if (out.version < container::kVersionMin || out.version > container::kVersionMax)
            return {ExecError::erInvalidHeader, {}};
        uint32_t typeCount = in.u32();
        uint32_t routineCount = in.u32();
        uint32_t variableCount = in.u32();
        out.mainRoutine = in.i32();
        out.importTableSize = in.u32();

        // The counts only bound these loops and reserve no memory, so an oversized count fails
        // when the data runs out. Each entry is read completely before it is appended, which is
        // why readType sees only its predecessors.
        for (uint32_t i = 0; i < typeCount; ++i)
            out.types.push_back(readType(in, i, out.version, out.types));
        for (uint32_t i = 0; i < routineCount; ++i)
            out.routines.push_back(readRoutine(in, out.types));
        for (uint32_t i = 0; i < variableCount; ++i) {
            ContainerVariable v;
            v.typeNo = in.u32();
            if (v.typeNo >= out.types.size()) return {ExecError::erInvalidType, {}};
            v.exported = (in.u8() & container::kVariableExported) != 0;
            if (v.exported) v.name = in.bytes(in.u32());
            out.variables.push_back(std::move(v));
        }
        // The value -1 means there is no main routine. Other negatives are refused before the cast
        // to unsigned.
        if (out.mainRoutine != container::kNoMainRoutine &&
            (out.mainRoutine < 0 || static_cast<uint32_t>(out.mainRoutine) >= out.routines.size()))
            return {ExecError::erNoMainProc, {}};
    } catch (const Fail& f) {
        return {f.error, f.param};
    }
    return {};
}

PositionInfo readPositionInfo(std::string_view data, size_t routineCount) {
    PositionInfo info;
    ByteReader in(data);
    // A name list: names each followed by byte 1, the list closed by byte 0.
    auto readNames = [&](std::vector<std::string>& names) -> bool {
        std::string current;
        for (;;) {
            auto c = in.u8();
            if (!c) return false;
            if (*c == container::kNameEnd) {
                names.push_back(std::move(current));
                current.clear();
            } else if (*c == container::kListEnd) {
                // A list may close only straight after a finished name. The bytes A 1 B 1 0 give
                // two names, while A 0 makes the list malformed.
                return current.empty();
            } else {
                current.push_back(static_cast<char>(*c));
            }
        }
    };
    while (!in.atEnd()) {
        auto kind = in.u8();
        if (!kind) break;
        switch (static_cast<container::PositionRecord>(*kind)) {
        case container::PositionRecord::RoutineNames:
            // Names go directly into the result, so those read before a malformed end are kept.
            if (!readNames(info.routineNames)) return info;
            break;
        case container::PositionRecord::VariableNames:
            if (!readNames(info.variableNames)) return info;
            break;
        case container::PositionRecord::ParamNames:
        case container::PositionRecord::LocalNames: {
            auto no = in.i32();
            if (!no || *no < 0 || static_cast<size_t>(*no) >= routineCount) return info;
            // Collected separately, so a malformed list leaves the routine's earlier names
            // untouched; a repeated record replaces them.
            std::vector<std::string> names;
            if (!readNames(names)) return info;
            auto& r = info.routine(static_cast<uint32_t>(*no));
            (*kind == 2 ? r.paramNames : r.localNames) = std::move(names);
            break;
        }
        case container::PositionRecord::Position: {
            PositionEntry e;
            for (;;) {
                auto c = in.u8();
                // A zero byte or the end of the data inside the file name stops all reading, not
                // just this record.
                if (!c || *c == 0) return info;
                if (*c == container::kNameEnd) break;
                e.fileName.push_back(static_cast<char>(*c));
            }
            auto no = in.i32();
            auto offset = in.u32(), pos = in.u32(), row = in.u32(), col = in.u32();
            // One check after all five reads is enough, because a failed read moves the reader to
            // the end and the following ones fail as well. The routineCount limit also bounds how
            // far info.routine can grow its vector.
            if (!no || !offset || !pos || !row || !col || *no < 0 || static_cast<size_t>(*no) >= routineCount)
                return info;
            e.codeOffset = *offset;
            e.sourcePos = *pos;
            e.row = *row;
            e.col = *col;
            info.routine(static_cast<uint32_t>(*no)).positions.push_back(std::move(e));
            break;
        }
        default:
            // Records carry no length, so an unknown kind cannot be skipped.
            return info;
        }
    }
    return info;
}

} // namespace tessaline::engine

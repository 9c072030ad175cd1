/*
 * Serializes a Container into the layout that readContainer parses, and builds position records
 * for readPositionInfo. writeContainer emits the header and the type, routine and variable tables
 * first, leaving zeros where each script routine's offset and length belong. It then appends the
 * code bodies and patches those fields, since the offsets are known only at that point.
 * PositionInfoWriter simply appends records to its own buffer in the order it is called.
 */
#include "container_writer.h"

#include "bytes.h"
#include "container_format.h"
#include "opcodes.h"

namespace tessaline::engine {

namespace {

void writeAttributes(ByteWriter& w, const std::vector<Attribute>& attributes, const Container& c) {
    w.u32(static_cast<uint32_t>(attributes.size()));
    for (const auto& a : attributes) {
        w.text32(a.name);
        w.u32(static_cast<uint32_t>(a.fields.size()));
        for (const auto& f : a.fields) {
            w.u32(f.typeNo);
            const InlineConstantSize size = inlineConstantSize(c.types, f.typeNo);
            // The stored value has no prefix, so the element count is derived from its size: 8
            // bytes of 2-byte elements give 4. Fixed-size values are written bare, just as
            // readValue expects them.
            if (size.counted()) w.u32(static_cast<uint32_t>(f.value.size() / size.bytes));
            w.bytes(f.value);
        }
    }
}

// The field order within each case must match readType, with the optional name and then the
// attributes last.
void writeType(ByteWriter& w, const ContainerType& t, const Container& c) {
    w.u8(static_cast<uint8_t>(static_cast<uint8_t>(t.code) | (t.hasName ? container::kTypeHasName : 0)));
    switch (t.code) {
    case BaseType::Record:
        w.u32(static_cast<uint32_t>(t.fieldTypes.size()));
        for (uint32_t f : t.fieldTypes)
            w.u32(f);
        break;
    case BaseType::Array:
        w.u32(t.elementType);
        break;
    case BaseType::StaticArray:
        w.u32(t.elementType);
        w.u32(t.elementCount);
        break;
    case BaseType::ProcPtr:
        w.text32(t.callMode);
        break;
    case BaseType::Set:
        w.u32(t.setBits);
        break;
    case BaseType::Class:
        w.text32(t.className);
        break;
    case BaseType::Interface:
        for (uint8_t b : t.guid)
            w.u8(b);
        break;
    default:
        break;
    }
    if (t.hasName) w.text32(t.name);
    // Written even when empty, as a count of 0: the header announces version 22, and readers
    // expect this list from version 21 on.
    writeAttributes(w, t.attributes, c);
}

} // namespace

// `reuse` supplies only its capacity; its contents are discarded. Passing the previous output back
// in saves an allocation when the new one fits.
std::string writeContainer(const Container& c, std::string reuse) {
    ByteWriter w(std::move(reuse));
    // One allocation for the whole output: big scripts produce megabytes of code.
    size_t estimate = container::kHeaderSize + c.types.size() * 32 + c.variables.size() * 16;
    for (const auto& r : c.routines)
        estimate +=
            64 + r.name.size() + r.binding.size() + r.code.size() + r.exportName.size() + r.exportDecl.size();
    w.reserve(estimate);
    w.bytes(container::kMagic);
    w.u32(container::kVersionWritten);
    w.u32(static_cast<uint32_t>(c.types.size()));
    w.u32(static_cast<uint32_t>(c.routines.size()));
    w.u32(static_cast<uint32_t>(c.variables.size()));
    w.i32(c.mainRoutine);
    w.u32(0); // import table size: unused

    for (const auto& t : c.types)
        writeType(w, t, c);

    // Position of each script routine's offset and length fields. Entries for imported routines
    // stay 0 and are not used.
    std::vector<size_t> placeholders(c.routines.size(), 0);
    for (size_t i = 0; i < c.routines.size(); ++i) {
        const auto& r = c.routines[i];
        uint8_t flags = 0;
        if (r.imported) flags |= container::kRoutineImported;
        // One flag bit serves both kinds of routine: a binding for an import, an export for a
        // script routine.
        if (r.imported ? r.hasBinding : r.hasExport) flags |= container::kRoutineHasBindingOrExport;
        if (!r.attributes.empty()) flags |= container::kRoutineHasAttributes;
        w.u8(flags);
        if (r.imported) {
            w.text8(r.name);
            if (r.hasBinding) w.text32(r.binding);
        } else {
            placeholders[i] = w.size();
            // Two fields, offset and then length, filled in by the last loop.
            w.u32(0);
            w.u32(0);
            if (r.hasExport) {
                w.text32(r.exportName);
                w.text32(r.exportDecl);
            }
        }
        if (!r.attributes.empty()) writeAttributes(w, r.attributes, c);
    }

    for (const auto& v : c.variables) {
        w.u32(v.typeNo);
        w.u8(v.exported ? container::kVariableExported : 0);
        if (v.exported) w.text32(v.name);
    }

    for (size_t i = 0; i < c.routines.size(); ++i) {
        const auto& r = c.routines[i];
        if (r.imported) continue;
        size_t offset = w.size();
        // An empty body becomes a single Ret instruction, because readRoutine refuses a length of
        // 0.
        if (r.code.empty())
            w.u8(static_cast<uint8_t>(Opcode::Ret));
        else
            w.bytes(r.code);
        // Offsets count from the start of the output. A 20-byte body starting at 500 stores 500
        // and 20.
        w.patchU32(placeholders[i], static_cast<uint32_t>(offset));
        w.patchU32(placeholders[i] + 4, static_cast<uint32_t>(w.size() - offset));
    }
    return w.take();
}

std::string encodeStringValue(std::string_view bytes) {
    ByteWriter w;
    w.text32(bytes);
    return w.take();
}

// The prefix counts 16-bit units, not bytes: two units give the count 2 and 8 bytes in total. A
// surrogate pair counts as two.
std::string encodeWideStringValue(std::u16string_view text) {
    ByteWriter w;
    w.u32(static_cast<uint32_t>(text.size()));
    for (char16_t ch : text)
        w.u16(static_cast<uint16_t>(ch));
    return w.take();
}

void PositionInfoWriter::names(uint8_t kind, const std::vector<std::string>& list) {
    out_.push_back(static_cast<char>(kind));
    appendNameList(list);
}

// The routine number sits between the kind byte and the list, where readPositionInfo looks for it
// before reading names.
void PositionInfoWriter::numberedNames(uint8_t kind, uint32_t routineNo,
                                       const std::vector<std::string>& list) {
    ByteWriter w;
    w.u8(kind);
    w.u32(routineNo);
    out_.append(w.data());
    appendNameList(list);
}

// Names must not contain the bytes 0 or 1, which serve as separators here. An empty list is a lone
// 0, and an empty name is a lone 1, so it keeps its place and later names keep their index.
void PositionInfoWriter::appendNameList(const std::vector<std::string>& list) {
    for (const auto& n : list) {
        out_.append(n);
        out_.push_back(static_cast<char>(container::kNameEnd));
    }
    out_.push_back(static_cast<char>(container::kListEnd));
}

void PositionInfoWriter::routineNames(const std::vector<std::string>& list) {
    names(static_cast<uint8_t>(container::PositionRecord::RoutineNames), list);
}
void PositionInfoWriter::variableNames(const std::vector<std::string>& list) {
    names(static_cast<uint8_t>(container::PositionRecord::VariableNames), list);
}
void PositionInfoWriter::paramNames(uint32_t routineNo, const std::vector<std::string>& list) {
    numberedNames(static_cast<uint8_t>(container::PositionRecord::ParamNames), routineNo, list);
}
void PositionInfoWriter::localNames(uint32_t routineNo, const std::vector<std::string>& list) {
    numberedNames(static_cast<uint8_t>(container::PositionRecord::LocalNames), routineNo, list);
}

void PositionInfoWriter::position(std::string_view fileName, uint32_t routineNo, uint32_t codeOffset,
                                  uint32_t sourcePos, uint32_t row, uint32_t col) {
    // One record per statement: appended in place, without a temporary buffer.
    out_.push_back(static_cast<char>(container::PositionRecord::Position));
    out_.append(fileName);
    out_.push_back(static_cast<char>(container::kNameEnd));
    // Copied from memory as 20 bytes in the order the reader takes them. This relies on the
    // little-endian host that bytes.h asserts. The file name before it must be free of bytes 0 and
    // 1 too.
    const uint32_t fields[] = {routineNo, codeOffset, sourcePos, row, col};
    out_.append(reinterpret_cast<const char*>(fields), sizeof fields);
}

} // namespace tessaline::engine

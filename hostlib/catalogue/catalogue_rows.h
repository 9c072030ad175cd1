#pragma once
// The row types of the four catalogue tables that document the host library to the user:
// host functions, standard words, constants and types. The workbench builds its reference
// tree, hints, colouring and completion from them; the registration takes the record
// definitions and the declared constants' values from the same rows.
#include <cstdint>
#include <string_view>

namespace tessaline::hostlib::catalogue {

// A routine, word or type name as the reference shows it. A line break inside Description
// is the two characters LF CR.
struct TUserFunction {
    std::string_view Name;
    uint32_t Categories = 0;     // category bits (below); 0 in every standard word row
    std::string_view ResultType; // empty for procedures
    std::string_view Params;     // with its parentheses; empty without parameters
    std::string_view Description;
};

enum class ConstKind : uint8_t {
    PcSc = 0,          // PC/SC result code, hint "Value = $XXXXXXXX"
    CtApi = 1,         // CT-API value, hint in decimal
    VendorControl = 2, // reader vendor control function number, hint "Value = $XXXX"
    Windows = 3,       // Windows value without a shown value (and without a tree node)
};

struct TUserConst {
    std::string_view Name;
    ConstKind Kind;
    int64_t Value; // 0 in every Windows row
};

enum class TypeKind : uint8_t {
    General = 0,
    P2P = 1, // peer-to-peer (NFC) record
};

struct TUserType {
    std::string_view Name;
    TypeKind Kind;
    // The type's script text, lines separated by LF CR; empty for TBuffer. A record's text
    // is what the registration declares it with.
    std::string_view Definition;
};

// Category bits of TUserFunction::Categories, one per node of the reference tree.
namespace category {
inline constexpr uint32_t OnBytes = 0x1;
inline constexpr uint32_t OnBits = 0x2;
inline constexpr uint32_t Mathematical = 0x4;
inline constexpr uint32_t ChecksumsAndHashes = 0x8;
inline constexpr uint32_t Ciphers = 0x10;
inline constexpr uint32_t Padding = 0x20;
inline constexpr uint32_t CryptoMiscellaneous = 0x40;
inline constexpr uint32_t CardGeneral = 0x100;
inline constexpr uint32_t CtApi = 0x200;
inline constexpr uint32_t PcSc = 0x400;
inline constexpr uint32_t Mifare = 0x800;
inline constexpr uint32_t System = 0x1000;
inline constexpr uint32_t Miscellaneous = 0x2000;
inline constexpr uint32_t Tessaline = 0x4000;
inline constexpr uint32_t BasicTypes = 0x8000;
inline constexpr uint32_t BufferConversion = 0x10000;
inline constexpr uint32_t ErrorCodes = 0x20000;
} // namespace category

} // namespace tessaline::hostlib::catalogue

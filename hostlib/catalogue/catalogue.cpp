#include "catalogue.h"

#include <cstdio>
#include <unordered_map>

#include "constant_table.h"
#include "host_functions.h"
#include "type_table.h"

namespace tessaline::hostlib::catalogue {

namespace {

using namespace category;

std::string upperName(std::string_view name) {
    std::string u(name);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// An index of a table by upper-case name; the first row of a name wins.
template <typename Row> class NameIndex {
public:
    explicit NameIndex(std::span<const Row> rows) {
        for (const Row& r : rows)
            byName_.emplace(upperName(r.Name), &r);
    }
    const Row* find(std::string_view name) const {
        auto it = byName_.find(upperName(name));
        return it == byName_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string, const Row*> byName_;
};

constexpr CategoryNode kCategoryNodes[] = {
    {Tessaline, "", "Tessaline"},
    {OnBytes, "Buffer manipulation", "On bytes"},
    {OnBits, "Buffer manipulation", "On bits"},
    {Mathematical, "Buffer manipulation", "Mathematical"},
    {BasicTypes, "Data conversion", "Basic types"},
    {BufferConversion, "Data conversion", "Buffers"},
    {ErrorCodes, "Data conversion", "Error codes"},
    {CardGeneral, "Smart card access", "General"},
    {PcSc, "Smart card access", "PC/SC"},
    {CtApi, "Smart card access", "CT-API"},
    {Mifare, "Smart card access", "MIFARE"},
    {ChecksumsAndHashes, "Cryptography", "Checksums and Hashes"},
    {Ciphers, "Cryptography", "Ciphers"},
    {Padding, "Cryptography", "Padding"},
    {CryptoMiscellaneous, "Cryptography", "Miscellaneous"},
    {System, "", "System"},
    {Miscellaneous, "", "Miscellaneous"},
};

// clang-format off
constexpr uint32_t kCategoryTestOrder[] = {
    ChecksumsAndHashes, Ciphers, Padding,    CryptoMiscellaneous, CardGeneral,      CtApi,      PcSc,    Mifare, System,
    Miscellaneous,      Tessaline, BasicTypes, BufferConversion,  ErrorCodes,       OnBytes,    OnBits, Mathematical,
};
// clang-format on

static_assert(std::size(kCategoryTestOrder) == std::size(kCategoryNodes));

} // namespace

const TUserFunction* findHostFunction(std::string_view name) {
    static const NameIndex<TUserFunction> index(hostFunctionTable());
    return index.find(name);
}

const TUserFunction* findStandardWord(std::string_view name) {
    static const NameIndex<TUserFunction> index(standardWordTable());
    return index.find(name);
}

const TUserConst* findConstant(std::string_view name) {
    static const NameIndex<TUserConst> index(constantTable());
    return index.find(name);
}

const TUserType* findType(std::string_view name) {
    static const NameIndex<TUserType> index(typeTable());
    return index.find(name);
}

std::vector<const TUserFunction*> functionsInCategory(uint32_t bit) {
    std::vector<const TUserFunction*> rows;
    for (const auto& f : hostFunctionTable())
        if (f.Categories & bit) rows.push_back(&f);
    return rows;
}

std::span<const CategoryNode> categoryNodes() {
    return kCategoryNodes;
}

const CategoryNode* categoryNode(uint32_t bit) {
    for (const auto& n : kCategoryNodes)
        if (n.bit == bit) return &n;
    return nullptr;
}

std::span<const uint32_t> categoryTestOrder() {
    return kCategoryTestOrder;
}

std::optional<std::string_view> constantNode(ConstKind kind) {
    switch (kind) {
    case ConstKind::PcSc:
        return "PC/SC";
    case ConstKind::CtApi:
        return "CT-API";
    case ConstKind::VendorControl:
        return "SCM";
    case ConstKind::Windows:
        break;
    }
    return std::nullopt;
}

std::string_view typeNode(TypeKind kind) {
    return kind == TypeKind::P2P ? "P2P" : "General";
}

std::string constantHint(const TUserConst& c) {
    char text[32];
    switch (c.Kind) {
    case ConstKind::PcSc:
        std::snprintf(text, sizeof text, "Value = $%08X",
                      static_cast<unsigned>(static_cast<uint32_t>(c.Value)));
        return text;
    case ConstKind::CtApi:
        std::snprintf(text, sizeof text, "Value = %lld", static_cast<long long>(c.Value));
        return text;
    case ConstKind::VendorControl:
        std::snprintf(text, sizeof text, "Value = $%04X", static_cast<unsigned>(c.Value & 0xFFFF));
        return text;
    case ConstKind::Windows:
        break;
    }
    return {};
}

} // namespace tessaline::hostlib::catalogue

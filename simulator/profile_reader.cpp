// Reading a card profile: each field is checked where it is read, and the first problem
// ends the reading with the field's path and line.
#include "profile_reader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "json_value.h"

namespace tessaline::simulator {

namespace {

// Thrown to end the reading at the first problem.
struct ProfileProblem {
    // Line of the value handed to problem(). A missing member has no line of its own, so
    // required() reports that of the object that should hold it.
    int line;
    std::string field, message;
};

using Kind = JsonValue::Kind;

// Being noreturn, it lets keyType() end on a call to it without returning a value, and code after
// a failed check can rely on the check.
[[noreturn]] void problem(const JsonValue& v, const std::string& field, std::string message) {
    throw ProfileProblem{v.line, field, std::move(message)};
}

// An object whose members are all among `known`.
const JsonValue& object(const JsonValue& v, const std::string& field,
                        std::initializer_list<std::string_view> known) {
    // The kind is checked before v.object is dereferenced; array() does the same for lists.
    if (v.kind != Kind::Object) problem(v, field, "an object { ... } expected");
    for (const auto& [name, member] : *v.object) {
        bool ok = false;
        for (auto k : known)
            ok = ok || k == name;
        // The error takes the line of the unknown member itself, not that of the object around it.
        if (!ok) problem(member, field.empty() ? name : field + "." + name, "unknown field");
    }
    return v;
}

// Builds the path shown in errors: "iso" and "files" give iso.files, while the empty path of the
// root and "atr" give atr without a leading dot.
std::string join(const std::string& field, std::string_view name) {
    return field.empty() ? std::string(name) : field + "." + std::string(name);
}

const JsonValue& required(const JsonValue& obj, const std::string& field, std::string_view name) {
    const JsonValue* m = obj.member(name);
    if (!m) problem(obj, join(field, name), "missing");
    return *m;
}

const JsonArray& array(const JsonValue& v, const std::string& field) {
    if (v.kind != Kind::Array) problem(v, field, "a list [ ... ] expected");
    return *v.array;
}

// Hexadecimal bytes, spaces allowed between them.
ByteVector hexBytes(const JsonValue& v, const std::string& field) {
    if (v.kind != Kind::String) problem(v, field, "hexadecimal bytes in quotes expected");
    // Spaces are dropped before the digits are paired, so "3B 00" and "3B00" both give the two
    // bytes 3B 00.
    std::string digits;
    for (char c : v.text) {
        if (c == ' ') continue;
        // The cast is needed because isxdigit() is undefined for negative values, which a char
        // above 7F can be where char is signed.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            problem(v, field, std::string("'") + c + "' is not a hexadecimal digit");
        digits += c;
    }
    if (digits.size() % 2) problem(v, field, "an odd number of hexadecimal digits");
    ByteVector bytes;
    // The count is even and each character is a hexadecimal digit, so stoi() gets two digits each
    // time and cannot fail. An empty string gives no bytes; callers that need a certain length
    // check it themselves.
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

ByteVector sizedHex(const JsonValue& v, const std::string& field, size_t size) {
    ByteVector b = hexBytes(v, field);
    if (b.size() != size)
        problem(v, field, std::to_string(size) + " bytes expected, " + std::to_string(b.size()) + " given");
    return b;
}

// A hexadecimal number of `bytes` bytes, written most significant byte first.
uint32_t hexNumber(const JsonValue& v, const std::string& field, size_t bytes) {
    // Each byte pushes the earlier ones up by eight bits: "1234" gives 12, then 12 << 8 | 34 =
    // 1234 (hexadecimal). More than four bytes would lose the top ones; the callers here ask for
    // one to three.
    uint32_t n = 0;
    for (uint8_t b : sizedHex(v, field, bytes))
        n = n << 8 | b;
    return n;
}

// Both bounds are inclusive and are tested before the cast, so no value outside them is converted.
// For 0 to 255, 2.5 fails the comparison with its floor, -1 the lower bound and 256 the upper one.
uint32_t integer(const JsonValue& v, const std::string& field, uint32_t low, uint32_t high) {
    if (v.kind != Kind::Number || v.number != std::floor(v.number) || v.number < low || v.number > high)
        problem(v, field,
                "a whole number from " + std::to_string(low) + " to " + std::to_string(high) + " expected");
    return static_cast<uint32_t>(v.number);
}

// A file's contents: "text" (its ASCII bytes), "data" (hexadecimal) or "size" (zero bytes).
ByteVector contents(const JsonValue& obj, const std::string& field) {
    const JsonValue* text = obj.member("text");
    const JsonValue* data = obj.member("data");
    const JsonValue* size = obj.member("size");
    // Each comparison counts as 0 or 1, so a sum of 0 (no contents given) and a sum of 2 or 3
    // (conflicting contents) are both refused.
    if ((text != nullptr) + (data != nullptr) + (size != nullptr) != 1)
        problem(obj, field, "exactly one of \"text\", \"data\" and \"size\" expected");
    if (data) return hexBytes(*data, join(field, "data"));
    // integer() limits the size before the vector is allocated, so a huge number in the profile
    // cannot ask for huge memory.
    if (size) return ByteVector(integer(*size, join(field, "size"), 0, 0xFFFF), 0x00);
    // With data and size ruled out above, the count of exactly one means text is not null here.
    if (text->kind != Kind::String) problem(*text, join(field, "text"), "a text in quotes expected");
    return ByteVector(text->text.begin(), text->text.end());
}

// Reads the files in the order of the list. Each needs an identifier of its own and contents; the
// short identifier is optional, and without it file.sfi keeps its default.
std::vector<IsoFile> isoFiles(const JsonValue& v, const std::string& field) {
    object(v, field, {"files"});
    std::vector<IsoFile> files;
    std::set<uint16_t> fids;
    const std::string list = join(field, "files");
    const JsonArray& items = array(required(v, field, "files"), list);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string f = list + "[" + std::to_string(i) + "]";
        object(items[i], f, {"fid", "sfi", "text", "data", "size"});
        IsoFile file;
        file.fid = uint16_t(hexNumber(required(items[i], f, "fid"), join(f, "fid"), 2));
        if (file.fid == 0x3F00) problem(items[i], join(f, "fid"), "3F00 is the master file");
        // insert() gives false in second when the identifier is already in the set, so the second
        // of two equal files is the one reported.
        if (!fids.insert(file.fid).second)
            problem(items[i], join(f, "fid"), "a second file with this identifier");
        if (const JsonValue* sfi = items[i].member("sfi"))
            file.sfi = uint8_t(integer(*sfi, join(f, "sfi"), 1, 30));
        file.data = contents(items[i], f);
        // READ BINARY carries a 15-bit offset, which reaches 7FFF at most. contents() alone would
        // let a "size" go up to 65535, so the limit is applied here for all three forms.
        if (file.data.size() > 0x7FFF) problem(items[i], f, "a file holds at most 32767 bytes");
        files.push_back(std::move(file));
    }
    return files;
}

// "DES" and "2K3DES" give the same type, and desfireLevel() wants 16 bytes for a key of any type,
// so a single DES key is also written as 16 bytes. The names are case-sensitive.
DesfireKeyType keyType(const JsonValue& v, const std::string& field) {
    if (v.kind == Kind::String && v.text == "AES") return DesfireKeyType::Aes;
    if (v.kind == Kind::String && (v.text == "2K3DES" || v.text == "DES")) return DesfireKeyType::TripleDes;
    problem(v, field, "\"AES\", \"2K3DES\" or \"DES\" expected");
}

// Reads the card level (picc) and an application with the same key checks. With picc set, "aid"
// and "files" count as unknown fields and app.aid keeps its default.
DesfireApplication desfireLevel(const JsonValue& v, const std::string& field, bool picc) {
    if (picc)
        object(v, field, {"keyType", "keySettings", "keys"});
    else
        object(v, field, {"aid", "keyType", "keySettings", "keys", "files"});
    DesfireApplication app;
    if (!picc) {
        app.aid = hexNumber(required(v, field, "aid"), join(field, "aid"), 3);
        if (app.aid == 0) problem(v, join(field, "aid"), "000000 is the PICC level");
    }
    app.keyType = keyType(required(v, field, "keyType"), join(field, "keyType"));
    if (const JsonValue* s = v.member("keySettings"))
        app.keySettings = uint8_t(hexNumber(*s, join(field, "keySettings"), 1));
    const std::string keysField = join(field, "keys");
    const JsonArray& keys = array(required(v, field, "keys"), keysField);
    // Both an empty list and one above the 14 keys a DESFire application can have are refused; the
    // keys are then stored in list order.
    if (keys.empty() || keys.size() > 14) problem(v, keysField, "1 to 14 keys expected");
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string f = keysField + "[" + std::to_string(i) + "]";
        object(keys[i], f, {"value", "version"});
        DesfireKey key;
        key.value = sizedHex(required(keys[i], f, "value"), join(f, "value"), 16);
        if (const JsonValue* ver = keys[i].member("version"))
            key.version = uint8_t(integer(*ver, join(f, "version"), 0, 255));
        app.keys.push_back(std::move(key));
    }
    // Nothing is left to read at the card level, since object() has already refused a "files"
    // member there.
    if (picc) return app;
    if (const JsonValue* filesValue = v.member("files")) {
        const std::string filesField = join(field, "files");
        const JsonArray& files = array(*filesValue, filesField);
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string f = filesField + "[" + std::to_string(i) + "]";
            object(files[i], f, {"no", "access", "text", "data", "size"});
            DesfireFile file;
            file.fileNo = uint8_t(integer(required(files[i], f, "no"), join(f, "no"), 0, 31));
            // The file is added only after this lookup, so a match is an earlier entry of the list
            // and not the file itself.
            if (app.file(file.fileNo)) problem(files[i], join(f, "no"), "a second file with this number");
            file.accessRights = uint16_t(hexNumber(required(files[i], f, "access"), join(f, "access"), 2));
            file.data = contents(files[i], f);
            app.files.push_back(std::move(file));
        }
    }
    return app;
}

// The "picc" level is required, while "applications" may be absent, which leaves the list of
// applications empty.
DesfireCardData desfire(const JsonValue& v, const std::string& field) {
    object(v, field, {"picc", "applications"});
    DesfireCardData d;
    d.picc = desfireLevel(required(v, field, "picc"), join(field, "picc"), true);
    const std::string appsField = join(field, "applications");
    if (const JsonValue* apps = v.member("applications")) {
        const JsonArray& items = array(*apps, appsField);
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string f = appsField + "[" + std::to_string(i) + "]";
            DesfireApplication app = desfireLevel(items[i], f, false);
            // Compares with the applications read so far; app joins them only afterwards, so it
            // never meets itself.
            for (const auto& other : d.applications)
                if (other.aid == app.aid)
                    problem(items[i], join(f, "aid"), "a second application with this AID");
            d.applications.push_back(std::move(app));
        }
    }
    return d;
}

UltralightCContents ultralightC(const JsonValue& v, const std::string& field) {
    object(v, field, {"key", "text", "data"});
    UltralightCContents c;
    c.key = sizedHex(required(v, field, "key"), join(field, "key"), 16);
    // contents() insists on exactly one source, so it is called only when one is given: neither
    // leaves the user data empty, and both are an error. "size" never gets this far, as object()
    // does not know it here.
    if (v.member("text") || v.member("data")) c.userData = contents(v, field);
    // Pages 4 to 27 (hexadecimal) are user memory.
    if (c.userData.size() % 4 || c.userData.size() > 36 * 4)
        problem(v, field, "user data of whole 4-byte pages, at most 144 bytes, expected");
    return c;
}

// Expands the key ranges into one map entry per key number. Where ranges overlap, the later entry
// of the list replaces the earlier value.
std::map<uint16_t, ByteVector> mifarePlusKeys(const JsonValue& v, const std::string& field) {
    object(v, field, {"keys"});
    std::map<uint16_t, ByteVector> keys;
    const std::string list = join(field, "keys");
    const JsonArray& items = array(required(v, field, "keys"), list);
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string f = list + "[" + std::to_string(i) + "]";
        object(items[i], f, {"first", "last", "value"});
        const uint16_t first = uint16_t(hexNumber(required(items[i], f, "first"), join(f, "first"), 2));
        const JsonValue* lastValue = items[i].member("last");
        // Without "last" the range is the single number "first". Both ends are included: 4000 to
        // 4003 gives four keys with the same value.
        const uint16_t last = lastValue ? uint16_t(hexNumber(*lastValue, join(f, "last"), 2)) : first;
        if (last < first) problem(items[i], join(f, "last"), "below \"first\"");
        const ByteVector value = sizedHex(required(items[i], f, "value"), join(f, "value"), 16);
        // The counter is wider than the key numbers on purpose: with last = FFFF, a 16-bit k would
        // go from FFFF back to 0 and the loop would never end.
        for (uint32_t k = first; k <= last; ++k)
            keys[uint16_t(k)] = value;
    }
    return keys;
}

// The root has the empty path, so its members are named without a prefix in errors. Only "atr" and
// "uid" are required; a card part that is absent leaves its member of CardContents at the default.
CardContents profile(const JsonValue& root) {
    object(root, "", {"atr", "uid", "iso", "desfire", "ultralightC", "mifarePlus"});
    CardContents c;
    c.atr = hexBytes(required(root, "", "atr"), "atr");
    // The length test comes first, so an empty ATR is refused before atr[0] is read.
    if (c.atr.size() < 2 || c.atr.size() > 33 || (c.atr[0] != 0x3B && c.atr[0] != 0x3F))
        problem(*root.member("atr"), "atr", "2 to 33 bytes starting with 3B or 3F expected");
    c.uid = hexBytes(required(root, "", "uid"), "uid");
    // These are the single, double and triple UID sizes of ISO/IEC 14443-3.
    if (c.uid.size() != 4 && c.uid.size() != 7 && c.uid.size() != 10)
        problem(*root.member("uid"), "uid", "4, 7 or 10 bytes expected");
    if (const JsonValue* iso = root.member("iso")) c.isoFiles = isoFiles(*iso, "iso");
    if (const JsonValue* d = root.member("desfire")) c.desfire = desfire(*d, "desfire");
    if (const JsonValue* u = root.member("ultralightC")) c.ultralightC = ultralightC(*u, "ultralightC");
    if (const JsonValue* m = root.member("mifarePlus")) c.mifarePlusKeys = mifarePlusKeys(*m, "mifarePlus");
    return c;
}

} // namespace

std::variant<CardContents, std::string> parseCardProfile(std::string_view text, std::string_view fileName) {
    const std::string where = "card profile " + std::string(fileName) + ", line ";
    auto parsed = parseJson(text);
    // A syntax error has a line but no field, so it is reported without one and nothing of the
    // profile is read.
    if (auto* e = std::get_if<JsonError>(&parsed)) return where + std::to_string(e->line) + ": " + e->message;
    try {
        // A ProfileProblem thrown at any depth below ends here and becomes the error text, so
        // callers see a variant and not that exception.
        return profile(std::get<JsonValue>(parsed));
    } catch (const ProfileProblem& p) {
        return where + std::to_string(p.line) + ": field \"" + (p.field.empty() ? "(the profile)" : p.field) +
               "\": " + p.message;
    }
}

std::variant<CardContents, std::string> readCardProfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the card profile " + path + ": " + std::strerror(errno);
    std::stringstream text;
    // An empty file puts text into a failed state, but str() still returns the empty string, and
    // parseCardProfile() then judges it like any other text.
    text << in.rdbuf();
    return parseCardProfile(text.str(), path);
}

} // namespace tessaline::simulator

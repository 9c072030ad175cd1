/*
 * Builds list-wide operations, searches, name=value lines and the text and comma formats out of
 * virtual primitives such as Count, Get, Insert and Delete, so a subclass mainly supplies storage.
 * Operations made of several edits hold an UpdateScope; nested scopes only raise updateCount_, and
 * SetUpdateState runs at the outermost start and end. Searches for text and names compare through
 * CompareStrings and so ignore case. Loading ends in SetTextStr, and saving writes what Text
 * returns.
 */
#include "engine/stdlib/tstrings.h"

#include "engine/stdlib/errors.h"
#include "engine/stdlib/file_stream.h"
#include "engine/stdlib/string_routines.h"

namespace tessaline::engine::stdlib {

namespace {

// Restores the update count when an operation inside BeginUpdate/EndUpdate throws.
class UpdateScope {
public:
    explicit UpdateScope(TStrings& s) : s_(s) { s_.BeginUpdate(); }
    ~UpdateScope() { s_.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TStrings& s_;
};

// Blanks and commas would end an unquoted item in SetCommaText, and a leading quote would start a
// quoted one. The unsigned cast keeps bytes from 0x80 up out of the blank range.
bool needsQuotes(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',') return true;
    return false;
}

bool isBlank(char c) {
    return c >= 1 && c <= ' ';
}

} // namespace

void TStrings::IndexError(LongInt index) {
    throw ExceptionError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::Put(LongInt index, std::string_view s) {
    // Read before Delete, which drops the object together with its string.
    ObjectHandle object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

ObjectHandle TStrings::GetObject(LongInt) const {
    return kNilObject;
}
void TStrings::PutObject(LongInt, ObjectHandle) {}

LongInt TStrings::Add(std::string_view s) {
    LongInt index = Count();
    Insert(index, s);
    return index;
}

LongInt TStrings::AddObject(std::string_view s, ObjectHandle object) {
    LongInt index = Add(s);
    // Uses the index that Add returned, because a sorted list may place the string anywhere, not
    // just at the end.
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    UpdateScope update(*this);
    // Reading the count first makes adding a list to itself finite.
    const LongInt n = strings.Count();
    for (LongInt i = 0; i < n; ++i)
        AddObject(strings.Get(i), strings.GetObject(i));
}

void TStrings::InsertObject(LongInt index, std::string_view s, ObjectHandle object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::Assign(const TPersistent* source) {
    if (auto* strings = dynamic_cast<const TStrings*>(source)) {
        // Must return before Clear, which would empty the source as well.
        if (strings == this) return;
        UpdateScope update(*this);
        Clear();
        AddStrings(*strings);
        return;
    }
    TPersistent::Assign(source);
}

void TStrings::BeginUpdate() {
    // The notification is sent while the count is still 0, so that it is not held back.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // The count drops to 0 before the call, so the closing notification is not held back. Assign
    // followed by its inner AddStrings takes the count 1, 2, 1, 0 and notifies only at the two
    // outer ends. An EndUpdate without a BeginUpdate is ignored.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// Compares the strings exactly, case included, unlike IndexOf; objects are not compared.
bool TStrings::Equals(const TStrings& strings) const {
    const LongInt n = Count();
    if (n != strings.Count()) return false;
    for (LongInt i = 0; i < n; ++i)
        if (Get(i) != strings.Get(i)) return false;
    return true;
}

void TStrings::Exchange(LongInt index1, LongInt index2) {
    UpdateScope update(*this);
    // The first string and object are saved because the next two steps overwrite them.
    std::string s = Get(index1);
    ObjectHandle o = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s);
    PutObject(index2, o);
}

void TStrings::Move(LongInt curIndex, LongInt newIndex) {
    if (curIndex == newIndex) return;
    // Both indexes are checked before anything changes, so a bad target loses nothing.
    if (curIndex < 0 || curIndex >= Count()) IndexError(curIndex);
    if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
    UpdateScope update(*this);
    std::string s = Get(curIndex);
    ObjectHandle o = GetObject(curIndex);
    Delete(curIndex);
    // newIndex counts in the list after the removal: moving 0 to 2 in a, b, c, d leaves b, c, d
    // and then gives b, c, a, d. The old last index now equals Count, so the insertion appends.
    InsertObject(newIndex, s, o);
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
    // Folding to upper case also decides the order: '_' (0x5F) comes after 'Z' (0x5A), so "a_"
    // sorts after "ab". A sorted list depends on this order staying the same.
    const std::string ua = AnsiUppercase(a), ub = AnsiUppercase(b);
    const int c = ua.compare(ub); // std::string compares bytes as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

LongInt TStrings::IndexOf(std::string_view s) const {
    const LongInt n = Count();
    for (LongInt i = 0; i < n; ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

LongInt TStrings::IndexOfName(std::string_view name) const {
    const LongInt n = Count();
    for (LongInt i = 0; i < n; ++i) {
        const std::string s = Get(i);
        const size_t eq = s.find('=');
        // Lines without '=' have no name and are passed over, even if their whole text equals
        // name.
        if (eq != std::string::npos && CompareStrings(std::string_view(s).substr(0, eq), name) == 0) return i;
    }
    return -1;
}

LongInt TStrings::IndexOfObject(ObjectHandle object) const {
    const LongInt n = Count();
    for (LongInt i = 0; i < n; ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

std::string TStrings::Text() const {
    // The last line gets a break too, so a list with one empty string gives a single break and
    // differs from an empty list.
    std::string r;
    const LongInt n = Count();
    for (LongInt i = 0; i < n; ++i) {
        r += Get(i);
        r += kLineBreak;
    }
    return r;
}

void TStrings::SetTextStr(std::string_view text) {
    UpdateScope update(*this);
    Clear();
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        Add(text.substr(start, i - start));
        // CR LF counts as one break, as does a lone CR or LF, so "a", CR LF, CR LF, "b" gives a,
        // an empty string and b. A break at the very end adds no item, which fits the closing
        // break that Text writes.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
}

void TStrings::SetText(std::string_view text) {
    SetTextStr(text.substr(0, text.find('\0')));
}

std::string TStrings::CommaText() const {
    const LongInt n = Count();
    // Without the quotes the result would be empty text, which SetCommaText reads as a list with
    // no items.
    if (n == 1 && Get(0).empty()) return "\"\"";
    std::string r;
    for (LongInt i = 0; i < n; ++i) {
        if (i > 0) r += ',';
        const std::string s = Get(i);
        if (!needsQuotes(s)) {
            r += s;
            continue;
        }
        r += '"';
        for (char c : s) {
            // Doubling lets SetCommaText tell a quote in the string from the closing one: q"r is
            // written as "q""r".
            if (c == '"') r += '"';
            r += c;
        }
        r += '"';
    }
    return r;
}

void TStrings::SetCommaText(std::string_view text) {
    UpdateScope update(*this);
    Clear();
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            // A quoted item ends at a quote that is not doubled, or at the end of the text.
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const size_t start = i;
            while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ' && text[i] != ',')
                ++i;
            item = text.substr(start, i - start);
        }
        // Blanks separate items just as commas do, so "a b, c" gives a, b and c. Two commas in a
        // row leave an empty item between them: "a,,b" gives a, an empty string and b.
        Add(item);
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            // A comma at the very end still separates an empty last item.
            if (i + 1 == text.size()) Add("");
            ++i;
            skipBlanks();
        }
    }
}

std::string TStrings::Names(LongInt index) const {
    const std::string s = Get(index);
    const size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStrings::Values(std::string_view name) const {
    const LongInt i = IndexOfName(name);
    if (i < 0) return {};
    const std::string s = Get(i);
    // Only the first '=' separates, so "a=b=c" gives "b=c" for the name a. IndexOfName returns
    // only lines that contain '=', so find succeeds here.
    return s.substr(s.find('=') + 1);
}

void TStrings::SetValue(std::string_view name, std::string_view value) {
    const LongInt i = IndexOfName(name);
    std::string line(name);
    line += '=';
    line += value;
    // An empty value removes the line, or does nothing when the name is absent, so SetValue never
    // stores "name=".
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i < 0) {
        Add(line);
    } else if (KeepsOrder()) {
        const ObjectHandle object = GetObject(i);
        Delete(i);
        AddObject(line, object);
    } else {
        Put(i, line);
    }
}

void TStrings::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

void TStrings::LoadFromStream(TStream& stream) {
    // The stream is read in full before SetTextStr clears the list, so an exception while reading
    // leaves the old strings in place.
    SetTextStr(stream.ReadRest());
}

void TStrings::SaveToStream(TStream& stream) const {
    // Writes at the stream's current position; a short write raises an ExceptionError through
    // WriteExact.
    const std::string text = Text();
    stream.WriteExact(text.data(), static_cast<int64_t>(text.size()));
}

} // namespace tessaline::engine::stdlib

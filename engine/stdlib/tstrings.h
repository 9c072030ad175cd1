#pragma once
// TStrings: the abstract list of strings with attached objects, and every operation that
// can be written on top of its storage primitives (Get, Put, Insert, Delete, ...).
#include <string>
#include <string_view>

#include "engine/stdlib/object.h"

namespace tessaline::engine::stdlib {

class TStream;

class TStrings : public TPersistent {
public:
    // The line break that Text and GetText put after each line. Reading accepts CR LF,
    // LF and CR alike.
    static constexpr std::string_view kLineBreak = "\r\n";

    std::string ClassName() const override { return "TStrings"; }

    // Storage primitives. Indexes outside the list raise ExceptionError
    // "List index out of bounds (<index>)".
    virtual LongInt Count() const = 0;
    virtual std::string Get(LongInt index) const = 0;
    virtual void Put(LongInt index, std::string_view s);
    virtual ObjectHandle GetObject(LongInt index) const;
    virtual void PutObject(LongInt index, ObjectHandle object);
    virtual void Insert(LongInt index, std::string_view s) = 0;
    virtual void Delete(LongInt index) = 0;
    virtual void Clear() = 0;

    virtual LongInt Add(std::string_view s);
    LongInt AddObject(std::string_view s, ObjectHandle object);
    void Append(std::string_view s) { Add(s); }
    void AddStrings(const TStrings& strings);
    void InsertObject(LongInt index, std::string_view s, ObjectHandle object);
    // Copies another string list; other sources go through TPersistent.
    void Assign(const TPersistent* source) override;

    // Nested: only the outermost pair notifies (see SetUpdateState).
    void BeginUpdate();
    void EndUpdate();

    // Same count and the same strings, compared exactly.
    bool Equals(const TStrings& strings) const;
    virtual void Exchange(LongInt index1, LongInt index2);
    // Moves a string (with its object) from one index to another.
    virtual void Move(LongInt curIndex, LongInt newIndex);

    // Case-insensitive searches; -1 when absent.
    virtual LongInt IndexOf(std::string_view s) const;
    LongInt IndexOfName(std::string_view name) const;
    LongInt IndexOfObject(ObjectHandle object) const;

    // The Text property: every line followed by a line break, and its setter, which
    // replaces the list with the lines of text.
    std::string Text() const;
    void SetTextStr(std::string_view text);
    // The PChar forms: SetText stops at the first NUL byte, as a PChar does.
    void SetText(std::string_view text);
    std::string GetText() const { return Text(); }

    // Comma-separated text: items containing blanks, control characters, commas or
    // double quotes are double-quoted with inner quotes doubled; a list holding one empty
    // string reads '""'. The setter reads quoted and unquoted items separated by commas
    // and blanks.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    // "name=value" lines: Names gives the part before the first '=' ("" when there is
    // none); Values the part after it for a name, "" when the name is absent. Setting a
    // value replaces or adds the line, setting "" deletes it.
    std::string Names(LongInt index) const;
    std::string Values(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view value);

    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
    // Reads from the stream's position to its end.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

protected:
    // Called with true when the first BeginUpdate starts an update and with false when
    // the last EndUpdate ends it.
    virtual void SetUpdateState(bool updating);
    LongInt UpdateCount() const { return updateCount_; }
    // Case-insensitive order of the upper-case forms (ANSI case mapping), bytes otherwise.
    virtual int CompareStrings(std::string_view a, std::string_view b) const;
    [[noreturn]] static void IndexError(LongInt index);
    // True for lists that place strings themselves (a sorted list): SetValue then
    // re-adds a changed line instead of replacing it in place.
    virtual bool KeepsOrder() const { return false; }

private:
    LongInt updateCount_ = 0;
};

} // namespace tessaline::engine::stdlib

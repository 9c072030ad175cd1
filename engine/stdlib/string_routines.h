#pragma once
// The string built-ins of the script language. Script strings are byte strings; positions
// and lengths are 1-based byte counts as the script sees them.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaline::engine::stdlib {

using LongInt = int32_t;

// Substring of at most count bytes from the 1-based position from. A start below 1 counts
// from 1, a start past the end or a count <= 0 gives the empty string.
std::string Copy(std::string_view s, LongInt from, LongInt count);
// 1-based position of the first occurrence of sub in s; 0 when absent or sub is empty.
LongInt Pos(std::string_view sub, std::string_view s);
// Removes up to count bytes from the 1-based position from; nothing when from is outside
// the string or count <= 0.
void Delete(std::string& s, LongInt from, LongInt count);
// Inserts sub into s before the 1-based position pos; pos below 1 inserts at the front,
// past the end appends.
void Insert(std::string_view sub, std::string& s, LongInt pos);

// Byte at 1-based i; outside 1..Length(s) raises CustomError "Out Of String Range".
char StrGet(std::string_view s, LongInt i);
// Sets the byte at 1-based i, same range rule.
void StrSet(char c, LongInt i, std::string& s);

// Case change of letters by Unicode rules when the whole text is valid UTF-8, else of
// the Latin-1 letters byte by byte.
std::string AnsiUppercase(std::string_view s);
std::string AnsiLowercase(std::string_view s);
// Case change of the ASCII letters only.
std::string Uppercase(std::string_view s);
std::string Lowercase(std::string_view s);

// Removes leading and trailing blanks (0x20 only; tabs and line breaks stay).
std::string Trim(std::string_view s);
LongInt Length(std::string_view s);
// Cuts or extends to l bytes (new bytes are 0); l <= 0 empties the string.
void SetLength(std::string& s, LongInt l);

// Pad on the left with blanks, on the right with blanks, on the left with '0' up to
// length len; a string already as long or longer is returned unchanged.
std::string Padl(std::string_view s, LongInt len);
std::string Padr(std::string_view s, LongInt len);
std::string Padz(std::string_view s, LongInt len);
// count copies of c; count <= 0 gives the empty string.
std::string Replicate(char c, LongInt count);
std::string StringOfChar(char c, LongInt count);

} // namespace tessaline::engine::stdlib

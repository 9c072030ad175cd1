#pragma once
// PC/SC multi-strings: names each ended by a zero byte, the list ended by a second one.
#include <cstddef>
#include <string>
#include <vector>

namespace tessaline::readers {

// Each name is cut to this many characters.
constexpr size_t kMaxReaderNameLength = 255;

// Appends the non-empty names of `buffer` to `names`, in order. 0 on success (also for a
// nil buffer or length 0, which hold no names); -1 when the buffer does not end with two
// zero bytes (a one-byte buffer: with one), and then nothing is appended.
int SplitMultiString(const char* buffer, size_t length, std::vector<std::string>& names);

} // namespace tessaline::readers

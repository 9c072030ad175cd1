#pragma once
// Readable QString values in test failures. Every test file of this program includes it:
// a file without it would have gtest print QString as a list of bytes, and the linker keeps
// only one of the two printers.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

#pragma once
// The lists of the font selection dialog, as rules over plain data so that they hold
// whatever fonts a machine has: which families are offered, which sizes each offers, and
// which entries are selected when the dialog opens or a family changes.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::shell {

// What the dialog needs to know of an installed font family.
struct FontFamilyInfo {
    std::string name;
    bool fixedPitch = false;    // every character has the same advance
    bool scalable = false;      // an outline font, drawn at any size
    bool regularWeight = false; // has a style of normal weight (400)
    bool latin = false;         // covers the Latin script
};

// Families whose names (in lower case) begin like this are never offered: they are
// fixed-pitch in name only or too narrow a character set for scripts.
bool isRejectedFontName(std::string_view name);

// The families the dialog offers: fixed-pitch, scalable, of normal weight, Latin, not
// rejected by name; each name once, sorted without regard to case.
std::vector<std::string> offeredFontFamilies(std::span<const FontFamilyInfo> families);

// The entries of the size list: for a scalable family the standard sizes, else the
// family's own point sizes; each right-aligned in three characters, once, ascending.
std::vector<std::string> fontSizeEntries(bool scalable, std::span<const int> pointSizes);
// The standard sizes of scalable fonts.
std::span<const int> standardFontSizes();
// "  8", " 12", "100".
std::string fontSizeEntry(int points);

// The size entry selected after a refill: the largest not above `wanted`, else the first;
// -1 for an empty list.
int selectedFontSizeIndex(const std::vector<std::string>& entries, int wanted);
// The entry equal to `name` ignoring case; -1 when there is none.
int findFontFamily(const std::vector<std::string>& families, std::string_view name);
// The family entry selected on opening: the one equal to `name` ignoring case, else the
// first; -1 for an empty list.
int selectedFontFamilyIndex(const std::vector<std::string>& families, std::string_view name);

} // namespace tessaline::shell

#pragma once
// The naming and index rules of script documents and their tabs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::shell {

inline constexpr std::string_view kScriptExtension = ".pass";

// "New 3"; a named document's caption is its file name without folder.
std::string newDocumentCaption(int counter);
std::string fileNameOnly(std::string_view path);
std::string folderOf(std::string_view path); // with a trailing '/', empty when none

// A tab caption as it is stored: the trimmed text followed by six blanks, which leave
// room for the close button.
std::string paddedCaption(std::string_view caption);
std::string trimmed(std::string_view text);

// The name `path` with its extension (after the last '.' of the file part) replaced.
std::string withExtension(std::string_view path, std::string_view extension);
// The name with `extension` appended when its file part has none.
std::string withDefaultExtension(std::string_view path, std::string_view extension);

// The name the save dialog proposes: for a named document its own name (".pass" for
// save-as), for an unnamed one the trimmed tab caption in the save folder.
std::string proposedSaveName(std::string_view fileName, std::string_view caption, std::string_view saveFolder,
                             bool saveAs);

// A document is empty when its text is empty or a single line break.
bool isEmptyDocument(std::string_view text);

// The tab that is active after the tab at `closed` is removed, given the active index
// before removal (indices after removal).
int activeAfterClose(int active, int closed);

// The lines an indent command shifts: the selection's first to last line, without the
// last when a multi-line selection ends at column 0.
struct LineRange {
    int first, last;
};
LineRange indentLines(int fromLine, int fromCol, int toLine, int toCol);

} // namespace tessaline::shell

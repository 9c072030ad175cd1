#include "document_rules.h"

#include <algorithm>

namespace tessaline::shell {

std::string newDocumentCaption(int counter) {
    return "New " + std::to_string(counter);
}

std::string fileNameOnly(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string folderOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string trimmed(std::string_view text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const size_t e = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(b, e - b + 1));
}

std::string paddedCaption(std::string_view caption) {
    return trimmed(caption) + "      ";
}

namespace {
// Offset of the extension's dot in the file part, npos when there is none.
size_t extensionDot(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}
} // namespace

std::string withExtension(std::string_view path, std::string_view extension) {
    const size_t dot = extensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot)) + std::string(extension);
}

std::string withDefaultExtension(std::string_view path, std::string_view extension) {
    if (extensionDot(path) != std::string_view::npos) return std::string(path);
    return std::string(path) + std::string(extension);
}

std::string proposedSaveName(std::string_view fileName, std::string_view caption, std::string_view saveFolder,
                             bool saveAs) {
    if (!fileName.empty()) return saveAs ? withExtension(fileName, kScriptExtension) : std::string(fileName);
    std::string folder(saveFolder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + withDefaultExtension(trimmed(caption), kScriptExtension);
}

bool isEmptyDocument(std::string_view text) {
    return text.empty() || text == "\n" || text == "\r\n" || text == "\r";
}

int activeAfterClose(int active, int closed) {
    if (active < closed) return active;
    if (active > closed) return active - 1;
    return closed > 0 ? closed - 1 : 0;
}

LineRange indentLines(int fromLine, int fromCol, int toLine, int toCol) {
    if (fromLine > toLine || (fromLine == toLine && fromCol > toCol)) {
        std::swap(fromLine, toLine);
        std::swap(fromCol, toCol);
    }
    int last = toLine;
    if (toLine > fromLine && toCol == 0) --last;
    return {fromLine, last};
}

} // namespace tessaline::shell

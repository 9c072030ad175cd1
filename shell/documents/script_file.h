#pragma once
// Reading and writing script files. A file is bytes: valid UTF-8 is shown as UTF-8, any
// other file as Latin-1, and each is written back in the encoding it was read in, so the
// bytes of its string literals stay the ones sent to cards. Writes go to a temporary file
// that replaces the old one only when complete.
#include <optional>

#include <QByteArray>
#include <QString>

namespace tessaline::shell {

enum class TextEncoding { Utf8, Latin1 };

struct ScriptText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

ScriptText decodeScript(const QByteArray& bytes);
// The bytes of the text in the encoding; characters Latin-1 cannot hold make the text
// UTF-8 (`encoding` is updated).
QByteArray encodeScript(const QString& text, TextEncoding& encoding);

// nullopt (with the reason in `error`) when the file cannot be read.
std::optional<ScriptText> readScriptFile(const QString& path, QString* error = nullptr);
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace tessaline::shell

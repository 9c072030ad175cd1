#include "script_file.h"

#include <QFile>
#include <QSaveFile>

#include "hostlib/console/console_text.h"

namespace tessaline::shell {

ScriptText decodeScript(const QByteArray& bytes) {
    if (hostlib::isValidUtf8({bytes.constData(), static_cast<size_t>(bytes.size())}))
        return {QString::fromUtf8(bytes), TextEncoding::Utf8};
    return {QString::fromLatin1(bytes), TextEncoding::Latin1};
}

QByteArray encodeScript(const QString& text, TextEncoding& encoding) {
    if (encoding == TextEncoding::Latin1) {
        const bool fits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
        if (fits) return text.toLatin1();
        encoding = TextEncoding::Utf8;
    }
    return text.toUtf8();
}

std::optional<ScriptText> readScriptFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    return decodeScript(bytes);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    // Unbuffered, so that a short write (disk full, file-size limit) shows here: a buffered
    // flush at commit time can lose the rest silently and still replace the old file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace tessaline::shell

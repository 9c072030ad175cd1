#pragma once
// Rich text (RTF 1) from a text document: one font table entry per font family used, a
// colour table, and bold, italic, underline and strike-out runs. Characters beyond ASCII
// are written as \uN escapes, so any text survives.
#include <QByteArray>

class QTextDocument;

namespace tessaline::shell {

QByteArray documentToRtf(const QTextDocument& document);

} // namespace tessaline::shell

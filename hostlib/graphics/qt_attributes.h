#pragma once
// The script's drawing attributes in QtGui's terms.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>
#include <optional>
#include <string_view>

#include "hostlib/graphics/graphics_objects.h"

namespace tessaline::hostlib::graphics {

QColor toQColor(TColor color);
// The pen as drawn; Qt::NoPen for a clear pen or the "no operation" mode.
QPen toQPen(const TPen& pen);
QBrush toQBrush(const TBrush& brush);
// How the pen's mode combines with what is drawn over. Black and white replace the colours
// instead (see drawnColor); pmNop draws nothing.
QPainter::CompositionMode compositionFor(TPenMode mode);
// The colour pmBlack and pmWhite draw with, whatever the pen or brush says.
std::optional<QColor> drawnColor(TPenMode mode);
// Needs the GUI application (ensureGuiApplication).
QFont toQFont(const TFont& font);
// Script text is 8-bit: valid UTF-8 is read as such, anything else as Latin-1.
QString toQString(std::string_view bytes);

} // namespace tessaline::hostlib::graphics

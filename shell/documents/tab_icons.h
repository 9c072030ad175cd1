#pragma once
// The two tab icons: a saved document and a modified one.
#include <QIcon>

namespace tessaline::shell {

QIcon savedTabIcon();
QIcon modifiedTabIcon();

} // namespace tessaline::shell

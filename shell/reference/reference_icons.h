#pragma once
// The pictures of the function reference: closed and open category, procedure, function,
// constant, type (by ReferenceIcon).
#include <QIcon>

#include "shell/core/reference_tree.h"

namespace tessaline::shell {

const QIcon& referenceIcon(ReferenceIcon which);

} // namespace tessaline::shell

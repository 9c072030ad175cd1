#pragma once
// The icons of the commands on the tool bars and in the menus.
#include <QIcon>

#include "shell/core/command_table.h"

namespace tessaline::shell {

QIcon commandIcon(CommandId id);

} // namespace tessaline::shell

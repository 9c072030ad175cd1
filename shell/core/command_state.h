#pragma once
// The enabled state of every command, computed in one place from the document, console,
// message and run state. The window gathers a WorkbenchState after each change and applies
// the result to its actions.
#include <bitset>

#include "command_table.h"

namespace tessaline::shell {

struct WorkbenchState {
    bool running = false; // a script compiles or runs
    int tabCount = 1;
    bool documentModified = false; // the current document
    bool anyModified = false;      // any document
    bool documentEmpty = true;     // empty or a single line break
    bool canUndo = false;
    bool canRedo = false;
    bool editorHasSelection = false;
    bool clipboardHasText = false;
    bool consoleFocused = false; // copy and select-all act on the console
    bool consoleEmpty = true;
    bool consoleHasSelection = false;
    bool messagesEmpty = true;
    bool messageSelected = false;
    bool recentFilesListed = false; // the recently-used list has an entry
};

using EnabledCommands = std::bitset<kCommandCount>;

EnabledCommands enabledCommands(const WorkbenchState& s);

inline bool isEnabled(const EnabledCommands& e, CommandId id) {
    return e.test(static_cast<size_t>(id));
}

} // namespace tessaline::shell

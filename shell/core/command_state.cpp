#include "command_state.h"

namespace tessaline::shell {

EnabledCommands enabledCommands(const WorkbenchState& s) {
    EnabledCommands e;
    auto set = [&e](CommandId id, bool on) { e.set(static_cast<size_t>(id), on); };
    using C = CommandId;

    // While a script runs only the stop command (and a new skeleton, which touches no
    // open document) stays available; the editor itself remains usable.
    const bool idle = !s.running;
    for (C id : {C::ANew, C::AOpen, C::ASaveAs, C::AClose, C::ACloseAll, C::APrint, C::AExit, C::ARun,
                 C::ACompile, C::AFind, C::AFindNext, C::AReplace, C::AFont, C::AHelp, C::AInfo,
                 C::AIncIndent, C::ADecIndent, C::AFormatText, C::ACopyFormatted})
        set(id, idle);
    set(C::ANewSkel, true);
    set(C::AStop, s.running);

    set(C::ASave, idle && s.documentModified);
    set(C::ASaveAll, idle && s.anyModified);
    set(C::ACloseAllOthers, idle && s.tabCount > 1);
    // Opening from the recently-used list while running would change the run's document.
    set(C::AMRUList, idle && s.recentFilesListed);

    set(C::AUndo, idle && s.canUndo);
    set(C::ARedo, idle && s.canRedo);
    const bool selection = s.consoleFocused ? s.consoleHasSelection : s.editorHasSelection;
    set(C::ACopy, idle && selection);
    set(C::ACut, idle && s.editorHasSelection && !s.consoleFocused);
    set(C::APaste, idle && s.clipboardHasText && !s.consoleFocused);
    set(C::ASelectAll, idle && (s.consoleFocused ? !s.consoleEmpty : !s.documentEmpty));

    for (C id : {C::AClearLog, C::ASaveLog, C::APrintLog})
        set(id, idle && !s.consoleEmpty);
    set(C::ACopyLog, idle && !s.consoleEmpty && s.consoleHasSelection);

    for (C id : {C::AClearSearch, C::ASaveSearch, C::APrintSearch})
        set(id, idle && !s.messagesEmpty);
    set(C::ACopySearch, idle && !s.messagesEmpty && s.messageSelected);
    return e;
}

} // namespace tessaline::shell

// The enabled state of every command from the workbench state.
#include <gtest/gtest.h>

#include <set>

#include "shell/core/command_state.h"

namespace tessaline::shell {
namespace {

using C = CommandId;

TEST(CommandTable, CaptionsHintsAndShortcuts) {
    EXPECT_EQ(commandInfo(C::ARun).caption, "&Run");
    EXPECT_EQ(commandToolTip(commandInfo(C::ARun), "F9"), "Run script (F9)");
    EXPECT_EQ(commandToolTip(commandInfo(C::AFind), "Ctrl+F"), "Find in editor (Ctrl+F)");
    EXPECT_EQ(commandToolTip(commandInfo(C::AClearLog), ""), "Clear script output");
    EXPECT_EQ(commandInfo(C::ACloseAllOthers).shortcut, "Alt+Ctrl+F4");
    // Every command appears at most once per menu and only in its own menu.
    for (MenuName m : kMenus) {
        std::set<C> seen;
        for (const LayoutSlot& s : menuLayout(m)) {
            if (s.separator) continue;
            EXPECT_TRUE(seen.insert(s.id).second);
            EXPECT_EQ(commandInfo(s.id).menu, m) << commandInfo(s.id).name;
        }
    }
}

TEST(CommandTable, ShortcutTextsUseEnglishModifierNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"F9", "F9"},
        {"Strg+F", "Ctrl+F"},
        {"Strg+Umschalt+S", "Ctrl+Shift+S"},
        {"Umsch+Strg+F4", "Shift+Ctrl+F4"},
        {"Strg+Alt+F4", "Ctrl+Alt+F4"},
        {"Ctrl+Shift+S", "Ctrl+Shift+S"},
        {"Strg++", "Ctrl++"},
        {"+", "+"},
        {"Umsch", "Umsch"}, // a key name, not a modifier
        {"", ""},
    };
    for (const auto& [platform, shown] : cases)
        EXPECT_EQ(hintShortcutText(platform), shown) << platform;
}

const C kDisabledWhileRunning[] = {
    C::ANew,          C::AOpen,           C::ASave,      C::ASaveAs,    C::ASaveAll,    C::AClose,
    C::ACloseAll,     C::ACloseAllOthers, C::APrint,     C::AExit,      C::ARun,        C::ACompile,
    C::ACopyLog,      C::ASaveLog,        C::APrintLog,  C::AClearLog,  C::ACopySearch, C::ASaveSearch,
    C::APrintSearch,  C::AClearSearch,    C::AUndo,      C::ARedo,      C::AFind,       C::AFindNext,
    C::AReplace,      C::ACopy,           C::APaste,     C::ACut,       C::ASelectAll,  C::AFont,
    C::AHelp,         C::AInfo,           C::AIncIndent, C::ADecIndent, C::AMRUList,    C::AFormatText,
    C::ACopyFormatted};

TEST(CommandState, RunningDisablesEverythingButStop) {
    // Whatever else holds (typing, a selection, clipboard text, console output), a run
    // leaves only the stop command.
    WorkbenchState s;
    s.running = true;
    s.tabCount = 3;
    s.documentModified = s.anyModified = true;
    s.documentEmpty = false;
    s.canUndo = s.canRedo = s.editorHasSelection = s.clipboardHasText = true;
    s.consoleEmpty = s.messagesEmpty = false;
    s.consoleHasSelection = s.messageSelected = s.recentFilesListed = true;
    const auto e = enabledCommands(s);
    for (C id : kDisabledWhileRunning)
        EXPECT_FALSE(isEnabled(e, id)) << commandInfo(id).name;
    EXPECT_TRUE(isEnabled(e, C::AStop));
}

TEST(CommandState, IdleStates) {
    WorkbenchState s; // one empty, unmodified tab; nothing in console or messages
    auto e = enabledCommands(s);
    for (C id : {C::AStop, C::AMRUList, C::ASave, C::ASaveAll, C::ASelectAll, C::ACloseAllOthers, C::AUndo,
                 C::ACopy, C::APaste, C::AClearLog, C::ACopyLog, C::AClearSearch, C::ACopySearch})
        EXPECT_FALSE(isEnabled(e, id)) << commandInfo(id).name;
    for (C id : {C::ANew, C::AOpen, C::ASaveAs, C::AClose, C::ARun, C::ACompile, C::AHelp, C::AInfo, C::AExit,
                 C::AFormatText, C::ACopyFormatted})
        EXPECT_TRUE(isEnabled(e, id)) << commandInfo(id).name;

    // An unmodified current tab beside a modified one.
    s.tabCount = 2;
    s.anyModified = true;
    e = enabledCommands(s);
    EXPECT_FALSE(isEnabled(e, C::ASave));
    EXPECT_TRUE(isEnabled(e, C::ASaveAll));
    EXPECT_TRUE(isEnabled(e, C::ACloseAllOthers));

    // Messages: copying needs a selected line.
    s.messagesEmpty = false;
    e = enabledCommands(s);
    EXPECT_TRUE(isEnabled(e, C::AClearSearch));
    EXPECT_FALSE(isEnabled(e, C::ACopySearch));
    s.messageSelected = true;
    EXPECT_TRUE(isEnabled(enabledCommands(s), C::ACopySearch));

    // Console: copy needs a selection; select-all follows the focused control.
    s.consoleEmpty = false;
    e = enabledCommands(s);
    EXPECT_TRUE(isEnabled(e, C::ASaveLog));
    EXPECT_FALSE(isEnabled(e, C::ACopyLog));
    s.consoleFocused = true;
    EXPECT_TRUE(isEnabled(enabledCommands(s), C::ASelectAll));
}

} // namespace
} // namespace tessaline::shell

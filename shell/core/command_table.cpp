/*
 * Holds the order of commands in the menus, tool bars and pop-ups as constant arrays, and hands
 * them out as spans that stay valid for the whole run. It also builds the texts shown for
 * shortcuts and tool tips. A caller picks a layout, walks its slots and looks up each command by
 * its id. The layouts do not consult the places flags of the command table, so setting a flag
 * there does not add a command to any of them.
 */
#include "command_table.h"

namespace tessaline::shell {

namespace {

using C = CommandId;
// Shorthand for a slot that holds a command.
constexpr LayoutSlot S(C id) {
    return {false, id};
}
// The id is only a filler here, so check `separator` before using a slot's id.
constexpr LayoutSlot kSep{true, C::ANew};

// The order of the slots is the order on screen; the line breaks in the initialiser mean nothing.
constexpr LayoutSlot kFileMenu[] = {
    S(C::ANew), S(C::ANewSkel), S(C::AOpen), S(C::ASave),  S(C::ASaveAs),   S(C::ASaveAll),
    kSep,       S(C::AMRUList), kSep,        S(C::AClose), S(C::ACloseAll), S(C::ACloseAllOthers),
    kSep,       S(C::APrint),   kSep,        S(C::AExit)};
constexpr LayoutSlot kEditMenu[] = {S(C::AUndo), S(C::ARedo),      kSep, S(C::ACopy),      S(C::APaste),
                                    S(C::ACut),  S(C::ASelectAll), kSep, S(C::AIncIndent), S(C::ADecIndent)};
constexpr LayoutSlot kSearchMenu[] = {S(C::AFind), S(C::AFindNext), S(C::AReplace)};
constexpr LayoutSlot kRunMenu[] = {S(C::ARun), S(C::AStop), S(C::ACompile)};
constexpr LayoutSlot kSettingsMenu[] = {S(C::AFont)};
constexpr LayoutSlot kHelpMenu[] = {S(C::AHelp), S(C::AInfo)};

// Compile comes before Run and Stop here, while the Run menu lists it last.
constexpr LayoutSlot kToolBar[] = {S(C::ANew),
                                   S(C::ANewSkel),
                                   S(C::AOpen),
                                   S(C::AMRUList),
                                   kSep,
                                   S(C::ASave),
                                   S(C::ASaveAs),
                                   S(C::ASaveAll),
                                   kSep,
                                   S(C::AClose),
                                   S(C::ACloseAll),
                                   S(C::ACloseAllOthers),
                                   kSep,
                                   S(C::APrint),
                                   kSep,
                                   S(C::AUndo),
                                   S(C::ARedo),
                                   kSep,
                                   S(C::ACopy),
                                   S(C::APaste),
                                   S(C::ACut),
                                   S(C::ASelectAll),
                                   kSep,
                                   S(C::AIncIndent),
                                   S(C::ADecIndent),
                                   kSep,
                                   S(C::AFind),
                                   S(C::AFindNext),
                                   S(C::AReplace),
                                   kSep,
                                   S(C::ACompile),
                                   S(C::ARun),
                                   S(C::AStop),
                                   kSep,
                                   S(C::AFont),
                                   kSep,
                                   S(C::AHelp),
                                   S(C::AInfo)};
constexpr LayoutSlot kEditorMenu[] = {
    S(C::AUndo),  kSep,        S(C::ACopy),     S(C::APaste),   S(C::ACut), S(C::ASelectAll),
    kSep,         S(C::AFind), S(C::AFindNext), S(C::AReplace), kSep,       S(C::ASave),
    S(C::APrint), kSep,        S(C::ARun),      S(C::ACompile)};
constexpr LayoutSlot kTabMenu[] = {S(C::AClose), S(C::ACloseAllOthers), kSep, S(C::ASave), S(C::ASaveAs)};
constexpr LayoutSlot kConsoleBar[] = {S(C::ACopyLog), S(C::ASaveLog), S(C::APrintLog), S(C::AClearLog)};
// The same four commands as the console bar, but with Clear first.
constexpr LayoutSlot kConsoleMenu[] = {S(C::AClearLog), S(C::ACopyLog), S(C::ASaveLog), S(C::APrintLog)};
// Printing the messages has no button here; that command has no place flag in the table either.
constexpr LayoutSlot kMessagesBar[] = {S(C::AClearSearch), S(C::ACopySearch), S(C::ASaveSearch)};

} // namespace

// The shortcut text is passed in and not taken from `c`, so that the caller can give it in
// displayed form. ASave with "Ctrl+S" yields "Save script to file (Ctrl+S)".
std::string commandToolTip(const CommandInfo& c, std::string_view shortcutText) {
    std::string tip(c.hint);
    if (!shortcutText.empty()) tip += " (" + std::string(shortcutText) + ")";
    return tip;
}

std::string hintShortcutText(std::string_view platformText) {
    // "Strg+Umsch+S" is taken apart as "Strg", "Umsch" and the rest "S", and comes out as
    // "Ctrl+Shift+S".
    std::string out;
    size_t start = 0;
    // Every part up to the last "+" that follows a name is a modifier; a "+" key itself
    // ("Ctrl++") stays as it is.
    while (true) {
        const size_t plus = platformText.find('+', start);
        // Stops when no "+" is left, when the "+" is itself the key, or when it ends the text. In
        // "Ctrl++" the second "+" sits right at `start`, so it is left for the copy after the
        // loop.
        if (plus == std::string_view::npos || plus == start || plus + 1 == platformText.size()) break;
        const std::string_view name = platformText.substr(start, plus - start);
        if (name == "Strg")
            out += "Ctrl";
        else if (name == "Umsch" || name == "Umschalt")
            out += "Shift";
        else
            out += name;
        // Only a part followed by "+" gets here, so the separator always goes back in.
        out += '+';
        start = plus + 1;
    }
    // The key is copied untranslated, and a text without modifiers, even an empty one, passes
    // through unchanged.
    out += platformText.substr(start);
    return out;
}

// The span points into a static array, so the caller may keep it and has nothing to free.
std::span<const LayoutSlot> menuLayout(MenuName menu) {
    switch (menu) {
    case MenuName::File:
        return kFileMenu;
    case MenuName::Edit:
        return kEditMenu;
    case MenuName::Search:
        return kSearchMenu;
    case MenuName::Run:
        return kRunMenu;
    case MenuName::Settings:
        return kSettingsMenu;
    case MenuName::Help:
        return kHelpMenu;
    // None is listed in place of a default label, so compilers can warn when a new menu is not
    // handled; it ends in the empty span below.
    case MenuName::None:
        break;
    }
    return {};
}

// These captions carry no "&" mnemonic, unlike those of the commands.
std::string_view menuCaption(MenuName menu) {
    switch (menu) {
    case MenuName::File:
        return "File";
    case MenuName::Edit:
        return "Edit";
    case MenuName::Search:
        return "Search";
    case MenuName::Run:
        return "Run";
    case MenuName::Settings:
        return "Settings";
    case MenuName::Help:
        return "Help";
    case MenuName::None:
        break;
    }
    return {};
}

// This and the accessors below expose the arrays read-only, which lets the arrays themselves stay
// private to this unit.
std::span<const LayoutSlot> mainToolBarLayout() {
    return kToolBar;
}
std::span<const LayoutSlot> editorMenuLayout() {
    return kEditorMenu;
}
std::span<const LayoutSlot> tabMenuLayout() {
    return kTabMenu;
}
std::span<const LayoutSlot> consoleBarLayout() {
    return kConsoleBar;
}
std::span<const LayoutSlot> consoleMenuLayout() {
    return kConsoleMenu;
}
std::span<const LayoutSlot> messagesBarLayout() {
    return kMessagesBar;
}

} // namespace tessaline::shell

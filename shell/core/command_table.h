#pragma once
// Every command of the workbench, written once: its name, menu, caption, hint, shortcut
// (portable key text) and where it is shown. The window builds its actions, menus and
// tool bars from this table; the enabled states come from command_state.h.
#include <array>
#include <span>
#include <string>
#include <cstdint>
#include <string_view>

namespace tessaline::shell {

// Where a command appears: main menu, main tool bar, console bar and menu, messages bar
// and menu, editor pop-up, tab pop-up.
enum CommandPlace : uint8_t {
    kInMenu = 1,
    kInToolBar = 2,
    kInConsoleBar = 4,
    kInMessagesBar = 8,
    kInEditorMenu = 16,
    kInTabMenu = 32,
};

enum class MenuName : uint8_t { None, File, Edit, Search, Run, Settings, Help };

// X(id, menu, caption, hint, shortcut, places)
#define TESSALINE_COMMANDS(X)                                                                                \
    X(ANew, File, "&New empty script", "New empty script", "Ctrl+N", kInMenu | kInToolBar)                   \
    X(ANewSkel, File, "&New script skeleton", "New script skeleton", "Ctrl+Alt+N", kInMenu | kInToolBar)     \
    X(AOpen, File, "&Open...", "Open script file", "Ctrl+O", kInMenu | kInToolBar)                           \
    X(ASave, File, "&Save", "Save script to file", "Ctrl+S",                                                 \
      kInMenu | kInToolBar | kInEditorMenu | kInTabMenu)                                                     \
    X(ASaveAs, File, "Save &as...", "Save script with a new name", "F12", kInMenu | kInToolBar | kInTabMenu) \
    X(ASaveAll, File, "Sa&ve all", "Save all open scripts", "Shift+Ctrl+S", kInMenu | kInToolBar)            \
    X(AMRUList, File, "&Recently used files", "Recently used files", "", kInMenu | kInToolBar)               \
    X(AClose, File, "&Close script", "Close current script", "Ctrl+F4", kInMenu | kInToolBar | kInTabMenu)   \
    X(ACloseAll, File, "Clos&e all scripts", "Close all scripts", "Shift+Ctrl+F4", kInMenu | kInToolBar)     \
    X(ACloseAllOthers, File, "Close all &but current script", "Close all scripts except the current one",    \
      "Alt+Ctrl+F4", kInMenu | kInToolBar | kInTabMenu)                                                      \
    X(APrint, File, "&Print...", "Print script", "Ctrl+P", kInMenu | kInToolBar | kInEditorMenu)             \
    X(AExit, File, "E&xit", "Exit application", "Alt+F4", kInMenu)                                           \
    X(AUndo, Edit, "&Undo", "Undo last change", "Ctrl+Z", kInMenu | kInToolBar | kInEditorMenu)              \
    X(ARedo, Edit, "&Redo", "Redo last undone change", "Ctrl+Y", kInMenu | kInToolBar)                       \
    X(ACopy, Edit, "&Copy", "Copy selected text to clipboard", "Ctrl+C",                                     \
      kInMenu | kInToolBar | kInEditorMenu)                                                                  \
    X(APaste, Edit, "&Paste", "Paste text from clipboard into selection", "Ctrl+V",                          \
      kInMenu | kInToolBar | kInEditorMenu)                                                                  \
    X(ACut, Edit, "Cu&t", "Cut selected text to clipboard", "Ctrl+X", kInMenu | kInToolBar | kInEditorMenu)  \
    X(ASelectAll, Edit, "Select &all", "Select all", "Ctrl+A", kInMenu | kInToolBar | kInEditorMenu)         \
    X(AIncIndent, Edit, "&Increase indent", "Increase indent", "Ctrl+I", kInMenu | kInToolBar)               \
    X(ADecIndent, Edit, "&Decrease indent", "Decrease indent", "Ctrl+U", kInMenu | kInToolBar)               \
    X(AFind, Search, "&Find..", "Find in editor", "Ctrl+F", kInMenu | kInToolBar | kInEditorMenu)            \
    X(AFindNext, Search, "Find &next", "Find next occurence of the search text", "F3",                       \
      kInMenu | kInToolBar | kInEditorMenu)                                                                  \
    X(AReplace, Search, "&Replace...", "Replace text", "Ctrl+R", kInMenu | kInToolBar | kInEditorMenu)       \
    X(ARun, Run, "&Run", "Run script", "F9", kInMenu | kInToolBar | kInEditorMenu)                           \
    X(AStop, Run, "&Stop", "Stop script execution", "Ctrl+F2", kInMenu | kInToolBar)                         \
    X(ACompile, Run, "S&yntax check", "Check the script's syntax", "Ctrl+F9",                                \
      kInMenu | kInToolBar | kInEditorMenu)                                                                  \
    X(AClearLog, None, "C&lear script output", "Clear script output", "", kInConsoleBar)                     \
    X(ACopyLog, None, "&Copy script output", "Copy script output to clipboard", "", kInConsoleBar)           \
    X(ASaveLog, None, "&Save script output...", "Save script output to file", "", kInConsoleBar)             \
    X(APrintLog, None, "&Print script output...", "Print script output", "", kInConsoleBar)                  \
    X(AClearSearch, None, "C&lear messages", "Clear messages", "", kInMessagesBar)                           \
    X(ACopySearch, None, "&Copy messages", "Copy messages to clipboard", "", kInMessagesBar)                 \
    X(ASaveSearch, None, "&Save messages...", "Save messages to file", "", kInMessagesBar)                   \
    X(APrintSearch, None, "&Print messages...", "Print messages", "", 0)                                     \
    X(AFont, Settings, "&Font...", "Change font", "", kInMenu | kInToolBar)                                  \
    X(AHelp, Help, "&Help", "Show help", "F1", kInMenu | kInToolBar)                                         \
    X(AInfo, Help, "&Info...", "Show info about Tessaline", "Shift+F1", kInMenu | kInToolBar)                \
    X(AFormatText, None, "", "", "Ctrl+Alt+F", 0)                                                            \
    X(ACopyFormatted, None, "", "", "Ctrl+Alt+C", 0)

enum class CommandId : uint8_t {
#define X(id, menu, caption, hint, shortcut, places) id,
    TESSALINE_COMMANDS(X)
#undef X
};

struct CommandInfo {
    CommandId id;
    std::string_view name;
    MenuName menu;
    std::string_view caption;
    std::string_view hint;
    std::string_view shortcut; // portable key text, empty for none
    uint8_t places;
};

inline constexpr std::array kCommands = {
#define X(id, menu, caption, hint, shortcut, places)                                                         \
    CommandInfo{CommandId::id, #id, MenuName::menu, caption, hint, shortcut, static_cast<uint8_t>(places)},
    TESSALINE_COMMANDS(X)
#undef X
};

inline constexpr size_t kCommandCount = kCommands.size();

constexpr const CommandInfo& commandInfo(CommandId id) {
    return kCommands[static_cast<size_t>(id)];
}

// The tool-tip text: the hint, and the shortcut text in brackets when there is one.
std::string commandToolTip(const CommandInfo& c, std::string_view shortcutText);

// The shortcut as hints and menus show it: the platform's text with German modifier names
// put in English ("Strg" -> "Ctrl", "Umsch" and "Umschalt" -> "Shift"). Only the modifier
// names before the key are touched; their order stays the platform's.
std::string hintShortcutText(std::string_view platformText);

// Menu entries and tool-bar buttons in their order; CommandId-less slots are separators.
struct LayoutSlot {
    bool separator;
    CommandId id;
};
std::span<const LayoutSlot> menuLayout(MenuName menu);
// "File", "Edit", ...; empty for None.
std::string_view menuCaption(MenuName menu);
inline constexpr MenuName kMenus[] = {MenuName::File, MenuName::Edit,     MenuName::Search,
                                      MenuName::Run,  MenuName::Settings, MenuName::Help};
std::span<const LayoutSlot> mainToolBarLayout();
std::span<const LayoutSlot> editorMenuLayout();
std::span<const LayoutSlot> tabMenuLayout();
std::span<const LayoutSlot> consoleBarLayout();
std::span<const LayoutSlot> consoleMenuLayout();
std::span<const LayoutSlot> messagesBarLayout();

} // namespace tessaline::shell

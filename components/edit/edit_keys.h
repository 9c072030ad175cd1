#pragma once
// The edit control's keys: one table from key and modifiers to what the control does. The
// control runs the command and, for the same keys, claims them ahead of the window's
// shortcuts (so Ctrl+Z in the box undoes the box, not the editor).
#include <Qt>
#include <optional>

namespace tessaline::components {

enum class EditKeyCommand {
    DeleteBackward, // Backspace
    DeleteForward,  // Delete
    CutOrDelete,    // Shift+Delete: cut a selection, else delete forward
    Left,           // with Ctrl by words, with Shift extending the selection
    Right,
    Home, // with Shift extending the selection
    End,
    Paste,       // Shift+Insert, Ctrl+V
    Copy,        // Ctrl+Insert, Ctrl+C
    Cut,         // Ctrl+X
    SelectAll,   // Ctrl+A
    Undo,        // Ctrl+Z
    Redo,        // Ctrl+Y
    Return,      // Enter, reported with the modifiers held
    ContextMenu, // the context-menu key, at the control's centre
    Swallow,     // Alt+Backspace: taken and ignored
};

// The command for a key press, if the key is one of the control's.
std::optional<EditKeyCommand> editKeyCommand(int key, Qt::KeyboardModifiers modifiers);

} // namespace tessaline::components

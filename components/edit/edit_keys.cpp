/*
 * Turns a key and its held modifiers into an edit command by scanning one constant table. Each row
 * states which modifiers must be down and which others it tolerates; any further one rules the row
 * out. The lookup keeps no state, so the same press gives the same answer on every call.
 */
#include "edit_keys.h"

#include <array>

namespace tessaline::components {

namespace {

constexpr Qt::KeyboardModifiers kNone{};
constexpr Qt::KeyboardModifiers kShift{Qt::ShiftModifier};
constexpr Qt::KeyboardModifiers kCtrl{Qt::ControlModifier};
constexpr Qt::KeyboardModifiers kAlt{Qt::AltModifier};
constexpr Qt::KeyboardModifiers kShiftCtrl = kShift | kCtrl;
// Serves both as the mask for incoming modifiers and as a row's accept-everything set, so a
// modifier dropped from it would be ignored by every row.
constexpr Qt::KeyboardModifiers kAny = kShift | kCtrl | kAlt | Qt::MetaModifier;

// A row matches when every `required` modifier is held and nothing else beyond `extra`.
struct KeyRow {
    int key;
    Qt::KeyboardModifiers required;
    Qt::KeyboardModifiers extra;
    EditKeyCommand command;
};

// No two rows accept the same press, so their order decides nothing until an overlapping row is
// added; then the higher one wins.
constexpr std::array kKeys = {
    KeyRow{Qt::Key_Backspace, kAlt, kAny, EditKeyCommand::Swallow},
    KeyRow{Qt::Key_Backspace, kNone, kShiftCtrl, EditKeyCommand::DeleteBackward},
    KeyRow{Qt::Key_Delete, kShift, kNone, EditKeyCommand::CutOrDelete},
    KeyRow{Qt::Key_Delete, kNone, kCtrl, EditKeyCommand::DeleteForward},
    KeyRow{Qt::Key_Left, kNone, kShiftCtrl, EditKeyCommand::Left},
    KeyRow{Qt::Key_Right, kNone, kShiftCtrl, EditKeyCommand::Right},
    KeyRow{Qt::Key_Home, kNone, kShiftCtrl, EditKeyCommand::Home},
    KeyRow{Qt::Key_End, kNone, kShiftCtrl, EditKeyCommand::End},
    KeyRow{Qt::Key_Insert, kShift, kNone, EditKeyCommand::Paste},
    KeyRow{Qt::Key_Insert, kCtrl, kNone, EditKeyCommand::Copy},
    KeyRow{Qt::Key_A, kCtrl, kNone, EditKeyCommand::SelectAll},
    KeyRow{Qt::Key_C, kCtrl, kNone, EditKeyCommand::Copy},
    KeyRow{Qt::Key_V, kCtrl, kNone, EditKeyCommand::Paste},
    KeyRow{Qt::Key_X, kCtrl, kNone, EditKeyCommand::Cut},
    KeyRow{Qt::Key_Z, kCtrl, kNone, EditKeyCommand::Undo},
    KeyRow{Qt::Key_Y, kCtrl, kNone, EditKeyCommand::Redo},
    KeyRow{Qt::Key_Return, kNone, kAny, EditKeyCommand::Return},
    KeyRow{Qt::Key_Enter, kNone, kAny, EditKeyCommand::Return},
    KeyRow{Qt::Key_Menu, kNone, kAny, EditKeyCommand::ContextMenu},
};

} // namespace

std::optional<EditKeyCommand> editKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag and the keyboard group say nothing about the command.
    const Qt::KeyboardModifiers held = modifiers & kAny;
    // Ctrl+Shift+Z gives nullopt: Shift is neither required nor extra in the Z row.
    // Shift+Ctrl+Delete likewise fits neither Delete row.
    for (const KeyRow& row : kKeys)
        if (row.key == key && (held & row.required) == row.required && !(held & ~(row.required | row.extra)))
            return row.command;
    return std::nullopt;
}

} // namespace tessaline::components

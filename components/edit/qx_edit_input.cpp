// The edit control's keys, mouse, focus and input method.
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "qx_edit.h"

namespace tessaline::components {

namespace {

// A key press that types: printable text without Ctrl, Alt or Meta (AltGr combinations reach
// the control without them).
bool typesText(const QKeyEvent& e) {
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // Shift is not tested above, so capitals pass. One control character refuses the whole key
    // text, as with Return, whose text is a carriage return.
    const QString t = e.text();
    return !t.isEmpty() &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() != 127; });
}

} // namespace

// Qt offers a key as ShortcutOverride before it looks for a shortcut; accepting it makes the key
// arrive as a normal press. The test must match the branches of keyPressEvent(), or a claimed key
// would be ignored there.
bool QxEdit::event(QEvent* e) {
    // The window's shortcuts (Ctrl+Z, Ctrl+C, Delete ...) must not take the control's keys.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (editKeyCommand(k->key(), k->modifiers()) || typesText(*k)) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void QxEdit::keyPressEvent(QKeyEvent* e) {
    if (const auto command = editKeyCommand(e->key(), e->modifiers())) {
        runKey(*command, e->modifiers());
        e->accept();
    } else if (typesText(*e)) {
        const QString typed = e->text();
        apply([&] { return model_.type(typed); });
        e->accept();
    } else {
        e->ignore();
    }
}

void QxEdit::runKey(EditKeyCommand command, Qt::KeyboardModifiers modifiers) {
    const bool word = modifiers & Qt::ControlModifier;
    const bool extend = modifiers & Qt::ShiftModifier;
    const int end = static_cast<int>(model_.text().size());
    switch (command) {
    case EditKeyCommand::DeleteBackward:
        return apply([&] { return model_.deleteBackward(); });
    case EditKeyCommand::DeleteForward:
        return apply([&] { return model_.deleteForward(); });
    case EditKeyCommand::CutOrDelete:
        if (model_.hasSelection()) return cut();
        return apply([&] { return model_.deleteForward(); });
    case EditKeyCommand::Left:
        return applyMove([&] { model_.moveLeft(word, extend); });
    case EditKeyCommand::Right:
        return applyMove([&] { model_.moveRight(word, extend); });
    case EditKeyCommand::Home:
        return applyMove([&] { model_.moveCaret(0, extend); });
    case EditKeyCommand::End:
        return applyMove([&] { model_.moveCaret(end, extend); });
    case EditKeyCommand::Paste:
        return paste();
    case EditKeyCommand::Copy:
        return copy();
    case EditKeyCommand::Cut:
        return cut();
    case EditKeyCommand::SelectAll:
        return selectAll();
    case EditKeyCommand::Undo:
        return undo();
    case EditKeyCommand::Redo:
        return redo();
    case EditKeyCommand::Return:
        // The mask drops other bits, such as the keypad's, so listeners can compare with plain
        // Ctrl or Shift.
        emit returnPressed(modifiers &
                           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        return;
    case EditKeyCommand::ContextMenu:
        emit contextMenuRequested(mapToGlobal(rect().center()));
        return;
    case EditKeyCommand::Swallow:
        // keyPressEvent() still accepts the key, so it does not reach the parent.
        return;
    }
}

void QxEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    // Looked up after the focus change, since focusInEvent() may scroll the view and so alter
    // which character lies under the mouse.
    const int at = view().indexAt(qRound(e->position().x()));
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    selecting_ = true;
    applyMove([&] {
        // The caret moves first, because anchorAtCaret() copies its position. With the caret at 2
        // and no anchor, a Shift press at 6 selects 2 to 6. A plain press there sets the anchor
        // with length 0, which already counts as a change: selectionChanged(7, 0).
        model_.moveCaret(at, extend);
        if (!extend) model_.anchorAtCaret();
    });
}

void QxEdit::mouseMoveEvent(QMouseEvent* e) {
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(e);
    const QRect area = textArea();
    const int x = qRound(e->position().x());
    applyMove([&] {
        // Beyond the text area the view moves one character and the caret follows its edge.
        if (x < area.left() || x >= area.left() + area.width()) {
            const bool towardsStart = x < area.left();
            // view() is called again below because this one was built with the old scroll
            // position. Each move event gives one step, so a mouse held still does not scroll on.
            model_.setScroll(view().scrollByOne(towardsStart));
            model_.moveCaret(towardsStart ? view().firstInside() : view().lastInside(), true);
        } else {
            // The anchor set by the press stays, so the selection can turn round: anchor 4 with
            // the mouse at 1 gives length -3.
            model_.moveCaret(view().indexAt(x), true);
        }
    });
}

void QxEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        emit contextMenuRequested(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    selecting_ = false;
    // After a click without a drag the anchor is still set with length 0; dropping it makes
    // selectionAnchor() report 0 again.
    if (!model_.hasSelection() && model_.anchor() != 0) applyMove([&] { model_.clearAnchor(); });
}

// The context menu is reported on the right button's release and by the menu key.
void QxEdit::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
}

void QxEdit::focusInEvent(QFocusEvent* e) {
    // Set before applyMove(), because restartBlink() does nothing while it is false.
    caretCreated_ = true;
    // A press places the caret itself; focus coming back from a pop-up or another window
    // finds the caret and selection as the user left them.
    const Qt::FocusReason r = e->reason();
    const bool keeps =
        r == Qt::MouseFocusReason || r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason;
    applyMove([&] {
        // Tab, for example, selects the whole text or puts the caret at its end. When keeps is
        // true nothing moves, yet apply() still starts the blinking and repaints.
        if (!keeps && autoSelect_)
            model_.selectAll();
        else if (!keeps)
            model_.moveCaret(static_cast<int>(model_.text().size()), false);
    });
    QWidget::focusInEvent(e);
}

void QxEdit::focusOutEvent(QFocusEvent* e) {
    caretCreated_ = false;
    caretOn_ = false;
    blink_.stop();
    // A drag cut short by losing the focus must not go on when the mouse next moves.
    selecting_ = false;
    update();
    QWidget::focusOutEvent(e);
}

void QxEdit::inputMethodEvent(QInputMethodEvent* e) {
    // Composed text arrives as a commit string and is typed like keys; the composition
    // itself is left to the input method's own window.
    const QString commit = e->commitString();
    // The whole commit makes one undo record, after the model's filter, case and length rules.
    if (!commit.isEmpty()) apply([&] { return model_.type(commit); });
    e->accept();
}

QVariant QxEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled() && !model_.readOnly();
    case Qt::ImCursorRectangle: {
        const QFontMetrics fm(look_.font);
        return QRect(caretX(), (height() - fm.height()) / 2, 1, fm.height());
    }
    case Qt::ImFont:
        return look_.font;
    case Qt::ImCursorPosition:
        return model_.caret();
    case Qt::ImAnchorPosition:
        // anchor() is 1-based and Qt expects 0-based, hence the minus 1; equal anchor and cursor
        // positions mean no selection.
        return model_.hasSelection() ? model_.anchor() - 1 : model_.caret();
    case Qt::ImSurroundingText:
        // A masked text is withheld from the input method, here and in the selection below.
        return passwordChar_.isNull() ? model_.text() : QString();
    case Qt::ImCurrentSelection:
        return passwordChar_.isNull() ? model_.selectedText() : QString();
    case Qt::ImMaximumTextLength:
        // 0 means no limit in the model, so it is not passed on as a length.
        return model_.maxLength() > 0 ? QVariant(model_.maxLength()) : QVariant();
    case Qt::ImHints:
        return passwordChar_.isNull() ? QVariant(static_cast<int>(Qt::ImhNone))
                                      : QVariant(static_cast<int>(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                                                  Qt::ImhNoPredictiveText));
    default:
        return QWidget::inputMethodQuery(query);
    }
}

} // namespace tessaline::components

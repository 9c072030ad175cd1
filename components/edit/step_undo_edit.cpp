/*
 * Keeps snapshots of text and cursor in states_, with applied_ indexing the one on show: a new
 * change cuts those after it and appends one, while undo and redo move the index and load that
 * snapshot.
 */
#include "step_undo_edit.h"

#include <QKeyEvent>

namespace tessaline::components {

StepUndoEdit::StepUndoEdit(QWidget* parent) : QLineEdit(parent) {
    states_.push_back({});
    // Every change by the user is one entry; changes made by the program start afresh.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (restoring_) return;
        states_.resize(applied_ + 1);
        states_.push_back({t, cursorPosition()});
        ++applied_;
    });
}

void StepUndoEdit::restore(const State& s) {
    // setText emits textChanged at once, and the flag keeps that from being recorded as an edit.
    // It also moves the cursor, so the position is set afterwards.
    restoring_ = true;
    setText(s.text);
    setCursorPosition(s.cursor);
    restoring_ = false;
}

void StepUndoEdit::stepUndo() {
    if (!canStepUndo() || isReadOnly()) return;
    --applied_;
    restore(states_[applied_]);
}

void StepUndoEdit::stepRedo() {
    if (!canStepRedo() || isReadOnly()) return;
    ++applied_;
    restore(states_[applied_]);
}

void StepUndoEdit::keyPressEvent(QKeyEvent* e) {
    const bool ctrlOnly = e->modifiers() == Qt::ControlModifier;
    if (ctrlOnly && e->key() == Qt::Key_Z) {
        stepUndo();
        return;
    }
    if (ctrlOnly && e->key() == Qt::Key_Y) {
        stepRedo();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace tessaline::components

#pragma once
// A single-line edit whose undo list holds one entry per edit (each typed character, each
// deletion, paste or cut), where a plain line edit undoes a whole run of typing at once.
// Ctrl+Z steps back one entry, Ctrl+Y forward; a new edit drops what could be redone.
#include <QLineEdit>
#include <vector>

namespace tessaline::components {

class StepUndoEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit StepUndoEdit(QWidget* parent = nullptr);

    bool canStepUndo() const { return applied_ > 0; }
    bool canStepRedo() const { return applied_ < states_.size() - 1; }
    void stepUndo();
    void stepRedo();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct State {
        QString text;
        int cursor = 0;
    };
    void restore(const State& s);

    std::vector<State> states_;  // states_[0] is the text before the first edit
    size_t applied_ = 0;
    bool restoring_ = false;
};

} // namespace tessaline::components

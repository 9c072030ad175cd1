#pragma once
// A single-line text edit drawn entirely by itself: wide text, a grey placeholder while
// empty, an optional magnifier at the left and a unit text at the right, colours by state
// (normal, focused, disabled), its own blinking caret, selection, clipboard exchange and an
// undo list with one entry per edit. The function search box is one.
#include <functional>

#include <QBasicTimer>
#include <QWidget>

#include "edit_keys.h"
#include "edit_layout.h"
#include "edit_look.h"
#include "edit_model.h"
#include "magnifier_glyph.h"

namespace tessaline::components {

class QxEdit : public QWidget {
    Q_OBJECT
public:
    // The magnifier's width, added to the left margin when it is shown.
    static constexpr int kGlyphWidth = MagnifierGlyph::kSize;

    explicit QxEdit(QWidget* parent = nullptr);

    // Content. Setting the text is not an edit: it fires `changed` but clears the undo list.
    QString text() const { return model_.text(); }
    void setText(const QString& text);
    QByteArray textUtf8() const { return model_.text().toUtf8(); }
    void setTextUtf8(const QByteArray& utf8) { setText(QString::fromUtf8(utf8)); }
    void clear() { setText({}); }
    const QString& unitText() const { return unitText_; }
    void setUnitText(const QString& text);
    const QString& emptyText() const { return emptyText_; }
    void setEmptyText(const QString& text);

    // Look. The text font is also the widget's font (setFont changes both).
    const EditLook& look() const { return look_; }
    void setLook(const EditLook& look);
    int leftIndent() const { return look_.leftIndent; }
    void setLeftIndent(int pixels);
    int rightIndent() const { return look_.rightIndent; }
    void setRightIndent(int pixels);
    bool showSerchImage() const { return showSerchImage_; }
    void setShowSerchImage(bool on);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    QChar passwordChar() const { return passwordChar_; }
    void setPasswordChar(QChar c); // a null character draws the text as it is
    bool hideSelection() const { return hideSelection_; }
    void setHideSelection(bool on);

    // Behaviour.
    CharCase charCase() const { return model_.charCase(); }
    void setCharCase(CharCase c) { model_.setCharCase(c); }
    int maxLength() const { return model_.maxLength(); }
    void setMaxLength(int characters) { model_.setMaxLength(characters); } // 0: no limit
    bool isReadOnly() const { return model_.readOnly(); }
    void setReadOnly(bool on);
    bool autoSelect() const { return autoSelect_; }
    void setAutoSelect(bool on) { autoSelect_ = on; }
    bool tabOnEnter() const { return tabOnEnter_; }
    void setTabOnEnter(bool on) { tabOnEnter_ = on; } // kept for the settings; nothing uses it

    // Caret and selection. The anchor is 1-based (0: none), the length signed.
    int caretPosition() const { return model_.caret(); }
    void setCaretPosition(int position);
    int selectionAnchor() const { return model_.anchor(); }
    int selectionLength() const { return model_.selectionLength(); }
    QString selectedText() const { return model_.selectedText(); }
    void setSelection(int start, int length); // 0-based start; negative length selects backwards
    void selectAll();

    // Clipboard and undo, as the keys do them.
    void copy() const;
    void cut();
    void paste();
    void undo();
    void redo();
    const EditModel& model() const { return model_; }

    // Where things are drawn: the text area, the caret's column (while the control has the
    // focus) and the first (left-aligned) or last (right-aligned) visible character.
    QRect textArea() const;
    int caretX() const;
    int xOfCharacter(int index) const; // the boundary before character `index`, as drawn now
    bool hasCaret() const { return caretCreated_; }
    int scrollPosition() const { return model_.state().scroll; }
    const MagnifierGlyph& glyph() const { return glyph_; }

    QSize sizeHint() const override { return {200, 19}; }
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void changed();
    void returnPressed(Qt::KeyboardModifiers modifiers);
    void selectionChanged(int start, int length);
    void contextMenuRequested(const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    // Runs one operation on the model, then lays out, scrolls to the caret, repaints and
    // reports what changed. `op` returns whether the text changed.
    void apply(const std::function<bool()>& op);
    // The same for an operation that moves only the caret or the selection.
    void applyMove(const std::function<void()>& move) {
        apply([&] {
            move();
            return false;
        });
    }
    void runKey(EditKeyCommand command, Qt::KeyboardModifiers modifiers);
    void relayout();
    void ensureCaretVisible();
    EditView view() const;
    int leftMargin() const { return look_.leftIndent + (showSerchImage_ ? kGlyphWidth : 0); }
    void restartBlink();
    void repaintLook();
    bool selectionShown() const;

    void paintFrame(QPainter& p, const QColor& background, const QColor& border);
    void paintUnitText(QPainter& p);
    void paintText(QPainter& p, const QRect& area);
    void paintCaret(QPainter& p);

    EditModel model_;
    EditLayout layout_;
    EditLook look_;
    MagnifierGlyph glyph_;
    QString unitText_;
    QString emptyText_;
    TextAlignment alignment_ = TextAlignment::Left;
    QChar passwordChar_;
    bool showSerchImage_ = false;
    bool hideSelection_ = true;
    bool autoSelect_ = false;
    bool tabOnEnter_ = true;
    bool caretCreated_ = false;
    bool caretOn_ = false;
    bool selecting_ = false;
    QBasicTimer blink_;
};

} // namespace tessaline::components

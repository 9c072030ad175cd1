#pragma once
// A label whose caption switches bold, italic, underline, colour, size and font inside one
// line, marks a link, breaks lines and positions text (label_runs.h); optionally wrapped
// or turned by 90 degrees. The message and question boxes show each text line in one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

namespace tessaline::components {

class FormattingLabel : public QWidget {
    Q_OBJECT
public:
    explicit FormattingLabel(QWidget* parent = nullptr);

    void setCaption(std::string caption); // UTF-8 with tags
    const std::string& caption() const { return caption_; }
    void setWordWrap(bool on);
    void setRotated(bool on);
    void setAutoSize(bool on);
    void setTransparent(bool on);
    // "&" marks the accelerator character (drawn underlined, "&&" draws "&"); when off the
    // caption is drawn without prefix processing.
    void setShowAccelChar(bool on);
    bool showAccelChar() const { return showAccelChar_; }
    // The widget that gets the focus when the accelerator is pressed (Alt and the character).
    void setFocusControl(QWidget* control) { focusControl_ = control; }
    QWidget* focusControl() const { return focusControl_; }
    // The accelerator character of the caption, 0 for none (or with ShowAccelChar off).
    char32_t accelerator() const { return accelerator_; }
    QColor linkNormalColor{0, 0, 128};
    QColor linkActiveColor{0, 0, 255};
    std::function<void()> linkCallback;

    // One placed piece of text, as painted.
    struct Piece {
        QString text;
        QFont font;
        QColor color;
        QRect rect; // in unrotated layout coordinates
        bool link = false;
        int accelIndex = -1; // the character of `text` drawn underlined as the accelerator
    };
    // Lays the caption out for a given width (word wrap only) and returns the pieces.
    std::vector<Piece> layout(int width, QSize* extent = nullptr) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void relayout();
    void updateAccelerator();

    std::string caption_;
    bool wordWrap_ = false;
    bool rotated_ = false;
    bool autoSize_ = true;
    bool transparent_ = false;
    bool hover_ = false;
    bool showAccelChar_ = true;
    QPointer<QWidget> focusControl_;
    std::string drawn_; // the caption as NextRun reads it (accelerator resolved)
    char32_t accelerator_ = 0;
    int shortcutId_ = 0;
    QRect hotRect_;
};

} // namespace tessaline::components

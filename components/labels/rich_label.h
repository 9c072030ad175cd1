#pragma once
// A label for short rich texts with clickable links (rich_words.h gives the tag language),
// laid out with word wrapping and automatic sizing.
#include <functional>
#include <vector>

#include <QFont>
#include <QWidget>

#include "rich_words.h"

namespace tessaline::components {

class RichLabel : public QWidget {
    Q_OBJECT
public:
    explicit RichLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    // Decodes UTF-8; text that does not decode gives the caption "invalid UTF8".
    void setCaptionUtf8(const QByteArray& utf8);
    const QString& caption() const { return caption_; }
    void setAutoSizeWidth(bool on);
    void setMaxWidth(int w);
    void setCompressSpaces(bool on);
    void setTabWidth(int blanks);
    // Each line's alignment inside the control: Qt::AlignLeft, AlignRight or AlignHCenter.
    void setTextAlignment(Qt::Alignment a);
    int textHeight() const { return textHeight_; }
    QSize sizeHint() const override { return laidOut_; }
    QSize minimumSizeHint() const override { return laidOut_; }

    // Called with the link number (1, 2, ...) and the link's text.
    std::function<void(int link, const QString& text)> onLinkClicked;

    struct Placed {
        RichWord word;
        QRect rect;
        QFont font;
    };
    const std::vector<Placed>& placed() const { return placed_; }
    int hoveredLink() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void relayout();
    QFont fontOf(const RichWord& w) const;
    int linkAt(QPoint p) const;

    QString caption_;
    std::vector<RichWord> words_;
    std::vector<Placed> placed_;
    bool autoSizeWidth_ = true;
    bool compressSpaces_ = false;
    int maxWidth_ = 0;
    int tabWidth_ = 8;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int textHeight_ = 0;
    QSize laidOut_{100, 13};
    int hovered_ = 0;
    int pressed_ = 0;
    bool laying_ = false;
};

} // namespace tessaline::components

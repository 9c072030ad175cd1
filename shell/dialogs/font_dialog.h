#pragma once
// The font selection dialog of the script editors: the installed fixed-pitch families of
// normal weight, each drawn in its own font, the sizes of the chosen family and a sample.
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace tessaline::shell {

// Shows the dialog modally, centred on `owner` (or on the screen without one). True, with
// the font's family and point size changed, when the user confirmed; false and the font
// unchanged otherwise.
bool SelectFont(QWidget* owner, QFont& font);

// The families of this machine that the dialog offers, in list order.
std::vector<std::string> offeredInstalledFamilies();

// A dialog frame of `size` centred on `anchor` and moved inside `area` (its top left
// corner wins when the frame is larger than the area).
QRect centredInside(QSize size, const QRect& anchor, const QRect& area);

class TFontSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TFontSelectForm(QWidget* owner);

    // Fills the lists for `font` and shows the dialog modally; true when confirmed.
    bool execute(QFont& font);

    QListWidget& fontList() const { return *fonts_; }
    QListWidget& sizeList() const { return *sizes_; }
    QLabel& sample() const { return *sample_; }
    QPushButton& okButton() const { return *ok_; }
    QPushButton& cancelButton() const { return *cancel_; }
    // The sample's font: the selected family at the selected size.
    QFont sampleFont() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillSizes();
    void updateSample();
    void placeOnOwner();

    QListWidget* fonts_;
    QListWidget* sizes_;
    QLabel* sample_;
    QPushButton* ok_;
    QPushButton* cancel_;
    int openingSize_ = 0;
};

} // namespace tessaline::shell

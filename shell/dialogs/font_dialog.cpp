/*
 * Lets the user pick a font family and size from two lists while a sample label shows the result.
 * The constructor builds the widgets and connections; execute fills the family list and selects a
 * row, which triggers fillSizes and then updateSample. sampleFont reads the two current rows and
 * serves both the sample and the final result, so the lists themselves hold the choice. On
 * showing, the dialog is placed over its owner, and again once the event loop runs.
 */
#include "font_dialog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/core/font_rules.h"

namespace tessaline::shell {

namespace {

constexpr int kFontItemHeight = 16;

QString fromStd(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Whether the font database matches `family` to a family of another name.
bool isGenericFamily(const QString& family) {
    // Without font merging the database must name the one family it really resolves to, which is
    // then compared with the name asked for.
    QFont f(family);
    f.setStyleStrategy(QFont::NoFontMerging);
    return QFontInfo(f).family().compare(family, Qt::CaseInsensitive) != 0;
}

// Collects the properties by which families are filtered. fixedPitch survives only if the family
// is also scalable and not generic; a fixed-pitch bitmap font therefore comes back with fixedPitch
// false. The generic test comes last in the condition, so it is skipped for families that already
// failed.
FontFamilyInfo describeFamily(const QString& family) {
    FontFamilyInfo info;
    info.name = family.toStdString();
    info.fixedPitch = QFontDatabase::isFixedPitch(family);
    info.scalable = QFontDatabase::isSmoothlyScalable(family);
    info.latin = QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
    // One style of normal weight is enough; a family that comes only in bold keeps regularWeight
    // as it was initialised.
    for (const QString& style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) == QFont::Normal) info.regularWeight = true;
    // A generic name ("Monospace") stands for another family and is no font of its own.
    if (info.fixedPitch && info.scalable && !isGenericFamily(family)) return info;
    info.fixedPitch = false;
    return info;
}

// A font list entry: the family's name written in that family, plain, vertically centred.
class FamilyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row height is constant whatever font the name is drawn in, so tall fonts cannot stretch
    // the list.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kFontItemHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->save();
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        const QString family = index.data(Qt::DisplayRole).toString();
        QFont f(family);
        // pointSizeF is -1 for a font whose size was set in pixels; 9 points then stand in.
        f.setPointSizeF(option.font.pointSizeF() > 0 ? option.font.pointSizeF() : 9);
        f.setBold(false);
        f.setItalic(false);
        f.setUnderline(false);
        p->setFont(f);
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, family);
        p->restore();
    }
};

QListWidget* makeList(QWidget* parent, int x, int y, int w, int h) {
    auto* list = new QListWidget(parent);
    list->setGeometry(x, y, w, h);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and reuse the size, which requires all rows of a list to be
    // equally high.
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

std::vector<std::string> offeredInstalledFamilies() {
    std::vector<FontFamilyInfo> infos;
    for (const QString& family : QFontDatabase::families())
        infos.push_back(describeFamily(family));
    return offeredFontFamilies(infos);
}

// The order of the four moves decides who wins. For a frame 120 wide in an area from 0 to 99, the
// right-edge move puts the left at -20, then the left-edge move brings it back to 0.
QRect centredInside(QSize size, const QRect& anchor, const QRect& area) {
    QRect r(QPoint(0, 0), size);
    r.moveCenter(anchor.center());
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

// Creates an empty form: titles, captions and list entries are set by execute.
TFontSelectForm::TFontSelectForm(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(280, 272);
    auto* fontLabel = new QLabel(this);
    // execute looks up this label and the size label by object name to set their text, so the
    // names must match there.
    fontLabel->setObjectName(QStringLiteral("FontLabel"));
    fontLabel->setGeometry(12, 6, 176, 16);
    fonts_ = makeList(this, 12, 24, 176, 121);
    fonts_->setObjectName(QStringLiteral("FontList"));
    fonts_->setItemDelegate(new FamilyDelegate(fonts_));
    fontLabel->setBuddy(fonts_);

    auto* sizeLabel = new QLabel(this);
    sizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    sizeLabel->setGeometry(200, 6, 68, 16);
    sizes_ = makeList(this, 200, 24, 68, 121);
    sizes_->setObjectName(QStringLiteral("SizeList"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    sizes_->setFont(fixed); // keeps the right-aligned numbers in one column
    sizeLabel->setBuddy(sizes_);

    // The sample sits in a raised bevel around a lowered one.
    auto* outer = new QFrame(this);
    outer->setGeometry(12, 156, 256, 66);
    outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* inner = new QVBoxLayout(outer);
    inner->setContentsMargins(3, 3, 3, 3);
    sample_ = new QLabel(outer);
    sample_->setObjectName(QStringLiteral("Sample"));
    sample_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setAutoFillBackground(true);
    inner->addWidget(sample_);

    ok_ = new QPushButton(this);
    ok_->setGeometry(112, 236, 75, 25);
    ok_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setGeometry(193, 236, 75, 25);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The sizes come first because the sample reads the current size row. fillSizes silences the
    // size list, so the sample is redrawn once, not twice.
    connect(fonts_, &QListWidget::currentRowChanged, this, [this] {
        fillSizes();
        updateSample();
    });
    connect(sizes_, &QListWidget::currentRowChanged, this, [this] { updateSample(); });
}

bool TFontSelectForm::execute(QFont& font) {
    setWindowTitle(QStringLiteral("Font selection"));
    findChild<QLabel*>(QStringLiteral("FontLabel"))->setText(QStringLiteral("Font:"));
    findChild<QLabel*>(QStringLiteral("SizeLabel"))->setText(QStringLiteral("Size:"));
    sample_->setText(QStringLiteral("ABCxyz123"));
    ok_->setText(QStringLiteral("OK"));
    cancel_->setText(QStringLiteral("Cancel"));

    // pointSize is -1 for a font set in pixels; QFontInfo then supplies the size in points that is
    // really used.
    openingSize_ = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    const std::vector<std::string> families = offeredInstalledFamilies();
    {
        // Keeps the row handler from running on a half-filled list. Emptying the sizes as well
        // leaves fillSizes no previous row, so it starts from openingSize_.
        const QSignalBlocker quiet(fonts_);
        fonts_->clear();
        sizes_->clear();
        for (const std::string& f : families)
            fonts_->addItem(fromStd(f));
    }
    // The font's own name, else the family the font database draws it with (a generic
    // name such as "Monospace" is not listed itself).
    int row = findFontFamily(families, font.family().toStdString());
    if (row < 0) row = selectedFontFamilyIndex(families, QFontInfo(font).family().toStdString());
    // Done after the blocker has gone, because this row change is what fills the sizes and the
    // sample.
    fonts_->setCurrentRow(row);
    if (fonts_->currentRow() < 0) updateSample(); // no family at all: the sample stays as it is
    fonts_->setFocus();
    // Confirming with nothing selected in either list counts as a cancel and leaves the caller's
    // font alone.
    if (exec() != QDialog::Accepted || fonts_->currentRow() < 0 || sizes_->currentRow() < 0) return false;
    const QFont chosen = sampleFont();
    // Copies just family and size, so other attributes of the caller's font, such as bold or
    // italic, survive.
    font.setFamily(chosen.family());
    font.setPointSize(chosen.pointSize());
    return true;
}

// Starts from the dialog's own font, so it gives a usable result with no rows selected. A selected
// family replaces that font entirely, and the size is then applied on top.
QFont TFontSelectForm::sampleFont() const {
    QFont f = font();
    if (QListWidgetItem* family = fonts_->currentItem()) f = QFont(family->text());
    if (QListWidgetItem* size = sizes_->currentItem()) f.setPointSize(size->text().trimmed().toInt());
    return f;
}

void TFontSelectForm::fillSizes() {
    // Has to be read before the list is cleared, since clearing deletes the items. A user at 12
    // points who changes the family thus gets 12 as the wanted size again.
    QListWidgetItem* previous = sizes_->currentItem();
    const int wanted = previous ? previous->text().trimmed().toInt() : openingSize_;
    std::vector<std::string> entries;
    if (QListWidgetItem* family = fonts_->currentItem()) {
        const QString name = family->text();
        std::vector<int> points;
        // Fixed sizes are gathered for bitmap families; for a scalable one `points` stays empty
        // and the flag tells fontSizeEntries so.
        if (!QFontDatabase::isSmoothlyScalable(name))
            for (int p : QFontDatabase::pointSizes(name))
                points.push_back(p);
        entries = fontSizeEntries(QFontDatabase::isSmoothlyScalable(name), points);
    }
    const QSignalBlocker quiet(sizes_);
    sizes_->clear();
    for (const std::string& e : entries) {
        auto* item = new QListWidgetItem(fromStd(e), sizes_);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Still under the blocker, so the sample does not follow by itself; the family handler calls
    // updateSample afterwards.
    sizes_->setCurrentRow(selectedFontSizeIndex(entries, wanted));
}

void TFontSelectForm::updateSample() {
    sample_->setFont(sampleFont());
}

void TFontSelectForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    placeOnOwner();
    // Once the window manager has framed the dialog its frame size is known.
    QTimer::singleShot(0, this, [this] { placeOnOwner(); });
}

void TFontSelectForm::placeOnOwner() {
    QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Before the window is framed, frameGeometry may not include the borders; expandedTo ensures
    // the size never falls below the client size.
    const QSize frame = frameGeometry().size().expandedTo(size());
    // Without an owner the screen area serves as the anchor too, which centres the dialog on the
    // screen.
    move(centredInside(frame, owner ? owner->frameGeometry() : area, area).topLeft());
}

bool SelectFont(QWidget* owner, QFont& font) {
    TFontSelectForm form(owner);
    return form.execute(font);
}

} // namespace tessaline::shell

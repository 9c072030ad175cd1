#include "recent_files_popup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaline::shell {

namespace {

QSettings settings() {
    return QSettings(QStringLiteral("Morvane"), QStringLiteral("Tessaline"));
}

QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

QPixmap closeGlyph() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(120, 120, 120), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    return pm;
}

class RecentDelegate : public QStyledItemDelegate {
public:
    RecentDelegate(const RecentFilesPopup& popup) : QStyledItemDelegate(&popup.list()), popup_(popup) {}

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        return {o.rect.width(), RecentFilesPopup::kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const QString name = index.data(Qt::DisplayRole).toString();
        const bool open = popup_.isOpenFile(name);
        const bool hover = o.state & QStyle::State_MouseOver;
        const QRect row = o.rect.adjusted(0, 0, -RecentFilesPopup::kCloseColumn, 0);
        const QRect glyph(row.right() + 1, o.rect.top(), RecentFilesPopup::kCloseColumn, o.rect.height());
        QColor back = Qt::white;
        if (open && hover)
            back = QColor(243, 215, 182);
        else if (open)
            back = QColor(254, 196, 108);
        else if (hover)
            back = QColor(232, 232, 255);
        p->save();
        p->fillRect(row, back);
        p->fillRect(glyph, hover ? QColor(232, 232, 255) : QColor(Qt::white));
        if (index.row() + 1 < index.model()->rowCount()) {
            p->setPen(QColor(192, 192, 192));
            p->drawLine(o.rect.left(), o.rect.bottom(), o.rect.right(), o.rect.bottom());
        }
        p->drawPixmap(glyph.left() + 7, glyph.top() + 7, closeGlyph());

        // Folder, bold name, extension; a long folder is shortened from its end.
        const QFileInfo info(name);
        QString folder = info.path();
        const QString base = info.completeBaseName();
        const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
        QFont plain(QStringLiteral("Tahoma"));
        plain.setPixelSize(11);
        QFont bold = plain;
        bold.setBold(true);
        const QFontMetrics pm(plain), bm(bold);
        const int room = row.width() - 6;
        QString shownFolder = folder + QLatin1Char('/');
        auto width = [&](const QString& f) {
            return pm.horizontalAdvance(f) + bm.horizontalAdvance(base) + pm.horizontalAdvance(ext);
        };
        if (width(shownFolder) > room) {
            while (!folder.isEmpty() && width(folder + QStringLiteral(".../")) > room)
                folder.chop(1);
            shownFolder = folder + QStringLiteral(".../");
        }
        int x = row.left() + 4;
        const int y = row.top() + 1 + pm.ascent();
        p->setPen(Qt::black);
        p->setFont(plain);
        p->drawText(x, y, shownFolder);
        x += pm.horizontalAdvance(shownFolder);
        p->setFont(bold);
        p->drawText(x, y, base);
        x += bm.horizontalAdvance(base);
        p->setFont(plain);
        p->drawText(x, y, ext);
        if (info.isFile()) {
            p->setPen(QColor(96, 96, 96));
            p->drawText(row.left() + 20, row.top() + 14 + pm.ascent(),
                        QStringLiteral("Last modified: ") +
                            info.lastModified().toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss")));
        } else {
            p->setPen(Qt::red);
            p->drawText(row.left() + 20, row.top() + 14 + pm.ascent(),
                        QStringLiteral("File does not exist."));
        }
        p->restore();
    }

private:
    const RecentFilesPopup& popup_;
};

} // namespace

std::optional<std::string> SettingsRecentFileStore::read(const std::string& name) {
    QSettings s = settings();
    const QString key = fromStd(name);
    if (!s.contains(key)) return std::nullopt;
    return s.value(key).toString().toStdString();
}

void SettingsRecentFileStore::write(const std::string& name, const std::string& value) {
    QSettings s = settings();
    s.setValue(fromStd(name), fromStd(value));
    s.sync();
}

void SettingsRecentFileStore::remove(const std::string& name) {
    QSettings s = settings();
    s.remove(fromStd(name));
    s.sync();
}

RecentFilesPopup::RecentFilesPopup(RecentFiles& files, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), files_(files) {
    setObjectName(QStringLiteral("MRUListForm"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setStyleSheet(QStringLiteral("#MRUListForm { background: white; border: 1px solid gray; }"));
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Recently used files"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto* closeButton = new QToolButton(this);
    closeButton->setIcon(QIcon(closeGlyph()));
    closeButton->setAutoRaise(true);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    top->addWidget(title, 1);
    top->addWidget(closeButton);
    layout->addLayout(top);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("MRUListBox"));
    list_->setFrameStyle(QFrame::Box | QFrame::Plain);
    list_->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid gray; }"));
    list_->setMouseTracking(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setItemDelegate(new RecentDelegate(*this));
    list_->viewport()->installEventFilter(this);
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    loadAll_ = new QPushButton(QStringLiteral("Load all files"), this);
    clear_ = new QPushButton(QStringLiteral("Clear list"), this);
    buttons->addWidget(loadAll_);
    buttons->addStretch(1);
    buttons->addWidget(clear_);
    layout->addLayout(buttons);
    connect(loadAll_, &QPushButton::clicked, this, [this] {
        const std::vector<std::string> names = files_.entries();
        close();
        for (const std::string& n : names)
            emit openFile(fromStd(n));
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        files_.clear();
        refresh();
    });
    refresh();
}

void RecentFilesPopup::refresh() {
    list_->clear();
    for (const std::string& n : files_.entries())
        list_->addItem(fromStd(n));
    const int rows = std::min(files_.RecentFileCount(), 19);
    list_->setFixedHeight(rows * kRowHeight + 2);
    loadAll_->setEnabled(files_.RecentFileCount() > 0);
    clear_->setEnabled(files_.RecentFileCount() > 0);
    adjustSize();
    if (files_.RecentFileCount() == 0 && isVisible()) close();
}

void RecentFilesPopup::showAt(QPoint at, const QStringList& openFiles) {
    open_ = QSet<QString>(openFiles.begin(), openFiles.end());
    refresh();
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    at.setX(std::max(desk.left(), std::min(at.x(), desk.right() + 1 - width())));
    at.setY(std::max(desk.top(), std::min(at.y(), desk.bottom() + 1 - height())));
    move(at);
    show();
}

void RecentFilesPopup::clickRow(int row, bool onCloseGlyph) {
    if (row < 0 || row >= files_.RecentFileCount()) return;
    if (onCloseGlyph) {
        files_.remove(row);
        refresh();
        return;
    }
    const QString name = fromStd(files_.entries()[static_cast<size_t>(row)]);
    if (!QFileInfo(name).isFile()) return; // a missing file cannot be opened
    close();
    emit openFile(name);
}

bool RecentFilesPopup::eventFilter(QObject* watched, QEvent* e) {
    if (watched == list_->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            pressedRow_ = m->button() == Qt::LeftButton ? list_->indexAt(m->position().toPoint()).row() : -1;
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint at = m->position().toPoint();
            const int row = list_->indexAt(at).row();
            // A click counts when pressed and released on the same row.
            if (m->button() == Qt::LeftButton && row >= 0 && row == pressedRow_)
                clickRow(row, at.x() >= list_->viewport()->width() - kCloseColumn);
            pressedRow_ = -1;
            return true;
        }
        if (e->type() == QEvent::MouseButtonDblClick) return true;
    }
    return QFrame::eventFilter(watched, e);
}

void RecentFilesPopup::hideEvent(QHideEvent* e) {
    files_.storeList(); // closing stores the list
    QFrame::hideEvent(e);
}

} // namespace tessaline::shell

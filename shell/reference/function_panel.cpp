/*
 * Shows the function reference as a tree and, while a search text is present, as a flat list of
 * matches; the two are pages of one stack. Both are filled from roots_, which is built once in the
 * constructor, and their items carry the address of their ReferenceNode. Painting and
 * double-clicks go back through that address to the node, and the node's leaf name is the key for
 * its description and the text sent by nameChosen. Typing drives search, which picks the page and
 * refills the list.
 */
#include "function_panel.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "components/edit/qx_edit.h"
#include "reference_icons.h"
#include "tree_hints.h"

namespace tessaline::shell {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kListRowHeight = 28;

// The role holds the node's address as an integer. An index without that data yields 0 and so a
// null pointer, which callers check. The addresses stay good only while roots_ and the child
// vectors are left unchanged: adding or removing a node later could move others, and both views
// would have to be refilled.
const ReferenceNode* nodeOf(const QModelIndex& index) {
    return reinterpret_cast<const ReferenceNode*>(index.data(kNodeRole).value<quintptr>());
}

QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Draws `text` from `x` with its first occurrence of `query` (ignoring case) in bold.
void drawMarked(QPainter& p, int x, int y, const QString& text, const QString& query, const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    // An empty query counts as no match; indexOf would otherwise find it at position 0.
    const int at = query.isEmpty() ? -1 : text.indexOf(query, 0, Qt::CaseInsensitive);
    const QFontMetrics plain(font), strong(bold);
    if (at < 0) {
        p.setFont(font);
        p.drawText(x, y + plain.ascent(), text);
        return;
    }
    // The pieces are cut from the original text, so its own case is kept: "CardReset" with the
    // query "res" splits into "Card", "Res" and "et".
    const QString before = text.left(at), match = text.mid(at, query.size()), after = text.mid(at + query.size());
    p.setFont(font);
    // The three pieces share the plain font's ascent, which puts them on one baseline even if the
    // bold font's ascent differs.
    p.drawText(x, y + plain.ascent(), before);
    x += plain.horizontalAdvance(before);
    p.setFont(bold);
    p.drawText(x, y + plain.ascent(), match);
    // The match is measured in bold, the font it was drawn in; the plain width could leave a gap
    // or an overlap before the rest.
    x += strong.horizontalAdvance(match);
    p.setFont(font);
    p.drawText(x, y + plain.ascent(), after);
}

// The result list's entries: icon, the entry's text and the first line of its
// description, the search text bold in both.
class ResultDelegate : public QStyledItemDelegate {
public:
    ResultDelegate(const FunctionPanel& panel, const TKeyWordList& words)
        : QStyledItemDelegate(&panel.resultList()), panel_(panel), words_(words) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kListRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ReferenceNode* node = nodeOf(index);
        // An item is briefly without its node between its creation and setData in search; such a
        // row is left unpainted.
        if (!node) return;
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, (option.state & QStyle::State_Selected) ? QColor(232, 232, 255) : QColor(Qt::white));
        referenceIcon(node->icon).paint(p, QRect(r.left() + 2, r.top() + 1, 16, 16));
        QFont font = option.font;
        p->setPen(Qt::black);
        drawMarked(*p, r.left() + 20, r.top() + 1, fromStd(node->text), panel_.query(), font);
        if (auto d = words_.Description(leafName(node->text))) {
            // With no line break find_first_of returns npos and substr takes the whole text;
            // "Resets\r\nthe card" gives "Resets".
            const std::string first = d->substr(0, d->find_first_of("\r\n"));
            QFont small = font;
            small.setPointSizeF(font.pointSizeF() * 0.9);
            p->setPen(QColor(96, 96, 96));
            drawMarked(*p, r.left() + 32, r.top() + 14, fromStd(first), panel_.query(), small);
        }
        p->restore();
    }

private:
    const FunctionPanel& panel_;
    const TKeyWordList& words_;
};

} // namespace

// Escaping has to come first, or the <br> tags added afterwards would be shown as text. A line end
// may be \n, \r\n or \n\r, and each becomes one break: "a\r\nb" turns into "a<br>b". A lone \r is
// dropped without a break. The pre style keeps runs of spaces, and an empty description gives an
// empty tip, so no hint appears.
QString descriptionTip(const std::string& description) {
    if (description.empty()) return {};
    QString html = fromStd(description).toHtmlEscaped();
    html.replace(QStringLiteral("\n\r"), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    html.remove(QLatin1Char('\r'));
    return QStringLiteral("<p style='white-space:pre'>") + html + QStringLiteral("</p>");
}

// The panel keeps a reference to words, which must therefore outlive it. Hints are stored in the
// tree items when they are built, whereas the result list's painting asks words for the
// description each time.
FunctionPanel::FunctionPanel(const TKeyWordList& words, QWidget* parent)
    : QWidget(parent), words_(words), roots_(buildReferenceTree()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    search_ = new components::QxEdit(this);
    search_->setObjectName(QStringLiteral("FunctionEdit"));
    search_->setEmptyText(QStringLiteral("Search for functions"));
    search_->setShowSerchImage(true);
    layout->addWidget(search_);

    pages_ = new QStackedWidget(this);
    tree_ = new QTreeWidget(pages_);
    tree_->setObjectName(QStringLiteral("FunctionTree"));
    tree_->setHeaderHidden(true);
    tree_->setIconSize(QSize(16, 16));
    tree_->setUniformRowHeights(true);
    tree_->setMouseTracking(true);
    new TreeHints(*tree_); // owned by the tree: hints only over an entry's icon or label
    // Long entries scroll sideways instead of being cut short.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    list_ = new QListWidget(pages_);
    list_->setObjectName(QStringLiteral("FunctionListBox"));
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The delegate's constructor reaches the list through resultList(), so list_ must already be
    // set here.
    list_->setItemDelegate(new ResultDelegate(*this, words_));
    pages_->addWidget(tree_);
    pages_->addWidget(list_);
    layout->addWidget(pages_, 1);
    buildTree();

    connect(search_, &components::QxEdit::changed, this, [this] { search(search_->text()); });
    connect(tree_, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* i) {
        if (i->childCount() > 0) i->setIcon(0, referenceIcon(ReferenceIcon::CategoryOpen));
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* i) {
        if (i->childCount() > 0) i->setIcon(0, referenceIcon(ReferenceIcon::CategoryClosed));
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
        const ReferenceNode* n = nodeOf(tree_->indexFromItem(i));
        // A category is a heading with no name to insert, so a double-click on it sends nothing.
        if (n && !n->category) emit nameChosen(fromStd(leafName(n->text)));
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        if (const ReferenceNode* n = nodeOf(list_->indexFromItem(i))) emit nameChosen(fromStd(leafName(n->text)));
    });
    // The entry under the mouse is the selected one.
    connect(list_, &QListWidget::itemEntered, this, [this](QListWidgetItem* i) { list_->setCurrentItem(i); });
}

// Judged by the visible page, not by query_, which keeps the last search after the tree has come
// back.
bool FunctionPanel::showsResults() const { return pages_->currentWidget() == list_; }

// Categories and names without a description get an empty hint, which TreeHints treats as nothing
// to show.
QString FunctionPanel::hintFor(const ReferenceNode& node) const {
    if (node.category) return {};
    auto d = words_.Description(leafName(node.text));
    return d ? descriptionTip(*d) : QString();
}

void FunctionPanel::addChildren(QTreeWidgetItem* parent, const ReferenceNode& node) {
    // The loop must take references: the address of c is stored in the item, and a copy's address
    // would dangle after its turn.
    for (const ReferenceNode& c : node.children) {
        auto* item = new QTreeWidgetItem(parent, QStringList(fromStd(c.text)));
        item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&c)));
        item->setIcon(0, referenceIcon(c.icon));
        item->setToolTip(0, hintFor(c));
        if (c.category) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        addChildren(item, c);
    }
}

void FunctionPanel::buildTree() {
    tree_->clear();
    QList<QTreeWidgetItem*> expand;
    for (const ReferenceNode& r : roots_) {
        auto* item = new QTreeWidgetItem(tree_, QStringList(fromStd(r.text)));
        item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&r)));
        item->setIcon(0, referenceIcon(ReferenceIcon::CategoryClosed));
        QFont f = item->font(0);
        f.setBold(true);
        item->setFont(0, f);
        addChildren(item, r);
    }
    // Expansion is a second pass over the finished tree, because nested entries can carry the
    // expanded flag as well as the roots.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (const ReferenceNode* n = nodeOf(tree_->indexFromItem(*it)); n && n->expanded) (*it)->setExpanded(true);
}

// A blank text only switches back to the tree and leaves the old results and query_ in place.
// Otherwise the text is used untrimmed, so " ab" searches with its leading space. The filling_
// flag turns away a call that arrives while the list is being filled.
void FunctionPanel::search(const QString& text) {
    if (filling_) return;
    if (text.trimmed().isEmpty()) {
        pages_->setCurrentWidget(tree_);
        return;
    }
    filling_ = true;
    pages_->setCurrentWidget(list_);
    // Set before the list is filled, since the delegate reads query_ to mark the match in each
    // row.
    query_ = text.toLower();
    // Painting is held back so that the list is redrawn once at the end and not for each added
    // entry.
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const ReferenceNode* n : searchReference(roots_, query_.toStdString(), words_)) {
        auto* item = new QListWidgetItem(fromStd(n->text), list_);
        item->setData(kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(n)));
        item->setToolTip(hintFor(*n));
    }
    list_->setUpdatesEnabled(true);
    filling_ = false;
}

} // namespace tessaline::shell

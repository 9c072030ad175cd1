#pragma once
// The "Functions" panel beside the editor: the search box over the reference tree, which
// a search text turns into the list of matching entries. Hints show the descriptions; a
// double-click hands the entry's name to the window for insertion.
#include <vector>

#include <QWidget>

#include "components/edit/qx_edit.h"
#include "shell/core/reference_tree.h"

class QListWidget;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaline::shell {

class FunctionPanel : public QWidget {
    Q_OBJECT
public:
    explicit FunctionPanel(const TKeyWordList& words, QWidget* parent = nullptr);

    components::QxEdit& searchBox() const { return *search_; }
    QTreeWidget& tree() const { return *tree_; }
    QListWidget& resultList() const { return *list_; }
    bool showsResults() const;
    // The search text in lower case, as the result list marks it.
    const QString& query() const { return query_; }

    // Refills the result list for a search text (what typing into the search box does).
    void search(const QString& text);

signals:
    // The user chose an entry: its name goes into the editor.
    void nameChosen(const QString& name);

private:
    void buildTree();
    void addChildren(QTreeWidgetItem* parent, const ReferenceNode& node);
    QString hintFor(const ReferenceNode& node) const;

    const TKeyWordList& words_;
    std::vector<ReferenceNode> roots_;
    components::QxEdit* search_;
    QStackedWidget* pages_;
    QTreeWidget* tree_;
    QListWidget* list_;
    QString query_;
    bool filling_ = false;
};

// The hint text of a description: line breaks kept, never read as markup.
QString descriptionTip(const std::string& description);

} // namespace tessaline::shell

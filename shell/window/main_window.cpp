#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "command_icons.h"
#include "components/labels/rich_label.h"
#include "shell/core/version_text.h"
#include "shell/documents/host_names.h"

namespace tessaline::shell {

namespace {

// All page controls draw their tabs on the same warm grey.
constexpr const char* kTabStyle = "QTabBar::tab { background: rgb(232,230,220); padding: 3px 8px; }"
                                  "QTabBar::tab:selected { background: rgb(246,245,240); }";

QTabWidget* pageControl(QWidget* parent, QTabWidget::TabPosition position) {
    auto* t = new QTabWidget(parent);
    t->setTabPosition(position);
    t->tabBar()->setStyleSheet(QString::fromLatin1(kTabStyle));
    t->setDocumentMode(false);
    return t;
}

QToolBar* smallBar(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

} // namespace

MainWindow::MainWindow(Prompts& prompts, FileDialogs* dialogs)
    : prompts_(prompts), ownDialogs_(dialogs ? nullptr : std::make_unique<QtFileDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_) {
    setWindowTitle(QStringLiteral("Tessaline ") + QString::fromStdString(versionText(TESSALINE_VERSION)));
    setMinimumSize(640, 480);
    resize(806, 625);
    buildActions();
    buildLayout();
    buildMenus();
    documents_ = std::make_unique<DocumentTabs>(*scriptTabs_, prompts_, dialogs_, catalogueHostNames());
    runner_ = std::make_unique<RunController>(*console_, *messages_);
    runner_->selectedReader = [this] { return readerPanel_->selectedReader(); };
    recentPopup_ = new RecentFilesPopup(recentFiles_, this);
    recentFiles_.load();
    recentPopup_->refresh();
    connectControllers();
    connectCommands();
    logTabs_->setCurrentIndex(0);
    documents_->NewDocument(false);
    hostlib::setApplicationIdentity(this);
    clipboardHasText_ = !QApplication::clipboard()->text().isEmpty();
    updateCommands();
}

MainWindow::~MainWindow() {
    hostlib::setApplicationIdentity(nullptr);
    // Focus and clipboard notifications arrive while the widgets are being torn down.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    if (documents_) documents_->disconnect(this);
    documents_.reset();
}

void MainWindow::buildActions() {
    for (const CommandInfo& c : kCommands) {
        auto* a =
            new QAction(QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size())), this);
        a->setObjectName(QString::fromLatin1(c.name.data(), static_cast<qsizetype>(c.name.size())));
        const QKeySequence key(
            QString::fromLatin1(c.shortcut.data(), static_cast<qsizetype>(c.shortcut.size())),
            QKeySequence::PortableText);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        const std::string tip =
            commandToolTip(c, hintShortcutText(key.toString(QKeySequence::NativeText).toStdString()));
        a->setToolTip(QString::fromStdString(tip));
        a->setStatusTip(QString::fromUtf8(c.hint.data(), static_cast<qsizetype>(c.hint.size())));
        a->setIcon(commandIcon(c.id));
        actions_[static_cast<size_t>(c.id)] = a;
        addAction(a); // shortcuts work whether or not a menu shows the action
    }
}

void MainWindow::buildMenus() {
    auto fill = [this](QWidget* target, std::span<const LayoutSlot> entries) {
        for (const LayoutSlot& s : entries) {
            if (s.separator) {
                auto* sep = new QAction(target);
                sep->setSeparator(true);
                target->addAction(sep);
            } else {
                target->addAction(action(s.id));
            }
        }
    };
    for (MenuName m : kMenus) {
        const std::string_view caption = menuCaption(m);
        QMenu* menu =
            menuBar()->addMenu(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
        fill(menu, menuLayout(m));
    }
    auto* tools = new QToolBar(QStringLiteral("Tools"), this);
    tools->setObjectName(QStringLiteral("MainToolBar"));
    tools->setIconSize(QSize(16, 16));
    tools->setMovable(false);
    fill(tools, mainToolBarLayout());
    // Tool tips (hint and shortcut) stay up for ten seconds.
    for (QAction* a : tools->actions())
        if (QWidget* button = tools->widgetForAction(a)) button->setToolTipDuration(10000);
    pageArea_->layout()->setMenuBar(tools);

    auto* editorMenu = new QMenu(this);
    fill(editorMenu, editorMenuLayout());
    auto* tabMenu = new QMenu(this);
    fill(tabMenu, tabMenuLayout());
    scriptTabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scriptTabs_->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, tabMenu](const QPoint& p) {
                const int index = scriptTabs_->tabBar()->tabAt(p);
                if (index >= 0) scriptTabs_->setCurrentIndex(index);
                tabMenu->popup(scriptTabs_->tabBar()->mapToGlobal(p));
            });
    connect(scriptTabs_, &QTabWidget::currentChanged, this, [this, editorMenu] {
        if (ScriptPage* p = documents_ ? documents_->current() : nullptr) {
            p->editor()->setContextMenuPolicy(Qt::CustomContextMenu);
            p->editor()->disconnect(this);
            connect(p->editor(), &QWidget::customContextMenuRequested, this,
                    [p, editorMenu](const QPoint& at) { editorMenu->popup(p->editor()->mapToGlobal(at)); });
        }
    });
    auto* consoleMenu = new QMenu(this);
    fill(consoleMenu, consoleMenuLayout());
    console_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(console_, &QWidget::customContextMenuRequested, this,
            [this, consoleMenu](const QPoint& p) { consoleMenu->popup(console_->mapToGlobal(p)); });
    auto* messagesMenu = new QMenu(this);
    fill(messagesMenu, messagesBarLayout());
    messages_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(messages_, &QWidget::customContextMenuRequested, this,
            [this, messagesMenu](const QPoint& p) { messagesMenu->popup(messages_->mapToGlobal(p)); });
}

QWidget* MainWindow::buildLogPanel() {
    logArea_ = new QWidget;
    logArea_->setMinimumHeight(50);
    auto* layout = new QVBoxLayout(logArea_);
    layout->setContentsMargins(0, 0, 0, 0);
    logTabs_ = pageControl(logArea_, QTabWidget::South);
    layout->addWidget(logTabs_);

    auto* messagesPage = new QWidget;
    auto* ml = new QVBoxLayout(messagesPage);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(0);
    QToolBar* mbar = smallBar(messagesPage);
    for (const LayoutSlot& s : messagesBarLayout())
        mbar->addAction(action(s.id));
    messages_ = new MessagesView(messagesPage);
    ml->addWidget(mbar);
    ml->addWidget(messages_);
    logTabs_->addTab(messagesPage, QStringLiteral("Messages"));

    auto* outputPage = new QWidget;
    auto* ol = new QVBoxLayout(outputPage);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->setSpacing(0);
    QToolBar* cbar = smallBar(outputPage);
    for (const LayoutSlot& s : consoleBarLayout())
        cbar->addAction(action(s.id));
    console_ = new ConsoleView(outputPage);
    ol->addWidget(cbar);
    ol->addWidget(console_);
    logTabs_->addTab(outputPage, QStringLiteral("Script output"));
    return logArea_;
}

void MainWindow::buildLayout() {
    mainSplitter_ = new QSplitter(Qt::Vertical, this);
    mainSplitter_->setObjectName(QStringLiteral("MainSplitter"));
    mainSplitter_->setHandleWidth(8);
    mainSplitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background: silver; }"));
    mainSplitter_->setChildrenCollapsible(false);

    readerArea_ = new QWidget;
    readerArea_->setMinimumHeight(64);
    auto* rl = new QVBoxLayout(readerArea_);
    rl->setContentsMargins(0, 0, 0, 0);
    readerTabs_ = pageControl(readerArea_, QTabWidget::North);
    readerPanel_ = new ReaderPanel;
    readerTabs_->addTab(readerPanel_, QStringLiteral("Smart Card Readers"));
    rl->addWidget(readerTabs_);

    pageArea_ = new QWidget;
    pageArea_->setMinimumHeight(140);
    auto* pl = new QVBoxLayout(pageArea_);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    treeSplitter_ = new QSplitter(Qt::Horizontal, pageArea_);
    treeSplitter_->setHandleWidth(8);
    treeSplitter_->setChildrenCollapsible(false);
    scriptTabs_ = pageControl(treeSplitter_, QTabWidget::North);
    scriptTabs_->setMinimumWidth(200);
    scriptTabs_->setTabsClosable(true);
    scriptTabs_->setMovable(true);
    scriptTabs_->tabBar()->setMouseTracking(true);
    treeTabs_ = pageControl(treeSplitter_, QTabWidget::North);
    treeTabs_->setMinimumWidth(50);
    functionPanel_ = new FunctionPanel(keywordList());
    treeTabs_->addTab(functionPanel_, QStringLiteral("Functions"));
    treeSplitter_->addWidget(scriptTabs_);
    treeSplitter_->addWidget(treeTabs_);
    treeSplitter_->setStretchFactor(0, 1);
    treeSplitter_->setStretchFactor(1, 0);
    treeSplitter_->setSizes({600, 185});
    pl->addWidget(treeSplitter_, 1);

    auto* statusLine = new QWidget(pageArea_);
    statusLine->setFixedHeight(22);
    auto* sl = new QHBoxLayout(statusLine);
    sl->setContentsMargins(2, 2, 2, 2);
    sl->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(statusLine);
        panel->setTextFormat(Qt::PlainText); // file names are shown as they are, never as markup
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedHeight(18);
        if (i < 3) panel->setFixedWidth(100);
        sl->addWidget(panel, i == 3 ? 1 : 0);
        statusPanels_[i] = panel;
    }
    statusPanels_[0]->setObjectName(QStringLiteral("CurPosPanel"));
    statusPanels_[1]->setObjectName(QStringLiteral("InsertPanel"));
    statusPanels_[2]->setObjectName(QStringLiteral("ModifiedPanel"));
    statusPanels_[3]->setObjectName(QStringLiteral("FileNamePanel"));
    statusPanels_[0]->setText(QStringLiteral("1:1"));
    pl->addWidget(statusLine);

    mainSplitter_->addWidget(readerArea_);
    mainSplitter_->addWidget(pageArea_);
    mainSplitter_->addWidget(buildLogPanel());
    mainSplitter_->setStretchFactor(0, 0);
    mainSplitter_->setStretchFactor(1, 1);
    mainSplitter_->setStretchFactor(2, 0);
    mainSplitter_->setSizes({100, 347, 162});
    setCentralWidget(mainSplitter_);

    // The maker's notice at the left of the status bar; its link opens a fixed address.
    statusBar()->clearMessage();
    linkLabel_ = new components::RichLabel(statusBar());
    linkLabel_->setObjectName(QStringLiteral("LinkLabel"));
    linkLabel_->setCaption(QStringLiteral("Tessaline &copy; Morvane &ndash; <a>morvane.example</a>"));
    linkLabel_->onLinkClicked = [](int, const QString&) {
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerUrl)));
    };
    statusBar()->addWidget(linkLabel_);
}

} // namespace tessaline::shell

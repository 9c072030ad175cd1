#include "info_window.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include "components/labels/rich_label.h"
#include "main_window.h"
#include "shell/core/version_text.h"

namespace tessaline::shell {

InfoWindow::InfoWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Info"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    auto add = [&](const QString& caption) {
        auto* l = new components::RichLabel(this);
        l->setCaption(caption);
        layout->addWidget(l);
        return l;
    };
    add(QStringLiteral("<fs:14><b>Tessaline</b></fs> ") +
        QString::fromStdString(versionText(TESSALINE_VERSION)));
    add(QStringLiteral("The smart-card scripting workbench.<br>Made by Edvin Tolland, &copy; Morvane."));
    const QString settings = QSettings(QStringLiteral("Morvane"), QStringLiteral("Tessaline")).fileName();
    // The settings path is shown as text: entities and tags in it are not read.
    components::RichLabel* site = add(QStringLiteral("Web site: <a>morvane.example</a>"));
    site->onLinkClicked = [](int, const QString&) {
        QDesktopServices::openUrl(QUrl(QString::fromLatin1(MainWindow::kMakerUrl)));
    };
    QString escaped = settings;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    add(QStringLiteral("Settings: ") + escaped);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace tessaline::shell

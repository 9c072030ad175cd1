#include "settings_store.h"

#include <QSettings>

namespace tessaline::shell {

int ReadSettingInt(const QString& name, int defaultValue) {
    QSettings s(QStringLiteral("Morvane"), QStringLiteral("Tessaline"));
    bool ok = false;
    const int v = s.value(name).toInt(&ok);
    return s.contains(name) && ok ? v : defaultValue;
}

void WriteSettingInt(const QString& name, int value) {
    QSettings s(QStringLiteral("Morvane"), QStringLiteral("Tessaline"));
    s.setValue(name, value);
    s.sync();
}

QString ReadSettingString(const QString& name, const QString& defaultValue) {
    QSettings s(QStringLiteral("Morvane"), QStringLiteral("Tessaline"));
    return s.contains(name) ? s.value(name).toString() : defaultValue;
}

void WriteSettingString(const QString& name, const QString& value) {
    QSettings s(QStringLiteral("Morvane"), QStringLiteral("Tessaline"));
    s.setValue(name, value);
    s.sync();
}

} // namespace tessaline::shell

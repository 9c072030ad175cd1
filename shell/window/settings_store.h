#pragma once
// The settings store: named values in the per-user settings of "Morvane"/"Tessaline".
// Every operation opens and closes the store; errors are swallowed (a failed read gives
// the default, a failed write does nothing).
#include <QString>

namespace tessaline::shell {

int ReadSettingInt(const QString& name, int defaultValue);
void WriteSettingInt(const QString& name, int value);
QString ReadSettingString(const QString& name, const QString& defaultValue);
void WriteSettingString(const QString& name, const QString& value);

} // namespace tessaline::shell

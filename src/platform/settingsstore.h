#pragma once
#include <QString>
#include <QVariant>

namespace Platform {

// The program's settings file, "settings.conf" (INI) in the application
// folder, read and written one key ("Group/Key") at a time. SettingsForm's
// loadValue and saveValue are the same calls under the program's own names.
QString settingsFilePath();
QVariant loadSetting(const QString &group, const QString &key);   // null when absent
void saveSetting(const QString &group, const QString &key, const QVariant &value);

} // namespace Platform

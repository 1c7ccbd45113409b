#include "settingsstore.h"

#include "appdir.h"

#include <QSettings>

namespace Platform {

QString settingsFilePath()
{
    return applicationDir() + QStringLiteral("/settings.conf");
}

QVariant loadSetting(const QString &group, const QString &key)
{
    QSettings file(settingsFilePath(), QSettings::IniFormat);
    return file.value(group + QLatin1Char('/') + key);
}

void saveSetting(const QString &group, const QString &key, const QVariant &value)
{
    QSettings file(settingsFilePath(), QSettings::IniFormat);
    file.setValue(group + QLatin1Char('/') + key, value);
    file.sync();
}

} // namespace Platform

#include "settingsform.h"

#include "platform/appdir.h"

#include <QSettings>

SettingsForm::SettingsForm(QWidget *parent) : QWidget(parent) {}

QString SettingsForm::settingsFilePath()
{
    return Platform::applicationDir() + QStringLiteral("/settings.conf");
}

QVariant SettingsForm::loadValue(const QString &group, const QString &key)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(group + QLatin1Char('/') + key);
}

void SettingsForm::saveValue(const QString &group, const QString &key, const QVariant &value)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(group + QLatin1Char('/') + key, value);
    settings.sync();
}

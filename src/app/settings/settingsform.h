#pragma once
#include <QString>
#include <QVariant>
#include <QWidget>

// The configurator's own settings ("settings.conf" beside the executable, INI),
// read and written one key at a time by every part of the program.
class SettingsForm : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsForm(QWidget *parent = nullptr);

    static QVariant loadValue(const QString &group, const QString &key);
    static void saveValue(const QString &group, const QString &key, const QVariant &value);
    static QString settingsFilePath();
};

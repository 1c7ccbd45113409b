#pragma once
// The settings every window test starts from: the tracker's default password
// of the simulated trackers, and the automatic update check kept on the
// loopback (a closed local port refuses at once, nothing leaves the machine).
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"

#include <QDir>
#include <QSettings>
#include <QString>

inline void writeWindowTestSettings(const QString &appDir)
{
    QSettings settings(QDir(appDir).filePath(QStringLiteral("settings.conf")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Device/DefaultPassword"), QStringLiteral("1234"));
    settings.setValue(QStringLiteral("UpdateServer/IP"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("UpdateServer/Port"), 1);
    settings.sync();
}

// Puts back every seam a window test may have set, so the next test meets
// the program's own timers, ports, boxes, file dialogs and folder.
inline void resetWindowTestSeams()
{
    Platform::setTimerScale(1.0);
    Platform::clearSerialPortOverride();
    Platform::setMessageBoxHandler({});
    Platform::setFileDialogHandler({});
    Platform::setApplicationDirOverride(QString());
}

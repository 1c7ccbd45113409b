#pragma once
// The settings every window test starts from: the tracker's default password
// of the simulated trackers, and the automatic update check kept on the
// loopback (a closed local port refuses at once, nothing leaves the machine).
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// A window test that answers for the person: the catalogue `catalogue` and
// the settings above in `dir` as the program's folder, every question
// answered Yes and every notice Ok (their texts gathered in `boxes`), every
// file dialog answered with what `dialogAnswer` holds then, no serial port,
// and the program's timers five times as fast. False when the catalogue
// could not be copied.
inline bool answerForThePerson(const QTemporaryDir &dir, const QString &catalogue, QStringList *boxes,
                               const QString *dialogAnswer)
{
    if (!QFile::copy(catalogue, dir.filePath(QStringLiteral("devices.db"))))
        return false;
    Platform::setApplicationDirOverride(dir.path());
    writeWindowTestSettings(dir.path());
    boxes->clear();
    Platform::setMessageBoxHandler([boxes](QMessageBox &box) {
        boxes->append(box.text());
        return int(box.standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
    });
    Platform::setFileDialogHandler([dialogAnswer](const Platform::FileDialogRequest &) { return *dialogAnswer; });
    Platform::setSerialPortOverride({});
    Platform::setTimerScale(0.2);
    return true;
}

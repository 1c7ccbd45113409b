// Window actions whose own code is not part of this build yet: update checks
// and firmware upload. Each action the user can trigger says so. (File system
// and remote requests that the link cannot take yet say so where they are
// wired: mainwindow_files.cpp, mainwindow_remote.cpp.)
#include "mainwindow.h"

#include "platform/desktop.h"

#include <QDebug>

void MainWindow::notAvailableYet(const QString &what)
{
    qDebug().noquote() << "Not available yet:" << what;
    Platform::information(this, tr("Конфигуратор"), tr("Эта функция пока недоступна."));
}

// Reactions to the tracker and the catalogue that need the missing parts.
void MainWindow::startUpdater()
{
    qDebug() << "Update check skipped: the update client is not built yet";
}

// Plain selections with nothing to show yet.
void MainWindow::checkUpdates()
{
    notAvailableYet(QStringLiteral("checkUpdates"));
}

void MainWindow::startUpdateFirmware()
{
    notAvailableYet(QStringLiteral("startUpdateFirmware"));
}

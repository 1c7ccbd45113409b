// Requests the device link cannot take yet (its file system and the server
// connection) say so where they are wired: mainwindow_files.cpp,
// mainwindow_remote.cpp, mainwindow_updates.cpp.
#include "mainwindow.h"

#include "app/applog.h"
#include "platform/desktop.h"

#include <QDebug>

void MainWindow::notAvailableYet(const QString &what)
{
    qCDebug(lcApp).noquote() << "Not available yet:" << what;
    Platform::information(this, tr("Конфигуратор"), tr("Эта функция пока недоступна."));
}

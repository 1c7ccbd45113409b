// Window actions whose own code is not part of this build yet: the status
// calculator, the CAN-LOG flags viewer and the debug dialog. Each action the
// user can trigger says so. (File system and remote requests that the link
// cannot take yet say so where they are wired: mainwindow_files.cpp,
// mainwindow_remote.cpp.)
#include "mainwindow.h"

#include "platform/desktop.h"

#include <QDebug>

void MainWindow::notAvailableYet(const QString &what)
{
    qDebug().noquote() << "Not available yet:" << what;
    Platform::information(this, tr("Конфигуратор"), tr("Эта функция пока недоступна."));
}

void MainWindow::runStatusCalc()
{
    notAvailableYet(QStringLiteral("runStatusCalc"));
}

void MainWindow::runStatusCalc(QString)
{
    notAvailableYet(QStringLiteral("runStatusCalc"));
}

void MainWindow::on_showSecurityStateFlags_clicked()
{
    notAvailableYet(QStringLiteral("on_showSecurityStateFlags_clicked"));
}

void MainWindow::on_debugModeButton_clicked()
{
    notAvailableYet(QStringLiteral("on_debugModeButton_clicked"));
}

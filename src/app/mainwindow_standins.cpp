// Window actions whose own code is not part of this build yet: the tracker
// file manager, update checks and firmware upload, the remote connection and
// the tank calibration. Each action the user can trigger says so.
#include "mainwindow.h"

#include "platform/desktop.h"

#include <QDebug>

void MainWindow::notAvailableYet(const QString &what)
{
    qDebug().noquote() << "Not available yet:" << what;
    Platform::information(this, tr("Конфигуратор"), tr("Эта функция пока недоступна."));
}

// Reactions to the tracker and the catalogue that need the missing parts.
void MainWindow::viewFile()
{
    qDebug() << "A file was read from the tracker; the file viewer is not built yet";
}

void MainWindow::setRootDirectories(QList<QStringList> entries)
{
    qDebug() << "Tracker root folders received:" << entries.size();
}

void MainWindow::fsLoginCancelled()
{
}

void MainWindow::startUpdater()
{
    qDebug() << "Update check skipped: the update client is not built yet";
}

// Plain selections with nothing to show yet.
void MainWindow::setPcFilePath(QModelIndex)
{
}

void MainWindow::selectFile(QModelIndex)
{
}

void MainWindow::editCalibrationStepsTank1()
{
}

void MainWindow::editCalibrationStepsTank2()
{
}

void MainWindow::viewFileInFolder(QModelIndex)
{
    notAvailableYet(QStringLiteral("viewFileInFolder"));
}

void MainWindow::viewFolders(QModelIndex)
{
    notAvailableYet(QStringLiteral("viewFolders"));
}

void MainWindow::showFsContextMenu(const QPoint &)
{
    notAvailableYet(QStringLiteral("showFsContextMenu"));
}

void MainWindow::slotDelFile()
{
    notAvailableYet(QStringLiteral("slotDelFile"));
}

void MainWindow::slotRenameFile()
{
    notAvailableYet(QStringLiteral("slotRenameFile"));
}

void MainWindow::slotMakeDir()
{
    notAvailableYet(QStringLiteral("slotMakeDir"));
}

void MainWindow::refreshFs()
{
    notAvailableYet(QStringLiteral("refreshFs"));
}

void MainWindow::slotMakeFile()
{
    notAvailableYet(QStringLiteral("slotMakeFile"));
}

void MainWindow::slotCutFile()
{
    notAvailableYet(QStringLiteral("slotCutFile"));
}

void MainWindow::slotPasteFile()
{
    notAvailableYet(QStringLiteral("slotPasteFile"));
}

void MainWindow::slotViewFile()
{
    notAvailableYet(QStringLiteral("slotViewFile"));
}

void MainWindow::on_sendFileToDevice_clicked()
{
    notAvailableYet(QStringLiteral("on_sendFileToDevice_clicked"));
}

void MainWindow::on_reciveFileFromDevice_clicked()
{
    notAvailableYet(QStringLiteral("on_reciveFileFromDevice_clicked"));
}

void MainWindow::on_abortFSOperate_clicked()
{
    notAvailableYet(QStringLiteral("on_abortFSOperate_clicked"));
}

void MainWindow::checkUpdates()
{
    notAvailableYet(QStringLiteral("checkUpdates"));
}

void MainWindow::startUpdateFirmware()
{
    notAvailableYet(QStringLiteral("startUpdateFirmware"));
}

void MainWindow::startRemoteConfig()
{
    notAvailableYet(QStringLiteral("startRemoteConfig"));
}

void MainWindow::on_gotoTankCalibrationPage_clicked()
{
    notAvailableYet(QStringLiteral("on_gotoTankCalibrationPage_clicked"));
}

void MainWindow::on_backToGeneralInfoPage_clicked()
{
    notAvailableYet(QStringLiteral("on_backToGeneralInfoPage_clicked"));
}

void MainWindow::on_goToTankCalibrationPage_clicked()
{
    notAvailableYet(QStringLiteral("on_goToTankCalibrationPage_clicked"));
}

void MainWindow::on_endSpill_clicked()
{
    notAvailableYet(QStringLiteral("on_endSpill_clicked"));
}

void MainWindow::on_goToReportPage_clicked()
{
    notAvailableYet(QStringLiteral("on_goToReportPage_clicked"));
}

void MainWindow::on_exportPdfButton_clicked()
{
    notAvailableYet(QStringLiteral("on_exportPdfButton_clicked"));
}

void MainWindow::on_exportCsvButton_clicked()
{
    notAvailableYet(QStringLiteral("on_exportCsvButton_clicked"));
}

void MainWindow::on_abortCalibrationButton_clicked()
{
    notAvailableYet(QStringLiteral("on_abortCalibrationButton_clicked"));
}

void MainWindow::on_endCalibrationButton_clicked()
{
    notAvailableYet(QStringLiteral("on_endCalibrationButton_clicked"));
}

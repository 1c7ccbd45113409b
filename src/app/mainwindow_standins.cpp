// Window actions whose own code is not part of this build yet. Each action
// the user can trigger says so; reactions to the tracker keep what they carry.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/form/mainform.h"
#include "app/settings/settingsform.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

void MainWindow::notAvailableYet(const QString &what)
{
    qDebug().noquote() << "Not available yet:" << what;
    Platform::information(this, tr("Конфигуратор"), tr("Эта функция пока недоступна."));
}

void MainWindow::changeStatusTimerState(bool enabled)
{
    if (enabled && !statusPollTimer->isActive())
        statusPollTimer->start(900);
    else if (!enabled && statusPollTimer->isActive())
        statusPollTimer->stop();
}

void MainWindow::getStatusInfo()
{
    const int page = ui->stackedWidget->currentIndex();
    if (page == MainForm::TerminalPage || page == MainForm::FsPage)
        return;
    statusPollTimer->stop();
    if (settingsForm->statusSurvey && globalState == 2)
        statusPollTimer->start(900);
}

void MainWindow::rebootComplite()
{
    rebootTimer->stop();
    ui->refreshButton->setEnabled(true);
}

void MainWindow::setOutputState(QString outState)
{
    if (outState == QLatin1String("1"))
        ui->outputCheckBox->setChecked(true);
    else if (outState == QLatin1String("0"))
        ui->outputCheckBox->setChecked(false);
}

void MainWindow::printToTerminal(QString html)
{
    ui->terminalEdit->append(html);
}

void MainWindow::setGlobalState(int state)
{
    globalState = uchar(state);
    // What the link relies on: it writes only while linkReady is set.
    if (state == STATE_CONNECTED || state == STATE_READY)
        deviceInterface->linkReady = true;
    if (state == STATE_DISCONNECTED || state == STATE_WRITE_FILE_DONE)
        deviceInterface->fwUpdateMode = false;
    // The write asked for when closing ends with the tracker's reboot.
    if (state == STATE_RELOAD && quitAfterWrite)
        QCoreApplication::quit();
}

void MainWindow::updateFuel(QList<FUEL_PARAMS> sensors)
{
    Q_UNUSED(sensors)
    dutLabelsClear();
}

void MainWindow::updateOneWire(ONEWIRE_STATUS status)
{
    Q_UNUSED(status)
}

void MainWindow::updateAccValues(ACC_VALUES values)
{
    Q_UNUSED(values)
}

void MainWindow::updateCanLOgData(CANLOG_DATA data)
{
    Q_UNUSED(data)
}

void MainWindow::updateRfid(QList<RFID_PARAMS> readers)
{
    Q_UNUSED(readers)
}

void MainWindow::statusUpdate(DEVICE_STATUS *status)
{
    Q_UNUSED(status)
}

void MainWindow::readXmlBuffer(QBuffer *buffer)
{
    Q_UNUSED(buffer)
    qDebug() << "Configuration read: the form is not filled by this build";
}

void MainWindow::waitEndReadStatus()
{
}

void MainWindow::statusTimerTimeout()
{
}

void MainWindow::changeConfig(int group)
{
    Q_UNUSED(group)
}

void MainWindow::getCalibrationValues()
{
}

void MainWindow::editCalibrationStepsTank1()
{
}

void MainWindow::editCalibrationStepsTank2()
{
}

void MainWindow::updateImei(QString imei)
{
    Q_UNUSED(imei)
}

void MainWindow::updateInternalTemp(QString temp)
{
    Q_UNUSED(temp)
}

void MainWindow::updateOdometr(QString value)
{
    Q_UNUSED(value)
}

void MainWindow::viewAnalogInput(QString inputs)
{
    Q_UNUSED(inputs)
}

void MainWindow::setCurrentFwVer(QString fwVersion, QString option, QString devId, QString modelName)
{
    Q_UNUSED(option)
    currentFwVersion = fwVersion;
    this->devId = devId;
    devModelName = modelName;
}

void MainWindow::showDeviceList(QStringList devices)
{
    qDebug() << "Several trackers found:" << devices;
}

void MainWindow::setRootDirectories(QList<QStringList> entries)
{
    Q_UNUSED(entries)
}

void MainWindow::passUiChanged(QString text)
{
    Q_UNUSED(text)
}

void MainWindow::authenticationRequest()
{
    qDebug() << "The tracker refused the password";
}

void MainWindow::fsAuthorizationRequest()
{
    qDebug() << "The tracker file system asks for its code";
}

void MainWindow::setCurrentTelNumber(QModelIndex index)
{
    Q_UNUSED(index)
}

void MainWindow::setCurrentEventTelNumber(QModelIndex index)
{
    Q_UNUSED(index)
}

void MainWindow::setCurrentWhiteTelNumber(QModelIndex index)
{
    Q_UNUSED(index)
}

void MainWindow::setCurrentDialTelNumber(QModelIndex index)
{
    Q_UNUSED(index)
}

void MainWindow::setPcFilePath(QModelIndex index)
{
    Q_UNUSED(index)
}

void MainWindow::selectFile(QModelIndex index)
{
    Q_UNUSED(index)
}

void MainWindow::fsLoginCancelled()
{
}

void MainWindow::fwSetUpdated()
{
}

void MainWindow::swSetUpdated()
{
}

void MainWindow::fwDownloaded()
{
}

void MainWindow::swDownloaded()
{
}

void MainWindow::swUpdated(QString version, qint64 size, QString fileName)
{
    Q_UNUSED(version)
    Q_UNUSED(size)
    Q_UNUSED(fileName)
}

void MainWindow::updaterFinished(int result)
{
    Q_UNUSED(result)
}

void MainWindow::outputStateChanged()
{
    notAvailableYet(QStringLiteral("outputStateChanged"));
}

void MainWindow::usePin0()
{
    notAvailableYet(QStringLiteral("usePin0"));
}

void MainWindow::usePin1()
{
    notAvailableYet(QStringLiteral("usePin1"));
}

void MainWindow::useRemoteConfig()
{
    notAvailableYet(QStringLiteral("useRemoteConfig"));
}

void MainWindow::setGprsData0(int index)
{
    Q_UNUSED(index)
    notAvailableYet(QStringLiteral("setGprsData0"));
}

void MainWindow::setGprsData1(int index)
{
    Q_UNUSED(index)
    notAvailableYet(QStringLiteral("setGprsData1"));
}

void MainWindow::setGpsServer0(int index)
{
    Q_UNUSED(index)
    notAvailableYet(QStringLiteral("setGpsServer0"));
}

void MainWindow::setGpsServer1(int index)
{
    Q_UNUSED(index)
    notAvailableYet(QStringLiteral("setGpsServer1"));
}

void MainWindow::setGpsServer2(int index)
{
    Q_UNUSED(index)
    notAvailableYet(QStringLiteral("setGpsServer2"));
}

void MainWindow::viewFileInFolder(QModelIndex index)
{
    Q_UNUSED(index)
    notAvailableYet(QStringLiteral("viewFileInFolder"));
}

void MainWindow::viewFolders(QModelIndex index)
{
    Q_UNUSED(index)
    notAvailableYet(QStringLiteral("viewFolders"));
}

void MainWindow::showFsContextMenu(const QPoint &pos)
{
    Q_UNUSED(pos)
    notAvailableYet(QStringLiteral("showFsContextMenu"));
}

void MainWindow::runStatusCalc()
{
    notAvailableYet(QStringLiteral("runStatusCalc"));
}

void MainWindow::runStatusCalc(QString value)
{
    Q_UNUSED(value)
    notAvailableYet(QStringLiteral("runStatusCalc"));
}

void MainWindow::checkUpdates()
{
    notAvailableYet(QStringLiteral("checkUpdates"));
}

void MainWindow::startUpdateFirmware()
{
    notAvailableYet(QStringLiteral("startUpdateFirmware"));
}

void MainWindow::openFileSlot()
{
    notAvailableYet(QStringLiteral("openFileSlot"));
}

void MainWindow::saveFileSlot()
{
    notAvailableYet(QStringLiteral("saveFileSlot"));
}

void MainWindow::readConfig()
{
    notAvailableYet(QStringLiteral("readConfig"));
}

void MainWindow::writeConfig()
{
    notAvailableYet(QStringLiteral("writeConfig"));
}

void MainWindow::refreshDeviceList()
{
    notAvailableYet(QStringLiteral("refreshDeviceList"));
}

void MainWindow::reloadDevice()
{
    notAvailableYet(QStringLiteral("reloadDevice"));
}

void MainWindow::eraseMemory()
{
    notAvailableYet(QStringLiteral("eraseMemory"));
}

void MainWindow::startRemoteConfig()
{
    notAvailableYet(QStringLiteral("startRemoteConfig"));
}

void MainWindow::saveConsoleLog()
{
    notAvailableYet(QStringLiteral("saveConsoleLog"));
}

void MainWindow::saveConsoleBinLog()
{
    notAvailableYet(QStringLiteral("saveConsoleBinLog"));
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

void MainWindow::on_sendCommand_clicked()
{
    notAvailableYet(QStringLiteral("on_sendCommand_clicked"));
}

void MainWindow::on_debugModeButton_clicked()
{
    notAvailableYet(QStringLiteral("on_debugModeButton_clicked"));
}

void MainWindow::on_rsToUsbButton_clicked()
{
    notAvailableYet(QStringLiteral("on_rsToUsbButton_clicked"));
}

void MainWindow::on_showSecurityStateFlags_clicked()
{
    notAvailableYet(QStringLiteral("on_showSecurityStateFlags_clicked"));
}

void MainWindow::on_changePasspushButton_clicked()
{
    notAvailableYet(QStringLiteral("on_changePasspushButton_clicked"));
}

void MainWindow::on_addNumberButton_clicked()
{
    notAvailableYet(QStringLiteral("on_addNumberButton_clicked"));
}

void MainWindow::on_editNumberButton_clicked()
{
    notAvailableYet(QStringLiteral("on_editNumberButton_clicked"));
}

void MainWindow::on_delNumberButton_clicked()
{
    notAvailableYet(QStringLiteral("on_delNumberButton_clicked"));
}

void MainWindow::on_addNumberButton_2_clicked()
{
    notAvailableYet(QStringLiteral("on_addNumberButton_2_clicked"));
}

void MainWindow::on_editNumberButton_2_clicked()
{
    notAvailableYet(QStringLiteral("on_editNumberButton_2_clicked"));
}

void MainWindow::on_delNumberButton_2_clicked()
{
    notAvailableYet(QStringLiteral("on_delNumberButton_2_clicked"));
}

void MainWindow::on_addWhiteTelButton_clicked()
{
    notAvailableYet(QStringLiteral("on_addWhiteTelButton_clicked"));
}

void MainWindow::on_editWhiteTelButton_clicked()
{
    notAvailableYet(QStringLiteral("on_editWhiteTelButton_clicked"));
}

void MainWindow::on_delWhiteTelButton_clicked()
{
    notAvailableYet(QStringLiteral("on_delWhiteTelButton_clicked"));
}

void MainWindow::on_addDialTelButton_clicked()
{
    notAvailableYet(QStringLiteral("on_addDialTelButton_clicked"));
}

void MainWindow::on_editDialTelButton_clicked()
{
    notAvailableYet(QStringLiteral("on_editDialTelButton_clicked"));
}

void MainWindow::on_delDialTelButton_clicked()
{
    notAvailableYet(QStringLiteral("on_delDialTelButton_clicked"));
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

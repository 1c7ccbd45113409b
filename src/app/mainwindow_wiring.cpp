// Every connection between the window and its partners: the device link, the
// catalogue, the form's widgets, the timers, the settings window, the update
// client and the calibration. Text signatures, automatic connection type.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "startup.h"

#include "app/settings/settingsform.h"
#include "config/db_worker.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include "device/deviceinterface.h"
#if __has_include("files_updates/net.h")
#include "files_updates/net.h"
#define ORVO_UPDATE_CLIENT_AVAILABLE 1
#endif

namespace {

struct Link
{
    const char *signal;
    const char *slot;
};

// Device link -> window.
const Link deviceToWindow[] = {
    {SIGNAL(changeDeviceStatus(int)), SLOT(setGlobalState(int))},
    {SIGNAL(parceAnswerComplite(QBuffer*)), SLOT(readXmlBuffer(QBuffer*))},
    {SIGNAL(authenticationFail()), SLOT(authenticationRequest())},
    {SIGNAL(updateImei(QString)), SLOT(updateImei(QString))},
    {SIGNAL(fuelParams(QList<FUEL_PARAMS>)), SLOT(updateFuel(QList<FUEL_PARAMS>))},
    {SIGNAL(oneWireStatus(ONEWIRE_STATUS)), SLOT(updateOneWire(ONEWIRE_STATUS))},
    {SIGNAL(updateInternalTemp(QString)), SLOT(updateInternalTemp(QString))},
    {SIGNAL(updateAccValues(ACC_VALUES)), SLOT(updateAccValues(ACC_VALUES))},
    {SIGNAL(updateCanLogData(CANLOG_DATA)), SLOT(updateCanLOgData(CANLOG_DATA))},
    {SIGNAL(updateRfid(QList<RFID_PARAMS>)), SLOT(updateRfid(QList<RFID_PARAMS>))},
    {SIGNAL(updateOdometr(QString)), SLOT(updateOdometr(QString))},
    {SIGNAL(setOutputState(QString)), SLOT(setOutputState(QString))},
    {SIGNAL(analogInput(QString)), SLOT(viewAnalogInput(QString))},
    {SIGNAL(printToTerminal(QString)), SLOT(printToTerminal(QString))},
    {SIGNAL(setCurrentFwVer(QString,QString,QString,QString)),
     SLOT(setCurrentFwVer(QString,QString,QString,QString))},
    {SIGNAL(selectDevice(QStringList)), SLOT(showDeviceList(QStringList))},
    {SIGNAL(checkGetStatusState()), SLOT(getStatusInfo())},
    {SIGNAL(fsAuthorizationRequest()), SLOT(fsAuthorizationRequest())},
    {SIGNAL(setRootDirectories(QList <QStringList>)), SLOT(setRootDirectories(QList <QStringList>))},
    {SIGNAL(statusReaded(DEVICE_STATUS*)), SLOT(statusUpdate(DEVICE_STATUS*))},
};

// Window commands -> device link.
const Link windowToDevice[] = {
    {SIGNAL(enumerateDevices()), SLOT(enumerateDevices())},
    {SIGNAL(startReadConfiguration()), SLOT(readConfiguration())},
    {SIGNAL(startWriteConfiguration(QBuffer*)), SLOT(writeConfiguration(QBuffer*))},
    {SIGNAL(changePassword(QString)), SLOT(changePass(QString))},
    {SIGNAL(getImeiStatus()), SLOT(getImeiStatus())},
    {SIGNAL(getFuel()), SLOT(getFuel())},
    {SIGNAL(getStatus()), SLOT(getStatus())},
    {SIGNAL(getOWStatus()), SLOT(getOneWireStatus())},
    {SIGNAL(getInternalTemp()), SLOT(getInternalTemp())},
    {SIGNAL(getAccValues()), SLOT(getAccValues())},
    {SIGNAL(getCanLogData()), SLOT(getCanLogData())},
    {SIGNAL(getRfid()), SLOT(getRfid())},
    {SIGNAL(getOdometr()), SLOT(getOdom())},
    {SIGNAL(changeOutputState(bool)), SLOT(changeOutputState(bool))},
    {SIGNAL(sendTerminalCommand(QString)), SLOT(sendTerminalCmd(QString))},
    {SIGNAL(disconnectDevice()), SLOT(disconnectDevice())},
    {SIGNAL(disablePin(quint8)), SLOT(desablePin(quint8))},
    {SIGNAL(setupRemoteConfig(bool)), SLOT(setupRemoteConfig(bool))},
    {SIGNAL(getFileFromDevice(QString,QString)), SLOT(getFileProperties(QString,QString))},
    {SIGNAL(overwriteDevFile(QString,QString)), SLOT(delFileBeforeWrite(QString,QString))},
    {SIGNAL(overwriteBlockFile(QString,QString)), SLOT(writeFileToDevice(QString,QString))},
    {SIGNAL(writeNewDevFile(QString,QString)), SLOT(makeFileBeforeWrite(QString,QString))},
    {SIGNAL(getRootDirectories()), SLOT(getRootDirectories())},
    {SIGNAL(fsLogout()), SLOT(logoutFs())},
    {SIGNAL(abortReadOrWrite()), SLOT(abortReadOrWrite())},
    {SIGNAL(readFolders(QString)), SLOT(readDirectory(QString))},
    {SIGNAL(makeFile(QString,QString)), SLOT(makeFile(QString,QString))},
    {SIGNAL(delFile(QString,QString)), SLOT(delFile(QString,QString))},
    {SIGNAL(makeDirectory(QString,QString)), SLOT(makeDirectory(QString,QString))},
    {SIGNAL(renameFile(QString,QString,QString)), SLOT(renameFile(QString,QString,QString))},
    {SIGNAL(moveFile(QString,QString,QString)), SLOT(moveFile(QString,QString,QString))},
    {SIGNAL(rebootDev()), SLOT(reloadDevice())},
    {SIGNAL(fsLogin(QString)), SLOT(loginFs(QString))},
};

// Device link -> catalogue (signals with a result, answered within the emission).
const Link deviceToCatalogue[] = {
    {SIGNAL(checkSupportedCommand(int)), SLOT(checkSupportedCmd(int))},
    {SIGNAL(getSupportedCommands()), SLOT(getCommandList())},
};

// Update client -> window.
const Link updateClientToWindow[] = {
    {SIGNAL(fwIsUpToDate()), SLOT(fwSetUpdated())},
    {SIGNAL(swIsUpToDate()), SLOT(swSetUpdated())},
    {SIGNAL(fwDownloaded()), SLOT(fwDownloaded())},
    {SIGNAL(swDownloaded()), SLOT(swDownloaded())},
    {SIGNAL(availableSw(QString,qint64,QString)), SLOT(swUpdated(QString,qint64,QString))},
    {SIGNAL(updaterFinished(int)), SLOT(updaterFinished(int))},
};

// Connects one table; a missing signal or slot is logged by Qt and here, and
// the rest of the table is still joined.
void connectAll(const QObject *sender, const QObject *receiver, const Link *begin, const Link *end)
{
    for (const Link *link = begin; link != end; ++link) {
        if (!QObject::connect(sender, link->signal, receiver, link->slot))
            qWarning() << "Not connected:" << sender->metaObject()->className() << link->signal + 1
                       << "->" << receiver->metaObject()->className() << link->slot + 1;
    }
}

template<std::size_t N>
void connectAll(const QObject *sender, const QObject *receiver, const Link (&table)[N])
{
    connectAll(sender, receiver, table, table + N);
}

} // namespace

void MainWindow::createDeviceLink()
{
    deviceInterface = new DeviceInterface(static_cast<QObject *>(nullptr));
    deviceInterface->setConfiguratorVersion(configuratorVersion());
}

void MainWindow::destroyDeviceLink()
{
    delete deviceInterface;
    deviceInterface = nullptr;
}

void MainWindow::connectDeviceLink()
{
    QObject *link = deviceInterface;
    connectAll(link, this, deviceToWindow);
    connectAll(this, link, windowToDevice);
    connectAll(link, dbWorker, deviceToCatalogue);
    connect(link, SIGNAL(setProgress(int)), ui->progressBar, SLOT(setValue(int)));
}

void MainWindow::connectForm()
{
    // Widgets of the form that exist in every build of it.
    connect(ui->outputCheckBox, SIGNAL(clicked()), this, SLOT(outputStateChanged()));
    connect(ui->usePin0CheckBox, SIGNAL(clicked()), this, SLOT(usePin0()));
    connect(ui->usePin1CheckBox, SIGNAL(clicked()), this, SLOT(usePin1()));
    connect(ui->aboutButton, SIGNAL(pressed()), this, SLOT(aboutShow()));
    connect(ui->helpButton, SIGNAL(pressed()), this, SLOT(helpShow()));
    connect(ui->statusCalcButton, SIGNAL(pressed()), this, SLOT(runStatusCalc()));
    connect(ui->status_lbl, SIGNAL(linkActivated(QString)), this, SLOT(runStatusCalc(QString)));
    connect(ui->logo_label, SIGNAL(linkActivated(QString)), this, SLOT(goToWebSite(QString)));
    connect(ui->checkUpdatesButton, SIGNAL(pressed()), this, SLOT(checkUpdates()));
    connect(ui->terminalMenu, SIGNAL(activated(QModelIndex)), this, SLOT(itemSelected(QModelIndex)));
    connect(ui->terminalMenu, SIGNAL(pressed(QModelIndex)), this, SLOT(itemSelected(QModelIndex)));

    // Widgets of the later pages, looked up by name.
    struct NamedLink
    {
        const char *widget;
        const char *signal;
        const char *slot;
    };
    static const NamedLink named[] = {
        {"passLine", SIGNAL(textEdited(QString)), SLOT(passUiChanged(QString))},
        {"enableRemCfg", SIGNAL(clicked(bool)), SLOT(useRemoteConfig())},
        {"pcFs_view", SIGNAL(clicked(QModelIndex)), SLOT(setPcFilePath(QModelIndex))},
        {"pcFs_view", SIGNAL(doubleClicked(QModelIndex)), SLOT(viewFileInFolder(QModelIndex))},
        {"deviceFs", SIGNAL(activated(QModelIndex)), SLOT(viewFolders(QModelIndex))},
        {"deviceFs", SIGNAL(pressed(QModelIndex)), SLOT(selectFile(QModelIndex))},
        {"deviceFs", SIGNAL(customContextMenuRequested(const QPoint &)), SLOT(showFsContextMenu(const QPoint &))},
        {"managementTelList", SIGNAL(clicked(QModelIndex)), SLOT(setCurrentTelNumber(QModelIndex))},
        {"managementTelList", SIGNAL(doubleClicked(QModelIndex)), SLOT(on_editNumberButton_clicked())},
        {"eventTelList", SIGNAL(clicked(QModelIndex)), SLOT(setCurrentEventTelNumber(QModelIndex))},
        {"eventTelList", SIGNAL(doubleClicked(QModelIndex)), SLOT(on_editNumberButton_2_clicked())},
        {"whiteTelList", SIGNAL(clicked(QModelIndex)), SLOT(setCurrentWhiteTelNumber(QModelIndex))},
        {"whiteTelList", SIGNAL(doubleClicked(QModelIndex)), SLOT(on_editWhiteTelButton_clicked())},
        {"dialTelList", SIGNAL(clicked(QModelIndex)), SLOT(setCurrentDialTelNumber(QModelIndex))},
        {"dialTelList", SIGNAL(doubleClicked(QModelIndex)), SLOT(on_editDialTelButton_clicked())},
        {"terminalEdit", SIGNAL(customContextMenuRequested(QPoint)), SLOT(showConsoleMenu(QPoint))},
    };
    for (const NamedLink &link : named) {
        if (QWidget *widget = formWidget<QWidget>(QLatin1String(link.widget)))
            connect(widget, link.signal, this, link.slot);
    }

    // Enter in the console's command line sends like a click on the send button.
    connect(ui->cmdLine->lineEdit(), SIGNAL(returnPressed()), ui->sendCommand, SLOT(click()));
}

void MainWindow::connectTimers()
{
    connect(statusPollTimer, SIGNAL(timeout()), this, SLOT(statusTimerTimeout()));
    connect(settingsForm, SIGNAL(refreshStatusChanged(bool)), this, SLOT(changeStatusTimerState(bool)));
    connect(enumerateTimer, SIGNAL(timeout()), deviceInterface, SLOT(enumerateDevices()));
    connect(rebootTimer, SIGNAL(timeout()), this, SLOT(rebootComplite()));
}

void MainWindow::connectUpdateClient()
{
#ifdef ORVO_UPDATE_CLIENT_AVAILABLE
    net = new Net(this);
    connectAll(net, this, updateClientToWindow);
#else
    Q_UNUSED(updateClientToWindow)
#endif
}

void MainWindow::connectCalibration()
{
    connect(calibrationTimer, SIGNAL(timeout()), this, SLOT(getCalibrationValues()));
    connect(ui->calibrationTank1VolLine, SIGNAL(textEdited(QString)), this, SLOT(editCalibrationStepsTank1()));
    connect(ui->calibrationTank2VolLine, SIGNAL(textEdited(QString)), this, SLOT(editCalibrationStepsTank2()));
}

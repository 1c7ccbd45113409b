#include "devicestatecontroller.h"

#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "dialogs/selectdeviceform.h"
#include "files_updates/firmwareupload.h"
#include "platform/desktop.h"
#include "platform/hotplug.h"
#include "platform/timerscale.h"
#include "statuspoller.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

namespace {
constexpr int kStartEnumerateMs = 100;
constexpr int kChangeEnumerateMs = 300;
constexpr int kIdleEnumerateMs = 1500;
constexpr int kRebootMs = 10000;
constexpr int kRebootBoxMs = 7000;
} // namespace

DeviceStateController::DeviceStateController(Ui::MainWindow *ui_, DeviceInterface *link, DB_Worker *db,
                                             QWidget *window, QObject *parent)
    : QObject(parent)
    , ui(ui_)
    , m_link(link)
    , m_db(db)
    , m_window(window)
    , m_enumerateTimer(new QTimer(this))
    , m_rebootTimer(new QTimer(this))
    , m_hotPlug(new Platform::HotPlugNotifier(this))
{
    m_enumerateTimer->setSingleShot(true);
    connect(m_rebootTimer, &QTimer::timeout, this, &DeviceStateController::rebootComplite);
    connect(m_hotPlug, &Platform::HotPlugNotifier::devicesChanged, this, &DeviceStateController::devicesChanged);

    quitApplication = [] { QCoreApplication::quit(); };
    selectNavigationRow = [this](int row) {
        ui->terminalMenu->setCurrentRow(row);
        ui->stackedWidget->setCurrentIndex(row);
    };

    deviceChooser = [](QWidget *parent, const QStringList &devices) -> QDialog * {
        return new SelectDeviceForm(parent, devices);
    };

    // The enumeration timer asks through the same signal as the refresh.
    connect(m_enumerateTimer, &QTimer::timeout, this, &DeviceStateController::enumerateDevices);
}

DeviceStateController::~DeviceStateController() = default;

void DeviceStateController::connectLink()
{
    if (!m_link)
        return;
    connect(m_link, &DeviceInterface::changeDeviceStatus, this, &DeviceStateController::setGlobalState);
    connect(m_link, &DeviceInterface::selectDevice, this, &DeviceStateController::showDeviceList);
    connect(this, &DeviceStateController::enumerateDevices, m_link, &DeviceInterface::enumerateDevices);
    connect(this, &DeviceStateController::startReadConfiguration, m_link, &DeviceInterface::readConfiguration);
    connect(this, &DeviceStateController::rebootDev, m_link, &DeviceInterface::reloadDevice);
    // The file system requests are joined by signature: the link may add them later.
    const QMetaObject *mo = m_link->metaObject();
    if (mo->indexOfSlot("readDirectory(QString)") >= 0)
        connect(this, SIGNAL(readFolders(QString)), m_link, SLOT(readDirectory(QString)));
    if (mo->indexOfSlot("getRootDirectories()") >= 0)
        connect(this, SIGNAL(getRootDirectories()), m_link, SLOT(getRootDirectories()));
}

bool DeviceStateController::isRemote() const
{
    return m_link && m_link->isRemote();
}

void DeviceStateController::startEnumeration()
{
    m_enumerateTimer->start(Platform::scaledMs(kStartEnumerateMs));
}

void DeviceStateController::setEditCaptureBlocked(bool blocked)
{
    if (m_paramMapper)
        m_paramMapper->blockSignals(blocked);
}

void DeviceStateController::stopPollTimer()
{
    if (m_poller && m_poller->statusPollTimer()->isActive())
        m_poller->statusPollTimer()->stop();
}

void DeviceStateController::logState(const char *literal)
{
    qDebug().noquote() << QString::fromLatin1(literal);
}

void DeviceStateController::setButtons(const QList<QPair<QWidget *, bool>> &states)
{
    for (const auto &s : states)
        s.first->setEnabled(s.second);
}

QString DeviceStateController::pictureFor(int stat)
{
    switch (stat) {
    case 0: return QStringLiteral(":pict/svg/gray.svg");
    case 1: return QStringLiteral(":pict/svg/green.svg");
    case 2: return QStringLiteral(":pict/svg/yellow.svg");
    case 3: return QStringLiteral(":pict/svg/red.svg");
    default: return QString();
    }
}

void DeviceStateController::displayDeviceStatus(uchar stat, const QString &statStr)
{
    ui->globalStatusText->setText(statStr);
    const QString picture = pictureFor(stat);
    if (!picture.isEmpty())
        ui->globalStatusPict->setPixmap(QPixmap(picture));
}

void DeviceStateController::resultBox(int icon, const QString &title, const QString &text)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, m_window);
    Platform::execMessageBox(box);
}

void DeviceStateController::setGlobalState(int code)
{
    m_globalState = static_cast<quint8>(code & 0xFF);
    emit stateChanged(code);
    react(code);
    emit stateHandled(code);
}

void DeviceStateController::react(int code)
{
    switch (code) {
    case STATE_DISCONNECTED:
        enterDisconnected();
        break;
    case STATE_CONNECTED:
        logState("\n-------------------DEVICE STATUS: connected------------------\n");
        if (m_rebootTimer->isActive())
            m_rebootTimer->stop();
        displayDeviceStatus(1, QCoreApplication::translate("MainWindow", "Терминал подключен"));
        setButtons({{ui->readConfigButton, true}, {ui->restartButton, true}});
        if (m_link)
            m_link->linkReady = true;
        break;
    case STATE_READY:
        enterReady();
        break;
    case STATE_READ_CONFIG:
        logState("\n------------------DEVICE STATUS: read config-----------------\n");
        setEditCaptureBlocked(true);
        if (clearLabels)
            clearLabels();
        stopPollTimer();
        displayDeviceStatus(2,
                            isRemote() ? QCoreApplication::translate("MainWindow", "Удаленное считывание конфигурации")
                                       : QCoreApplication::translate("MainWindow", "Считывание конфигурации"));
        setButtons({{ui->readConfigButton, false}, {ui->restartButton, false}, {ui->saveFileButton, false},
                    {ui->refreshButton, false}, {ui->eraseMemButton, false}, {ui->updateFwButton, false},
                    {ui->terminalMenu, false}});
        deviceBusy = true;
        break;
    case STATE_WRITE_CONFIG:
        logState("\n-----------------DEVICE STATUS: write config----------------\n");
        displayDeviceStatus(2,
                            isRemote() ? QCoreApplication::translate("MainWindow", "Удаленная запись конфигурации")
                                       : QCoreApplication::translate("MainWindow", "Запись конфигурации"));
        setButtons({{ui->readConfigButton, false}, {ui->restartButton, false}, {ui->refreshButton, false},
                    {ui->writeConfigButton, false}, {ui->eraseMemButton, false}, {ui->updateFwButton, false},
                    {ui->terminalMenu, false}});
        deviceBusy = true;
        break;
    case STATE_READ_ERROR:
        logState("\n-----------------DEVICE STATUS: read error------------------\n");
        enterFailedSequence(code);
        break;
    case STATE_WRITE_ERROR:
        logState("\n-----------------DEVICE STATUS: write error-----------------\n");
        enterFailedSequence(code);
        break;
    case STATE_NOT_RESPOND:
        enterNotResponding();
        break;
    case STATE_AUTH_ERROR:
        deviceBusy = false;
        displayDeviceStatus(3, QCoreApplication::translate("MainWindow", "Ошибка авторизации"));
        ui->refreshButton->setEnabled(true);
        authenticationRequested = false;
        break;
    case STATE_RELOAD:
        enterReload();
        break;
    case STATE_PIN_SET_OK:
    case STATE_PIN_SET_ERROR:
    case STATE_PIN_DISABLE_OK:
    case STATE_PIN_DISABLE_ERROR: {
        const QString n = QString::number(pinSimNum);
        const QString title = QCoreApplication::translate("MainWindow", "Установка PIN");
        if (code == STATE_PIN_SET_OK) {
            resultBox(QMessageBox::Information, title,
                      QCoreApplication::translate("MainWindow", "PIN на SIM") + n
                          + QCoreApplication::translate("MainWindow", " успешно установлен"));
        } else if (code == STATE_PIN_SET_ERROR) {
            resultBox(QMessageBox::Critical, title,
                      QCoreApplication::translate("MainWindow", "PIN на SIM") + n
                          + QCoreApplication::translate("MainWindow", " не установлен"));
            if (pinSimNum == 0)
                ui->usePin0CheckBox->setChecked(false);
            else if (pinSimNum == 1)
                ui->usePin1CheckBox->setChecked(false);
        } else if (code == STATE_PIN_DISABLE_OK) {
            resultBox(QMessageBox::Information, title,
                      QCoreApplication::translate("MainWindow", "PIN на SIM") + n
                          + QCoreApplication::translate("MainWindow", " успешно отключен"));
        } else {
            resultBox(QMessageBox::Critical, title, QCoreApplication::translate("MainWindow", "Ошибка отключения PIN на SIM") + n);
            if (pinSimNum == 0)
                ui->usePin0CheckBox->setChecked(true);
            else if (pinSimNum == 1)
                ui->usePin1CheckBox->setChecked(true);
        }
        pinSimNum = -1;
        setGlobalState(STATE_READY);
        break;
    }
    case STATE_PASS_CHANGE_OK:
        resultBox(QMessageBox::Information, QCoreApplication::translate("MainWindow", "Смена пароля"),
                  QCoreApplication::translate("MainWindow", "Пароль успешно измёнен"));
        setGlobalState(STATE_READY);
        break;
    case STATE_PASS_CHANGE_ERROR:
        resultBox(QMessageBox::Critical, QCoreApplication::translate("MainWindow", "Смена пароля"),
                  QCoreApplication::translate("MainWindow", "Ошибка изменения пароля"));
        setGlobalState(STATE_READY);
        break;
    case STATE_READ_FILE:
        logState("\n-------------------DEVICE STATUS: read file--------------------\n");
        displayDeviceStatus(2, QCoreApplication::translate("MainWindow", "Чтение файла"));
        ui->progressBar->setMaximum(selectedIsBlockFile ? 0 : 100000);
        setButtons({{ui->readConfigButton, false}, {ui->restartButton, false}, {ui->saveFileButton, false},
                    {ui->refreshButton, false}, {ui->writeConfigButton, false}, {ui->eraseMemButton, false},
                    {ui->updateFwButton, false}, {ui->terminalMenu, false}, {ui->abortFSOperate, true}});
        deviceBusy = true;
        ui->reciveFileFromDevice->setEnabled(false);
        break;
    case STATE_WRITE_FILE:
        logState("\n-------------------DEVICE STATUS: write file--------------------\n");
        if (fwUpdateInProgress) {
            deviceReady = false;
            setEditCaptureBlocked(true);
            if (clearLabels)
                clearLabels();
        }
        displayDeviceStatus(2,
                            fwUpdateInProgress ? QCoreApplication::translate("MainWindow", "Обновление прошивки")
                                               : QCoreApplication::translate("MainWindow", "Запись файла"));
        ui->progressBar->setMaximum(100000);
        setButtons({{ui->readConfigButton, false}, {ui->restartButton, false}, {ui->saveFileButton, false},
                    {ui->refreshButton, false}, {ui->writeConfigButton, false}, {ui->eraseMemButton, false},
                    {ui->updateFwButton, false}, {ui->terminalMenu, false}, {ui->abortFSOperate, true}});
        deviceBusy = true;
        ui->sendFileToDevice->setEnabled(false);
        break;
    case STATE_READ_FILE_DONE:
        ui->progressBar->setMaximum(1000);
        setGlobalState(STATE_READY);
        if (viewFilePending && viewFile)
            viewFile();
        break;
    case STATE_WRITE_FILE_DONE:
        ui->progressBar->setMaximum(1000);
        if (fwUpdateInProgress && m_firmwareUpload && m_firmwareUpload->writeAborted()) {
            // A stopped write ends "as if complete": the tracker must not
            // restart with part of an image.
            failFirmwareUpload();
        } else if (fwUpdateInProgress) {
            emit rebootDev();
            if (m_link)
                m_link->fwUpdateMode = false;
        } else {
            setGlobalState(STATE_READY);
        }
        break;
    case STATE_READ_FILE_ERROR:
        ui->progressBar->setMaximum(1000);
        resultBox(QMessageBox::Critical, QCoreApplication::translate("MainWindow", "Чтение файла"),
                  QCoreApplication::translate("MainWindow", "Ошибка файловой системы"));
        setGlobalState(STATE_READY);
        break;
    case STATE_WRITE_FILE_ERROR:
        ui->progressBar->setMaximum(1000);
        if (fwUpdateInProgress) {
            endFirmwareUpload();
        } else {
            resultBox(QMessageBox::Critical, QCoreApplication::translate("MainWindow", "Запись файла"),
                      QCoreApplication::translate("MainWindow", "Ошибка файловой системы"));
        }
        setGlobalState(STATE_READY);
        break;
    case STATE_UPDATE_APP:
        logState("\n----------------------STATUS: UPDATE APP------------------------\n");
        displayDeviceStatus(2, QCoreApplication::translate("MainWindow", "Загрузка обновления"));
        stopPollTimer();
        setButtons({{ui->readConfigButton, false}, {ui->restartButton, false}, {ui->saveFileButton, false},
                    {ui->refreshButton, false}, {ui->writeConfigButton, false}, {ui->eraseMemButton, false},
                    {ui->updateFwButton, false}, {ui->terminalMenu, false}});
        deviceBusy = true;
        if (selectNavigationRow)
            selectNavigationRow(0);
        break;
    case STATE_FS_LOGIN_OK:
        if (fwUpdateInProgress) {
            emit readFolders(QStringLiteral("/flash/"));
            break;
        }
        if (!fsSessionOpened) {
            fsSessionOpened = true;
            emit getRootDirectories();
        }
        setGlobalState(STATE_READY);
        break;
    case STATE_REMOTE_NOT_REGISTERED:
        resultBox(QMessageBox::Warning, QCoreApplication::translate("MainWindow", "Удаленное конфигурирование"),
                  QCoreApplication::translate("MainWindow", "Терминал не подключен к серверу!"));
        break;
    case STATE_REMOTE_BUSY:
        resultBox(QMessageBox::Warning, QCoreApplication::translate("MainWindow", "Удаленное конфигурирование"),
                  QCoreApplication::translate("MainWindow", "Терминал уже конфигурируется!"));
        break;
    case STATE_REMOTE_SERVER_UNAVAILABLE:
        resultBox(QMessageBox::Warning, QCoreApplication::translate("MainWindow", "Удаленное конфигурирование"),
                  QCoreApplication::translate("MainWindow", "Сервер конфигурирования недоступен!"));
        break;
    case STATE_REMOTE_EXCHANGE_ERROR:
        resultBox(QMessageBox::Critical, QCoreApplication::translate("MainWindow", "Удаленное конфигурирование"),
                  QCoreApplication::translate("MainWindow", "Ошибка обмена данными с сервером конфигурирования!"));
        break;
    case STATE_REMCFG_ENABLE_OK:
    case STATE_REMCFG_ENABLE_ERROR:
    case STATE_REMCFG_DISABLE_OK:
    case STATE_REMCFG_DISABLE_ERROR: {
        const QString title = QCoreApplication::translate("MainWindow", "Удаленное конфигурирование");
        if (code == STATE_REMCFG_ENABLE_OK)
            resultBox(QMessageBox::Information, title,
                      QCoreApplication::translate("MainWindow", "Удаленное конфигурирование успешно включено"));
        else if (code == STATE_REMCFG_ENABLE_ERROR)
            resultBox(QMessageBox::Critical, title,
                      QCoreApplication::translate("MainWindow", "Ошибка включения удаленного конфигурирования"));
        else if (code == STATE_REMCFG_DISABLE_OK)
            resultBox(QMessageBox::Information, title,
                      QCoreApplication::translate("MainWindow", "Удаленное конфигурирование успешно отключено"));
        else
            resultBox(QMessageBox::Critical, title,
                      QCoreApplication::translate("MainWindow", "Ошибка отключения удаленного конфигурирования"));
        ui->enableRemCfg->setChecked(code == STATE_REMCFG_ENABLE_OK || code == STATE_REMCFG_DISABLE_ERROR);
        setGlobalState(STATE_READY);
        break;
    }
    default:
        // 4 (a poll in flight) and codes without a reaction only change the stored state.
        break;
    }
}

void DeviceStateController::enterDisconnected()
{
    terminalDebugMode = false;
    ui->mainTitleWindow->setText(QCoreApplication::translate("MainWindow", "Конфигуратор"));
    setEditCaptureBlocked(true);
    stopPollTimer();
    if (selectNavigationRow)
        selectNavigationRow(0);
    logState("\n-----------------DEVICE STATUS: disconnected-----------------\n");
    if (m_db)
        m_db->closeDb();
    displayDeviceStatus(0, QCoreApplication::translate("MainWindow", "Ожидание подключения терминала"));
    authenticationRequested = false;
    deviceBusy = false;
    setButtons({{ui->readConfigButton, false}, {ui->restartButton, false}, {ui->refreshButton, true},
                {ui->writeConfigButton, false}, {ui->eraseMemButton, false}, {ui->updateFwButton, false},
                {ui->terminalMenu, true}});
    deviceReady = false;
    ui->progressBar->setValue(0);
    ui->terminalMenu->setEnabled(true);
    ui->deviceFs->clearContents();
    ui->deviceFs->setEnabled(false);
    fsSessionOpened = false;
    ui->reciveFileFromDevice->setEnabled(false);
    ui->sendFileToDevice->setEnabled(false);
    fwUpdateInProgress = false;
    if (m_link)
        m_link->fwUpdateMode = false;
    if (clearLabels)
        clearLabels();
}

void DeviceStateController::enterReady()
{
    emit readyStatus();
    setEditCaptureBlocked(false);
    if (m_rebootTimer->isActive())
        m_rebootTimer->stop();
    displayDeviceStatus(1,
                        isRemote() ? QCoreApplication::translate("MainWindow", "Терминал подключен удаленно")
                                   : QCoreApplication::translate("MainWindow", "Терминал подключен"));
    setButtons({{ui->readConfigButton, true}, {ui->restartButton, true}, {ui->saveFileButton, true}});
    if (m_link)
        m_link->linkReady = true;
    setButtons({{ui->refreshButton, true}, {ui->writeConfigButton, true}, {ui->eraseMemButton, true}});
    if (fwUpdateAvailable)
        ui->updateFwButton->setEnabled(true);
    if (!calibrationActive)
        ui->terminalMenu->setEnabled(true);
    ui->abortFSOperate->setEnabled(false);
    deviceBusy = false;
    deviceReady = true;
    if (m_poller && !m_poller->statusPollTimer()->isActive() && !m_poller->waitingStatusEnd())
        m_poller->getStatusInfo();
}

void DeviceStateController::enterNotResponding()
{
    logState("\n-----------------DEVICE STATUS: not respond-----------------\n");
    deviceBusy = false;
    displayDeviceStatus(3, QCoreApplication::translate("MainWindow", "Терминал не отвечает"));
    setButtons({{ui->restartButton, true}, {ui->refreshButton, true}});
    authenticationRequested = false;
    ui->terminalMenu->setEnabled(true);
}

// A read or write that ended in an error: the window must not stay busy with
// every action switched off; refresh and read start a new attempt.
void DeviceStateController::enterFailedSequence(int code)
{
    deviceBusy = false;
    displayDeviceStatus(3,
                        code == STATE_READ_ERROR
                            ? QCoreApplication::translate("MainWindow", "Ошибка чтения конфигурации")
                            : QCoreApplication::translate("MainWindow", "Ошибка записи конфигурации"));
    setButtons({{ui->readConfigButton, true}, {ui->refreshButton, true}, {ui->terminalMenu, true}});
}

void DeviceStateController::enterReload()
{
    logState("\n-------------------DEVICE STATUS: reload--------------------\n");
    const bool wasFwUpdate = fwUpdateInProgress;
    if (quitAfterWrite && quitApplication)
        quitApplication();
    m_rebootTimer->start(Platform::scaledMs(kRebootMs));
    setGlobalState(STATE_DISCONNECTED);
    ui->refreshButton->setEnabled(false);
    ui->updateFwButton->setEnabled(false);

    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("MainWindow", "Перезагрузка"),
                    wasFwUpdate ? QCoreApplication::translate("MainWindow", "Обновление прошивки...")
                                : QCoreApplication::translate("MainWindow", "Терминал перезагружается..."),
                    QMessageBox::Ok, m_window);
    box.setWindowFlags(box.windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    // The closing timer is a child of the box: it can never outlive the box
    // and act on a box the user has already closed.
    auto *closer = new QTimer(&box);
    closer->setSingleShot(true);
    connect(closer, &QTimer::timeout, &box, [&box] { box.done(QMessageBox::Ok); });
    closer->start(Platform::scaledMs(kRebootBoxMs));
    Platform::execMessageBox(box);
}

void DeviceStateController::attachFirmwareUpload(FirmwareUpload *upload)
{
    m_firmwareUpload = upload;
    connect(upload, &FirmwareUpload::started, this, [this] {
        fwUpdateInProgress = true;
        if (m_link)
            m_link->fwUpdateMode = true;
    });
    connect(upload, &FirmwareUpload::declined, this, [this] {
        fwUpdateInProgress = false;
        if (m_link)
            m_link->fwUpdateMode = false;
    });
    connect(upload, &FirmwareUpload::failed, this, &DeviceStateController::failFirmwareUpload);
    connect(this, &DeviceStateController::stateChanged, upload, &FirmwareUpload::deviceStateChanged);
}

// Both flags go before the box: its event loop must not see a half-ended upload.
void DeviceStateController::endFirmwareUpload()
{
    fwUpdateInProgress = false;
    if (m_link)
        m_link->fwUpdateMode = false;
    ui->progressBar->setValue(0);
    resultBox(QMessageBox::Critical, QCoreApplication::translate("MainWindow", "Обновление прошивки"),
              QCoreApplication::translate("MainWindow",
                                          "Ошибка обновления прошивки. Перезагрузите терминал и повторите обновление."));
}

void DeviceStateController::failFirmwareUpload()
{
    if (!fwUpdateInProgress)
        return;
    endFirmwareUpload();
    // Back to ready from the upload's own steps; a lost or silent tracker
    // keeps the state that says so.
    if (m_globalState == STATE_READY || m_globalState == STATE_FS_LOGIN_OK || m_globalState == STATE_WRITE_FILE
        || m_globalState == STATE_WRITE_FILE_DONE)
        setGlobalState(STATE_READY);
}

void DeviceStateController::rebootComplite()
{
    m_rebootTimer->stop();
    ui->refreshButton->setEnabled(true);
}

void DeviceStateController::refreshDeviceList()
{
    if (m_poller)
        m_poller->waitEndReadStatus();
    deviceReady = false;
    // After a tracker that stopped answering, or a read or write that failed,
    // the configuration is read again over the same link.
    if (m_globalState == STATE_NOT_RESPOND || m_globalState == STATE_READ_ERROR
        || m_globalState == STATE_WRITE_ERROR) {
        if (m_docs && m_docs->hasPendingChanges()) {
            const auto answer = Platform::question(
                m_window, QCoreApplication::translate("MainWindow", "Предупреждение"),
                QCoreApplication::translate(
                    "MainWindow",
                    "Имеются не записанные в терминал изменения.\nПри повторном чтении конфигурации они будут "
                    "потеряны. Продолжить?"));
            if (answer != QMessageBox::Yes)
                return;
        }
        stopPollTimer();
        if (m_docs)
            m_docs->clearChanges();
        deviceReady = false;
        ui->writeConfigButton->setEnabled(false);
        if (m_poller)
            m_poller->waitEndReadStatus();
        emit startReadConfiguration();
        return;
    }
    emit enumerateDevices();
}

void DeviceStateController::showDeviceList(QStringList devices)
{
    deviceReady = false;
    if (m_selectDeviceForm || !deviceChooser)
        return;
    QDialog *dialog = deviceChooser(m_window, devices);
    if (!dialog)
        return;
    if (m_link)
        connect(dialog, SIGNAL(selectDeviceIndex(int)), m_link, SLOT(setCurrentDevice(int)));
    connect(dialog, &QDialog::finished, this, &DeviceStateController::cancelSelectDevice);
    connect(dialog, &QObject::destroyed, this, &DeviceStateController::selectDevFormClosed);
    m_selectDeviceForm = dialog;
    dialog->show();
}

void DeviceStateController::cancelSelectDevice(int result)
{
    if (m_poller)
        m_poller->getStatusInfo();
    qDebug().noquote() << "Select device canceled " << result;
    if (m_selectDeviceForm)
        m_selectDeviceForm->deleteLater();
}

void DeviceStateController::selectDevFormClosed()
{
    m_selectDeviceForm = nullptr;
}

void DeviceStateController::devicesChanged()
{
    qDebug().noquote() << "Serial devices changed.";
    if (deviceBusy)
        return;
    stopPollTimer();
    if (m_globalState == STATE_DISCONNECTED && !m_enumerateTimer->isActive())
        m_enumerateTimer->start(Platform::scaledMs(kIdleEnumerateMs));
    else
        m_enumerateTimer->start(Platform::scaledMs(kChangeEnumerateMs));
}

#include "deviceinterface.h"

#include "commands.h"
#include "config/configdocument.h"
#include "serialtransport.h"
#include "statusparsers.h"

#include "app/settings/settingsform.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"

#include <QDebug>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

namespace {
const char *const kBoxStyle =
    "QMessageBox { background-color: rgb(162, 173, 188); } QLabel { font: 12px; font-family: \"PT Sans\"; } "
    "QPushButton{ color: rgb(255, 255, 255); font: 13px; "
    "font-family: \"PT Sans\"; background-color: rgb(27, 34, 40); border:none; min-width: 81px; min-height: 23px; "
    "} QPushButton:hover{ background-color: rgb(61, 108, 138); }";

const QString kDefaultPasswordValue = QStringLiteral("0");
// Far above the longest answer (a file chunk of 1024 bytes in Base64).
constexpr int kMaxAnswerBytes = 1 << 20;

// Requests whose sending is not logged (the previous request's number decides).
bool quietSend(CommandNumber prev)
{
    switch (prev) {
    case 0: case 2: case 6: case 14: case 15: case 209: case 210: case 249: case 252: case 253:
        return true;
    default:
        return false;
    }
}

// Live-status answers are not logged.
bool quietAnswer(CommandNumber cmd)
{
    switch (cmd) {
    case 2: case 5: case 14: case 15: case 209: case 210: case 249: case 252: case 253:
        return true;
    default:
        return false;
    }
}

QString sentLine(const QString &text)
{
    return QStringLiteral("<font color=blue>&gt; </font>") + text;
}
} // namespace

DeviceInterface::DeviceInterface(QObject *parent) : QObject(parent)
{
    auto *serial = new SerialTransport(this);
    serial->setBaudRate(115200);
    init(serial);
}

DeviceInterface::DeviceInterface(Transport *serialTransport, QObject *parent) : QObject(parent)
{
    serialTransport->setParent(this);
    init(serialTransport);
}

void DeviceInterface::init(Transport *serial)
{
    qRegisterMetaType<DEVICE_STATUS *>();
    qRegisterMetaType<QList<FUEL_PARAMS>>();
    qRegisterMetaType<ONEWIRE_STATUS>();
    qRegisterMetaType<ACC_VALUES>();
    qRegisterMetaType<CANLOG_DATA>();
    qRegisterMetaType<QList<RFID_PARAMS>>();

    devicePassword = defaultPassword();
    serialPort = serial;
    answerTimer = new QTimer(this);
    configBuffer = new QBuffer(this);
    connect(answerTimer, &QTimer::timeout, this, &DeviceInterface::answerTimeout);

    readDoc = new QDomDocument(QStringLiteral("Configuration"));
    readDoc->appendChild(readDoc->createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    readDoc->appendChild(readDoc->createElement(QStringLiteral("configuration")));
    writeDoc = new QDomDocument;
    receiveBuffer = new QByteArray;
    fileBuffer = new QBuffer(this);

    connect(serialPort, &Transport::errorOccurred, this, &DeviceInterface::errorHandler);

    maxPackSize = 1024;
    const QVariant pack = SettingsForm::loadValue(QStringLiteral("Device"), QStringLiteral("MaxPackSize"));
    if (pack.isNull()) {
        SettingsForm::saveValue(QStringLiteral("Device"), QStringLiteral("MaxPackSize"), 1024);
    } else {
        const int n = pack.toString().trimmed().toInt();
        if (n >= 1 && n <= 1024)
            maxPackSize = n;
    }
}

DeviceInterface::~DeviceInterface()
{
    if (serialPort) {
        serialPort->close();
        delete serialPort;
        serialPort = nullptr;
        qDebug() << "Port closed, handle deleted.";
    }
    if (serverSocket && serverSocket->isOpen()) {
        serverSocket->disconnect(this);
        serverSocket->close();
        qDebug() << "Socket closed, handle deleted.";
    }
    if (binLogFile.isOpen())
        binLogFile.close();
    delete receiveBuffer;
    delete answerTimer;
    delete configBuffer;
    delete readDoc;
    delete writeDoc;
}

QString DeviceInterface::defaultPassword()
{
    const QVariant v = SettingsForm::loadValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"));
    if (v.isNull()) {
        SettingsForm::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), kDefaultPasswordValue);
        return kDefaultPasswordValue;
    }
    return v.toString();
}

void DeviceInterface::disconnectFromServer()
{
    // The server link is added with its own transport; without one there is
    // nothing to close.
    if (serverSocket) {
        serverSocket->close();
    }
    remoteMode = false;
}

Transport *DeviceInterface::activeTransport() const
{
    return (remoteMode && serverSocket) ? serverSocket : serialPort;
}

int DeviceInterface::askBox(int icon, const QString &title, const QString &text, int buttons)
{
    QMessageBox box(QMessageBox::Icon(icon), title, text, QMessageBox::StandardButtons(buttons));
    box.setStyleSheet(QString::fromLatin1(kBoxStyle));
    return Platform::execMessageBox(box);
}

// ---------------------------------------------------------------------------
// Serial link and discovery

void DeviceInterface::enumerateDevices()
{
    qDebug().noquote() << "\n-----------------Start device enumeration-----------------\n";
    qDebug().noquote() << "Remote config flag is: " << (remoteMode ? "true" : "false");
    portList.clear();
    serialList.clear();
    deviceList.clear();

    quint16 vid = 0x0483;
    quint16 pid = 0x5740;
    const QVariant vidSetting = SettingsForm::loadValue(QStringLiteral("Device"), QStringLiteral("VID"));
    const QVariant pidSetting = SettingsForm::loadValue(QStringLiteral("Device"), QStringLiteral("PID"));
    if (!vidSetting.isNull() && !pidSetting.isNull()) {
        vid = quint16(vidSetting.toString().toUInt(nullptr, 16));
        pid = quint16(pidSetting.toString().toUInt(nullptr, 16));
    }

    const QList<Platform::SerialPortEntry> ports = Platform::availableSerialPorts();
    if (ports.isEmpty()) {
        serialPort->close();
        serialPort->clearError();
        qDebug().noquote() << "No avabable COM ports!" << "/C:12";
        serialPort->setName(QString());
    } else {
        for (const Platform::SerialPortEntry &p : ports) {
            const QString name = p.portName;
            if (p.vendorId == vid && p.productId == pid && p.serialNumber.left(3) == QLatin1String("AVL")) {
                const QString sn = QString(p.serialNumber).remove(QStringLiteral("AVL"));
                qDebug().noquote() << "Found available device on: " << name;
                qDebug().noquote() << "SN: " << sn;
                qDebug().noquote() << "Vendor ID: 0x" + QString::number(p.vendorId, 16);
                qDebug().noquote() << "Product ID: 0x" + QString::number(p.productId, 16);
                portList.append(name);
                serialList.append(sn);
            }
            if (p.vendorId == 0x0E8D && p.productId == 0x0003) {
                qDebug().noquote() << "Found available SIM868 on: " << name;
                portList.append(name);
                serialList.append(p.serialNumber);
            }
        }

        if (remoteMode && !portList.isEmpty()) {
            const int answer = askBox(QMessageBox::Question, tr("Чтение конфигурации"),
                                      tr("Конфигуратор подключен к серверу конфигурирования,\n"
                                         "переключиться в режим локального конфигурирования?"),
                                      QMessageBox::Yes | QMessageBox::No);
            if (answer == QMessageBox::Yes) {
                disconnectFromServer();
                backToLocal = true;
            }
            return;
        }

        if (portList.size() == 1) {
            if (portList.first() == serialPort->name()) {
                emit checkGetStatusState();
            } else {
                serialPort->close();
                serialPort->setName(portList.first());
                readConfiguration();
            }
        } else if (portList.size() > 1) {
            for (int i = 0; i < portList.size(); ++i)
                deviceList.append(portList.at(i) + QStringLiteral(", S\\N: ") + serialList.value(i));
            emit selectDevice(deviceList);
        } else {
            serialPort->setName(QString());
            serialPort->close();
            serialPort->clearError();
            qDebug().noquote() << "No available devices." << "/C:16";
        }
        if (!portList.isEmpty())
            return;
    }
    if (!remoteMode)
        emit changeDeviceStatus(STATE_DISCONNECTED);
}

void DeviceInterface::setCurrentDevice(int index)
{
    serialPort->close();
    serialPort->setName(portList.value(index));
    qDebug().noquote() << "Selected device port: " << serialPort->name();
    readConfiguration();
}

void DeviceInterface::disconnectDevice()
{
    qDebug().noquote() << "Disconnecting device after error..." << "/C:16";
    serialPort->clearError();
    serialPort->close();
    linkReady = false;
    serialPort->setName(QString());
    readRunning = false;
    emit changeDeviceStatus(STATE_DISCONNECTED);
}

void DeviceInterface::closePort()
{
    serialPort->close();
}

void DeviceInterface::errorHandler(int error, const QString &)
{
    const QString line = QStringLiteral("Port error: ") + Transport::errorName(error);
    switch (error) {
    case Transport::DeviceNotFoundError:
        qDebug().noquote() << line;
        answerTimer->stop();
        disconnectDevice();
        break;
    case Transport::PermissionError: {
        qDebug().noquote() << line;
        const QString name = serialPort->name();
        serialPort->setName(QString());
        // A port we may not open for lack of rights is not "busy": say which
        // group the user must join.
        const QString text = Platform::serialPortLacksPermission(name)
                                 ? Platform::serialPortPermissionHint(name)
                                 : tr("Терминал занят другой программой.\n"
                                      "Закройте программу использующую терминал и повторите подключение.");
        askBox(QMessageBox::Critical, tr("Ошибка"), text, QMessageBox::Ok);
        emit changeDeviceStatus(STATE_DISCONNECTED);
        break;
    }
    case Transport::OpenError:
    case Transport::UnsupportedOperationError:
    case Transport::TimeoutError:
    case Transport::NotOpenError:
        qDebug().noquote() << line;
        break;
    case Transport::WriteError:
        qDebug().noquote() << line;
        answerTimer->stop();
        serialPort->close();
        serialPort->setName(QString());
        if (linkReady)
            askBox(QMessageBox::Critical, tr("Ошибка"),
                   tr("Ошибка обмена данными с терминалом:\nтерминал отключен от ПК"), QMessageBox::Ok);
        linkReady = false;
        readRunning = false;
        emit changeDeviceStatus(STATE_DISCONNECTED);
        break;
    case Transport::ReadError:
        qDebug().noquote() << line;
        serialPort->close();
        serialPort->clearError();
        serialPort->setName(QString());
        readRunning = false;
        emit changeDeviceStatus(STATE_DISCONNECTED);
        break;
    case Transport::ResourceError:
        qDebug().noquote() << line;
        // The device is gone (unplugged). Left open, the port reports this
        // error again on every event-loop pass, and the pending request would
        // end in a "not responding" question about a tracker that is no longer
        // there; so the port is closed and the wait ends here.
        answerTimer->stop();
        serialPort->close();
        serialPort->clearError();
        serialPort->setName(QString());
        readRunning = false;
        emit changeDeviceStatus(STATE_DISCONNECTED);
        break;
    default:
        break;
    }
}

bool DeviceInterface::openSerialPort()
{
    if (!serialPort->isOpen())
        serialPort->open();
    return serialPort->isOpen();
}

void DeviceInterface::routeAnswersTo(Transport *t)
{
    disconnect(serialPort, &Transport::readyRead, this, &DeviceInterface::readComPortData);
    if (serverSocket)
        disconnect(serverSocket, &Transport::readyRead, this, &DeviceInterface::readComPortData);
    if (t)
        connect(t, &Transport::readyRead, this, &DeviceInterface::readComPortData);
}

// ---------------------------------------------------------------------------
// Exchange engine

void DeviceInterface::logToBinFile(const QByteArray &bytes)
{
    if (!binLogFile.isOpen())
        return;
    if (binLogFile.write(bytes) == bytes.size() && binLogFile.flush())
        return;
    // A log with gaps would mislead whoever reads it: stop and say so.
    const QString reason = binLogFile.errorString();
    binLogFile.close();
    qWarning().noquote() << "Exchange log not written:" << binLogFile.fileName() << reason;
    emit exchangeLogFailed(binLogFile.fileName(), reason);
}

void DeviceInterface::echoCommand(const QString &command)
{
    if (Commands::isHidden(command)) {
        emit printToTerminal(QStringLiteral("<font color=blue>&lt; </font>") + tr("Hiden or binary command"));
        qDebug().noquote() << "Command send: Hiden or binary command";
    } else {
        emit printToTerminal(sentLine(command));
        if (!quietSend(currentCmd))
            qDebug().noquote() << "Command send: " << Commands::maskedForLog(command) << "/C:13";
    }
}

bool DeviceInterface::writeRaw(Transport *t, const QString &command, bool terminate)
{
    QByteArray bytes = command.toUtf8();
    if (terminate)
        bytes += "\r\n";
    if (t->write(bytes) == -1)
        return false;
    logToBinFile(Commands::masked(command).toUtf8() + "\r\n");
    return true;
}

bool DeviceInterface::writeCommand(QString commandData)
{
    const QString refusal = Commands::refusalReason(commandData);
    if (!refusal.isEmpty()) {
        // A line break inside a value would make the tracker run a second command.
        answerTimer->stop();
        qWarning().noquote() << "Command refused: " << refusal << "/C:12";
        emit printToTerminal(QStringLiteral("<font color=red>") + tr("Команда не отправлена: недопустимые символы")
                             + QStringLiteral("</font>"));
        emit commandRefused(Commands::masked(commandData), refusal);
        return false;
    }

    echoCommand(commandData);

    const bool serverPath = remoteMode && serverSocket && serverSocket->isOpen() && linkReady;
    if (serverPath) {
        lastWriteCommand.clear();
        writeRaw(serverSocket, commandData, serverSocket->terminatesCommands());
    } else {
        if (!openSerialPort() || !linkReady) {
            answerTimer->stop();
            return false;
        }
        lastWriteCommand.clear();
        if (!writeRaw(serialPort, commandData, true)) {
            answerTimer->stop();
            return false;
        }
    }

    if (commandData.contains(QLatin1String("ERASE "))) {
        answerTimer->start(Platform::scaledMs(eraseTimeoutMs));
        return true;
    }
    if (!writeMode) {
        answerTimer->start(Platform::scaledMs(answerTimeoutMs));
        return true;
    }
    lastWriteCommand = commandData;
    answerTimer->start(Platform::scaledMs(serverPath ? 15000 : longAnswerTimeoutMs));
    return true;
}

void DeviceInterface::readComPortData()
{
    Transport *t = activeTransport();
    if (!t)
        return;
    const QByteArray chunk = t->readAll();
    receiveBuffer->append(chunk);
    logToBinFile(chunk);

    if (!receiveBuffer->endsWith('\r') && !receiveBuffer->endsWith("\r\n")) {
        // A stream that never ends a line is not an answer; it must not grow
        // without bound.
        if (receiveBuffer->size() > kMaxAnswerBytes) {
            qWarning().noquote() << "Answer without line end dropped, bytes: " << receiveBuffer->size() << "/C:12";
            receiveBuffer->clear();
        }
        return;
    }

    const int nul = receiveBuffer->indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? *receiveBuffer : receiveBuffer->left(nul));
    receiveBuffer->clear();
    answerTimer->stop();
    retryCount = 0;

    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QString answer = text;
    answer.remove(QLatin1Char('\r'));
    answer.remove(QLatin1Char('\n'));

    if (answer.contains(QLatin1String("RDFILE"), Qt::CaseInsensitive)) {
        emit printToTerminal(QStringLiteral("<font color=green>&lt; </font>") + tr("Binary answer."));
        qDebug().noquote() << "Answer: Hiden or binary answer.";
    } else {
        for (const QString &line : lines) {
            if (line.isEmpty())
                continue;
            emit printToTerminal(QStringLiteral("<font color=green>&lt; </font>")
                                 + QString(line).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
        }
        if (!quietAnswer(currentCmd))
            qDebug().noquote() << "Answer: " << Commands::maskedForLog(answer) << "/C:10";
    }

    if (answer.contains(QLatin1String("Not supported!"))) {
        if (writeMode && configWriteRunning) {
            nextProcessParam();
            receiveBuffer->clear();
            return;
        }
        if (currentCmd != 0 && currentCmd != Cmd::Console && !isConfigNumber(currentCmd)) {
            // Outside a configuration write this is the failure of the one
            // command, never a step of a write.
            qWarning().noquote() << "Command not supported: " << currentCmd << "/C:12";
            emit commandNotSupported(currentCmd);
        }
    }

    dispatch(answer);
    receiveBuffer->clear();
}

void DeviceInterface::dispatch(const QString &answer)
{
    const CommandNumber cmd = currentCmd;
    switch (cmd) {
    case 2: case 5: case 14: case 15: case 209: case 210: case 225: case 249: case 252: case 253:
        handlePoll(cmd, answer);
        return;
    case Cmd::Who:
        handleWho(answer);
        return;
    case Cmd::Login:
        handleLogin(answer);
        return;
    case Cmd::Imei:
    case Cmd::SerialNumber: {
        const bool ok = answer.contains(cmd == Cmd::Imei ? QLatin1String("IMEI") : QLatin1String("SN"),
                                        Qt::CaseInsensitive);
        if (!ok && !answerRetried) {
            missedKeyword(cmd);
            return;
        }
        answerRetried = false;
        continueSequence();
        return;
    }
    case 4: case 19: case 34: case 35: case 46: case 48: case 200: case 201: case 228: case 269: case 270:
        handleOneShot(cmd, answer);
        return;
    default:
        if (isConfigNumber(cmd))
            handleConfigAnswer(cmd, answer);
        return;
    }
}

void DeviceInterface::answerTimeout()
{
    answerTimer->stop();
    if (currentCmd == Cmd::EraseMemory) {
        // An erase is never repeated; an unanswered one gives up the link.
        qWarning().noquote() << "Erase not answered, port closed!" << "/C:12";
        writeMode = false;
        currentCmd = 0;
        retryCount = 0;
        serialPort->close();
        serialPort->setName(QString());
        emit changeDeviceStatus(STATE_NOT_RESPOND);
        return;
    }
    if (retryCount >= 3) {
        askAfterRetries();
        return;
    }
    if (remoteMode) {
        qDebug().noquote() << "Remote device not respond.";
        disconnectFromServer();
        emit changeDeviceStatus(STATE_REMOTE_SERVER_UNAVAILABLE);
        return;
    }
    ++retryCount;
    qDebug().noquote() << "Data IO Error, request num: " << retryCount << " cmd: " << currentCmd;
    if (writeMode) {
        answerTimer->start(Platform::scaledMs(longAnswerTimeoutMs));
        writeCommand(lastWriteCommand);
    } else {
        answerTimer->start(Platform::scaledMs(answerTimeoutMs));
        resend(currentCmd);
    }
}

void DeviceInterface::resend(CommandNumber cmd)
{
    switch (cmd) {
    case Cmd::Login:
        authenticationDevice(devicePassword);
        return;
    case Cmd::Status:
        getStatus();
        return;
    case Cmd::Output:
        request(cmd, 0);
        return;
    default:
        if (Commands::isGetter(cmd) || Commands::isPoll(cmd))
            request(cmd, getterIndex);
        return;
    }
}

void DeviceInterface::askAfterRetries()
{
    retryCount = 0;
    emit setProgress(0);
    QMessageBox box(QMessageBox::Critical, tr("Чтение конфигурации"),
                    tr("Терминал не отвечает на команду.") + QLatin1Char('\n')
                        + (writeMode ? tr("Продолжить запись конфигурации?") : tr("Продолжить чтение конфигурации?")),
                    QMessageBox::Yes | QMessageBox::No);
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setStyleSheet(QString::fromLatin1(kBoxStyle));
    const int answer = Platform::execMessageBox(box);
    if (answer == QMessageBox::Yes) {
        if (writeMode && configWriteRunning)
            nextProcessParam();
        else if (readRunning && (currentCmd == Cmd::Who || currentCmd == Cmd::Login))
            // Without identification or login there is nothing to walk.
            endReadWithError(QStringLiteral("no answer to identification or login"));
        else if (readRunning)
            nextReadCommand();
        else
            abandonRequest();
    } else if (answer == QMessageBox::No) {
        currentCmd = 0;
        readRunning = false;
        if (configWriteRunning) {
            // The write ends here; what was not written stays pending.
            markInFlightFailed();
            for (QDomNode n = writeCursor; !n.isNull(); n = n.nextSibling())
                if (!n.toElement().tagName().isEmpty())
                    m_failedWriteTags.append(n.toElement().tagName());
            writeCursor = QDomNode();
            configWriteRunning = false;
            writeMode = false;
            emit writeElementsFailed(m_failedWriteTags);
        }
        qDebug().noquote() << "Device not respond, port closed!";
        serialPort->close();
        emit changeDeviceStatus(STATE_NOT_RESPOND);
    }
}

// A request outside a read or write that the user chose to skip: it is given
// up on its own, so a poll chain goes on and no sequence is started by mistake.
void DeviceInterface::abandonRequest()
{
    const CommandNumber cmd = currentCmd;
    qWarning().noquote() << "Request abandoned, cmd: " << cmd << "/C:12";
    currentCmd = 0;
    writeMode = false;
    if (Commands::isPoll(cmd))
        emit pollFailed(cmd, QString());
}

// ---------------------------------------------------------------------------
// Command slots

void DeviceInterface::addProgress()
{
    progressValue += progressStep;
    emit setProgress(progressValue);
}

void DeviceInterface::request(CommandNumber cmd, int index)
{
    writeCommand(Commands::getterText(cmd, index, devicePassword));
    currentCmd = cmd;
    if (Commands::isGetter(cmd))
        addProgress();
}

void DeviceInterface::getName() { request(Cmd::Name); }
void DeviceInterface::viewAuthPhones() { request(Cmd::AuthPhones); }
void DeviceInterface::getImei() { request(Cmd::Imei); }
void DeviceInterface::getGprsConfig(uchar sim_num) { request(Cmd::GprsConfig, sim_num); }
void DeviceInterface::getHostIp(uchar ipID) { request(Cmd::HostIp, ipID); }
void DeviceInterface::getServ() { request(Cmd::Serv); }
void DeviceInterface::getQualityTrack() { request(Cmd::QualityTrack); }
void DeviceInterface::getOutput(int outNum) { request(Cmd::Output, outNum); }
void DeviceInterface::getPeriod() { request(Cmd::Period); }
void DeviceInterface::getPstatic() { request(Cmd::Pstatic); }
void DeviceInterface::getMaxAcc() { request(Cmd::MaxAcc); }
void DeviceInterface::getLls() { request(Cmd::Lls); }
void DeviceInterface::getRs485Interface() { request(Cmd::Rs485Interface); }
void DeviceInterface::getRs232Interface() { request(Cmd::Rs232Interface); }
void DeviceInterface::getInputsMode() { request(Cmd::InputsMode); }
void DeviceInterface::getTraffic() { request(Cmd::Traffic); }
void DeviceInterface::getPinStatus(uchar simNum) { request(Cmd::PinStatus, simNum); }
void DeviceInterface::getSimMode() { request(Cmd::SimMode); }
void DeviceInterface::getUploadMode() { request(Cmd::UploadMode); }
void DeviceInterface::getOwTempUpload() { request(Cmd::OwTempUpload); }
void DeviceInterface::getOwBtnUpload() { request(Cmd::OwBtnUpload); }
void DeviceInterface::getIntTempUpload() { request(Cmd::IntTempUpload); }
void DeviceInterface::getAccUpload() { request(Cmd::AccUpload); }
void DeviceInterface::getRssiUpload() { request(Cmd::RssiUpload); }
void DeviceInterface::getExtVoltageUpload() { request(Cmd::ExtVoltageUpload); }
void DeviceInterface::getAkbVoltageUpload() { request(Cmd::AkbVoltageUpload); }
void DeviceInterface::getSerialNumber() { request(Cmd::SerialNumber); }
void DeviceInterface::getAnalogInputLimit(uchar input_num) { request(Cmd::AnalogInputLimit, input_num); }
void DeviceInterface::getFwVer() { request(Cmd::Who); }
void DeviceInterface::getInStatic() { request(Cmd::InStatic); }
void DeviceInterface::getProto() { request(Cmd::Proto); }
void DeviceInterface::getRoamingSim(uchar simNum) { request(Cmd::RoamingSim, simNum); }
void DeviceInterface::getCanLogSettings() { request(Cmd::CanLogSettings); }
void DeviceInterface::getStatusMask() { request(Cmd::StatusMask); }
void DeviceInterface::getMaxhdop() { request(Cmd::Maxhdop); }
void DeviceInterface::getSathdop() { request(Cmd::Sathdop); }
void DeviceInterface::getRfidSettings() { request(Cmd::RfidSettings); }
void DeviceInterface::getOdomSettings() { request(Cmd::OdomSettings); }
void DeviceInterface::getChargeSettings() { request(Cmd::ChargeSettings); }
void DeviceInterface::getDischargeSettings() { request(Cmd::DischargeSettings); }
void DeviceInterface::getPowerSaveSettings() { request(Cmd::PowerSaveSettings); }
void DeviceInterface::getEnableLeds() { request(Cmd::EnableLeds); }
void DeviceInterface::getBboxStorge() { request(Cmd::BboxStorage); }
void DeviceInterface::getRemConfig() { request(Cmd::RemConfig); }
void DeviceInterface::getOwFixed() { request(Cmd::OwFixed); }
void DeviceInterface::getVoiceSettings() { request(Cmd::VoiceSettings); }
void DeviceInterface::getRingsSettings() { request(Cmd::RingsSettings); }
void DeviceInterface::getWhiteTelList() { request(Cmd::WhiteTelList); }
void DeviceInterface::getDialTelList() { request(Cmd::DialTelList); }

void DeviceInterface::getStatus()
{
    writeCommand(Commands::getterText(Cmd::Status));
    emit changeDeviceStatus(STATE_STATUS_REQUEST);
    currentCmd = Cmd::Status;
}
void DeviceInterface::getImeiStatus() { request(Cmd::ImeiStatus); }
void DeviceInterface::getFuel() { request(Cmd::Fuel); }
void DeviceInterface::getAnalogInput() { request(Cmd::AnalogInput); }
void DeviceInterface::getOneWireStatus() { request(Cmd::OneWireStatus); }
void DeviceInterface::getInternalTemp() { request(Cmd::InternalTemp); }
void DeviceInterface::getAccValues() { request(Cmd::AccValues); }
void DeviceInterface::getRfid() { request(Cmd::Rfid); }
void DeviceInterface::getOdom() { request(Cmd::Odometer); }
void DeviceInterface::getCanLogData() { request(Cmd::CanLogData); }

void DeviceInterface::reloadDevice()
{
    writeCommand(Commands::reload());
    currentCmd = Cmd::Reload;
}

void DeviceInterface::resetDevice()
{
    writeCommand(Commands::reset());
    currentCmd = Cmd::Reset;
}

void DeviceInterface::changePass(QString newPass)
{
    newPassword = newPass;
    writeCommand(Commands::changePass(devicePassword, newPass));
    currentCmd = Cmd::ChangePass;
}

void DeviceInterface::setPin(QString pin, uchar simNum)
{
    writeMode = true;
    writeCommand(Commands::setPin(pin, simNum));
    currentCmd = Cmd::SetPin;
}

void DeviceInterface::desablePin(uchar simNum)
{
    writeMode = true;
    writeCommand(Commands::disablePin(simNum));
    currentCmd = Cmd::DisablePin;
}

void DeviceInterface::setupRemoteConfig(bool state)
{
    writeMode = true;
    writeCommand(Commands::remoteConfig(state));
    currentCmd = state ? Cmd::RemCfgEnable : Cmd::RemCfgDisable;
}

void DeviceInterface::changeOutputState(bool state)
{
    writeCommand(Commands::outputState(state));
    currentCmd = Cmd::OutputState;
}

void DeviceInterface::eraseMemory(QString param)
{
    writeMode = true;
    writeCommand(Commands::erase(param));
    currentCmd = Cmd::EraseMemory;
}

void DeviceInterface::startGprsUpdate() {}

void DeviceInterface::sendTerminalCmd(QString cmd)
{
    const QString refusal = Commands::refusalReason(cmd);
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "Command refused: " << refusal << "/C:12";
        emit printToTerminal(QStringLiteral("<font color=red>") + tr("Команда не отправлена: недопустимые символы")
                             + QStringLiteral("</font>"));
        emit commandRefused(Commands::masked(cmd), refusal);
        currentCmd = Cmd::Console;
        return;
    }
    // The console text is typed by the user; a password or PIN in it is
    // masked like in any other command.
    currentCmd = Cmd::Console;    // console commands are always echoed and logged
    if (remoteMode && serverSocket) {
        echoCommand(cmd);
        writeRaw(serverSocket, cmd, serverSocket->terminatesCommands());
    } else if (openSerialPort() && linkReady) {
        echoCommand(cmd);
        writeRaw(serialPort, cmd, true);
    }
}

void DeviceInterface::activateDebugMode(QString cmd)
{
    const QString refusal = Commands::refusalReason(cmd);
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "Command refused: " << refusal << "/C:12";
        emit commandRefused(Commands::masked(cmd), refusal);
        currentCmd = Cmd::DebugMode;
        return;
    }
    currentCmd = Cmd::DebugMode;
    if (remoteMode && serverSocket && serverSocket->isOpen() && linkReady) {
        echoCommand(cmd);
        writeRaw(serverSocket, cmd, true);
    } else if (openSerialPort() && linkReady) {
        echoCommand(cmd);
        writeRaw(serialPort, cmd, true);
    }
}

// ---------------------------------------------------------------------------
// One-shot answers

void DeviceInterface::handleOneShot(CommandNumber cmd, const QString &answer)
{
    static const QRegularExpression pinOk(QStringLiteral("PIN\\d OK"));
    static const QRegularExpression outputRe(QStringLiteral("OUTPUT\\d"),
                                             QRegularExpression::CaseInsensitiveOption);
    switch (cmd) {
    case Cmd::Reload:
    case Cmd::Reset:
        if (remoteMode && serverSocket)
            serverSocket->close();
        else
            serialPort->close();
        if (answer.contains(QLatin1String("Reloading..."), Qt::CaseInsensitive)) {
            serialPort->setName(QString());
            emit changeDeviceStatus(STATE_RELOAD);
        } else {
            askBox(QMessageBox::Critical, tr("Перезагрузка"), tr("Ошибка перезапуска терминала"), QMessageBox::Ok);
        }
        break;
    case Cmd::ChangePass:
        if (answer.contains(QLatin1String("PASS OK"), Qt::CaseInsensitive)) {
            devicePassword = newPassword;
            emit changeDeviceStatus(STATE_PASS_CHANGE_OK);
        } else {
            emit changeDeviceStatus(STATE_PASS_CHANGE_ERROR);
        }
        break;
    case Cmd::SetPin:
        writeMode = false;
        emit changeDeviceStatus(pinOk.match(answer).hasMatch() ? STATE_PIN_SET_OK : STATE_PIN_SET_ERROR);
        break;
    case Cmd::DisablePin:
        writeMode = false;
        emit changeDeviceStatus(pinOk.match(answer).hasMatch() ? STATE_PIN_DISABLE_OK : STATE_PIN_DISABLE_ERROR);
        break;
    case Cmd::RemCfgEnable:
        writeMode = false;
        emit changeDeviceStatus(answer.contains(QLatin1String("REMCFG=OK"), Qt::CaseInsensitive)
                                    ? STATE_REMCFG_ENABLE_OK
                                    : STATE_REMCFG_ENABLE_ERROR);
        break;
    case Cmd::RemCfgDisable:
        writeMode = false;
        emit changeDeviceStatus(answer.contains(QLatin1String("REMCFG=OK"), Qt::CaseInsensitive)
                                    ? STATE_REMCFG_DISABLE_OK
                                    : STATE_REMCFG_DISABLE_ERROR);
        break;
    case Cmd::OutputState:
        if (configWriteRunning) {
            handleOutputWriteAnswer(answer);
            break;
        }
        if (outputRe.match(answer).hasMatch())
            emit changeDeviceStatus(STATE_READY);
        break;
    case Cmd::EraseMemory:
        writeMode = false;
        serialPort->close();
        qDebug().noquote() << "Erase answer: " << answer;
        if (answer.contains(QLatin1String("ERASE"), Qt::CaseInsensitive)) {
            serialPort->setName(QString());
            emit changeDeviceStatus(STATE_RELOAD);
        }
        break;
    case Cmd::DebugMode:
        if (answer.contains(QLatin1String("SYSLOG=0"), Qt::CaseInsensitive)) {
            writeCommand(Commands::syslogTargetUsb());
            currentCmd = 0;
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Live-status answers

void DeviceInterface::handlePoll(CommandNumber cmd, const QString &answer)
{
    bool ok = true;
    switch (cmd) {
    case Cmd::Status:
        currentCmd = 0;
        ok = answer.startsWith(QLatin1String("ID="));
        if (ok)
            parceStatus(answer);
        break;
    case Cmd::ImeiStatus: {
        QString imei;
        ok = StatusParsers::parseImei(answer, imei);
        if (ok)
            emit updateImei(imei);
        break;
    }
    case Cmd::Fuel:
        emit fuelParams(StatusParsers::parseFuel(answer));
        break;
    case Cmd::AnalogInput:
        emit analogInput(StatusParsers::parseInputs(answer));
        break;
    case Cmd::OneWireStatus: {
        ONEWIRE_STATUS ow;
        ok = StatusParsers::parseOneWire(answer, ow);
        if (ok)
            emit oneWireStatus(ow);
        break;
    }
    case Cmd::InternalTemp: {
        QString temp;
        ok = StatusParsers::parseTemp(answer, temp);
        if (ok)
            emit updateInternalTemp(temp);
        break;
    }
    case Cmd::AccValues: {
        ACC_VALUES acc;
        ok = StatusParsers::parseAcc(answer, acc);
        if (ok)
            emit updateAccValues(acc);
        break;
    }
    case Cmd::CanLogData:
        emit updateCanLogData(StatusParsers::parseCanLog(answer));
        break;
    case Cmd::Rfid: {
        const QList<RFID_PARAMS> list = StatusParsers::parseRfid(answer);
        for (int i = 0; i < list.size(); ++i)
            qDebug().noquote() << "RFID " << i << " key value :" << list.at(i).keyValue << " radio_label: "
                               << list.at(i).radioLabel << "/C:15";
        if (!list.isEmpty())
            qDebug().noquote() << "RFID count: " << list.size();
        emit updateRfid(list);
        break;
    }
    case Cmd::Odometer:
        emit updateOdometr(StatusParsers::parseOdometer(answer));
        break;
    default:
        break;
    }
    if (!ok) {
        // Reported, not swallowed: the poll chain must be able to go on.
        qWarning().noquote() << "Status answer not recognised, cmd: " << cmd << "/C:12";
        emit pollFailed(cmd, answer);
    }
}

void DeviceInterface::parceStatus(QString answerStatus)
{
    DEVICE_STATUS status = StatusParsers::statusFields(answerStatus);
    emit statusReaded(&status);
}

// ---------------------------------------------------------------------------
// Exchange log

void DeviceInterface::startWriteBinLogFile(QString fPath)
{
    if (binLogFile.isOpen())
        binLogFile.close();
    binLogFile.setFileName(fPath);
    if (!binLogFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << "Exchange log not opened:" << fPath << binLogFile.errorString();
        emit exchangeLogFailed(fPath, binLogFile.errorString());
    }
}

void DeviceInterface::stopWriteBinLogFile()
{
    if (binLogFile.isOpen())
        binLogFile.close();
}

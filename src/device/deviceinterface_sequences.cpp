// The configuration read and write sequences of DeviceInterface.
#include "deviceinterface.h"

#include "commands.h"
#include "config/configdocument.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTimer>

void DeviceInterface::readConfiguration()
{
    qDebug().noquote() << "READ CONFIGURATION!";
    progressStep = 24;
    progressValue = 0;
    getterIndex = 0;
    linkReady = false;
    answerRetried = false;
    // A read starts from an empty document, so nothing left over from an
    // aborted read or a write's answers is handed over as read.
    // (The declaration and document type of a fresh document stay.)
    QDomElement root = readDoc->documentElement();
    while (!root.isNull() && root.hasChildNodes())
        root.removeChild(root.firstChild());
    readRunning = true;

    if (remoteMode) {
        emit changeDeviceStatus(STATE_CONNECTED);
        qDebug().noquote() << "Started the data exchange with the device.";
        emit changeDeviceStatus(STATE_READ_CONFIG);
        answerTimeoutMs = 150000;
        longAnswerTimeoutMs = 150000;
    } else if (serialPort->isOpen()) {
        qDebug().noquote() << "Selected port open OK!";
        routeAnswersTo(serialPort);
        emit changeDeviceStatus(STATE_CONNECTED);
        qDebug().noquote() << "Started the data exchange with the device.";
        emit changeDeviceStatus(STATE_READ_CONFIG);
    } else {
        if (!serialPort->open()) {
            qDebug().noquote() << "Error open Com port: " << serialPort->name() << "/C:12";
            readRunning = false;
            return;
        }
        qDebug().noquote() << "Port flush: " << (serialPort->flush() ? "true" : "false");
        qDebug().noquote() << "Port open OK!" << serialPort->name();
        routeAnswersTo(serialPort);
        emit changeDeviceStatus(STATE_CONNECTED);
        qDebug().noquote() << "Started the data exchange with the device.";
        emit changeDeviceStatus(STATE_READ_CONFIG);
        answerTimeoutMs = 5000;
        longAnswerTimeoutMs = 15000;
    }

    writeMode = false;
    getFwVer();
}

void DeviceInterface::authenticationDevice(QString devPass)
{
    if (devPass != devicePassword)
        devicePassword = devPass;
    writeCommand(Commands::login(remoteMode, devPass));
    currentCmd = Cmd::Login;
}

void DeviceInterface::fetchSupportedCommands(int divisorExtra)
{
    readCmdList = getSupportedCommands();
    readCmdIndex = readCmdList.size();
    progressStep = 1000 / (readCmdList.size() / 2 + divisorExtra);
}

void DeviceInterface::endReadWithError(const QString &why)
{
    qWarning().noquote() << "Configuration read failed: " << why << "/C:12";
    answerTimer->stop();
    currentCmd = 0;
    answerRetried = false;
    readRunning = false;
    emit setProgress(999);
    emit setProgress(0);
    emit changeDeviceStatus(STATE_READ_ERROR);
}

void DeviceInterface::handleWho(const QString &answer)
{
    if (!answer.contains(QLatin1String("FW"), Qt::CaseInsensitive)) {
        if (!answerRetried) {
            answerRetried = true;
            if (writeMode && configWriteRunning)
                nextProcessParam();
            else
                getFwVer();
            return;
        }
        // Without identification there is no firmware group and no login: a
        // walk now would read with a wrong or empty command list.
        endReadWithError(QStringLiteral("no identification answer"));
        return;
    }

    static const QRegularExpression sep(QStringLiteral(" ?[A-Z]{0,4}: "));
    const QStringList pieces = answer.split(sep);
    qDebug().noquote() << "WHO Params: " << pieces;
    const QString model = pieces.value(1);
    const QString fw = pieces.value(2);
    const QString sn = pieces.value(3);
    const QString opt = pieces.value(4);
    const QString imei = pieces.value(5);

    addElement(QStringLiteral("fw_ver"), {QStringLiteral("param"), fw});
    addElement(QStringLiteral("serial_number"), {QStringLiteral("param"), sn});
    addElement(QStringLiteral("imei"), {QStringLiteral("param"), imei});

    static const QRegularExpression nonDigits(QStringLiteral("\\D+"));
    emit setCurrentFwVer(fw, opt, QString(model).remove(nonDigits), model);

    answerRetried = false;
    fetchSupportedCommands(4);
    authenticationDevice(devicePassword);
}

void DeviceInterface::handleLogin(const QString &answer)
{
    const bool ok = answer.contains(QLatin1String("PASS OK"), Qt::CaseInsensitive);
    const bool fail = answer.contains(QLatin1String("PASS FAIL"), Qt::CaseInsensitive);
    if (ok) {
        answerRetried = false;
        nextReadCommand();
    }
    if (fail)
        emit authenticationFail();
    if (!ok && !fail) {
        // Neither accepted nor refused: report it instead of waiting for ever.
        endReadWithError(QStringLiteral("unexpected login answer"));
    }
}

void DeviceInterface::nextReadCommand()
{
    --readCmdIndex;
    while (readCmdIndex >= 0) {
        const int number = readCmdList.at(readCmdIndex);
        switch (number) {
        case Cmd::AnalogInputLimit:
        case Cmd::GprsConfig:
        case Cmd::PinStatus:
        case Cmd::RoamingSim:
            request(CommandNumber(number), getterIndex);
            return;
        case Cmd::Output:
            request(Cmd::Output, 0);
            return;
        case Cmd::HostIp:
        case Cmd::Who:
            break;    // no getter in the walk
        default:
            if (Commands::isGetter(CommandNumber(number))) {
                request(CommandNumber(number), 0);
                return;
            }
            break;
        }
        --readCmdIndex;
    }
    deviceExchangeEnd();
}

void DeviceInterface::addElement(QString elementName, QStringList params)
{
    if (readDoc->isNull()) {
        readDoc->appendChild(readDoc->createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        readDoc->appendChild(readDoc->createElement(QStringLiteral("configuration")));
    }
    const QDomElement element = createConfigElement(*readDoc, elementName, params);
    readDoc->documentElement().appendChild(element);
}

void DeviceInterface::deviceExchangeEnd()
{
    currentCmd = 0;
    readRunning = false;
    if (configBuffer->isOpen())
        configBuffer->close();
    if (!configBuffer->open(QIODevice::ReadWrite)) {
        qWarning().noquote() << "Configuration buffer cannot be opened" << "/C:12";
        return;
    }
    configBuffer->buffer().clear();
    configBuffer->write(readDoc->toString(1).toUtf8());
    readDoc->clear();
    configBuffer->close();
    emit setProgress(999);
    emit setProgress(0);
    emit parceAnswerComplite(configBuffer);
}

void DeviceInterface::missedKeyword(CommandNumber cmd)
{
    if (!answerRetried) {
        answerRetried = true;
        if (writeMode) {
            if (configWriteRunning)
                nextProcessParam();
            return;
        }
        resend(cmd == Cmd::Output ? Cmd::Output : cmd);
        return;
    }
    answerRetried = false;
    continueSequence();
}

void DeviceInterface::continueSequence()
{
    if (writeMode) {
        if (configWriteRunning)
            nextProcessParam();
    } else if (readRunning) {
        nextReadCommand();
    }
}

bool DeviceInterface::isConfigNumber(CommandNumber cmd) const
{
    return (cmd >= 1 && cmd <= 57 && cmd != 2 && cmd != 4 && cmd != 5 && cmd != 6 && cmd != 14 && cmd != 15
            && cmd != 19 && cmd != 34 && cmd != 35 && cmd != 46 && cmd != 48 && cmd != 49)
           || (cmd >= 101 && cmd <= 157) || cmd == 202 || cmd == 203 || cmd == 204 || cmd == 207
           || cmd == 208 || (cmd >= 211 && cmd <= 272 && cmd != 225 && cmd != 228 && cmd != 249 && cmd != 252
                             && cmd != 253 && cmd != 269 && cmd != 270);
}

void DeviceInterface::handleConfigAnswer(CommandNumber cmd, const QString &answer)
{
    Q_UNUSED(cmd)
    Q_UNUSED(answer)
    continueSequence();
}

void DeviceInterface::writeConfiguration(QBuffer *newConfBuf)
{
    Q_UNUSED(newConfBuf)
}

void DeviceInterface::nextProcessParam()
{
    deviceWriteEnd();
}

void DeviceInterface::deviceWriteEnd()
{
    emit setProgress(999);
    emit setProgress(0);
    getterIndex = 0;
    writeCursor = QDomNode();
    configWriteRunning = false;
    qDebug().noquote() << "Write config done!" << "/C:14";
    receiveBuffer->clear();
    writeMode = false;
    writeCommand(Commands::reload());
    currentCmd = Cmd::Reload;
}

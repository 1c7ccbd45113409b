// The configuration read and write sequences of DeviceInterface.
#include "deviceinterface.h"

#include "commands.h"
#include "config/configdocument.h"
#include "parametergroups.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTimer>

// Only starts the read; the answers carry it on. handleWho stores the identity and logs in,
// handleLogin starts the walk, nextReadCommand asks for one getter at a time, and
// deviceExchangeEnd hands the finished document over.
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
    // Set before the port is tried, so a failed open below has to take it back. continueSequence
    // walks on in a read only while this is true.
    readRunning = true;

    if (remoteMode) {
        emit changeDeviceStatus(STATE_CONNECTED);
        qDebug().noquote() << "Started the data exchange with the device.";
        emit changeDeviceStatus(STATE_READ_CONFIG);
        // Remote answers get 150 s, against 5 s for ordinary and 15 s for long answers once this
        // method has opened the serial port itself.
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

    // Cleared before the identification is requested, because handleWho, missedKeyword and
    // continueSequence choose between the read and the write path by it.
    writeMode = false;
    getFwVer();
}

// Keeps the password as well as sending it: handleWho logs in with the stored one on the next
// read, and nextProcessParam passes it to buildWriteCommand.
void DeviceInterface::authenticationDevice(QString devPass)
{
    if (devPass != devicePassword)
        devicePassword = devPass;
    writeCommand(Commands::login(remoteMode, devPass));
    currentCmd = Cmd::Login;
}

// Must run before the walk starts. The index is set one past the last entry because
// nextReadCommand decrements before it looks, so the list is walked from its end to its start.
void DeviceInterface::fetchSupportedCommands(int divisorExtra)
{
    readCmdList = getSupportedCommands();
    readCmdIndex = readCmdList.size();
    // Integer arithmetic: 40 commands with an extra of 4 give 1000 / (20 + 4) = 41 per step. The
    // extra also keeps the divisor above zero when the list has no entry or just one, as 1 / 2 is
    // 0.
    progressStep = 1000 / (readCmdList.size() / 2 + divisorExtra);
}

// Leaves the partly filled readDoc alone, since the next readConfiguration empties it. The timer
// is stopped and currentCmd zeroed before the signals go out, so their receivers find the read
// already ended.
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

// An answer without "FW" is given one more try; a second one in a row ends the read. A good answer
// fills the first elements of the document, prepares the command list and goes on to the login.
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

    // Splits at the labels, so the values are found by position. "ID: M12 FW: 2.5 SN: 77 OPT: 1
    // IMEI: 123" gives an empty piece 0, then M12, 2.5, 77, 1 and 123. A missing piece becomes an
    // empty string through value(), not an out-of-range access.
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

    // Keeps just the digits of the model: "M12" is passed on as "12", next to the full text.
    static const QRegularExpression nonDigits(QStringLiteral("\\D+"));
    emit setCurrentFwVer(fw, opt, QString(model).remove(nonDigits), model);

    answerRetried = false;
    fetchSupportedCommands(4);
    authenticationDevice(devicePassword);
}

// On a refusal nothing more is sent from here and the read stays open. The walk index has not
// moved, so a later authenticationDevice that is accepted starts the walk from its beginning.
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

// Sends at most one request per call and returns with the index still on it; the call made after
// its answer moves on. For a list of A, HostIp, B the calls request B, then A with HostIp passed
// over, and the third ends the read.
void DeviceInterface::nextReadCommand()
{
    --readCmdIndex;
    while (readCmdIndex >= 0) {
        const int number = readCmdList.at(readCmdIndex);
        switch (number) {
        // These are asked for with the current getterIndex, while the other getters get 0.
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
            // Leaves only the switch; the decrement below then moves the loop to the next entry.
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
    // deviceExchangeEnd clears the document to null, which has no root to append to, so the XML
    // declaration and the root are made anew here.
    if (readDoc->isNull()) {
        readDoc->appendChild(readDoc->createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        readDoc->appendChild(readDoc->createElement(QStringLiteral("configuration")));
    }
    readDoc->documentElement().appendChild(createConfigElement(*readDoc, elementName, params));
}

void DeviceInterface::deviceExchangeEnd()
{
    currentCmd = 0;
    readRunning = false;
    // An open QBuffer refuses to be opened again, so one still open from earlier use is closed
    // first.
    if (configBuffer->isOpen())
        configBuffer->close();
    if (!configBuffer->open(QIODevice::ReadWrite)) {
        qWarning().noquote() << "Configuration buffer cannot be opened" << "/C:12";
        return;
    }
    // ReadWrite does not truncate: without this, 700 new bytes over 900 old ones would leave 200
    // stale bytes at the end.
    configBuffer->buffer().clear();
    configBuffer->write(readDoc->toString(1).toUtf8());
    readDoc->clear();
    // Closed before it is handed over, so the receiver can open it in the mode it needs.
    configBuffer->close();
    emit setProgress(999);
    emit setProgress(0);
    emit parceAnswerComplite(configBuffer);
}

// In a read the first miss repeats the request and a second in a row gives it up and moves on. In
// a write neither repeats: both go to nextProcessParam, which records the element in flight as
// failed and takes the next one.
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

// Does nothing when neither sequence runs, so an answer to a single request starts no further
// ones.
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
    return ParameterGroups::rowForNumber(cmd) != nullptr;
}

// Takes the answer to a read request or to a written element. The parse result decides whether the
// value becomes an element, goes out as the output state or is dropped; then the running sequence
// goes on.
void DeviceInterface::handleConfigAnswer(CommandNumber cmd, const QString &answer)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(cmd, answer, getterIndex);
    if (!parsed.ok) {
        missedKeyword(row ? CommandNumber(row->readNumber) : cmd);
        return;
    }
    answerRetried = false;
    // Has to be set before anything below reaches nextProcessParam, which would otherwise count
    // the element just accepted as failed.
    m_inFlightDone = true;
    if (parsed.special == QLatin1String(ParameterGroups::SpecialOutputState))
        emit setOutputState(parsed.pairs.value(1));
    else if (parsed.special != QLatin1String(ParameterGroups::SpecialNoElement))
        addElement(parsed.tag, parsed.pairs);

    // Such a parameter takes two answers. In a read, the answer for index 0 triggers a request for
    // index 1, and that answer resets the index and lets the walk go on. In a write no request is
    // repeated: the next element is sent, and its answer is parsed with index 1.
    if (row && row->twoInstances) {
        if (getterIndex == 0) {
            getterIndex = 1;
            if (writeMode) {
                if (configWriteRunning)
                    nextProcessParam();
            } else if (readRunning) {
                request(CommandNumber(row->readNumber), getterIndex);
            }
            return;
        }
        getterIndex = 0;
    }
    continueSequence();
}

// The output switch answer while a configuration write runs: the element's
// answer, so the write goes on instead of stopping at this element.
void DeviceInterface::handleOutputWriteAnswer(const QString &answer)
{
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(Cmd::OutputState, answer, getterIndex);
    if (!parsed.ok) {
        missedKeyword(Cmd::Output);
        return;
    }
    answerRetried = false;
    m_inFlightDone = true;
    emit setOutputState(parsed.pairs.value(1));
    nextProcessParam();
}

// Clearing the tag makes a second call harmless, and the check keeps a tag already listed from
// being added again here.
void DeviceInterface::markInFlightFailed()
{
    if (!m_inFlightTag.isEmpty() && !m_failedWriteTags.contains(m_inFlightTag))
        m_failedWriteTags.append(m_inFlightTag);
    m_inFlightTag.clear();
}

// A null buffer or one that cannot be opened returns without any status; unparsable content
// reports ready, and a port that does not open reports a write error. writeMode is set only once
// all of these are passed.
void DeviceInterface::writeConfiguration(QBuffer *newConfBuf)
{
    progressStep = 24;
    progressValue = 0;
    qDebug().noquote() << "\nStart write config" << "/C:16";
    if (!newConfBuf || !newConfBuf->open(QIODevice::ReadOnly))
        return;
    qDebug().noquote() << "Reading config buffer";
    writeDoc->clear();
    // The old cursor belongs to the document just cleared, so it must not outlive it.
    writeCursor = QDomNode();
    if (!writeDoc->setContent(newConfBuf->readAll())) {
        qDebug().noquote() << "There is no data for the configuration entry!";
        emit changeDeviceStatus(STATE_READY);
        newConfBuf->close();
        return;
    }
    qDebug().noquote() << "Buffer ready, parce XML";
    writeCursor = writeDoc->documentElement().firstChild();

    if (remoteMode && serverSocket) {
        routeAnswersTo(serverSocket);
    } else {
        routeAnswersTo(serialPort);
        if (!openSerialPort()) {
            // Nothing could be sent, so no answer would ever come.
            qWarning().noquote() << "Error open Com port: " << serialPort->name() << "/C:12";
            newConfBuf->close();
            emit changeDeviceStatus(STATE_WRITE_ERROR);
            return;
        }
    }

    writeMode = true;
    // Both flags have to be up before nextProcessParam, which may finish within this call: an
    // empty document goes straight to deviceWriteEnd, a failed send to failWrite, and either one
    // lowers them again.
    configWriteRunning = true;
    m_failedWriteTags.clear();
    m_inFlightTag.clear();
    emit changeDeviceStatus(STATE_WRITE_CONFIG);
    currentCmd = 0;
    nextProcessParam();
    newConfBuf->close();
}

// Sends at most one element per call, then waits for its answer to call it again. The first lines
// settle the previous element: still in flight and not marked done means failed.
void DeviceInterface::nextProcessParam()
{
    static const QStringList skipList{QStringLiteral("imei"), QStringLiteral("serial_number"),
                                      QStringLiteral("fw_ver"), QStringLiteral("pin0"),
                                      QStringLiteral("pin1"), QStringLiteral("remote_config")};
    // Reached for a "Not supported!" answer, a missed keyword or a given-up
    // request too: whatever was in flight did not go.
    if (!m_inFlightTag.isEmpty() && !m_inFlightDone)
        markInFlightFailed();
    m_inFlightTag.clear();
    m_inFlightDone = false;

    // Skipped and rejected elements are passed over in a loop, not by nesting.
    for (;;) {
        if (writeCursor.isNull()) {
            deviceWriteEnd();
            return;
        }
        const QDomElement element = writeCursor.toElement();
        const QString tag = element.tagName();
        qDebug().noquote() << "\nElement for write: " << tag << "/C:9";
        addProgress();
        // Moved on before the element is judged, so each continue gets the next node and the
        // answer's call starts behind the element sent. failWrite also relies on the cursor
        // pointing past it.
        writeCursor = writeCursor.nextSibling();

        // Nodes that are not elements, such as comments, convert to a null element and are passed
        // over without being listed as failed.
        if (element.isNull() || skipList.contains(tag)) {
            qDebug().noquote() << "The item is not recorded. Item rejected.";
            continue;
        }
        // The supported commands come from the list filled at the last identification, so a write
        // depends on handleWho having run before it.
        const ParameterGroups::WriteCommand wc =
            ParameterGroups::buildWriteCommand(element, readCmdList, devicePassword);
        switch (wc.result) {
        case ParameterGroups::WriteResult::NotSupported:
            qDebug().noquote() << "Command not support in current fw" << "/C:8";
            m_failedWriteTags.append(tag);
            continue;
        case ParameterGroups::WriteResult::Rejected:
            qDebug().noquote() << "The item is not recorded. Item rejected.";
            m_failedWriteTags.append(tag);
            continue;
        case ParameterGroups::WriteResult::Refused:
            qWarning().noquote() << "Element refused: " << tag << wc.error << "/C:12";
            m_failedWriteTags.append(tag);
            continue;
        case ParameterGroups::WriteResult::Send:
            break;
        }
        // Recorded before sending, so that failWrite can list this element too if the send fails.
        m_inFlightTag = tag;
        if (!writeCommand(wc.text)) {
            // The link is gone: nothing more can be written now.
            currentCmd = wc.number;
            failWrite(QStringLiteral("the command could not be written"));
            return;
        }
        currentCmd = wc.number;
        return;
    }
}

// Ends the write early and lists what did not go: with a, b, c and the send of b failing, b comes
// from the tag in flight and c from the cursor onward. Failures noted earlier stay in the list.
void DeviceInterface::failWrite(const QString &why)
{
    qWarning().noquote() << "Configuration write failed: " << why << "/C:12";
    markInFlightFailed();
    for (QDomNode n = writeCursor; !n.isNull(); n = n.nextSibling()) {
        const QString tag = n.toElement().tagName();
        if (!tag.isEmpty())
            m_failedWriteTags.append(tag);
    }
    writeCursor = QDomNode();
    answerTimer->stop();
    configWriteRunning = false;
    writeMode = false;
    getterIndex = 0;
    emit setProgress(999);
    emit setProgress(0);
    emit writeElementsFailed(m_failedWriteTags);
    emit changeDeviceStatus(STATE_WRITE_ERROR);
}

// Reached when the cursor runs out, even if some elements failed: those are reported, and the
// reload is sent either way.
void DeviceInterface::deviceWriteEnd()
{
    emit setProgress(999);
    emit setProgress(0);
    getterIndex = 0;
    writeCursor = QDomNode();
    configWriteRunning = false;
    if (m_failedWriteTags.isEmpty()) {
        qDebug().noquote() << "Write config done!" << "/C:14";
    } else {
        // Reported, not hidden behind "done": these changes are still pending.
        qWarning().noquote() << "Write config incomplete, not written: " << m_failedWriteTags.join(QStringLiteral(", "))
                             << "/C:12";
        emit writeElementsFailed(m_failedWriteTags);
    }
    receiveBuffer->clear();
    // Lowered before the reload goes out, so its answer is no longer handled as part of the write.
    writeMode = false;
    writeCommand(Commands::reload());
    currentCmd = Cmd::Reload;
}

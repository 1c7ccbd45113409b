// The configuration read: identification, login, then one getter for every
// command the firmware supports, each answer an element of the read document.
#include "deviceinterface.h"

#include "answermatch.h"
#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "parametergroups.h"
#include "statusparsers.h"

#include <QRegularExpression>
#include <QTimer>

void DeviceInterface::readConfiguration()
{
    if (deferred([this] { readConfiguration(); }, [this] { emit configReadEnded(false); }))
        return;
    startRead();
}

void DeviceInterface::startRead()
{
    // A read starts a new session: whatever ran in the old one (a write the
    // server's notice broke into, a transfer) ends here and is reported.
    endLink(LinkEnd::NewRead);
    beginRead();
}

void DeviceInterface::beginRead()
{
    qCDebug(lcDevice).noquote() << "READ CONFIGURATION!";
    m_progressStep = 24;
    m_progressValue = 0;
    setLinkReady(false);
    m_read.begin();

    Transport *link = activeTransport();
    if (!link->isOpen()) {
        if (!link->open()) {
            qCDebug(lcDevice).noquote() << "Error open Com port: " << link->name() << "/C:12";
            m_read.end();
            emit configReadEnded(false);
            return;
        }
        qCDebug(lcDevice).noquote() << "Port flush: " << (link->flush() ? "true" : "false");
        qCDebug(lcDevice).noquote() << "Port open OK!" << link->name();
    } else if (link == m_port) {
        qCDebug(lcDevice).noquote() << "Selected port open OK!";
    }
    announceConnected();
    qCDebug(lcDevice).noquote() << "Started the data exchange with the device.";
    emit changeDeviceStatus(STATE_READ_CONFIG);

    getFwVer();
}

void DeviceInterface::authenticationDevice(QString devPass)
{
    if (devPass != m_devicePassword)
        m_devicePassword = devPass;
    const QString login = Commands::login(activeTransport()->loginWord(), devPass);
    // A password that cannot be sent (a line break or NUL in a stored one) is
    // refused by the writer; the tracker would never answer, so it counts as
    // a wrong password and the person is asked for it.
    if (!Commands::refusalReason(login).isEmpty()) {
        qCWarning(lcDevice).noquote() << "Login not sent: the password cannot be sent /C:12";
        m_engine->expect(0);
        emit authenticationFail();
        return;
    }
    send(login, Cmd::Login);
}

void DeviceInterface::fetchSupportedCommands(int divisorExtra)
{
    m_read.setSupported(getSupportedCommands());
    m_progressStep = 1000 / (m_read.supported().size() / 2 + divisorExtra);
}

void DeviceInterface::endReadWithError(const QString &why)
{
    qCWarning(lcDevice).noquote() << "Configuration read failed: " << why << "/C:12";
    withdrawQuestion();
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    m_read.end();
    m_progressValue = 0;
    emit setProgress(999);
    emit setProgress(0);
    emit changeDeviceStatus(STATE_READ_ERROR);
    emit configReadEnded(false);
}

void DeviceInterface::handleWho(CommandNumber, const QString &answer)
{
    // Its request takes only an identification, and the answers every
    // request takes ("Not supported!"): without one there is no firmware
    // group and no login, and a walk would read with a wrong command list.
    // The same reading that judged it an identification parses it.
    const StatusParsers::Identification id = StatusParsers::parseIdentification(answer);
    const bool unsupported = AnswerMatch::wordOf(answer) == AnswerMatch::Word::NotSupported;
    if (!id.ok && !unsupported && !walk().retried && m_read.state() == ConfigRead::State::Identifying) {
        // A damaged answer: asked once more.
        walk().retried = true;
        getFwVer();
        return;
    }
    if (!id.ok) {
        walk().retried = false;
        endReadWithError(unsupported ? QStringLiteral("the tracker does not support the identification command")
                             : QStringLiteral("the identification answer names no firmware: ") + answer.left(80));
        return;
    }
    qCDebug(lcDevice).noquote() << "WHO Params: " << QStringList{id.model, id.fw, id.sn, id.opt, id.imei};
    const QString &model = id.model;
    const QString &fw = id.fw;
    const QString &sn = id.sn;
    const QString &opt = id.opt;
    const QString &imei = id.imei;

    addElement(QStringLiteral("fw_ver"), {QStringLiteral("param"), fw});
    addElement(QStringLiteral("serial_number"), {QStringLiteral("param"), sn});
    addElement(QStringLiteral("imei"), {QStringLiteral("param"), imei});

    walk().retried = false;
    m_read.identified(sn);
    // The login goes on the line first: the window fits its pages to the
    // firmware while the login travels, and the catalogue's command list
    // for that firmware is taken once the window has named it. A read the
    // login could not be sent for has ended with its link.
    const bool reading = m_read.isRunning();
    authenticationDevice(m_devicePassword);
    if (reading && !m_read.isRunning())
        return;
    static const QRegularExpression nonDigits(QStringLiteral("\\D+"));
    emit setCurrentFwVer(fw, opt, QString(model).remove(nonDigits), model);
    fetchSupportedCommands(4);
}

void DeviceInterface::handleLogin(CommandNumber, const QString &answer)
{
    if (m_relogin.loggingIn) {
        reloginAnswered(answer);
        return;
    }
    // Only the login of the read under way counts: a stray "PASS OK" never
    // revives an ended read nor starts a walk in another session.
    if (m_read.state() != ConfigRead::State::LoggingIn) {
        qCWarning(lcDevice).noquote() << "Login answer while no read awaits one: ignored" << "/C:12";
        m_engine->expect(0);
        return;
    }
    const AnswerMatch::Word word = AnswerMatch::wordOf(answer);
    if (word == AnswerMatch::Word::PassOk) {
        walk().retried = false;
        m_session = Session::LoggedIn;
        m_read.loggedIn();
        nextReadCommand();
    } else if (word == AnswerMatch::Word::PassFail) {
        emit authenticationFail();
    } else {
        // Neither accepted nor refused (a damaged answer): the person hears of
        // it and may try the login again instead of a bare read error.
        m_engine->expect(0);
        askUser(LoginUnreadable, Platform::QuestionIcon::Warning, tr("Чтение конфигурации"),
                tr("Не удалось прочитать ответ терминала.\nПопробовать ещё раз?"), Platform::Yes | Platform::No, true);
    }
}

// IMEI and serial number: read as their request judged them.
void DeviceInterface::handleIdentity(CommandNumber cmd, const QString &answer)
{
    const bool ok = !StatusParsers::answerOf(cmd, answerLines(answer)).isNull();
    if (!ok && !walk().retried) {
        missedKeyword(cmd);
        return;
    }
    if (ok && !m_write.isSending())
        m_read.taken();
    walk().retried = false;
    continueSequence();
}

void DeviceInterface::nextReadCommand()
{
    for (int number = m_read.nextCommand(); number >= 0; number = m_read.nextCommand()) {
        switch (number) {
        case Cmd::AnalogInputLimit:
        case Cmd::GprsConfig:
        case Cmd::PinStatus:
        case Cmd::RoamingSim:
            request(CommandNumber(number), walk().instance);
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
    }
    deviceExchangeEnd();
}

void DeviceInterface::addElement(QString elementName, QStringList params)
{
    m_read.addElement(elementName, params);
}

void DeviceInterface::deviceExchangeEnd()
{
    m_engine->expect(0);
    withdrawQuestion();
    // A walk that asked and got nothing read no configuration.
    if (m_read.askedCount() > 0 && m_read.takenCount() == 0) {
        endReadWithError(QStringLiteral("no group answer could be read"));
        return;
    }
    const QStringList missed = m_read.missedGroups();
    const QByteArray document = m_read.finish();
    if (!missed.isEmpty()) {
        qCWarning(lcDevice).noquote() << "Configuration read without: " << missed.join(QStringLiteral(", "))
                                      << "/C:12";
        emit readGroupsMissed(missed);
    }
    if (m_configBuffer->isOpen())
        m_configBuffer->close();
    if (!m_configBuffer->open(QIODevice::ReadWrite)) {
        qCWarning(lcDevice).noquote() << "Configuration buffer cannot be opened" << "/C:12";
        emit configReadEnded(false);
        return;
    }
    m_configBuffer->buffer().clear();
    m_configBuffer->write(document);
    m_configBuffer->close();
    m_progressValue = 0;
    emit setProgress(999);
    emit setProgress(0);
    emit parceAnswerComplite(m_configBuffer);
    emit configReadEnded(true);
    resumeCleanup();
}

// What the tracker said was no reading's, and no own answer came after it:
// the request's own rule for an answer without its keyword decides (the
// read's one re-send, the write's next element, the poll's failure, the
// login's question, a listing told not given).
void DeviceInterface::answerWithoutKeyword(CommandNumber cmd, const QString &line)
{
    if (m_openQuestion == NotAnswering)
        withdrawQuestion();
    route(cmd, line);
    runQueued();
}

// An answer without its keyword: the request is sent once more, then the
// sequence goes on without it.
void DeviceInterface::missedKeyword(CommandNumber cmd)
{
    if (!walk().retried) {
        walk().retried = true;
        if (m_write.isSending()) {
            nextProcessParam();
            return;
        }
        resend(cmd);
        return;
    }
    walk().retried = false;
    if (!m_write.isSending() && m_read.isRunning())
        skipReadGroup(cmd);
    else
        continueSequence();
}

// A group of the read given up (its answer missed twice, or none came and
// the person went on): the read goes on and tells at its end it lacks it.
void DeviceInterface::skipReadGroup(CommandNumber cmd)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    walk().retried = false;
    if (row && row->twoInstances && walk().instance == 0) {
        // The second instance is a request of its own.
        walk().instance = 1;
        request(CommandNumber(row->readNumber), 1);
        return;
    }
    walk().instance = 0;
    nextReadCommand();
}

void DeviceInterface::continueSequence()
{
    if (m_write.isSending())
        nextProcessParam();
    else if (m_read.isRunning())
        nextReadCommand();
}

// The answer as the tracker sent it, line breaks kept, when it is the one
// being handled: the group's parser tells an echo or blank lines before the
// answer by them.
QString DeviceInterface::answerLines(const QString &answer) const
{
    const QString raw = m_engine->lastAnswerText();
    return QString(raw).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')) == answer ? raw : answer;
}

// The answer of a parameter group, read or write: one element of the document.
void DeviceInterface::handleConfigAnswer(CommandNumber cmd, const QString &answer)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(cmd, answerLines(answer), walk().instance);
    if (!parsed.ok) {
        if (m_write.isSending() && !m_write.isReading() && !m_write.inFlightTag().isEmpty()
            && answer.contains(QLatin1String("Wrong parameters!")))
            emit writeElementRefused(m_write.inFlightTag());
        missedKeyword(row ? CommandNumber(row->readNumber) : cmd);
        return;
    }
    walk().retried = false;
    m_write.confirmInFlight(parsed.tag, parsed.pairs);
    if (!m_write.isSending())
        m_read.taken();
    if (parsed.special == QLatin1String(ParameterGroups::SpecialOutputState))
        emit setOutputState(parsed.pairs.value(1));
    // A write's answer confirms the element and goes in no document: the
    // next read starts from an empty one anyway. An unreadable answer is
    // stored nowhere, and the read's end names its group.
    if (!m_write.isSending() && parsed.special.isEmpty())
        addElement(parsed.tag, parsed.pairs);
    else if (!m_write.isSending() && parsed.special != QLatin1String(ParameterGroups::SpecialUnreadable))
        m_read.heldNothing(parsed.tag);   // no RFID reader; the output's state

    if (row && row->twoInstances) {
        if (walk().instance == 0) {
            walk().instance = 1;
            if (m_write.isSending()) {
                nextProcessParam();
            } else if (m_read.isRunning()) {
                request(CommandNumber(row->readNumber), walk().instance);
            }
            return;
        }
        walk().instance = 0;
    }
    continueSequence();
}

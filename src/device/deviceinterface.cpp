#include "deviceinterface.h"

#include "answermatch.h"
#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "fsanswers.h"
#include "fscommands.h"
#include "parametergroups.h"
#include "serialtransport.h"
#include "servertransport.h"

#include "platform/settingsstore.h"

#include <QTimer>

namespace {
bool isWho(CommandNumber cmd) { return cmd == Cmd::Who; }
bool isLogin(CommandNumber cmd) { return cmd == Cmd::Login; }
bool isIdentity(CommandNumber cmd) { return cmd == Cmd::Imei || cmd == Cmd::SerialNumber; }
bool isConfigNumber(CommandNumber cmd) { return ParameterGroups::rowForNumber(cmd) != nullptr; }
bool isFileSystem(CommandNumber cmd) { return cmd >= FsCmd::RootDir && cmd <= FsCmd::CleanupRemove; }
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

void DeviceInterface::init(Transport *port)
{
    qRegisterMetaType<DEVICE_STATUS *>();
    qRegisterMetaType<QList<FUEL_PARAMS>>();
    qRegisterMetaType<ONEWIRE_STATUS>();
    qRegisterMetaType<ACC_VALUES>();
    qRegisterMetaType<CANLOG_DATA>();
    qRegisterMetaType<QList<RFID_PARAMS>>();
    qRegisterMetaType<Platform::Question>();

    m_devicePassword = defaultPassword();
    m_port = port;
    m_engine = new ExchangeEngine(this);
    m_configBuffer = new QBuffer(this);
    // Whose an answer is: the request in flight's own reading decides.
    m_engine->setJudge([this](CommandNumber cmd, const QString &text, const QString &answer) {
        return takesAnswer(cmd, text, answer);
    });
    connect(m_engine, &ExchangeEngine::answerReceived, this, &DeviceInterface::answerReceived);
    connect(m_engine, &ExchangeEngine::answerUnread, this, &DeviceInterface::answerWithoutKeyword);
    connect(m_engine, &ExchangeEngine::answerCutShort, this, &DeviceInterface::answerCutShort);
    connect(m_engine, &ExchangeEngine::resendDue, this, &DeviceInterface::resend);
    connect(m_engine, &ExchangeEngine::requestUnanswered, this, &DeviceInterface::askAfterRetries);
    connect(m_engine, &ExchangeEngine::requestGivenUp, this, &DeviceInterface::requestGivenUp);
    connect(m_engine, &ExchangeEngine::requestDropped, this, &DeviceInterface::typedCommandUnanswered);
    connect(m_engine, &ExchangeEngine::printToTerminal, this, &DeviceInterface::printToTerminal);
    connect(m_engine, &ExchangeEngine::commandRefused, this, &DeviceInterface::commandRefused);
    connect(m_engine, &ExchangeEngine::logFailed, this, &DeviceInterface::exchangeLogFailed);
    connect(m_engine, &ExchangeEngine::lineUnclaimed, this, &DeviceInterface::lineUnclaimed);
    connect(m_port, &Transport::errorOccurred, this, &DeviceInterface::errorHandler);
    useTransport(m_port);

    m_server = new ServerTransport(this);
    setUpNewSessionWait();
    connect(m_server, &ServerTransport::connectFailed, this, &DeviceInterface::remoteConnectFailed);
    connect(m_server, &Transport::opened, this, [this] {
        // Connected and logging in: the tracker's login will use this password.
        m_devicePassword = m_remotePassword;
    });
    connect(m_server, &Transport::closed, this, &DeviceInterface::disconnectedRemoteCfg);

    m_maxPackSize = SettingsStore::maxPackSize();
    m_engine->setEraseTimeoutMs(SettingsStore::eraseTimeoutSeconds() * 1000);
}

DeviceInterface::~DeviceInterface()
{
    m_engine->stopAnswerTimer();
    m_engine->stopLog();
    Transport *active = activeTransport();
    m_engine->setTransport(nullptr);
    // Leaving the program is no disconnection: nothing more is said to the
    // server and no new search starts; the transport goes with the link, its
    // children.
    m_server->disconnect(this);
    if (active && active != m_port && active->isOpen())
        qCDebug(lcDevice).noquote() << "Socket closed, handle deleted.";
    if (m_port) {
        m_port->close();
        delete m_port;
        m_port = nullptr;
        qCDebug(lcDevice) << "Port closed, handle deleted.";
    }
}

QString DeviceInterface::defaultPassword()
{
    return SettingsStore::defaultDevicePassword();
}

Transport *DeviceInterface::activeTransport() const
{
    return m_engine->transport();
}

void DeviceInterface::useTransport(Transport *transport)
{
    if (Transport *old = activeTransport()) {
        disconnect(old, &Transport::stateNotice, this, &DeviceInterface::changeDeviceStatus);
        disconnect(old, &Transport::readRequested, this, &DeviceInterface::newSessionAnnounced);
    }
    m_engine->setTransport(transport);
    if (transport) {
        connect(transport, &Transport::stateNotice, this, &DeviceInterface::changeDeviceStatus);
        connect(transport, &Transport::readRequested, this, &DeviceInterface::newSessionAnnounced);
    }
}

// ---------------------------------------------------------------------------
// State the window and the tests read

bool DeviceInterface::isLinkReady() const { return m_engine->isLinkReady(); }
CommandNumber DeviceInterface::awaitedCommand() const { return m_engine->awaited(); }
bool DeviceInterface::isWriteMode() const { return m_engine->inFlightChanging(); }
bool DeviceInterface::answerTimerActive() const { return m_engine->answerTimerActive(); }
int DeviceInterface::answerTimerInterval() const { return m_engine->answerTimerInterval(); }
bool DeviceInterface::hasPartialAnswer() const { return m_engine->hasPartialAnswer(); }

void DeviceInterface::setLinkReady(bool ready)
{
    m_engine->setLinkReady(ready);
}

// The link is up from here: the first command of the exchange may go.
void DeviceInterface::announceConnected()
{
    setLinkReady(true);
    m_quietSearchPorts.clear();
    emit changeDeviceStatus(STATE_CONNECTED);
}

// ---------------------------------------------------------------------------
// Exchange engine

bool DeviceInterface::writeCommand(QString commandData)
{
    return m_engine->send(commandData);
}

void DeviceInterface::readComPortData()
{
    m_engine->readAvailable();
}

void DeviceInterface::answerTimeout()
{
    m_engine->answerTimeout();
}

bool DeviceInterface::sendTyped(const QString &command, CommandNumber cmd, bool crlfOnEveryLink)
{
    // Named before it goes, so its echo is logged like the person's command it is.
    m_engine->expect(cmd);
    const bool sent = m_engine->sendOnce(command, crlfOnEveryLink);
    m_engine->expect(cmd);
    return sent;
}

AnswerMatch::Verdict DeviceInterface::takesAnswer(CommandNumber cmd, const QString &commandText,
                                                  const QString &answer)
{
    // What comes before the check's own answer is owed to no chunk, or to a re-sent one.
    if (cmd == FsCmd::TransferCheck && m_transfer.isChecking() && FsAnswers::isChunkAnswer(answer)) {
        m_transfer.surplusAnswer(answer);
        return AnswerMatch::Verdict::Foreign;
    }
    const AnswerMatch::Word word = AnswerMatch::wordOf(answer);
    // The identification and the login are answered in any session: an
    // "Access denied!" meanwhile is a copy of one that went before.
    if ((cmd == Cmd::Who || cmd == Cmd::Login) && word == AnswerMatch::Word::AccessDenied)
        return AnswerMatch::Verdict::Foreign;
    // A restart is the answer of a restart command only: to anything else it
    // tells the tracker restarted (lineUnclaimed).
    if (cmd != Cmd::Reload && cmd != Cmd::Reset && word == AnswerMatch::Word::Reloading)
        return AnswerMatch::Verdict::Foreign;
    const AnswerMatch::Verdict verdict = AnswerMatch::judge(cmd, commandText, answer);
    if (verdict != AnswerMatch::Verdict::Own
        || (cmd != FsCmd::ReadChunk && cmd != FsCmd::ReadOpenEnded && cmd != FsCmd::WriteChunk))
        return verdict;
    // A chunk answer naming the chunk's own offset is its; one naming another
    // is taken only from a tracker known not to echo offsets.
    const qint64 named = AnswerMatch::answeredOffset(cmd, answer);
    if (named < 0 || named == AnswerMatch::chunkOffset(commandText))
        return verdict;
    switch (m_transfer.takesOtherOffset(answer, m_engine->requestResent())) {
    case FileTransfer::Take::Yes:
    case FileTransfer::Take::Checked:
        return verdict;
    case FileTransfer::Take::InDoubt:
        return AnswerMatch::Verdict::Doubtful;
    case FileTransfer::Take::No:
        break;
    }
    return AnswerMatch::Verdict::Foreign;
}

// A typed command's answer may never come: the line is free again after one
// time-out, and nobody is asked about it.
void DeviceInterface::typedCommandUnanswered(CommandNumber cmd)
{
    qCDebug(lcDevice).noquote() << "Typed command not answered, cmd: " << cmd;
    m_engine->expect(0);
    endOneShot(false);
    runQueued();
}

// A request that changes the tracker or moves a file: its text is kept for
// the re-send and it gets the long time-out. Each request carries its class.
bool DeviceInterface::isChangingRequest(CommandNumber cmd) const
{
    switch (cmd) {
    case Cmd::SetPin:
    case Cmd::DisablePin:
    case Cmd::RemCfgEnable:
    case Cmd::RemCfgDisable:
    case Cmd::EraseMemory:
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
    case FsCmd::WriteChunk:
    case FsCmd::TransferCheck:
    case FsCmd::MakeEntry:
    case FsCmd::RemoveEntry:
    case FsCmd::MakeBeforeWrite:
    case FsCmd::RemoveBeforeWrite:
        return true;
    default:
        // Every element of a configuration write; its closing restart is not one.
        return m_write.isSending();
    }
}

bool DeviceInterface::send(const QString &command, CommandNumber cmd)
{
    // A new request settles the question about the one before.
    if (m_openQuestion == NotAnswering)
        withdrawQuestion();
    return m_engine->request(command, cmd, isChangingRequest(cmd));
}

void DeviceInterface::request(CommandNumber cmd, int index)
{
    if (Commands::isPoll(cmd) && !pollMayGo()) {
        holdBackPoll(cmd);
        return;
    }
    const bool sent = send(Commands::getterText(cmd, index, m_devicePassword), cmd);
    if (Commands::isGetter(cmd))
        addProgress();
    // Every group the walk asks for goes by here: its end names those it did not get.
    if (Commands::isGetter(cmd) && m_read.state() == ConfigRead::State::Walking) {
        const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
        m_read.asked(row ? ParameterGroups::elementTag(*row, index) : QString());
    }
    if (!sent && Commands::isPoll(cmd))
        emit pollFailed(cmd, QString());   // the poll chain goes on
}

void DeviceInterface::addProgress()
{
    m_progressValue += m_progressStep;
    emit setProgress(m_progressValue);
}

const QList<DeviceInterface::AnswerRoute> &DeviceInterface::answerRoutes()
{
    static const QList<AnswerRoute> routes = {
        {&Commands::isPoll, &DeviceInterface::handlePoll},
        {&isWho, &DeviceInterface::handleWho},
        {&isLogin, &DeviceInterface::handleLogin},
        {&isIdentity, &DeviceInterface::handleIdentity},
        {&Commands::isOneShot, &DeviceInterface::handleOneShot},
        {&isConfigNumber, &DeviceInterface::handleConfigAnswer},
        {&isFileSystem, &DeviceInterface::handleFileAnswer},
    };
    return routes;
}

// ---------------------------------------------------------------------------
// The person's work and the poll

bool DeviceInterface::pollInFlight() const
{
    return m_engine->answerTimerActive() && Commands::isPoll(m_engine->awaited());
}

bool DeviceInterface::lineHeld() const
{
    const bool otherInFlight = m_engine->answerTimerActive() && !Commands::isPoll(m_engine->awaited());
    return otherInFlight || m_read.isRunning() || m_write.isRunning()
        || m_transfer.isRunning() || m_steps.isRunning() || m_upload.isCleaningUp() || m_oneShot.isRunning()
        || m_openQuestion == NotAnswering || m_openQuestion == EraseOverdue || m_openQuestion == LoginUnreadable
        || m_relogin.loggingIn || newSessionWaits();
}

bool DeviceInterface::pollMayGo() const
{
    return m_queue.isEmpty() && !lineHeld();
}

// The poll gives way: the work waiting goes first, and the poll cycle ends
// here without touching it.
void DeviceInterface::holdBackPoll(CommandNumber cmd)
{
    if (Commands::isPoll(m_engine->awaited())) {
        m_engine->stopAnswerTimer();
        m_engine->expect(0);
    }
    runQueued();
    emit pollFailed(cmd, QString());
}

bool DeviceInterface::deferred(RequestQueue::Job job, RequestQueue::Job dropped)
{
    if (m_endingLink) {
        qCDebug(lcDevice).noquote() << "Request dropped: the link is ending";
        if (dropped)
            dropped();
        return true;
    }
    // Earlier requests keep their turn (the one whose turn it is goes); the
    // poll in flight is waited for.
    const bool behindOthers = !m_queue.isEmpty() && !m_dequeuing;
    if (!behindOthers && !pollInFlight() && !lineHeld())
        return false;
    qCDebug(lcDevice).noquote() << "Request queued until the line is free";
    m_queue.post(std::move(job), std::move(dropped));
    return true;
}

void DeviceInterface::runQueued()
{
    while (!m_queue.isEmpty() && !pollInFlight() && !lineHeld()) {
        const RequestQueue::Job job = m_queue.take();
        const bool nested = m_dequeuing;
        m_dequeuing = true;
        job();
        m_dequeuing = nested;
    }
}

// ---------------------------------------------------------------------------
// Answers

void DeviceInterface::answerReceived(CommandNumber cmd, const QString &answer)
{
    // An answer that came while the person was asked about it settles the question.
    if (m_openQuestion == NotAnswering || m_openQuestion == EraseOverdue)
        withdrawQuestion();
    if (sessionGone(cmd, answer)) {
        if (m_write.isRestarting() && cmd == Cmd::Reload) {
            // Every change was taken in a session that has ended since: the
            // tracker restarted, and the write's restart with it.
            restartSeen(QStringLiteral("the write's restart found the session over"));
            return;
        }
        if (!m_relogin.repeated || m_relogin.cmd != cmd) {
            logInAgain(cmd);
            return;
        }
        // Refused again right after a login: that is the request's answer.
        qCWarning(lcDevice).noquote() << "Access denied again after a new login, cmd: " << cmd << "/C:12";
    }
    if (cmd != Cmd::Login)
        m_relogin = Relogin();
    m_identityJustTaken = cmd == Cmd::Who;
    route(cmd, answer);
    runQueued();
}

void DeviceInterface::route(CommandNumber cmd, const QString &answer)
{
    if (AnswerMatch::wordOf(answer) == AnswerMatch::Word::NotSupported) {
        if (m_write.isSending()) {
            // The firmware has no such setting: reported once, not pending.
            m_write.inFlightUnsupported();
            nextProcessParam();
            return;
        }
        if (cmd != 0 && cmd != Cmd::Console && !isConfigNumber(cmd)) {
            // Outside a configuration write this is the failure of the one
            // command, never a step of a write.
            qCWarning(lcDevice).noquote() << "Command not supported: " << cmd << "/C:12";
            emit commandNotSupported(cmd);
        }
    }
    // A number without a route (0 among them) awaits nothing: the answer is dropped.
    for (const AnswerRoute &route : answerRoutes()) {
        if (route.matches(cmd)) {
            (this->*route.handler)(cmd, answer);
            return;
        }
    }
}

// The time-out's re-send outside write mode: the request's own sender again.
void DeviceInterface::resend(CommandNumber cmd)
{
    switch (cmd) {
    case Cmd::Login:
        authenticationDevice(m_devicePassword);
        return;
    case Cmd::Reload:
        // The write's restart may have been lost on the way; a person's restart is never repeated.
        if (m_write.isRestarting())
            send(Commands::reload(), Cmd::Reload);
        runQueued();
        return;
    case Cmd::Status:
        getStatus();
        runQueued();
        return;
    case Cmd::Output:
        request(cmd, 0);
        return;
    default:
        if (Commands::isGetter(cmd) || Commands::isPoll(cmd))
            request(cmd, walk().instance);
        runQueued();
        return;
    }
}

// ---------------------------------------------------------------------------
// Exchange log

void DeviceInterface::startWriteBinLogFile(QString fPath)
{
    m_engine->startLog(fPath);
}

void DeviceInterface::stopWriteBinLogFile()
{
    m_engine->stopLog();
}

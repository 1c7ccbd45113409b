#include "deviceinterface.h"

#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "parametergroups.h"
#include "serialtransport.h"
#include "servertransport.h"

#include "platform/settingsstore.h"

#include <QTimer>

namespace {
const char *const kBoxStyle =
    "QMessageBox { background-color: rgb(162, 173, 188); } QLabel { font: 12px; font-family: \"PT Sans\"; } "
    "QPushButton{ color: rgb(255, 255, 255); font: 13px; "
    "font-family: \"PT Sans\"; background-color: rgb(27, 34, 40); border:none; min-width: 81px; min-height: 23px; "
    "} QPushButton:hover{ background-color: rgb(61, 108, 138); }";

bool isWho(CommandNumber cmd) { return cmd == Cmd::Who; }
bool isLogin(CommandNumber cmd) { return cmd == Cmd::Login; }
bool isIdentity(CommandNumber cmd) { return cmd == Cmd::Imei || cmd == Cmd::SerialNumber; }
bool isConfigNumber(CommandNumber cmd) { return ParameterGroups::rowForNumber(cmd) != nullptr; }
bool isFileSystem(CommandNumber cmd) { return cmd >= 300 && cmd <= 315; }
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

    m_devicePassword = defaultPassword();
    m_port = port;
    m_engine = new ExchangeEngine(this);
    m_configBuffer = new QBuffer(this);
    m_fileBuffer = new QBuffer(this);

    m_readDoc = QDomDocument(QStringLiteral("Configuration"));
    m_readDoc.appendChild(m_readDoc.createProcessingInstruction(QStringLiteral("xml"),
                                                                QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    m_readDoc.appendChild(m_readDoc.createElement(QStringLiteral("configuration")));

    connect(m_engine, &ExchangeEngine::answerReceived, this, &DeviceInterface::answerReceived);
    connect(m_engine, &ExchangeEngine::resendDue, this, &DeviceInterface::resend);
    connect(m_engine, &ExchangeEngine::requestUnanswered, this, &DeviceInterface::askAfterRetries);
    connect(m_engine, &ExchangeEngine::requestGivenUp, this, &DeviceInterface::requestGivenUp);
    connect(m_engine, &ExchangeEngine::printToTerminal, this, &DeviceInterface::printToTerminal);
    connect(m_engine, &ExchangeEngine::commandRefused, this, &DeviceInterface::commandRefused);
    connect(m_engine, &ExchangeEngine::logFailed, this, &DeviceInterface::exchangeLogFailed);
    connect(m_port, &Transport::errorOccurred, this, &DeviceInterface::errorHandler);
    useTransport(m_port);

    m_server = new ServerTransport(this);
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
        disconnect(old, &Transport::readRequested, this, &DeviceInterface::readConfiguration);
    }
    m_engine->setTransport(transport);
    if (transport) {
        connect(transport, &Transport::stateNotice, this, &DeviceInterface::changeDeviceStatus);
        connect(transport, &Transport::readRequested, this, &DeviceInterface::readConfiguration);
    }
}

// ---------------------------------------------------------------------------
// State the window and the tests read

bool DeviceInterface::isLinkReady() const { return m_engine->isLinkReady(); }
CommandNumber DeviceInterface::awaitedCommand() const { return m_engine->awaited(); }
bool DeviceInterface::isWriteMode() const { return m_engine->writeMode(); }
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

bool DeviceInterface::send(const QString &command, CommandNumber cmd)
{
    const bool sent = writeCommand(command);
    m_engine->expect(cmd);
    return sent;
}

void DeviceInterface::request(CommandNumber cmd, int index)
{
    send(Commands::getterText(cmd, index, m_devicePassword), cmd);
    if (Commands::isGetter(cmd))
        addProgress();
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

void DeviceInterface::answerReceived(CommandNumber cmd, const QString &answer)
{
    if (answer.contains(QLatin1String("Not supported!"))) {
        if (m_engine->writeMode() && m_configWriteRunning) {
            // The firmware has no such setting: reported once, not pending.
            markInFlightUnsupported();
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
    case Cmd::Status:
        getStatus();
        return;
    case Cmd::Output:
        request(cmd, 0);
        return;
    default:
        if (Commands::isGetter(cmd) || Commands::isPoll(cmd))
            request(cmd, m_getterIndex);
        return;
    }
}

int DeviceInterface::askUser(Platform::QuestionIcon icon, const QString &title, const QString &text, int buttons,
                             bool fixedSize)
{
    Platform::Question question;
    question.icon = icon;
    question.title = title;
    question.text = text;
    question.buttons = buttons;
    question.styleSheet = QString::fromLatin1(kBoxStyle);
    question.fixedSize = fixedSize;
    return Platform::ask(question);
}

void DeviceInterface::askAfterRetries(CommandNumber)
{
    if (endUnansweredFileRequest(m_engine->awaited()))
        return;
    emit setProgress(0);
    // The restart that ends a write belongs to the write.
    const bool writing = (m_engine->writeMode() && m_configWriteRunning) || m_reloadAfterWrite;
    const bool asWrite = writing || m_engine->writeMode();
    const int answer = askUser(Platform::QuestionIcon::Critical,
                               asWrite ? tr("Запись конфигурации") : tr("Чтение конфигурации"),
                               tr("Терминал не отвечает на команду.") + QLatin1Char('\n')
                                   + (asWrite ? tr("Продолжить запись конфигурации?")
                                              : tr("Продолжить чтение конфигурации?")),
                               Platform::Yes | Platform::No, true);
    // The number still awaited once the box has closed decides.
    const CommandNumber cmd = m_engine->awaited();
    if (answer == Platform::Yes) {
        if (m_reloadAfterWrite && cmd == Cmd::Reload)
            // Every element went, but the tracker has not restarted with them.
            failWrite(QStringLiteral("the tracker did not answer the restart"));
        else if (m_engine->writeMode() && m_configWriteRunning)
            nextProcessParam();
        else if (m_readRunning && (cmd == Cmd::Who || cmd == Cmd::Login))
            // Without identification or login there is nothing to walk.
            endReadWithError(QStringLiteral("no answer to identification or login"));
        else if (m_readRunning)
            nextReadCommand();
        else
            abandonRequest();
    } else {
        // No, or a box closed another way (or nobody to ask): the link must
        // not stay waiting for an answer that will not come.
        m_engine->expect(0);
        m_readRunning = false;
        if (m_configWriteRunning || m_reloadAfterWrite)
            abandonWrite(false);
        qCDebug(lcDevice).noquote() << "Device not respond, port closed!";
        activeTransport()->close();
        emit changeDeviceStatus(STATE_NOT_RESPOND);
    }
}

// A request outside a read or write that the user chose to skip: it is given
// up on its own, so a poll chain goes on and no sequence is started by mistake.
void DeviceInterface::abandonRequest()
{
    const CommandNumber cmd = m_engine->awaited();
    qCWarning(lcDevice).noquote() << "Request abandoned, cmd: " << cmd << "/C:12";
    m_engine->expect(0);
    m_engine->setWriteMode(false);
    if (Commands::isPoll(cmd))
        emit pollFailed(cmd, QString());
}

// An erase is never repeated. A long one is no silent tracker: the person
// decides whether to wait longer or give the link up.
void DeviceInterface::requestGivenUp(CommandNumber)
{
    const int seconds = m_engine->eraseTimeoutMs() / 1000;
    qCWarning(lcDevice).noquote() << "Erase not answered within " << seconds << " s" << "/C:12";
    const int answer = askUser(Platform::QuestionIcon::Question, tr("Очистка памяти"),
                               tr("Терминал не ответил на команду очистки памяти за %1 с.\n"
                                  "Подождать ещё?").arg(seconds),
                               Platform::Yes | Platform::No, true);
    if (answer == Platform::Yes && m_engine->awaited() == Cmd::EraseMemory && activeTransport()->isOpen()) {
        m_engine->waitLonger();
        return;
    }
    if (m_engine->awaited() != Cmd::EraseMemory)
        return;   // answered, or the link went, while the box was open
    qCWarning(lcDevice).noquote() << "Erase not answered, port closed!" << "/C:12";
    m_engine->stopAnswerTimer();
    m_engine->setWriteMode(false);
    m_engine->expect(0);
    activeTransport()->close();
    m_port->setName(QString());
    emit changeDeviceStatus(STATE_NOT_RESPOND);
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

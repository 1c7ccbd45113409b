/*
 * Accepts connections on the loopback address, gathers bytes until a login object is complete, and
 * bridges an accepted configurator to a simulated tracker's serial port. Commands pass through
 * relay() and heldForReconnection() to the port; answers bypass both and go straight from the port
 * to the socket. Session records are keyed by socket, added on connection and erased in
 * onDisconnected(), so refusing or closing merely starts the disconnection. The PING countdown and
 * the reconnection state belong to the server and are shared by its sessions.
 */
#include "remoteconfigserver.h"

#include "simulatedtracker.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {
// A login object is a few hundred bytes; anything longer is not one.
constexpr int maxLoginBytes = 4096;
// Looked for at the end of one read, with no line end after it; relay() cuts it off before
// splitting the commands.
const QByteArray socClose = QByteArrayLiteral("socClose");
} // namespace

RemoteConfigServer::RemoteConfigServer(const QByteArray &scramblingKey, QObject *parent)
    : QObject(parent), m_key(scramblingKey), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RemoteConfigServer::onNewConnection);
}

RemoteConfigServer::~RemoteConfigServer()
{
    // The ports are created without a parent, so those of sessions still open are freed here.
    for (Session &session : m_sessions)
        delete session.trackerPort;
}

QByteArray RemoteConfigServer::defaultScramblingKey()
{
    return QByteArrayLiteral("Orvo5XX!");
}

bool RemoteConfigServer::listen(quint16 port)
{
    if (m_server->listen(QHostAddress::LocalHost, port))
        return true;
    m_lastError = m_server->errorString();
    return false;
}

// After listen(0) this is the port the system picked; it is 0 while the server is not listening.
quint16 RemoteConfigServer::port() const
{
    return m_server->serverPort();
}

quint16 RemoteConfigServer::portFromSettings(const QString &settingsFile, quint16 fallback)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    bool ok = false;
    const int port = settings.value(QStringLiteral("UpdateServer/Port")).toInt(&ok);
    // An absent or non-numeric entry leaves `ok` false. 70000 parses but is no port, and 0 names
    // none to connect to, so these give `fallback` too.
    return ok && port > 0 && port < 65536 ? quint16(port) : fallback;
}

// The tracker stays the caller's: it is held by a QPointer, and once destroyed it reads as null,
// which takeLogin() answers like a silent tracker. Adding an IMEI again replaces its tracker and
// state.
void RemoteConfigServer::addTracker(const QString &imei, SimulatedTracker *tracker, TrackerState state)
{
    m_trackers.insert(imei, tracker);
    m_states.insert(imei, state);
}

// The state is looked up at login, so a change leaves a running session as it is. Setting one does
// not register the IMEI: without addTracker() the answer stays "notRegistred".
void RemoteConfigServer::setTrackerState(const QString &imei, TrackerState state)
{
    m_states.insert(imei, state);
}

// Being an XOR, the same call with the same key turns the result back into the text.
QString RemoteConfigServer::scramble(const QString &text, const QByteArray &key)
{
    QString out(text.size(), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i) {
        // The key restarts every 8 characters: with 8 bytes, character 9 takes byte 1; with 3
        // bytes, character 7 takes byte 1 and character 8 byte 0 again. The cast keeps bytes from
        // 0x80 up from being sign-extended into the upper half of the character, and the test for
        // an empty key avoids a modulo by zero.
        const ushort k = key.isEmpty() ? 0 : static_cast<unsigned char>(key.at(i % 8 % key.size()));
        out[i] = QChar(ushort(text.at(i).unicode() ^ k));
    }
    return out;
}

// The IMEI is reversed first ("123" becomes "321"), then scrambled, and the MD5 of that is given
// as 32 lowercase hex digits.
QString RemoteConfigServer::loginKey(const QString &imei, const QByteArray &key)
{
    QString reversed;
    reversed.reserve(imei.size());
    for (int i = imei.size() - 1; i >= 0; --i)
        reversed += imei.at(i);
    // The hash is taken over UTF-8: a digit scrambled with a key byte from 0x80 up becomes two
    // bytes, so hashing Latin-1 would give another key.
    return QString::fromLatin1(
        QCryptographicHash::hash(scramble(reversed, key).toUtf8(), QCryptographicHash::Md5).toHex());
}

// checkLogin() compares a received login with this text, so a change here changes what the server
// accepts. The indented form ends in a closing brace and a line feed, the end takeLogin() waits
// for.
QByteArray RemoteConfigServer::loginObject(const QString &imei, const QString &version, const QByteArray &key)
{
    QJsonObject login;
    login.insert(QStringLiteral("origin"), QStringLiteral("configurator"));
    login.insert(QStringLiteral("type"), QStringLiteral("config"));
    login.insert(QStringLiteral("ver"), version);
    login.insert(QStringLiteral("imei"), imei);
    login.insert(QStringLiteral("magickKey"), loginKey(imei, key));
    // Members come out in the order of their names, four blanks in, one a line.
    return QJsonDocument(login).toJson(QJsonDocument::Indented);
}

// Stops at the first mismatch, so `error` names just that one. The IMEI and version are filled in
// before the later checks and may be set in a refused login; `ok` alone tells acceptance.
RemoteConfigServer::Login RemoteConfigServer::checkLogin(const QByteArray &bytes, const QByteArray &key)
{
    Login login;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        login.error = QStringLiteral("not a JSON object");
        return login;
    }
    const QJsonObject object = doc.object();
    const QStringList members = {QStringLiteral("imei"), QStringLiteral("magickKey"), QStringLiteral("origin"),
                                 QStringLiteral("type"), QStringLiteral("ver")};
    // keys() comes sorted, so `members` must stay in alphabetical order. A missing or an extra
    // member makes the lists differ.
    if (object.keys() != members) {
        login.error = QStringLiteral("members are not imei, magickKey, origin, type, ver");
        return login;
    }
    for (const QString &member : members) {
        if (!object.value(member).isString()) {
            login.error = member + QStringLiteral(" is not a string");
            return login;
        }
    }
    login.imei = object.value(QStringLiteral("imei")).toString();
    login.version = object.value(QStringLiteral("ver")).toString();
    if (object.value(QStringLiteral("origin")).toString() != QLatin1String("configurator")
        || object.value(QStringLiteral("type")).toString() != QLatin1String("config")) {
        login.error = QStringLiteral("origin or type is wrong");
        return login;
    }
    if (object.value(QStringLiteral("magickKey")).toString() != loginKey(login.imei, key)) {
        login.error = QStringLiteral("wrong key for the IMEI");
        return login;
    }
    // The parser also takes other spacing, member order and escapes. A login on a single line with
    // the right key passes the checks above and is refused here.
    if (bytes != loginObject(login.imei, login.version, key)) {
        login.error = QStringLiteral("the text is not laid out as the protocol has it");
        return login;
    }
    login.ok = true;
    return login;
}

void RemoteConfigServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The tracker's answers come in pieces and are passed on as they
        // come: each piece goes out at once rather than waiting for the
        // configurator to acknowledge the one before.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Session session;
        session.socket = socket;
        // Stored before the signals are connected, since the handlers find the session by its
        // socket.
        m_sessions.insert(socket, session);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    }
}

void RemoteConfigServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_sessions.find(socket);
    if (it == m_sessions.end())
        return;
    Session &session = it.value();
    const QByteArray bytes = socket->readAll();
    if (session.loggedIn) {
        relay(session, bytes);
        return;
    }
    // A login may arrive in several reads; what has come so far stays here until its end is seen.
    session.pending += bytes;
    takeLogin(session);
}

void RemoteConfigServer::takeLogin(Session &session)
{
    // The object's closing brace is the only "}" at the start of a line; a
    // login with other line ends is taken too, to be refused whole.
    static const QRegularExpression closing(QStringLiteral("\n\\}\r?\n"));
    // Latin-1 makes one character of each byte, so the match's end is also a byte offset into
    // `pending`. Decoding as UTF-8 would shift it after any non-ASCII character.
    const QRegularExpressionMatch match = closing.match(QString::fromLatin1(session.pending));
    if (!match.hasMatch()) {
        // The limit applies while no end is found: 4096 bytes still wait for more, 4097 are
        // refused.
        if (session.pending.size() > maxLoginBytes) {
            emit loginRefused(QStringLiteral("no login object in the first %1 bytes").arg(maxLoginBytes));
            session.socket->disconnectFromHost();
        }
        return;
    }
    const QByteArray text = session.pending.left(match.capturedEnd());
    // Commands that came in the same read as the login; they are relayed at the end, once the
    // session is set up.
    const QByteArray rest = session.pending.mid(match.capturedEnd());
    session.pending.clear();
    const Login login = checkLogin(text, m_key);
    if (!login.ok) {
        qWarning().noquote() << "remote server: login refused:" << login.error;
        emit loginRefused(login.error);
        // This can emit disconnected at once, and onDisconnected() then erases the session, so
        // `session` must not be used afterwards.
        session.socket->disconnectFromHost();
        return;
    }
    session.loggedIn = true;
    session.imei = login.imei;
    emit loggedIn(login.imei);

    const bool known = m_trackers.contains(login.imei);
    const TrackerState state = m_states.value(login.imei, TrackerState::Online);
    // Asked before this session is marked as relaying, or it would find itself. In the choice
    // below, an unknown IMEI goes before busy, and busy before not answering.
    const bool other = inSession(login.imei);
    if (!known) {
        notify(session, QStringLiteral("notRegistred"));
    } else if (state == TrackerState::Busy || other) {
        notify(session, QStringLiteral("registredBusy"));
    } else if (state == TrackerState::NotAnswering || !m_trackers.value(login.imei)) {
        notify(session, QStringLiteral("terminalNotAnswer"));
    } else {
        // Has no parent: closeSession(), onDisconnected() or the destructor frees it once it is
        // stored in the session.
        auto *port = new QSerialPort(m_trackers.value(login.imei)->portName());
        if (!port->open(QIODevice::ReadWrite)) {
            qWarning().noquote() << "remote server: tracker port" << port->portName() << port->errorString();
            delete port;
            notify(session, QStringLiteral("terminalNotAnswer"));
        } else {
            // What the tracker said before this session (to a local port
            // closed before it answered) is no answer of this session.
            port->clear(QSerialPort::Input);
            session.trackerPort = port;
            session.relaying = true;
            QTcpSocket *socket = session.socket;
            // The connection lasts as long as the port. Both ways a session ends close the port
            // before the socket is deleted, so the captured socket outlives its use.
            connect(port, &QSerialPort::readyRead, this, [port, socket] { socket->write(port->readAll()); });
            notify(session, QStringLiteral("PING"));
        }
    }
    // Also reached after a notice other than PING: such commands are recorded, with no port to
    // write them to.
    if (!rest.isEmpty())
        relay(session, rest);
}

bool RemoteConfigServer::inSession(const QString &imei) const
{
    for (const Session &session : m_sessions) {
        // Tests `relaying`, not `loggedIn`: a configurator that was told "registredBusy" stays
        // connected but does not occupy the tracker.
        if (session.relaying && session.imei == imei)
            return true;
    }
    return false;
}

void RemoteConfigServer::notify(Session &session, const QString &notice)
{
    session.socket->write(notice.toUtf8() + "\r\n");
    emit noticeSent(notice);
}

void RemoteConfigServer::sendNotice(const QString &notice)
{
    for (Session &session : m_sessions) {
        if (session.loggedIn)
            notify(session, notice);
    }
}

void RemoteConfigServer::announceSessionAfter(int commands, bool everyTime, bool lastLost)
{
    // A negative count becomes 0, which switches the announcements off.
    m_pingAfter = qMax(0, commands);
    m_pingRepeats = everyTime;
    m_pingLosesLast = lastLost;
    m_sincePing = 0;
}

void RemoteConfigServer::relay(Session &session, QByteArray bytes)
{
    // Commands come without a line end, one per write; one that carries line
    // ends anyway is split at them.
    const bool closing = bytes.endsWith(socClose);
    // Recorded before the cut below, so relayedBytes() includes the "socClose" itself.
    m_relayedBytes += bytes;
    if (closing)
        bytes.chop(socClose.size());
    // "A\r\nB" gives the commands "A" and "B": trimming removes the CR, and empty pieces are
    // skipped.
    for (QByteArray command : bytes.split('\n')) {
        command = command.trimmed();
        if (command.isEmpty())
            continue;
        m_relayed.append(QString::fromUtf8(command));
        emit commandRelayed(QString::fromUtf8(command));
        // A held command is already recorded as relayed but does not count towards the next PING.
        if (heldForReconnection(session, command))
            continue;
        // With a count of 3, the third command sets `announce`: it is written first, unless it is
        // to be lost, and the PING follows.
        const bool announce = m_pingAfter > 0 && ++m_sincePing >= m_pingAfter;
        if (session.trackerPort && !(announce && m_pingLosesLast))
            session.trackerPort->write(command + "\r\n");
        if (announce) {
            m_sincePing = 0;
            if (!m_pingRepeats)
                m_pingAfter = 0;
            sendNotice(QStringLiteral("PING"));
        }
    }
    // Has to stay last, because closing may erase the session.
    if (closing)
        closeSession(session);
}

void RemoteConfigServer::reconnectDuring(const QString &command, int pingMs, int joinMs)
{
    m_reconnectOn = command;
    m_reconnectPingMs = pingMs;
    m_reconnectJoinMs = joinMs;
}

bool RemoteConfigServer::heldForReconnection(Session &session, const QByteArray &command)
{
    if (m_reconnecting) {
        // Joined without a separator: "A" held and "B" sent meanwhile reach the tracker as "AB".
        m_heldForTracker += command;
        return true;
    }
    // The pattern has to cover the whole command: "GET" does not match "GET X".
    if (m_reconnectOn.isEmpty()
        || !QRegularExpression(QRegularExpression::anchoredPattern(m_reconnectOn))
                .match(QString::fromUtf8(command))
                .hasMatch())
        return false;
    // Cleared so that the reconnection happens once; from here on `m_reconnecting` holds back
    // further commands, whichever session they come from.
    m_reconnectOn.clear();
    m_reconnecting = true;
    m_heldForTracker = command;
    // The session may end while the timers run. The pointer is then null, and the joined command
    // is dropped.
    const QPointer<QSerialPort> port = session.trackerPort;
    QTimer::singleShot(m_reconnectPingMs, this, [this, port] {
        sendNotice(QStringLiteral("PING"));
        QTimer::singleShot(m_reconnectJoinMs, this, [this, port] {
            m_reconnecting = false;
            const QByteArray joined = std::exchange(m_heldForTracker, QByteArray());
            if (port)
                port->write(joined + "\r\n");
        });
    });
    return true;
}

void RemoteConfigServer::closeSession(Session &session)
{
    if (session.trackerPort) {
        session.trackerPort->close();
        session.trackerPort->deleteLater();
        // Cleared so that onDisconnected() does not close and delete the port again.
        session.trackerPort = nullptr;
    }
    session.relaying = false;
    // Set before disconnecting, since onDisconnected() may run inside that call and reports this
    // flag.
    session.socCloseReceived = true;
    session.socket->disconnectFromHost();   // onDisconnected reports the end
}

void RemoteConfigServer::onDisconnected(QTcpSocket *socket)
{
    auto it = m_sessions.find(socket);
    if (it == m_sessions.end())
        return;
    // A copy, because the entry is erased before its port and IMEI are used.
    const Session session = it.value();
    m_sessions.erase(it);
    if (session.trackerPort) {
        session.trackerPort->close();
        session.trackerPort->deleteLater();
    }
    // This runs inside a signal of the socket, so deletion waits for the event loop.
    socket->deleteLater();
    emit sessionClosed(session.imei, session.socCloseReceived);
}

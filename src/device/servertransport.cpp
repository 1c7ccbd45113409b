/*
 * Carries the link's bytes over a TCP connection to the remote-configuration server.
 * connectToServer() moves the phase from Idle to Connecting, onConnected() to LoggingIn while the
 * login goes out, and onBytesWritten() to Up. From then on write() and readAll() pass bytes
 * through, and takeNotice() acts on the server's own messages. One timer guards both waiting
 * phases. An attempt that fails ends in connectFailed(), while closed() comes from the event loop.
 */
#include "servertransport.h"

#include "devicelog.h"
#include "devicetypes.h"
#include "serverprotocol.h"

#include "platform/timerscale.h"

#include <QTcpSocket>
#include <QTimer>

ServerTransport::ServerTransport(QObject *parent) : Transport(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ServerTransport::onTimeout);
}

ServerTransport::~ServerTransport()
{
    // Leaving the program says nothing more to the server.
    dropSocket();
}

void ServerTransport::connectToServer(const QString &host, quint16 port, const QByteArray &login)
{
    // An earlier connection is cut without closed(), because dropSocket() detaches its signals
    // first.
    dropSocket();
    m_closeAsked = false;
    m_closedByServer = false;
    // Makes a closed() still queued by closeLater() for an earlier attempt count as outdated.
    ++m_generation;
    m_login = login;
    m_loginLeft = 0;
    m_phase = Phase::Connecting;

    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // Commands go without a line end: each must leave as a write of its own,
    // never merged with the next one into one segment.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::connected, this, &ServerTransport::onConnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &ServerTransport::onError);
    connect(socket, &QTcpSocket::bytesWritten, this, &ServerTransport::onBytesWritten);
    connect(socket, &QTcpSocket::readyRead, this, &Transport::readyRead);
    // Taken from the event loop: a close inside an exchange finishes that
    // exchange's handling before the link hears of it.
    const QPointer<QTcpSocket> which(socket);
    connect(
        socket, &QTcpSocket::disconnected, this, [this, which] { onDisconnected(which); }, Qt::QueuedConnection);

    m_timer->start(Platform::scaledMs(kConnectTimeoutMs));
    socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void ServerTransport::onConnected()
{
    m_timer->stop();
    if (!m_socket->isOpen() || !m_socket->isReadable() || !m_socket->isWritable()) {
        qCDebug(lcDevice).noquote() << "REMOTE CONFIG SERVER NOT AVAILABLE!!!" << "/C:12";
        m_socket->disconnectFromHost();
        failConnection(STATE_REMOTE_EXCHANGE_ERROR);
        return;
    }
    qCDebug(lcDevice).noquote() << "Connected to remote config server" << m_name << "/C:16";
    m_phase = Phase::LoggingIn;
    emit opened();
    // Set before the write, so that onBytesWritten() has the full size to count down from.
    m_loginLeft = m_login.size();
    m_timer->start(Platform::scaledMs(kLoginWriteTimeoutMs));
    if (m_socket->write(m_login) != m_login.size()) {
        qCWarning(lcDevice).noquote() << "Remote config server: login not written:" << m_socket->errorString()
                                      << "/C:12";
        m_timer->stop();
        emit stateNotice(STATE_REMOTE_EXCHANGE_ERROR);
        close();
    }
}

void ServerTransport::onBytesWritten(qint64 bytes)
{
    if (m_phase != Phase::LoggingIn)
        return;
    // The login may leave in parts: 200 bytes reported as 120 and 80 leave 80, then 0, and that
    // ends the phase. The count covers what the socket handed to the system, not what the server
    // has read.
    m_loginLeft -= bytes;
    if (m_loginLeft > 0)
        return;
    m_timer->stop();
    m_phase = Phase::Up;
}

void ServerTransport::onTimeout()
{
    switch (m_phase) {
    case Phase::Connecting:
        qCWarning(lcDevice).noquote() << "Remote config server: no connection in time," << m_name << "/C:12";
        failConnection(STATE_REMOTE_SERVER_UNAVAILABLE);
        return;
    case Phase::LoggingIn:
        // A server that does not take the login would leave the person
        // waiting for a tracker that never comes.
        qCWarning(lcDevice).noquote() << "Remote config server: login not taken in time" << "/C:12";
        emit stateNotice(STATE_REMOTE_EXCHANGE_ERROR);
        close();
        return;
    default:
        return;
    }
}

void ServerTransport::onError()
{
    if (!m_socket)
        return;
    // Read first, since failConnection() lets go of the socket.
    const QString why = m_socket->errorString();
    if (m_phase == Phase::Connecting) {
        qCWarning(lcDevice).noquote() << "Remote config server not reached:" << m_name << why << "/C:12";
        failConnection(STATE_REMOTE_SERVER_UNAVAILABLE);
        return;
    }
    // A lost connection ends in disconnected(), which ends the session.
    qCDebug(lcDevice).noquote() << "Remote config server socket:" << why;
}

void ServerTransport::onDisconnected(QTcpSocket *socket)
{
    // A queued call can arrive after its socket was dropped or replaced. The pointer is then null
    // or differs from m_socket, and the current connection stays untouched.
    if (!socket || socket != m_socket)
        return;
    dropSocket();
    m_phase = Phase::Idle;
    // Settled before closed() goes out, so a receiver can already tell who ended the session.
    m_closedByServer = !m_closeAsked;
    emit closed();
}

// Detaches and clears the socket before abort(), which may itself report a disconnect and would
// lead back in here. Deletion waits for the event loop because this can run inside one of the
// socket's own signals. The phase is left to the caller.
void ServerTransport::dropSocket()
{
    m_timer->stop();
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ServerTransport::failConnection(int state)
{
    dropSocket();
    // Idle before the signal, so a receiver may start a new attempt at once.
    m_phase = Phase::Idle;
    emit connectFailed(state);
}

void ServerTransport::closeLater()
{
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // If close() ran in generation 3 and connectToServer() has since made it 4, the old
            // attempt's closed() is left out, as it would seem to end the new one.
            if (generation == m_generation && m_phase == Phase::Idle)
                emit closed();
        },
        Qt::QueuedConnection);
}

// While connecting, the socket's signals are cut, so closeLater() has to supply closed(). Once
// connected, the phase stays as it is until the socket's disconnected() reaches onDisconnected(),
// which resets it and emits closed().
void ServerTransport::close()
{
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Connecting:
        dropSocket();
        m_phase = Phase::Idle;
        closeLater();
        return;
    case Phase::LoggingIn:
    case Phase::Up:
        m_closeAsked = true;
        m_timer->stop();
        if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            // Already gone; its disconnected() is on the way.
            return;
        }
        m_socket->close();
        return;
    }
}

// Unlike a bare close(), tells the server first, provided the connection still stands. Called in
// Idle, it sends and closes nothing.
void ServerTransport::leave()
{
    qCDebug(lcDevice).noquote() << "Disconnecting from remote config server!";
    if (isOpen()) {
        m_socket->write(ServerProtocol::closingText());
        m_socket->flush();
    }
    close();
}

bool ServerTransport::isOpen() const
{
    // True from LoggingIn on, so before the login has fully left.
    return m_socket && (m_phase == Phase::LoggingIn || m_phase == Phase::Up)
        && m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 ServerTransport::write(const QByteArray &data)
{
    if (!isOpen())
        return -1;
    const qint64 written = m_socket->write(data);
    // Pushes the command out now, so that the next one does not join it in the socket's buffer.
    m_socket->flush();
    return written;
}

QByteArray ServerTransport::readAll()
{
    return m_socket ? m_socket->readAll() : QByteArray();
}

bool ServerTransport::flush()
{
    return m_socket && m_socket->flush();
}

// True means the answer was the server's and has been dealt with here; false leaves it to the
// caller as the tracker's. Ping keeps the session up, the other notices end it.
bool ServerTransport::takeNotice(const QString &answer)
{
    switch (ServerProtocol::noticeOf(answer)) {
    case ServerProtocol::Notice::None:
        return false;
    case ServerProtocol::Notice::Ping:
        qCDebug(lcDevice).noquote() << "Remote config server: tracker online" << "/C:16";
        emit readRequested();
        return true;
    case ServerProtocol::Notice::NotRegistered:
        emit stateNotice(STATE_REMOTE_NOT_REGISTERED);
        leave();
        return true;
    case ServerProtocol::Notice::Busy:
        emit stateNotice(STATE_REMOTE_BUSY);
        leave();
        return true;
    case ServerProtocol::Notice::TerminalNotAnswer:
        emit stateNotice(STATE_NOT_RESPOND);
        leave();
        return true;
    }
    return false;
}

bool ServerTransport::giveUpUnanswered()
{
    qCDebug(lcDevice).noquote() << "Remote device not respond.";
    // closed() comes later from the event loop, so the notice below still precedes it.
    leave();
    emit stateNotice(STATE_REMOTE_SERVER_UNAVAILABLE);
    return true;
}

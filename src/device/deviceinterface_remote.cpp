// The link through the remote-configuration server: the connection and its
// login, the tracker's password for the "REMOTE" login that follows, and the
// way back to the local serial port.
#include "deviceinterface.h"

#include "devicelog.h"
#include "exchangeengine.h"
#include "serverprotocol.h"
#include "servertransport.h"

#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QTimer>

bool DeviceInterface::isRemote() const
{
    return activeTransport() && activeTransport()->isRemote();
}

Transport *DeviceInterface::serverLink() const
{
    return m_server;
}

QString DeviceInterface::calcMKey(QString _imei)
{
    return ServerProtocol::loginKey(_imei, SettingsStore::scramblingKey());
}

void DeviceInterface::connectToServer(QString _imei, QString _pass)
{
    // What ran with the local tracker ends with it: nothing of it reaches
    // the tracker behind the server.
    disconnectDevice();

    QString host;
    int port = 0;
    SettingsStore::updateServer(&host, &port);
    m_server->setName(host + QLatin1Char(':') + QString::number(port));
    qCDebug(lcDevice).noquote() << "Connecting to remote config server" << m_server->name() << "for IMEI" << _imei
                                << "/C:16";
    if (port < 1 || port > 65535) {
        // A port that does not fit would reach another one.
        qCWarning(lcDevice).noquote() << "UpdateServer/Port is no port:" << port << "/C:12";
        emit changeDeviceStatus(STATE_REMOTE_SERVER_UNAVAILABLE);
        return;
    }

    // From here the link belongs to the server: discovery leaves local
    // trackers alone, and the remote button leaves the server.
    m_remotePassword = _pass;
    useTransport(m_server);
    m_server->connectToServer(host, quint16(port),
                              ServerProtocol::loginObject(_imei, m_configuratorVersion, SettingsStore::scramblingKey()));
}

void DeviceInterface::remoteConnectFailed(int state)
{
    m_remotePassword.clear();
    if (activeTransport() == m_server)
        useTransport(m_port);
    emit changeDeviceStatus(state);
}

void DeviceInterface::disconnectFromServer()
{
    if (activeTransport() != m_server) {
        qCDebug(lcDevice).noquote() << "Disconnecting from remote config server!";
        return;
    }
    m_server->leave();
}

// Through the server, disconnecting is leaving its session; the local port
// takes over at once, so the session's closing that follows reports nothing
// more than the disconnection itself.
void DeviceInterface::leaveServerNow()
{
    m_remotePassword.clear();
    useTransport(m_port);
    m_server->leave();
}

void DeviceInterface::disconnectedRemoteCfg()
{
    if (activeTransport() != m_server)
        return;
    qCDebug(lcDevice).noquote() << "Remote server disconnected!" << "/C:16";
    // Whatever ran with the tracker behind the server ends here and is reported.
    endLink(LinkEnd::ServerClosed);
    setLinkReady(false);
    m_remotePassword.clear();
    useTransport(m_port);
    reportServerDrop();
    emit changeDeviceStatus(STATE_DISCONNECTED);
    if (m_backToLocal) {
        m_backToLocal = false;
        enumerateDevices();
    }
}

// A session the server (or the network) ended unasked is an exchange failure
// the person hears of; one this side closed says nothing more.
void DeviceInterface::reportServerDrop()
{
    if (!m_server->closedByServer())
        return;
    qCWarning(lcDevice).noquote() << "Remote config server closed the connection" << "/C:12";
    emit changeDeviceStatus(STATE_REMOTE_EXCHANGE_ERROR);
}

namespace {
// How long a new session waits for the answer its old session's command may
// still bring; past it that command went with the old session.
constexpr int kOldAnswerWaitMs = 5000;
// The rest of that answer comes in the relay's packets: this long a quiet
// line after one of its lines says it is over.
constexpr int kOldAnswerQuietMs = 300;
} // namespace

void DeviceInterface::setUpNewSessionWait()
{
    m_newSessionWait = new QTimer(this);
    m_newSessionWait->setSingleShot(true);
    m_newSessionWait->setTimerType(Qt::PreciseTimer);
    connect(m_newSessionWait, &QTimer::timeout, this, &DeviceInterface::newSessionWaitEnded);
    connect(m_engine, &ExchangeEngine::lineUnclaimed, this, &DeviceInterface::oldCommandAnswered);
}

// The server says the tracker behind it is in a new session (it reconnected):
// the old session's request gets no answer, or a late one. What ran ends now
// and is told. A command still on its way may reach the tracker only now, and
// on this link without line ends a command sent meanwhile would reach it
// joined to that one: the new session's read waits until it is answered.
void DeviceInterface::newSessionAnnounced()
{
    const bool onItsWay = m_engine->answerTimerActive() || m_newSessionWait->isActive();
    const bool cutOff = lineHeld() || pollInFlight();
    if (cutOff)
        qCWarning(lcDevice).noquote() << "Remote config server: a new session of the tracker cuts off what ran"
                                      << (onItsWay ? "while a command was on its way" : "") << "/C:12";
    else
        qCDebug(lcDevice).noquote() << "Remote config server: a new session of the tracker" << "/C:16";
    endLink(LinkEnd::NewSession);
    if (cutOff)
        emit sessionLost(tr("Сервер конфигурирования сообщил о новом сеансе терминала: "
                            "начатое прервано, конфигурация читается заново"));
    if (!onItsWay) {
        beginRead();
        return;
    }
    m_oldAnswerClock.start();
    m_newSessionWait->start(Platform::scaledMs(kOldAnswerWaitMs));
}

bool DeviceInterface::newSessionWaits() const
{
    return m_newSessionWait->isActive();
}

// A line no request takes while the new session waits: the old command's
// answer, no one's now.
void DeviceInterface::oldCommandAnswered()
{
    if (!m_newSessionWait->isActive())
        return;
    const qint64 left = Platform::scaledMs(kOldAnswerWaitMs) - m_oldAnswerClock.elapsed();
    m_newSessionWait->start(int(qBound<qint64>(0, left, kOldAnswerQuietMs)));
}

void DeviceInterface::newSessionWaitEnded()
{
    // The person may have left the server meanwhile.
    if (!isRemote() || !activeTransport()->isOpen())
        return;
    beginRead();
}

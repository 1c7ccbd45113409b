// The link through the remote-configuration server: the connection and its
// login, the tracker's password for the "REMOTE" login that follows, and the
// way back to the local serial port.
#include "deviceinterface.h"

#include "devicelog.h"
#include "exchangeengine.h"
#include "serverprotocol.h"
#include "servertransport.h"

#include "platform/settingsstore.h"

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

#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QSerialPort;
class QTcpServer;
class QTcpSocket;
class SimulatedTracker;

// A remote-configuration server on 127.0.0.1, for tests and for trying remote
// configuration without the maker's server (program `remoteserver`).
//
// A configurator connects and sends its login object: the indented JSON text
// of "imei", "magickKey", "origin" ("configurator"), "type" ("config") and
// "ver", each a string, in that order, ended by a line feed. The server takes
// it only byte for byte in that form and with the right key for the IMEI (see
// loginKey); otherwise it closes the connection. Then, by the tracker's IMEI:
//   not known            "notRegistred"
//   Busy, or in session  "registredBusy"
//   NotAnswering         "terminalNotAnswer"
//   Online               "PING", and from then on every command the
//                        configurator sends (UTF-8, no line end) goes to the
//                        simulated tracker's port with CR LF, and every byte
//                        the tracker answers comes back as it is, at once
//                        (bytes it sent before the session are dropped).
// Notices end with CR LF. "socClose" from the configurator closes the session.
class RemoteConfigServer : public QObject
{
    Q_OBJECT
public:
    enum class TrackerState { Online, Busy, NotAnswering };

    // `scramblingKey`: the 8 bytes the configurator scrambles the IMEI with.
    explicit RemoteConfigServer(const QByteArray &scramblingKey, QObject *parent = nullptr);
    ~RemoteConfigServer() override;

    // The key a person's configurator uses unless its settings name another.
    static QByteArray defaultScramblingKey();

    // Listens on 127.0.0.1; port 0 takes a free one (read port() then).
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString lastError() const { return m_lastError; }
    // "UpdateServer/Port" of a configurator's settings file, `fallback` when absent or not a port.
    static quint16 portFromSettings(const QString &settingsFile, quint16 fallback = 12358);

    void addTracker(const QString &imei, SimulatedTracker *tracker, TrackerState state = TrackerState::Online);
    void setTrackerState(const QString &imei, TrackerState state);

    // The login protocol, as the configurator computes it.
    static QString scramble(const QString &text, const QByteArray &key);
    static QString loginKey(const QString &imei, const QByteArray &key);
    static QByteArray loginObject(const QString &imei, const QString &version, const QByteArray &key);
    struct Login
    {
        bool ok = false;
        QString imei;
        QString version;
        QString error;
    };
    // A complete login object checked as the server checks it.
    static Login checkLogin(const QByteArray &bytes, const QByteArray &key);

    // Sends a notice to every configurator in session.
    void sendNotice(const QString &notice);
    // Announces a new session ("PING") again, as the real server does in the
    // middle of one, once `commands` more commands have been relayed (counted
    // from this call): right after the last of them went to the tracker, so
    // its answer follows the notice. `everyTime`: again after every further
    // `commands`; 0 ends it. `lastLost`: that last command is lost with the
    // old session (recorded, never reaches the tracker), so no answer follows.
    void announceSessionAfter(int commands, bool everyTime = false, bool lastLost = false);
    // The tracker behind reconnects while the first command matching
    // `command` (a regular expression, whole command) is on its way to it:
    // that command waits for the new session, "PING" comes `pingMs` later,
    // and `joinMs` after the notice the tracker takes that command together
    // with whatever the configurator sent meanwhile as one command, as a
    // tracker reading a link without line ends by packets does. Once.
    void reconnectDuring(const QString &command, int pingMs, int joinMs);
    int sessionCount() const { return m_sessions.size(); }
    QStringList relayedCommands() const { return m_relayed; }
    // The bytes of the relayed commands as the configurator sent them.
    QByteArray relayedBytes() const { return m_relayedBytes; }

signals:
    void loggedIn(QString imei);
    void loginRefused(QString reason);
    void noticeSent(QString notice);
    void commandRelayed(QString command);
    void sessionClosed(QString imei, bool bySocClose);

private:
    struct Session
    {
        QTcpSocket *socket = nullptr;
        QByteArray pending;       // login bytes not complete yet
        bool loggedIn = false;
        bool relaying = false;
        QString imei;
        QSerialPort *trackerPort = nullptr;
        bool socCloseReceived = false;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onDisconnected(QTcpSocket *socket);
    void takeLogin(Session &session);
    void relay(Session &session, QByteArray bytes);
    void notify(Session &session, const QString &notice);
    void closeSession(Session &session);
    // The reconnection of reconnectDuring(): true when `command` waits for it.
    bool heldForReconnection(Session &session, const QByteArray &command);
    bool inSession(const QString &imei) const;

    QByteArray m_key;
    QTcpServer *m_server;
    QString m_lastError;
    QHash<QString, QPointer<SimulatedTracker>> m_trackers;
    QHash<QString, TrackerState> m_states;
    QHash<QTcpSocket *, Session> m_sessions;
    QStringList m_relayed;
    QByteArray m_relayedBytes;
    int m_pingAfter = 0;      // 0: no new session announced by itself
    bool m_pingRepeats = false;
    bool m_pingLosesLast = false;
    int m_sincePing = 0;
    QString m_reconnectOn;        // reconnectDuring(): the command it waits for
    int m_reconnectPingMs = 0;
    int m_reconnectJoinMs = 0;
    bool m_reconnecting = false;
    QByteArray m_heldForTracker;  // what the reconnecting tracker takes as one command
};

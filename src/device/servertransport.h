#pragma once
#include "transport.h"

#include <QPointer>

class QTcpSocket;
class QTimer;

// The link to a tracker through the remote-configuration server: a TCP
// connection that logs in with the login object, then carries the tracker's
// commands (without a line end) and answers; the server's own notices are
// taken here. Nothing here waits: the connection and the login run on the
// event loop under their time-outs, and the outcome comes as a signal.
class ServerTransport : public Transport
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kLoginWriteTimeoutMs = 30000;
    static constexpr int kAnswerTimeoutMs = 150000;
    static constexpr int kWriteAnswerTimeoutMs = 15000;

    explicit ServerTransport(QObject *parent = nullptr);
    ~ServerTransport() override;

    // Connects to the server and sends `login` once connected. Returns at once;
    // a connection made emits opened(), a failed one connectFailed(). A
    // connection under way or up before is dropped without a word.
    void connectToServer(const QString &host, quint16 port, const QByteArray &login);
    // Leaves the server: the closing text, then the connection closes and
    // closed() follows. A connection still under way is given up.
    void leave();
    // Connecting or logging in, or up: the link belongs to the server.
    bool isActive() const { return m_phase != Phase::Idle; }
    // The last connection was closed by the server (or the network), not by
    // this side; kept until the next connection.
    bool closedByServer() const { return m_closedByServer; }

    void setName(const QString &name) override { m_name = name; }
    QString name() const override { return m_name; }
    // Only connectToServer opens the link.
    bool open() override { return isOpen(); }
    // Closes without the closing text; closed() follows.
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray &data) override;
    QByteArray readAll() override;
    bool flush() override;

    QByteArray terminator() const override { return QByteArray(); }
    QString loginWord() const override { return QStringLiteral("REMOTE"); }
    int answerTimeoutMs() const override { return kAnswerTimeoutMs; }
    // The relay passes a tracker's lines in packets of its own.
    int lineQuietMs() const override { return 60; }
    int writeAnswerTimeoutMs() const override { return kWriteAnswerTimeoutMs; }
    bool isRemote() const override { return true; }
    bool takeNotice(const QString &answer) override;
    bool giveUpUnanswered() override;

signals:
    // No connection (31, STATE_REMOTE_SERVER_UNAVAILABLE) or a connection that
    // cannot carry data (32, STATE_REMOTE_EXCHANGE_ERROR); the link is idle again.
    void connectFailed(int state);

private:
    enum class Phase { Idle, Connecting, LoggingIn, Up };

    void onConnected();
    void onError();
    void onBytesWritten(qint64 bytes);
    void onTimeout();
    void onDisconnected(QTcpSocket *socket);
    // Forgets the socket without a signal of it reaching anyone.
    void dropSocket();
    void failConnection(int state);
    void closeLater();

    QPointer<QTcpSocket> m_socket;
    QTimer *m_timer;
    QString m_name;
    QByteArray m_login;
    qint64 m_loginLeft = 0;
    int m_generation = 0;      // one per connection attempt
    Phase m_phase = Phase::Idle;
    bool m_closeAsked = false;       // this side closes the connection
    bool m_closedByServer = false;
};

#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A loopback update server (127.0.0.1) for the update client's tests and for
// trying an update check by hand (program `updateserver`). It reads the JSON
// requests, answers a version check with "up to date" or, when it holds a
// newer version, sends the file (firmware check) or an offer (configurator
// check), and a download request with the archive. Files go as chunks
// "WRFILE name,offset,count;" + Base64, one after each acknowledgement
// "WRFILE=0,offset,count"; "WRFILE=1" makes it send the chunk again; after the
// last one it sends "complite".
class UpdateServer : public QObject
{
    Q_OBJECT
public:
    enum class Behaviour {
        Normal,
        Silent,                  // reads requests, never answers
        BadChunk,                // chunk `faultChunk` first goes out a byte short
        RepeatChunk,             // chunk `faultChunk` comes again after its acknowledgement
        CompleteWithLastChunk,   // "complite" in the same write as the last chunk
        SplitChunks,             // every chunk in two writes
        FarOffsetChunk,          // chunk `faultChunk` first goes out with the largest offset a qint64 holds
        RefuseRequest,           // answers every request with an error text and closes
        CloseMidTransfer,        // closes the connection in place of chunk `faultChunk`
        WrongOffsetThenClose,    // chunk `faultChunk` goes out a chunk too far on; a refusal closes
    };

    explicit UpdateServer(QObject *parent = nullptr);
    ~UpdateServer() override;

    // Listens on 127.0.0.1 (port 0: any free one).
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // Refusing: the port is closed, so connections are refused; false listens again.
    void setRefusing(bool refusing);

    // The firmware image offered to a tracker model ("*" for any); its version
    // is read from its header.
    void setFirmware(const QString &model, const QByteArray &image);
    void setConfigurator(const QString &version, const QByteArray &archive, const QString &fileName);
    // The size the offer announces; by default the archive's.
    void setAnnouncedSize(qint64 size) { m_announcedSize = size; }
    void setChunkSize(int bytes) { m_chunkSize = bytes; }
    // File parts go out no faster than this, in pieces ten times a second
    // (0: as fast as the connection takes them).
    void setTrickle(int bytesPerSecond) { m_trickleRate = bytesPerSecond; }
    void setBehaviour(Behaviour behaviour, int faultChunk = 0);
    // Requests from the `first`-th on (0-based, counted over the server's
    // life) are read but not answered until release(), which answers those
    // held and holds no more.
    void holdFrom(int first) { m_holdFrom = first; }
    void release();

    QList<QJsonObject> requests() const { return m_requests; }
    QStringList acknowledgements() const { return m_acks; }
    int chunksSent() const { return m_chunksSent; }

    // Newer-than by the numbers of dotted versions.
    static bool isNewer(const QString &a, const QString &b);
    // The version in a firmware header ("" when the bytes are no firmware).
    static QString firmwareVersion(const QByteArray &image);

signals:
    void requestReceived(QJsonObject request);
    void transferComplete();

private:
    struct Session;
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void handleRequest(Session &s, const QJsonObject &request);
    void startTransfer(Session &s, const QByteArray &file, const QString &name);
    void sendChunk(Session &s, bool faulty);
    void writePart(Session &s, const QByteArray &bytes);
    static void closeLater(QTcpSocket *socket);

    QTcpServer *m_server;
    quint16 m_port = 0;
    QMap<QString, QByteArray> m_firmware;
    QString m_swVersion;
    QByteArray m_archive;
    QString m_archiveName;
    qint64 m_announcedSize = -1;
    int m_chunkSize = 1000;
    int m_trickleRate = 0;
    int m_holdFrom = -1;
    QList<QPair<QPointer<QTcpSocket>, QJsonObject>> m_held;
    Behaviour m_behaviour = Behaviour::Normal;
    int m_faultChunk = 0;
    QList<QJsonObject> m_requests;
    QStringList m_acks;
    int m_chunksSent = 0;
    QMap<QTcpSocket *, Session *> m_sessions;
};

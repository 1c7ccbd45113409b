#pragma once
#include "updateprotocol.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTcpSocket;
class QTemporaryDir;
class QTimer;

// The update-server client. One exchange at a time, each over a connection of
// its own: a firmware check (the server answers "up to date" or sends a newer
// image, which is saved into the local firmware store), a configurator check
// (up to date, or an offer of a newer version) or a configurator download (the
// archive over the server's FTP service when it answers, else in chunks over
// the connection), saved as updates/update.zip beside the executable once it
// is judged whole and installable (UpdateUnpacker::checkArchive).
//
// Every exchange ends with exactly one updaterFinished: 0 it ended normally
// with an answer (before fwDownloaded, swDownloaded, fwIsUpToDate and
// availableSw, after swIsUpToDate), 1 the server could not be reached, 2 it
// stopped answering, 3 a received file was refused or could not be saved,
// 4 the server closed or broke the exchange before it came to an answer.
class Net : public QObject
{
    Q_OBJECT
public:
    enum ExitCode { Closed = 0, Unreachable = 1, NoAnswer = 2, DownloadFailed = 3, Broken = 4, TooSlow = 5 };

    Net(const QString &host, int port, QObject *parent = nullptr);
    ~Net() override;

    QString host() const { return serverHost; }
    int port() const { return serverPort; }
    bool exchangeRunning() const { return active; }
    // The running (or last) exchange is a firmware check.
    bool checkingFirmware() const { return mode == Mode::FirmwareCheck; }
    bool downloading() const { return mode == Mode::Download; }

    // The FTP service's port and login ("UpdateServer" FtpPort, FtpUser,
    // FtpPassword), read at each download and never written back.
    static int ftpPort();
    static QString ftpUser();
    static QString ftpPassword();
    // <application folder>/updates and the archive saved there.
    static QString updatesFolder();
    static QString archivePath();
    // Deletes every file below `folder` but `keep`, keeping its sub-folders;
    // links are removed, never followed.
    static void emptyFolder(const QString &folder, const QString &keep = QString());

    // Time-outs; tests shorten them. Each answer is due within
    // `answerTimeoutMs` of the request (or of the answer before it), however
    // many bytes trickle in meanwhile. A chunk whose Base64 text stops short
    // is judged after `chunkGapMs` without further bytes. An FTP download
    // that goes quiet for `ftpStallTimeoutMs`, or is not done by its deadline
    // (one answer time-out and its size at `ftpSlowestBytesPerSecond`),
    // gives way to the chunks.
    int answerTimeoutMs = 10000;
    int ftpProbeTimeoutMs = 5000;
    int ftpStallTimeoutMs = 60000;
    int chunkGapMs = 2000;
    int ftpSlowestBytesPerSecond = 1024;

signals:
    void fwDownloaded();
    void swDownloaded();
    void fwIsUpToDate();
    void swIsUpToDate();
    void availableSw(QString swVer, qint64 size, QString swFileName);
    // Configurator download progress, 0..100000.
    void updateProgress(int value);
    void updaterFinished(int exitCode);

public slots:
    // A firmware check for `curVer` of model `devID` (`flag` true), or a
    // configurator check for configurator version `curVer`.
    void checkUpdates(QString curVer, QString devID, bool flag);
    // Downloads the configurator archive `swFileName` of `swFSize` bytes.
    void reqestDownloadSw(QString swVer, qint64 swFSize, QString swFileName);

private slots:
    void connectToServer();
    void connectToHostOk();
    void readData();
    void connectionClosed();
    void socketError(QAbstractSocket::SocketError error);
    void answerTimeout();
    void chunkGapElapsed();
    void ftpProbeConnected();
    void ftpProbeFailed();
    void ftpFinished();
    void ftpReadyRead();
    void ftpProgress(qint64 received, qint64 total);

private:
    enum class Mode { FirmwareCheck, SoftwareCheck, Download };

    void discardSocket();
    void sendRequest(const QByteArray &request, const char *logLine);
    bool handle(const QList<UpdateProtocol::Message> &messages);
    bool handleText(const QByteArray &text);
    void handleChunk(const UpdateProtocol::Message &chunk);
    qint64 sizeLimit() const;
    bool store(const QByteArray &data);
    enum class Staged { Sound, Refused, NotSaved };
    bool openArchiveSink();
    // The archive received whole, saved beside updates/ and judged there.
    Staged stageArchive();
    bool placeArchive();
    void transferComplete();
    void finish(int code);
    // The exchange's deadline, put off by nothing but the next call: when it
    // passes, the exchange ends without an answer (answerTimeout).
    void setDeadline(int ms);
    // The whole FTP download is due within one answer time-out and the time
    // its size takes at the slowest rate waited for.
    int ftpDeadlineMs() const;
    // The deadline passed while a file was still coming.
    bool cutWhileSending() const;
    void downloadUpdateSw();
    void startFtp();
    bool takeFtpBytes();
    void dropFtpProbe();
    void endFtp();
    void logTransferStatistics();

    QString serverHost;
    int serverPort = 0;
    QTcpSocket *tcpSocket = nullptr;
    QTcpSocket *ftpProbe = nullptr;
    QNetworkAccessManager *ftpManager = nullptr;
    QNetworkReply *ftpReply = nullptr;
    QTimer *answerTimer;
    QTimer *gapTimer;
    QTimer *ftpTimer;

    bool active = false;
    quint64 exchange = 0;   // counts exchanges: what one read brought ends with its exchange
    Mode mode = Mode::FirmwareCheck;
    QString currentVersion;
    QString deviceModel;
    QString swFileName;
    qint64 announcedSize = -1;

    QByteArray inbox;          // received bytes not yet framed
    int inboxChecked = 0;      // of an unfinished chunk at its front, the bytes known to be Base64
    QByteArray firmwareHead;   // a firmware's first bytes until its header names the file
    std::unique_ptr<QSaveFile> sink;
    std::unique_ptr<QTemporaryDir> archiveStaging;   // where an archive is received and judged
    qint64 receivedBytes = 0;
    qint64 ftpPrefixLeft = 0;   // of the FTP service's own bytes before the archive
    int errorCount = 0;
    int rejectsInARow = 0;
    bool ftpTooSlow = false;   // the FTP attempt was still sending at its deadline
    QElapsedTimer clock;
};

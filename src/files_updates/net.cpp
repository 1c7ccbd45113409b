/*
 * Talks to an update server over TCP, one exchange at a time: it asks for newer firmware or
 * software, or fetches a software archive, and reports the result through signals. A request sets
 * the mode, and connectToServer() resets the state of the exchange before it connects. Answers
 * gather in inbox, are cut into messages by UpdateProtocol, and reach either handleText() or
 * handleChunk(), which streams file parts into sink. A software download tries FTP first and falls
 * back to chunks over the TCP connection that was kept open. finish() ends an exchange, drops what
 * is half done and emits updaterFinished, whose slots may start the next exchange at once.
 */
#include "net.h"

#include "firmwarestore.h"
#include "updateunpacker.h"
#include "files_updates/fileslog.h"
#include "platform/appdir.h"
#include "platform/settingsstore.h"
#include "platform/textsafety.h"
#include "platform/timerscale.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace {
// Bounds a download without an announced size and also caps an announced one. The product,
// 536870912, still fits in an int, which matters because it is computed as int before it becomes
// qint64; a factor of 2048 in place of 512 would overflow.
constexpr qint64 kMaxArchiveBytes = 512 * 1024 * 1024;
// A server that keeps sending chunks the client cannot take is given up on.
constexpr int kMaxRejectsInARow = 16;
// The FTP service delivers 16 bytes of its own before the archive.
constexpr int kFtpPrefixBytes = 16;
const QString kDefaultFtpLogin = QStringLiteral("klerm");

// Only a null value from the store gives the fallback; other values are used as the text QVariant
// makes of them.
QString setting(const char *key, const QString &fallback)
{
    const QVariant v = SettingsStore::loadValue(QStringLiteral("UpdateServer"), QLatin1String(key));
    return v.isNull() ? fallback : v.toString();
}
} // namespace

// The three single-shot timers are children of this object and share the waiting. answerTimer
// bounds connecting, waiting for an answer and a whole FTP download; gapTimer notices silence
// after an unfinished message; ftpTimer first limits the probe and later a stalled FTP transfer.
Net::Net(const QString &host, int port, QObject *parent)
    : QObject(parent)
    , serverHost(host)
    , serverPort(port)
    , answerTimer(new QTimer(this))
    , gapTimer(new QTimer(this))
    , ftpTimer(new QTimer(this))
{
    answerTimer->setSingleShot(true);
    gapTimer->setSingleShot(true);
    ftpTimer->setSingleShot(true);
    connect(answerTimer, &QTimer::timeout, this, &Net::answerTimeout);
    connect(gapTimer, &QTimer::timeout, this, &Net::chunkGapElapsed);
    // While the probe exists, a timeout means there is no FTP service. Afterwards it means no
    // progress, and abort() then leads through the reply's finished signal to ftpFinished(), which
    // falls back to chunks.
    connect(ftpTimer, &QTimer::timeout, this, [this] {
        if (ftpProbe) {
            ftpProbeFailed();
        } else if (ftpReply) {
            qCWarning(lcFiles) << "FTP download stalled";
            ftpReply->abort();
        }
    });
    qCDebug(lcFiles).noquote() << "\n----------------Updater Started----------------" << "/C:14";
}

Net::~Net()
{
    // Both calls cut the signals to this object before they close anything, so no slot runs and no
    // updaterFinished is emitted while the object is being destroyed.
    endFtp();
    discardSocket();
}

// A missing setting, text that is no number, 0, negatives and values above 65535 all give 21, the
// standard FTP port. The result therefore fits the quint16 cast at the probe.
int Net::ftpPort()
{
    bool ok = false;
    const int port = setting("FtpPort", QString()).toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : 21;
}

QString Net::ftpUser()
{
    return setting("FtpUser", kDefaultFtpLogin);
}

QString Net::ftpPassword()
{
    return setting("FtpPassword", kDefaultFtpLogin);
}

QString Net::updatesFolder()
{
    return Platform::applicationDir() + QStringLiteral("/updates");
}

QString Net::archivePath()
{
    return updatesFolder() + QStringLiteral("/update.zip");
}

// Removes files and links at any depth but leaves the real folders standing, and spares keep when
// one is given. A file that cannot be removed is left behind without a report.
void Net::emptyFolder(const QString &folder, const QString &keep)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The iterator does not descend through links to folders; those are removed as files.
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The comparison is one of absolute path text and resolves no links, so keep has to be
        // spelled through the same folder as the one being emptied.
        const bool kept = !keep.isEmpty() && info.absoluteFilePath() == QFileInfo(keep).absoluteFilePath();
        if ((info.isDir() && !info.isSymLink()) || kept)
            continue;
        QFile file(path);
        // A read-only file cannot be deleted on Windows, so a failed removal is tried once more
        // after write permission has been added.
        if (!file.remove() && !(file.permissions() & QFileDevice::WriteUser)) {
            file.setPermissions(file.permissions() | QFileDevice::WriteUser);
            file.remove();
        }
    }
}

// A true flag asks for firmware, false for software; devID only enters the firmware request. The
// -1 clears the size left by an earlier download, as size checks apply only above zero.
void Net::checkUpdates(QString curVer, QString devID, bool flag)
{
    mode = flag ? Mode::FirmwareCheck : Mode::SoftwareCheck;
    currentVersion = curVer;
    deviceModel = devID;
    announcedSize = -1;
    connectToServer();
}

// Takes the values that availableSw reported. With a size of 0 or less there is no check of the
// final size and no progress from chunks; fileName serves only the FTP address.
void Net::reqestDownloadSw(QString swVer, qint64 swFSize, QString fileName)
{
    mode = Mode::Download;
    currentVersion = swVer;
    swFileName = fileName;
    announcedSize = swFSize;
    connectToServer();
}

void Net::discardSocket()
{
    answerTimer->stop();
    gapTimer->stop();
    if (!tcpSocket)
        return;
    // What was written (the last acknowledgement) still goes out; nothing
    // the old connection says reaches the next exchange.
    QTcpSocket *old = tcpSocket;
    tcpSocket = nullptr;
    old->disconnect(this);
    connect(old, &QAbstractSocket::disconnected, old, &QObject::deleteLater);
    old->disconnectFromHost();
    // A socket that is already unconnected may not emit disconnected again, so it is queued for
    // deletion here. Should both ways happen, the second deleteLater() does no harm.
    if (old->state() == QAbstractSocket::UnconnectedState)
        old->deleteLater();
}

void Net::connectToServer()
{
    if (active) {
        qCWarning(lcFiles) << "UPDATER: an exchange is running; the new one is not started";
        return;
    }
    discardSocket();
    active = true;
    // The number tells one exchange from the next. A slot called while messages are handled may
    // end this exchange and start another, and active alone would then be true again and hide the
    // change.
    ++exchange;
    inbox.clear();
    // inboxChecked goes to takeMessages() together with inbox and describes that buffer, so the
    // two are reset together wherever inbox is cleared.
    inboxChecked = 0;
    firmwareHead.clear();
    sink.reset();
    receivedBytes = 0;
    errorCount = 0;
    rejectsInARow = 0;
    ftpTooSlow = false;

    tcpSocket = new QTcpSocket(this);
    // A server that floods is held back by the connection, not by our memory.
    tcpSocket->setReadBufferSize(UpdateProtocol::kMaxPendingBytes);
    connect(tcpSocket, &QTcpSocket::connected, this, &Net::connectToHostOk);
    connect(tcpSocket, &QTcpSocket::readyRead, this, &Net::readData);
    connect(tcpSocket, &QTcpSocket::disconnected, this, &Net::connectionClosed);
    connect(tcpSocket, &QAbstractSocket::errorOccurred, this, &Net::socketError);
    qCDebug(lcFiles).noquote() << "UPDATER: Connecting to server " + serverHost + ":" + QString::number(serverPort) + "...";
    // The connection attempt is bounded like an answer.
    setDeadline(answerTimeoutMs);
    tcpSocket->connectToHost(serverHost, quint16(serverPort));
}

void Net::connectToHostOk()
{
    // Ends the limit on connecting. The two checks set a new one in sendRequest(); in a download
    // ftpTimer watches the probe instead.
    answerTimer->stop();
    qCDebug(lcFiles).noquote() << "UPDATER:" << "Connect to server " + serverHost + ":" + QString::number(serverPort) + " OK"
                       << "/C:2";
    // Started once the connection stands, so the transfer statistics leave out the time spent
    // connecting.
    clock.start();
    switch (mode) {
    case Mode::FirmwareCheck:
        qCDebug(lcFiles) << "UPDATER: Check Firmware version";
        // The default is written into the member itself, so both the request and the log line in
        // sendRequest() show it.
        if (deviceModel.isEmpty())
            deviceModel = QStringLiteral("Orvo500");
        sendRequest(UpdateProtocol::firmwareCheckRequest(currentVersion, UpdateProtocol::timeStamp(), deviceModel),
                    "UPDATER: TCP socket open OK. Check new firmware for ");
        break;
    case Mode::SoftwareCheck:
        qCDebug(lcFiles) << "UPDATER: Check Software version";
        sendRequest(UpdateProtocol::softwareCheckRequest(currentVersion, UpdateProtocol::timeStamp()),
                    "UPDATER: TCP socket open OK. Check new software");
        break;
    case Mode::Download: {
        qCDebug(lcFiles) << "UPDATER: Start downloading software";
        // The FTP service first; without an answer the archive comes in chunks.
        ftpProbe = new QTcpSocket(this);
        // The probe is a bare connection that is dropped as soon as it succeeds or fails; it only
        // tells whether the port answers. tcpSocket stays open beside it, because the chunk
        // download needs it if FTP does not work.
        connect(ftpProbe, &QTcpSocket::connected, this, &Net::ftpProbeConnected);
        connect(ftpProbe, &QAbstractSocket::errorOccurred, this, &Net::ftpProbeFailed);
        ftpTimer->start(Platform::scaledMs(ftpProbeTimeoutMs));
        ftpProbe->connectToHost(serverHost, quint16(ftpPort()));
        break;
    }
    }
}

// Without a standing connection this ends the exchange with NoAnswer, so a caller must not rely on
// the state of the exchange after it returns. For a firmware check the device model is appended to
// logLine.
void Net::sendRequest(const QByteArray &request, const char *logLine)
{
    if (!tcpSocket || tcpSocket->state() != QAbstractSocket::ConnectedState) {
        qCWarning(lcFiles).noquote() << "UPDATER: Error open TCP socket." << "/C:12";
        finish(NoAnswer);
        return;
    }
    if (mode == Mode::FirmwareCheck)
        qCDebug(lcFiles).noquote() << QString::fromLatin1(logLine) + deviceModel + "...";
    else
        qCDebug(lcFiles).noquote() << QString::fromLatin1(logLine);
    setDeadline(answerTimeoutMs);
    tcpSocket->write(request);
}

void Net::downloadUpdateSw()
{
    // Progress goes back to 0 because a failed FTP attempt may already have moved it forward.
    if (mode == Mode::Download)
        emit updateProgress(0);
    sendRequest(UpdateProtocol::downloadRequest(currentVersion, UpdateProtocol::timeStamp()),
                "UPDATER: TCP socket open OK. Download new software");
}

void Net::readData()
{
    if (!tcpSocket)
        return;
    inbox += tcpSocket->readAll();
    if (!active) {
        inbox.clear();
        inboxChecked = 0;
        return;
    }
    gapTimer->stop();
    const quint64 current = exchange;
    const bool answered = handle(UpdateProtocol::takeMessages(inbox, false, &inboxChecked));
    // The exchange may have ended, and the window may have started the next one.
    if (!active || exchange != current)
        return;
    // Measured after the finished messages were taken out, so only the remainder that forms no
    // message yet counts against the limit.
    if (inbox.size() > UpdateProtocol::kMaxPendingBytes) {
        qCWarning(lcFiles).noquote() << "UPDATER: the server's answer outgrows any answer;" << inbox.size()
                                     << "bytes refused";
        finish(Broken);
        return;
    }
    // The wait runs from the latest bytes: each read stops the timer above and starts it again
    // here while something is left over.
    if (!inbox.isEmpty())
        gapTimer->start(Platform::scaledMs(chunkGapMs));
    // Only an answer restarts the wait for the next: bytes that make none (a
    // server trickling blanks, a chunk that never ends) leave the deadline.
    if (answered)
        setDeadline(answerTimeoutMs);
}

// The server has been silent for chunkGapMs with bytes still in inbox. The true argument tells
// takeMessages() so, and it may then judge a remainder that readData() had to leave waiting. If
// that gives no answer, the deadline keeps running.
void Net::chunkGapElapsed()
{
    const quint64 current = exchange;
    if (!active || inbox.isEmpty())
        return;
    if (handle(UpdateProtocol::takeMessages(inbox, true, &inboxChecked)) && active && exchange == current)
        setDeadline(answerTimeoutMs);
}

// True when one of the messages was an answer: a chunk, or a text understood.
bool Net::handle(const QList<UpdateProtocol::Message> &messages)
{
    const quint64 current = exchange;
    bool answered = false;
    for (const UpdateProtocol::Message &m : messages) {
        // A message that ends the exchange makes the ones behind it void. Without this check they
        // would be applied to an exchange that is over, or to a new one started by a slot.
        if (!active || exchange != current)
            break;
        if (m.kind == UpdateProtocol::Message::Chunk) {
            handleChunk(m);
            answered = true;
        } else {
            // handleText() has to stand on the left: with the operands swapped, a text that
            // follows an answered message would be skipped by the short circuit.
            answered = handleText(m.text) || answered;
        }
    }
    return answered;
}

// The first matching case wins, and each of them ends the exchange. The version comparison applies
// only in a software check; in the other modes an offer is passed on as it is.
bool Net::handleText(const QByteArray &text)
{
    const UpdateProtocol::Answer a = UpdateProtocol::classify(text);
    if (a.complete) {
        transferComplete();
    } else if (a.fwUpToDate) {
        qCDebug(lcFiles) << "UPDATER: FW Is UpToDate.";
        finish(Closed);
        emit fwIsUpToDate();
    } else if (a.swUpToDate) {
        qCDebug(lcFiles) << "UPDATER: SW Is UpToDate.";
        // Emitted while the exchange is still active, unlike fwIsUpToDate: connectToServer() turns
        // away an exchange started from a slot of this signal.
        emit swIsUpToDate();
        finish(Closed);
    } else if (a.offer && mode == Mode::SoftwareCheck
               && !UpdateProtocol::isNewerVersion(a.offeredVersion, currentVersion)) {
        // Only a later configurator is an update.
        qCDebug(lcFiles).noquote() << "UPDATER: SW ver on server " + a.offeredVersion + " is not newer than "
                                          + currentVersion;
        emit swIsUpToDate();
        finish(Closed);
    } else if (a.offer) {
        qCDebug(lcFiles).noquote() << "UPDATER: SW ver on server: " + a.offeredVersion + "Size: " + QString::number(a.size);
        // finish() comes before the signal, so active is already false and a slot of availableSw
        // can request the download directly.
        finish(Closed);
        emit availableSw(a.offeredVersion, a.size, a.fileName);
    } else {
        // Such text does not end the exchange, but the false result leaves the deadline untouched.
        // At most 200 bytes of it are logged, and escaped, since the content comes from the
        // server.
        qCWarning(lcFiles).noquote() << "UPDATER: answer not understood:"
                                     << TextSafety::escapedForLog(QString::fromUtf8(text.left(200)));
        return false;
    }
    return true;
}

void Net::handleChunk(const UpdateProtocol::Message &chunk)
{
    if (UpdateProtocol::isImpossibleCount(chunk.countField)) {
        qCWarning(lcFiles).noquote() << "UPDATER: the server's answer cannot be a file part (count"
                                     << TextSafety::escapedForLog(QString::fromLatin1(chunk.countField.left(40)))
                                     << "); exchange given up";
        finish(Broken);
        return;
    }
    bool offsetOk = false;
    const qint64 offset = chunk.offsetField.trimmed().toLongLong(&offsetOk);
    const qint64 count = chunk.data.size();
    bool accepted = false;
    if (mode == Mode::SoftwareCheck) {
        qCWarning(lcFiles) << "UPDATER: a file part in a version check is not taken";
    } else if (chunk.wellFormed && offsetOk) {
        // Parts must follow one another without gaps. With 3000 bytes received, 1000 bytes at
        // offset 3000 are stored and make 4000. The same part again satisfies 3000 <= 4000 - 1000
        // and is only acknowledged, while a part at 4500 is refused.
        if (offset == receivedBytes) {
            // When store() returns false it has already ended the exchange and given up its
            // socket, so no reply is written.
            if (!store(chunk.data))
                return;
            receivedBytes += count;
            accepted = true;
            // Progress is counted in thousandths of a percent: 250000 of 1000000 bytes gives
            // 25000, and 100000 is the full transfer.
            if (mode == Mode::Download && announcedSize > 0)
                emit updateProgress(int(qMin<qint64>(100000, receivedBytes * 100000 / announcedSize)));
        } else if (offset >= 0 && offset <= receivedBytes - count) {
            // Our acknowledgement went missing and the part came again: it is
            // already stored.
            qCDebug(lcFiles).noquote() << "UPDATER: part at" << offset << "received again, kept once";
            accepted = true;
        } else {
            qCWarning(lcFiles).noquote() << "UPDATER: part at" << offset << "does not follow the" << receivedBytes
                                 << "bytes received";
        }
    }
    if (accepted) {
        rejectsInARow = 0;
        // The acknowledgement carries the offset and count fields just as they arrived, not the
        // numbers parsed from them.
        tcpSocket->write(UpdateProtocol::acceptChunk(chunk.offsetField, chunk.countField));
        return;
    }
    tcpSocket->write(UpdateProtocol::refuseChunk());
    qCWarning(lcFiles).noquote() << "UPDATER: Error receive part" << "/C:12";
    ++errorCount;
    // The seventeenth refusal in a row gives up. An accepted part sets this counter back to 0,
    // while errorCount keeps adding up for the statistics.
    if (++rejectsInARow > kMaxRejectsInARow) {
        qCWarning(lcFiles) << "UPDATER: the server keeps sending parts that cannot be taken; exchange given up";
        finish(Broken);
    }
}

// Streams accepted bytes into the file they are for; the file only takes its
// name when the whole transfer is complete and checked.
// The size an offer announces only bounds the download when there is one.
qint64 Net::sizeLimit() const
{
    if (mode != Mode::Download)
        return FirmwareHeader::kMaxFileBytes;
    // An announced 10000000 bytes is itself the limit; an announcement above 512 MiB is cut to
    // that, and 0 or -1 gives the full 512 MiB.
    return announcedSize > 0 ? qMin(announcedSize, kMaxArchiveBytes) : kMaxArchiveBytes;
}

bool Net::store(const QByteArray &data)
{
    const qint64 limit = sizeLimit();
    // receivedBytes does not contain data yet, because handleChunk() adds it only after this call
    // succeeds. Checking first also bounds what firmwareHead can collect in memory.
    if (receivedBytes + data.size() > limit) {
        qCWarning(lcFiles).noquote() << "UPDATER: the server sends more than the" << limit << "bytes expected; refused";
        finish(DownloadFailed);
        return false;
    }
    if (mode == Mode::FirmwareCheck && !sink) {
        // The file name comes from the firmware header, so bytes wait in memory until the header
        // is complete. Parts held here are acknowledged before a file exists; a transfer that ends
        // this early has no sink and is refused in transferComplete().
        firmwareHead += data;
        if (firmwareHead.size() < FirmwareHeader::kSize)
            return true;
        const auto header = FirmwareHeader::parse(firmwareHead);
        if (!header) {
            qCWarning(lcFiles) << "UPDATER: the received file is no tracker firmware; refused";
            finish(DownloadFailed);
            return false;
        }
        QDir().mkpath(FirmwareStore::folder());
        // QSaveFile writes to a temporary file and takes the real name only at commit(), so an
        // interrupted transfer leaves an earlier file of that name as it was.
        sink.reset(new QSaveFile(FirmwareStore::folder() + QLatin1Char('/') + header->downloadFileName()));
        if (!sink->open(QIODevice::WriteOnly) || sink->write(firmwareHead) != firmwareHead.size()) {
            qCWarning(lcFiles).noquote() << "UPDATER: cannot write" << sink->fileName() << sink->errorString();
            finish(DownloadFailed);
            return false;
        }
        firmwareHead.clear();
        return true;
    }
    if (mode == Mode::Download && !sink && !openArchiveSink())
        return false;
    // sink is set here in both modes that store: firmware opened it with its header, a download
    // with its first part. handleChunk() lets no part of a software check through to this point.
    if (sink->write(data) != data.size()) {
        qCWarning(lcFiles).noquote() << "UPDATER: cannot write" << sink->fileName() << sink->errorString();
        finish(DownloadFailed);
        return false;
    }
    return true;
}

// The archive is received into a folder of its own beside updates/ and
// judged whole there; an update downloaded before stays until then.
bool Net::openArchiveSink()
{
    QDir().mkpath(Platform::applicationDir());
    // As a sibling of updates/, the folder is not touched when updates/ is emptied, and the
    // archive can normally be moved in by a plain rename. QTemporaryDir fills in the X letters and
    // deletes the folder when archiveStaging is reset.
    archiveStaging.reset(new QTemporaryDir(updatesFolder() + QStringLiteral(".download-XXXXXX")));
    if (!archiveStaging->isValid()) {
        qCWarning(lcFiles).noquote() << "UPDATER: cannot create a folder beside" << updatesFolder()
                                     << archiveStaging->errorString();
        finish(DownloadFailed);
        return false;
    }
    sink.reset(new QSaveFile(archiveStaging->filePath(UpdateUnpacker::kArchiveName)));
    if (sink->open(QIODevice::WriteOnly))
        return true;
    qCWarning(lcFiles).noquote() << "UPDATER: cannot write" << sink->fileName() << sink->errorString();
    finish(DownloadFailed);
    return false;
}

// Needs an open sink and leaves it null. NotSaved means the local write failed, Refused that the
// content did not pass. ftpFinished() treats the two differently, whereas transferComplete() fails
// on both.
Net::Staged Net::stageArchive()
{
    // The name and the error text are taken before the reset, which destroys the object they come
    // from.
    const QString staged = sink->fileName();
    const bool saved = sink->commit();
    const QString error = sink->errorString();
    sink.reset();
    if (!saved) {
        qCWarning(lcFiles).noquote() << "UPDATER: cannot save" << staged << error;
        return Staged::NotSaved;
    }
    QString why;
    if (!UpdateUnpacker::checkArchive(staged, &why)) {
        qCWarning(lcFiles).noquote() << "UPDATER: the archive received cannot be installed:" << why;
        QFile::remove(staged);
        return Staged::Refused;
    }
    return Staged::Sound;
}

// The judged archive takes the place of the one before, and only then do the
// files of an earlier update go.
bool Net::placeArchive()
{
    const QString staged = archiveStaging->filePath(UpdateUnpacker::kArchiveName);
    const QString previous = archiveStaging->filePath(QStringLiteral("previous"));
    const QFileInfo old(archivePath());
    // exists() is false for a link whose target is gone, yet such a link still occupies the name,
    // and QFile::rename() does not replace what is there.
    const bool hadOne = old.exists() || old.isSymLink();
    // The old archive is moved aside into the staging folder first. If that fails, the new one is
    // not moved and updates/ still holds the old one.
    bool placed = QDir().mkpath(updatesFolder()) && (!hadOne || QFile::rename(archivePath(), previous));
    if (placed && !QFile::rename(staged, archivePath())) {
        if (hadOne)
            QFile::rename(previous, archivePath());
        placed = false;
    }
    // Deletes the staging folder together with the old archive set aside in it, so this must come
    // after the attempt to move that archive back.
    archiveStaging.reset();
    if (!placed) {
        qCWarning(lcFiles).noquote() << "UPDATER: cannot save" << archivePath();
        finish(DownloadFailed);
        return false;
    }
    emptyFolder(updatesFolder(), archivePath());
    qCDebug(lcFiles).noquote() << "UPDATER: saved" << archivePath();
    return true;
}

void Net::logTransferStatistics()
{
    const float seconds = float(clock.elapsed()) / 1000.0f;
    qCDebug(lcFiles) << "UPDATER: Recive done!";
    qCDebug(lcFiles).noquote() << "UPDATER: \n**************************\nTransfer time:" << seconds << "sec";
    // 2097152 bytes in 4 seconds are logged as 512 KB/Sec; the test avoids a division by zero when
    // the clock shows no time.
    qCDebug(lcFiles).noquote() << "UPDATER: Speed: " << (seconds > 0 ? float(receivedBytes) / seconds / 1024.0f : 0.0f)
                       << "KB/Sec";
    qCDebug(lcFiles).noquote() << "UPDATER: Errors count: " << errorCount << "\n**************************\n";
}

void Net::transferComplete()
{
    logTransferStatistics();
    if (mode == Mode::SoftwareCheck) {
        qCWarning(lcFiles) << "UPDATER: end of a transfer in a version check";
        finish(Broken);
        return;
    }
    // A download whose size was announced must match it exactly; with no announced size, only the
    // archive check judges whether it is whole.
    if (mode == Mode::Download && announcedSize > 0 && receivedBytes != announcedSize) {
        qCWarning(lcFiles).noquote() << "UPDATER: received" << receivedBytes << "bytes of" << announcedSize << "; refused";
        finish(DownloadFailed);
        return;
    }
    // A missing sink means that no part was stored or that the firmware header never became
    // complete. For firmware the byte count must also be one that FirmwareHeader accepts.
    if (!sink || (mode == Mode::FirmwareCheck && !FirmwareHeader::holdsImage(receivedBytes))) {
        qCWarning(lcFiles) << "UPDATER: the transfer ended without a complete file; refused";
        finish(DownloadFailed);
        return;
    }
    if (mode == Mode::Download) {
        if (stageArchive() != Staged::Sound) {
            finish(DownloadFailed);
            return;
        }
        if (!placeArchive())
            return;
    } else {
        const QString path = sink->fileName();
        // Firmware needs no staging folder: its header was parsed before the file was opened, and
        // commit() puts it under its final name in one step.
        const bool saved = sink->commit();
        sink.reset();
        if (!saved) {
            qCWarning(lcFiles).noquote() << "UPDATER: cannot save" << path;
            finish(DownloadFailed);
            return;
        }
        qCDebug(lcFiles).noquote() << "UPDATER: saved" << path;
    }
    // The file is committed and sink is null by now, so the clean-up in finish() cannot remove it.
    finish(Closed);
    if (mode == Mode::FirmwareCheck)
        emit fwDownloaded();
    else
        emit swDownloaded();
}

void Net::setDeadline(int ms)
{
    answerTimer->start(Platform::scaledMs(ms));
}

int Net::ftpDeadlineMs() const
{
    // Adds the time the largest permitted transfer takes at the slowest tolerated rate. At 10000
    // bytes per second, 10000000 bytes add 1000000 ms. qMax() prevents a division by zero, and the
    // result is capped because timers take an int.
    const qint64 ms = qint64(answerTimeoutMs) + sizeLimit() * 1000 / qMax(1, ftpSlowestBytesPerSecond);
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

void Net::finish(int code)
{
    // A second call for the same exchange does nothing, so updaterFinished is emitted once for
    // each, and callers need not check whether it has ended already.
    if (!active)
        return;
    active = false;
    answerTimer->stop();
    gapTimer->stop();
    endFtp();
    // Nothing half received is kept: the temporary file goes with the sink,
    // an archive's folder with it.
    sink.reset();
    archiveStaging.reset();
    firmwareHead.clear();
    inbox.clear();
    inboxChecked = 0;
    discardSocket();
    // Comes last, when the state is already cleared, because a slot may start the next exchange
    // from inside this call.
    emit updaterFinished(code);
}

void Net::connectionClosed()
{
    qCDebug(lcFiles).noquote() << "UPDATER: Connection closed" << "/C:16";
    // While the archive comes over FTP the server may drop its own connection.
    if (ftpReply)
        return;
    // Every answer that ends an exchange has ended it already.
    if (active)
        qCWarning(lcFiles) << "UPDATER: the server closed the connection before its answer";
    // Does nothing if the exchange is over. During the FTP probe there is no reply yet, so a
    // connection lost then ends the download.
    finish(Broken);
}

void Net::socketError(QAbstractSocket::SocketError error)
{
    // Read before the exchange ends, while the socket is still there to ask. An error on a
    // standing connection is reported as Broken, one without it as Unreachable.
    const bool connected = tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        qCWarning(lcFiles) << "UPDATER: Connection Refused";
        qCWarning(lcFiles).noquote() << "UPDATER: Server not available or dead." << "/C:12";
        break;
    case QAbstractSocket::RemoteHostClosedError:
        qCDebug(lcFiles) << "UPDATER: Remote Host Closed";
        return;   // the disconnection ends the exchange
    case QAbstractSocket::HostNotFoundError:
        qCWarning(lcFiles) << "UPDATER: Host Not Found";
        break;
    case QAbstractSocket::SocketTimeoutError:
        qCWarning(lcFiles) << "UPDATER: Socket Timeout";
        break;
    default:
        qCWarning(lcFiles).noquote() << "UPDATER: Other soket error." << (tcpSocket ? tcpSocket->errorString() : QString());
        break;
    }
    // A running FTP download does not need this connection. Whether it still stands is checked in
    // ftpFinished(), if the chunks are wanted after all.
    if (ftpReply)
        return;
    finish(connected ? Broken : Unreachable);
}

void Net::answerTimeout()
{
    if (!active)
        return;
    if (ftpReply) {
        // Bytes that trickle in keep the stall watch quiet, not the deadline.
        // However small the archive, its end is a failed FTP attempt like any
        // other: the chunks are tried next (ftpFinished).
        qCWarning(lcFiles).noquote() << "FTP download not done by its deadline at" << receivedBytes
                                     << "bytes; nothing of it is kept";
        // Recorded before the abort, as ftpFinished() sets receivedBytes back to 0. If the chunks
        // then time out as well, cutWhileSending() uses this to report TooSlow instead of
        // NoAnswer.
        ftpTooSlow = receivedBytes > 0;
        ftpReply->abort();
        return;
    }
    if (tcpSocket && tcpSocket->state() != QAbstractSocket::ConnectedState) {
        qCWarning(lcFiles).noquote() << "UPDATER: Server not available or dead." << "/C:12";
        finish(Unreachable);
        return;
    }
    // Has to be asked before finish(), which empties the inbox the answer depends on.
    const bool tooSlow = cutWhileSending();
    qCWarning(lcFiles).noquote() << (tooSlow ? "UPDATER: The server sends too slowly. Disconnect from server."
                                             : "UPDATER: Timed out response. Disconnect from server.")
                                 << "/C:12";
    finish(tooSlow ? TooSlow : NoAnswer);
}

// A file part still arriving when its answer is due, or an FTP attempt that
// was still sending at its deadline, tells a slow server from a silent one.
bool Net::cutWhileSending() const
{
    if (mode == Mode::SoftwareCheck)
        return false;
    static const QByteArray chunkWord = QByteArrayLiteral("WRFILE");
    // Tests only the start of inbox, ignoring case: a remainder that begins with wrfile counts as
    // a part under way, while a bare WRF or an empty inbox does not.
    const bool partOfChunk = inbox.left(chunkWord.size()).compare(chunkWord, Qt::CaseInsensitive) == 0;
    return partOfChunk || ftpTooSlow;
}

void Net::dropFtpProbe()
{
    ftpTimer->stop();
    if (!ftpProbe)
        return;
    // Cut off first, so that abort() cannot call ftpProbeFailed() and start the chunk download.
    // The deletion is deferred because this often runs inside one of the probe's own signals.
    ftpProbe->disconnect(this);
    ftpProbe->abort();
    ftpProbe->deleteLater();
    ftpProbe = nullptr;
}

void Net::ftpProbeConnected()
{
    dropFtpProbe();
    qCDebug(lcFiles) << "FTP server state OK!";
    startFtp();
}

void Net::ftpProbeFailed()
{
    dropFtpProbe();
    qCDebug(lcFiles) << "FTP server not answer. Classic download...";
    downloadUpdateSw();
}

void Net::startFtp()
{
    qCDebug(lcFiles) << "Start download file from FTP...";
    QUrl url(QStringLiteral("ftp://") + serverHost + QLatin1Char('/') + swFileName, QUrl::TolerantMode);
    url.setPort(ftpPort());
    // In DecodedMode a percent sign is an ordinary character, so user name and password are taken
    // literally.
    url.setUserName(ftpUser(), QUrl::DecodedMode);
    url.setPassword(ftpPassword(), QUrl::DecodedMode);
    // A fresh manager each time: a kept one would reuse the last login.
    // The archive goes to its file as it comes, never whole into memory.
    if (!openArchiveSink())
        return;
    ftpPrefixLeft = kFtpPrefixBytes;
    receivedBytes = 0;
    ftpManager = new QNetworkAccessManager(this);
    ftpReply = ftpManager->get(QNetworkRequest(url));
    ftpReply->setReadBufferSize(UpdateProtocol::kMaxPendingBytes);
    connect(ftpReply, &QNetworkReply::readyRead, this, &Net::ftpReadyRead);
    connect(ftpReply, &QNetworkReply::finished, this, &Net::ftpFinished);
    connect(ftpReply, &QNetworkReply::downloadProgress, this, &Net::ftpProgress);
    ftpTimer->start(Platform::scaledMs(ftpStallTimeoutMs));
    // Two watches run together: ftpTimer starts anew with each progress report and catches a
    // standstill, while this deadline covers the whole transfer and is not extended.
    setDeadline(ftpDeadlineMs());
}

void Net::ftpReadyRead()
{
    if (ftpReply && !takeFtpBytes())
        ftpReply->abort();   // finished() follows, as an error
}

// The archive's bytes so far go to its file; false when they cannot (more
// than expected, or not written).
bool Net::takeFtpBytes()
{
    if (!sink)
        return false;
    QByteArray bytes = ftpReply->readAll();
    // The prefix may be spread over several reads: if the first brings 10 bytes, all are dropped
    // and 6 remain to drop from the next. receivedBytes thus counts archive bytes only and can be
    // compared with announcedSize.
    const int prefix = int(qMin<qint64>(ftpPrefixLeft, bytes.size()));
    ftpPrefixLeft -= prefix;
    bytes.remove(0, prefix);
    if (receivedBytes + bytes.size() > sizeLimit()) {
        qCWarning(lcFiles).noquote() << "FTP download larger than the" << sizeLimit() << "bytes expected; stopped";
        return false;
    }
    if (sink->write(bytes) != bytes.size()) {
        qCWarning(lcFiles).noquote() << "UPDATER: cannot write" << sink->fileName() << sink->errorString();
        return false;
    }
    receivedBytes += bytes.size();
    return true;
}

void Net::ftpProgress(qint64 received, qint64 total)
{
    // Restarted even when the total is unknown and no progress can be shown. The percentage below
    // uses the reply's own counts, not receivedBytes.
    ftpTimer->start(Platform::scaledMs(ftpStallTimeoutMs));
    if (total > 0)
        emit updateProgress(int(qMin<qint64>(100000, received * 100000 / total)));
}

void Net::endFtp()
{
    dropFtpProbe();
    if (ftpReply) {
        // Without this, abort() would reach ftpFinished(), which would take the end for a failed
        // download and ask for chunks.
        ftpReply->disconnect(this);
        ftpReply->abort();
        ftpReply->deleteLater();
        ftpReply = nullptr;
    }
    if (ftpManager) {
        ftpManager->deleteLater();
        ftpManager = nullptr;
    }
}

void Net::ftpFinished()
{
    QNetworkReply *reply = ftpReply;
    ftpTimer->stop();
    answerTimer->stop();
    bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok)
        qCWarning(lcFiles).noquote() << "Reply error: " + TextSafety::withoutUserInfo(reply->errorString());
    // Whatever came with the end.
    ok = ok && takeFtpBytes();
    // Cleared only after takeFtpBytes() has read the rest from it. From here on, a lost server
    // connection ends the exchange again.
    reply->disconnect(this);
    ftpReply = nullptr;
    reply->deleteLater();
    ftpManager->deleteLater();
    ftpManager = nullptr;

    // A reply of 16 bytes or fewer consists of prefix alone and ends up here.
    if (ok && receivedBytes == 0) {
        qCWarning(lcFiles) << "FTP download holds no archive";
        ok = false;
    }
    // A file that ends short of the offered size is no archive to install,
    // and must not replace the update downloaded before.
    if (ok && announcedSize > 0 && receivedBytes != announcedSize) {
        qCWarning(lcFiles).noquote() << "FTP download ended at" << receivedBytes << "of the" << announcedSize
                                     << "bytes offered";
        ok = false;
    }
    // An archive that cannot be installed is a failed FTP download too.
    if (ok) {
        const Staged staged = stageArchive();
        // There is no fallback in this case: the chunks would have to be saved in the same place.
        if (staged == Staged::NotSaved) {
            finish(DownloadFailed);
            return;
        }
        ok = staged == Staged::Sound;
    }
    if (ok) {
        if (!placeArchive())
            return;
        qCDebug(lcFiles) << "File downloaded OK!";
        finish(Closed);
        emit swDownloaded();
        return;
    }
    // Nothing of the FTP attempt is kept; the chunks start from nothing.
    sink.reset();
    archiveStaging.reset();
    // handleChunk() takes a first part only at an offset equal to receivedBytes, so a leftover
    // count would make it refuse the start of the archive.
    receivedBytes = 0;
    qCWarning(lcFiles) << "Download update from FTP server error. Classic download...";
    // connectionClosed() ignores a close while FTP is running, so the loss is noticed here.
    if (!tcpSocket || tcpSocket->state() != QAbstractSocket::ConnectedState) {
        qCWarning(lcFiles) << "UPDATER: the server closed the connection meanwhile";
        finish(Broken);
        return;
    }
    // The fallback stays within the same exchange and on the same connection; sendRequest() gives
    // it a fresh deadline.
    downloadUpdateSw();
}

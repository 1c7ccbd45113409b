// Files read from and written to the tracker in Base64 chunks of at most
// maxPackSize bytes, one request in flight.
//
// A transfer ends in exactly one of: done (the whole file, checked count by
// count), failed (an error status, an answer that cannot be read, a count of
// zero, above what was asked for or sent, or not the bytes delivered, no
// answer), or aborted by the user. The answer a chunk request sent again
// still owes is dropped by the exchange (the offset in the answer's second
// field, where the tracker gives one, tells it). A tracker may move
// fewer bytes per chunk than asked: the next request starts where its
// acknowledged bytes end. A tracker that names no offset cannot show whose
// answer a chunk answer is: there a transfer goes on after a re-sent chunk,
// and ends, only once a listing of the file is answered with no chunk answer
// before it but the re-sent chunk's second one (any other fails it), and
// lists the file's own entry holding the bytes acknowledged (else it fails
// too; FileTransfer::judgeListing). Only
// "done" is reported as done: a read reaches its PC file only then, through
// a temporary file in the same folder that replaces the old one whole. Every
// end of an upload lists its folder again, as a partial file may be left there.
// The ends that are no success are in deviceinterface_transferends.cpp.
#include "deviceinterface.h"

#include "devicelog.h"
#include "exchangeengine.h"
#include "fsanswers.h"
#include "fscommands.h"

#include <QDir>
#include <QFileInfo>

using FsCmd::kProgressEnd;
using FsCmd::kProgressFull;
using FsCmd::lastElement;
using FsCmd::linkGone;
using FsCmd::notSent;

// ---------------------------------------------------------------------------
// Reading a file

void DeviceInterface::getFileProperties(QString pathToFile, QString pcPath)
{
    if (deferredTransfer(false, [this, pathToFile, pcPath] { getFileProperties(pathToFile, pcPath); }))
        return;
    m_progressValue = 0;
    const QString localDir = pcPath.endsWith(QLatin1Char('/')) ? pcPath : pcPath + QLatin1Char('/');
    const QString name = lastElement(pathToFile);
    m_transfer.prepareRead(pathToFile, localDir, name);

    // The PC side first: the tracker is not asked for a file that cannot be stored.
    if (!FsAnswers::isSafeLocalName(name)) {
        qCWarning(lcDevice).noquote() << "File read refused: the tracker's name is no PC file name:"
                                      << pathToFile.toHtmlEscaped() << "/C:12";
        reportTransferEnd(false, TransferEnd::Failed, tr("имя файла на трекере недопустимо на компьютере"));
        return;
    }
    const QFileInfo folder(localDir);
    if (!folder.isDir() || !folder.isWritable()) {
        qCWarning(lcDevice).noquote() << "File read refused: the PC folder cannot be written:" << localDir
                                      << "/C:12";
        reportTransferEnd(false, TransferEnd::Failed, tr("в папку на компьютере нельзя записать файл"));
        return;
    }
    if (!sendFileCommand(QStringLiteral("RdDir ") + pathToFile, FsCmd::FileProperties))
        reportTransferEnd(false, TransferEnd::Failed, notSent());
}

void DeviceInterface::readFileFromDevice(const QString &listedSize)
{
    if (!m_transfer.startReading(listedSize)) {
        qCWarning(lcDevice).noquote() << "File read refused: the PC file cannot be made:"
                                      << m_transfer.localTarget() << m_transfer.localError() << "/C:12";
        m_transfer.end();
        reportTransferEnd(false, TransferEnd::NotSaved, m_transfer.localError());
        return;
    }
    const qint64 size = m_transfer.size();
    qCDebug(lcDevice).noquote() << "Read file with params:";
    qCDebug(lcDevice).noquote() << "File path: " << m_transfer.devPath();
    qCDebug(lcDevice).noquote() << "File size: " << qMax<qint64>(0, size);

    const qint64 chunk = m_maxPackSize;
    if (size < 0)
        m_progressStep = 0;
    else if (size < chunk)
        m_progressStep = kProgressFull / 2;
    else
        m_progressStep = int(kProgressFull / (size / chunk));
    emit changeDeviceStatus(STATE_READ_FILE);
    requestReadChunk();
}

void DeviceInterface::requestReadChunk()
{
    const qint64 chunk = m_maxPackSize;
    const qint64 asked = m_transfer.nextChunk(chunk);
    if (m_transfer.done() > 0)
        qCDebug(lcDevice).noquote() << (asked == chunk ? "Read next part " : "Read end part ") << asked << " bytes";
    const bool sent = sendFileCommand(
        QStringLiteral("RdFile %1,%2,%3").arg(m_transfer.devPath()).arg(m_transfer.done()).arg(asked),
        m_transfer.openEnded() ? FsCmd::ReadOpenEnded : FsCmd::ReadChunk);
    if (!sent) {
        failTransfer(tr("запрос на чтение не удалось отправить трекеру"));
        return;
    }
    if (!m_transfer.openEnded())
        addFileProgress();
}

// A chunk answer that cannot be read, or one with a status other than 0,
// ends the transfer. Its second field is not used by the protocol; the
// exchange judged by it already whose answer this is.
bool DeviceInterface::chunkAnswerUsable(bool ok, int status)
{
    if (!ok) {
        failTransfer(tr("ответ трекера на часть файла не удалось разобрать"));
        return false;
    }
    if (status != 0) {
        failTransfer(tr("трекер ответил кодом ошибки %1").arg(status));
        return false;
    }
    return true;
}

void DeviceInterface::handleChunkRead(CommandNumber cmd, const QString &answer)
{
    const FsAnswers::ChunkRead chunk = FsAnswers::parseChunkRead(answer);
    if (!chunkAnswerUsable(chunk.ok, chunk.status))
        return;
    m_transfer.answerTaken(answer, chunk.offset, m_engine->requestResent());
    // The count must be what the payload holds and no more than asked for;
    // a known size read on from a chunk of nothing would never end.
    const bool openEnded = cmd == FsCmd::ReadOpenEnded;
    if (chunk.count != chunk.payload.size() || chunk.count > m_transfer.chunk()
        || (!openEnded && chunk.count == 0)) {
        failTransfer(tr("трекер подтвердил %1 байт, прислал %2 байт, запрошено %3 байт")
                         .arg(chunk.count)
                         .arg(chunk.payload.size())
                         .arg(m_transfer.chunk()));
        return;
    }
    if (!m_transfer.acknowledged(chunk.payload, chunk.count)) {
        failTransfer(m_transfer.localError(), TransferEnd::NotSaved);
        return;
    }
    qCDebug(lcDevice).noquote() << "Size counter: " << m_transfer.done();
    const bool last = openEnded ? chunk.count < m_maxPackSize : m_transfer.isComplete();
    if (checkChunkAnswers(last))
        return;
    if (last) {
        qCDebug(lcDevice).noquote() << "End read file";
        endReadFile();
        return;
    }
    requestReadChunk();
}

bool DeviceInterface::checkChunkAnswers(bool last)
{
    // Read before anything is sent: the next request starts its own count.
    const bool resent = m_engine->requestResent();
    if (!m_transfer.checkDue(resent, last))
        return false;
    m_transfer.checkSent(resent, last);
    const QString path = m_transfer.isReading() ? m_transfer.devPath() : m_transfer.devPath() + m_transfer.devName();
    if (!sendFileCommand(QStringLiteral("RdDir ") + path, FsCmd::TransferCheck))
        failTransfer(tr("проверку переданных частей файла не удалось отправить трекеру"));
    return true;
}

void DeviceInterface::handleTransferCheck(const QString &answer)
{
    const FileTransfer::Checked checked = m_transfer.checkAnswered(answer);
    const bool reading = m_transfer.isReading();
    if (!checked.matched) {
        // Some chunk took another's answer: which bytes went where is not known.
        failTransfer(tr("пришёл ответ трекера, который не относится ни к одной части файла"));
        return;
    }
    // The tracker's own word on the file outweighs the counts it acknowledged.
    if (checked.listed == FileTransfer::Listed::Missing) {
        failTransfer(tr("трекер не показал файл после передачи"));
        return;
    }
    if (checked.listed == FileTransfer::Listed::NoSize) {
        failTransfer(tr("трекер показал файл без размера"));
        return;
    }
    if (checked.listed == FileTransfer::Listed::OtherSize) {
        failTransfer((reading ? tr("на трекере файл размером %1 байт, а получено %2 байт")
                              : tr("на трекере файл размером %1 байт, а передано %2 байт"))
                         .arg(checked.listedSize)
                         .arg(m_transfer.done()));
        return;
    }
    if (checked.last) {
        qCDebug(lcDevice).noquote() << (reading ? "End read file" : "End write file");
        reading ? endReadFile() : endWriteFile();
    } else if (reading) {
        requestReadChunk();
    } else {
        sendWriteChunk();
    }
}

void DeviceInterface::endReadFile()
{
    emit setProgress(kProgressEnd);
    const QString target = m_transfer.localTarget();
    const qint64 size = m_transfer.done();
    // The file appears under its name only whole; one that was there stays
    // until the new one replaces it.
    const bool saved = m_transfer.saveRead();
    if (!saved)
        qCWarning(lcDevice).noquote() << "File not saved:" << target << m_transfer.localError() << "/C:12";
    emit setProgress(0);
    if (saved)
        reportTransferEnd(false, TransferEnd::Done, QString(), size, size);
    else
        reportTransferEnd(false, TransferEnd::NotSaved, m_transfer.localError(), size, size);
}

// ---------------------------------------------------------------------------
// Writing a file

bool DeviceInterface::loadUploadFile(const QString &pcFilePath, QByteArray *bytes)
{
    QFile file(pcFilePath);
    const QFileInfo info(pcFilePath);
    QString problem;
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        problem = tr("не удалось прочитать файл на компьютере: %1").arg(pcFilePath);
    } else {
        *bytes = file.readAll();
        if (bytes->size() != info.size() || file.error() != QFile::NoError)
            problem = tr("файл на компьютере прочитан не полностью: %1").arg(pcFilePath);
    }
    const QString name = m_upload.isOn() ? FsCmd::firmwareName() : lastElement(pcFilePath);
    if (problem.isEmpty() && !FsAnswers::isCommandSafeName(name))
        problem = tr("в имени %1 есть знаки, которые нельзя передать трекеру").arg(name.toHtmlEscaped());
    if (problem.isEmpty())
        return true;
    qCWarning(lcDevice).noquote() << "File write refused:" << problem << "/C:12";
    bytes->clear();
    m_transfer.end();
    reportTransferEnd(true, TransferEnd::Failed, problem);
    return false;
}

bool DeviceInterface::prepareUpload(const QString &devFolder, const QString &pcFilePath)
{
    // Nothing on the tracker changes for a PC file that cannot be sent.
    QByteArray bytes;
    if (!loadUploadFile(pcFilePath, &bytes))
        return false;
    m_steps.beforeUpload(devFolder, pcFilePath);
    return true;
}

QString DeviceInterface::uploadTarget(const QString &devFolder, const QString &pcFilePath) const
{
    return m_upload.isOn() ? FsCmd::firmwareImage() : devFolder + QFileInfo(pcFilePath).fileName();
}

void DeviceInterface::makeFileBeforeWrite(QString pathFile, QString pcFilePath)
{
    if (deferredTransfer(true, [this, pathFile, pcFilePath] { makeFileBeforeWrite(pathFile, pcFilePath); }))
        return;
    startMakeBeforeWrite(pathFile, pcFilePath);
}

void DeviceInterface::startMakeBeforeWrite(const QString &pathFile, const QString &pcFilePath)
{
    if (!prepareUpload(pathFile, pcFilePath))
        return;
    QString command = QStringLiteral("MkFile ") + uploadTarget(pathFile, pcFilePath);
    if (!m_upload.isOn())
        command += QStringLiteral(",-rw-rw-rw-,0");
    if (!sendFileCommand(command, FsCmd::MakeBeforeWrite))
        reportTransferEnd(true, TransferEnd::Failed, notSent());
}

void DeviceInterface::delFileBeforeWrite(QString pathToFile, QString fileName)
{
    if (deferredTransfer(true, [this, pathToFile, fileName] { delFileBeforeWrite(pathToFile, fileName); }))
        return;
    if (!prepareUpload(pathToFile, fileName))
        return;
    if (!sendFileCommand(QStringLiteral("RmFile ") + uploadTarget(pathToFile, fileName), FsCmd::RemoveBeforeWrite))
        reportTransferEnd(true, TransferEnd::Failed, notSent());
}

void DeviceInterface::writeFileToDevice(QString deviceFilePath, QString pcFilePath)
{
    if (deferredTransfer(true, [this, deviceFilePath, pcFilePath] { writeFileToDevice(deviceFilePath, pcFilePath); }))
        return;
    startFileWrite(deviceFilePath, pcFilePath, false);
}

void DeviceInterface::startFileWrite(const QString &deviceFilePath, const QString &pcFilePath, bool madeAnew)
{
    qCDebug(lcDevice).noquote() << "pcFileName: " << lastElement(pcFilePath);
    QByteArray bytes;
    if (!loadUploadFile(pcFilePath, &bytes))
        return;
    m_progressValue = 0;
    m_steps.setFolder(deviceFilePath);
    m_transfer.startWriting(bytes, deviceFilePath, m_upload.isOn() ? FsCmd::firmwareName() : lastElement(pcFilePath),
                            madeAnew);
    emit changeDeviceStatus(STATE_WRITE_FILE);
    const qint64 size = m_transfer.size();
    if (size == 0) {
        // An empty file has nothing to send: the create made it already.
        endWriteFile();
        return;
    }
    const qint64 chunk = m_maxPackSize;
    m_progressStep = size < chunk ? kProgressFull / 2 : int(kProgressFull / (size / chunk));
    if (m_upload.isOn() && size >= chunk) {
        qCDebug(lcDevice).noquote() << "Answer timeout timer state: " << m_engine->answerTimerActive();
        qCDebug(lcDevice).noquote() << "interval: " << m_engine->answerTimerInterval();
    }
    sendWriteChunk();
}

void DeviceInterface::sendWriteChunk()
{
    const qint64 count = m_transfer.nextChunk(m_maxPackSize);
    const QString command = QStringLiteral("WrFile %1%2,%3,%4;")
                                .arg(m_transfer.devPath(), m_transfer.devName())
                                .arg(m_transfer.done())
                                .arg(count)
                            + QString::fromLatin1(m_transfer.chunkBytes().toBase64());
    // From the first chunk on, the tracker may hold part of the image.
    m_upload.writing();
    if (!sendFileCommand(command, FsCmd::WriteChunk)) {
        failTransfer(tr("часть файла не удалось отправить трекеру"));
        return;
    }
    addFileProgress();
}

void DeviceInterface::handleChunkWritten(const QString &answer)
{
    const FsAnswers::ChunkWritten written = FsAnswers::parseChunkWritten(answer);
    if (!chunkAnswerUsable(written.ok, written.status))
        return;
    m_transfer.answerTaken(answer, written.offset, m_engine->requestResent());
    // Fewer bytes than sent are taken as they are: the rest goes again.
    if (written.count <= 0 || written.count > m_transfer.chunk()) {
        failTransfer(tr("трекер подтвердил %1 из %2 отправленных байт")
                         .arg(written.count)
                         .arg(m_transfer.chunk()));
        return;
    }
    m_transfer.acknowledged(QByteArray(), written.count);
    if (checkChunkAnswers(m_transfer.isComplete()))
        return;
    if (m_transfer.isComplete()) {
        qCDebug(lcDevice).noquote() << "End write file";
        endWriteFile();
        return;
    }
    sendWriteChunk();
}

void DeviceInterface::endWriteFile()
{
    const qint64 size = m_transfer.size();
    m_transfer.end();
    emit setProgress(kProgressEnd);
    emit setProgress(0);
    // Taken before the state goes out: the window ends the firmware mode and
    // restarts the tracker while it handles it, and nothing may follow that.
    const bool firmware = m_upload.isOn();
    m_upload.written();
    reportTransferEnd(true, TransferEnd::Done, QString(), size, size);
    listUploadFolder(firmware);
}

void DeviceInterface::listUploadFolder(bool firmware)
{
    // The firmware upload takes a listing of its folder as its next step.
    if (!firmware && !m_steps.folder().isEmpty())
        listDirectory(m_steps.folder());
}

// A transfer dropped with the link before its turn ends as one cut off: no
// state code follows, the link's own end says it for the status line.
bool DeviceInterface::deferredTransfer(bool writing, RequestQueue::Job job)
{
    return deferred(std::move(job), [this, writing] {
        emit fileTransferEnded(writing, int(TransferEnd::Failed), linkGone(), 0, -1);
    });
}

void DeviceInterface::addFileProgress()
{
    m_progressValue = qMin(m_progressValue + m_progressStep, kProgressFull);
    emit setProgress(m_progressValue);
}

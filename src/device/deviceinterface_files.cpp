// The tracker's file system: listing, login, create, rename, move, delete, and
// files read and written in Base64 chunks of at most maxPackSize bytes. One
// request is in flight; each operation is driven on by its answers.
//
// A transfer ends in exactly one of: done (the whole file, checked count by
// count), failed (an error status, an answer that cannot be read, a count of
// zero, above what was asked for or sent, or not the bytes delivered, no
// answer), or aborted by the user. A tracker may move fewer bytes per chunk
// than asked: the next request starts where its acknowledged bytes end. Only
// "done" is reported as done: a read reaches its PC file only then, through a
// temporary file in the same folder that replaces the old one whole. Every end
// of an upload lists its folder again, as a partial file may be left there.
#include "deviceinterface.h"

#include "devicelog.h"
#include "exchangeengine.h"
#include "fsanswers.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
namespace FsCmd {
constexpr CommandNumber RootDir = 300;
constexpr CommandNumber FileProperties = 301;
constexpr CommandNumber ReadChunk = 302;
constexpr CommandNumber WriteChunk = 303;
constexpr CommandNumber MakeEntry = 304;
constexpr CommandNumber RemoveEntry = 306;
constexpr CommandNumber Login = 309;
constexpr CommandNumber Logout = 310;
constexpr CommandNumber ReadDir = 311;
constexpr CommandNumber MakeBeforeWrite = 312;
constexpr CommandNumber MoveEntry = 313;
constexpr CommandNumber RemoveBeforeWrite = 314;
constexpr CommandNumber ReadOpenEnded = 315;
} // namespace FsCmd

constexpr int kProgressEnd = 99999;
constexpr int kProgressFull = 100000;

const QString kFirmwareImage = QStringLiteral("/flash/update.bin");
const QString kFirmwareName = QStringLiteral("update.bin");

QString lastElement(const QString &path)
{
    return path.split(QLatin1Char('/')).last();
}

QString commandWord(CommandNumber cmd)
{
    switch (cmd) {
    case FsCmd::MakeEntry:
    case FsCmd::MakeBeforeWrite:
        return QStringLiteral("MkFile");
    case FsCmd::RemoveEntry:
    case FsCmd::RemoveBeforeWrite:
        return QStringLiteral("RmFile");
    case FsCmd::MoveEntry:
        return QStringLiteral("MvFile");
    case FsCmd::Login:
        return QStringLiteral("FsLogin");
    case FsCmd::Logout:
        return QStringLiteral("FsLogout");
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
        return QStringLiteral("RdFile");
    case FsCmd::WriteChunk:
        return QStringLiteral("WrFile");
    default:
        return QStringLiteral("RdDir");
    }
}
} // namespace

// Only over a link that is up: a request without one would make the exchange
// try to open a port that is gone.
bool DeviceInterface::sendFileCommand(const QString &command, CommandNumber cmd)
{
    if (!isLinkReady()) {
        qCWarning(lcDevice).noquote() << "File system: no tracker linked, not sent:" << commandWord(cmd) << "/C:12";
        m_engine->setWriteMode(false);
        return false;
    }
    return send(command, cmd);
}

// ---------------------------------------------------------------------------
// Listing, login, logout

void DeviceInterface::getRootDirectories()
{
    if (deferred([this] { getRootDirectories(); }))
        return;
    sendFileCommand(QStringLiteral("RdDir /"), FsCmd::RootDir);
}

void DeviceInterface::readDirectory(QString dir)
{
    if (deferred([this, dir] { readDirectory(dir); }))
        return;
    sendFileCommand(QStringLiteral("RdDir ") + dir, FsCmd::ReadDir);
}

void DeviceInterface::loginFs(QString code)
{
    if (deferred([this, code] { loginFs(code); }))
        return;
    // The command writer and the logs show this command only masked.
    sendFileCommand(QStringLiteral("FsLogin ") + code, FsCmd::Login);
}

void DeviceInterface::logoutFs()
{
    if (deferred([this] { logoutFs(); }))
        return;
    sendFileCommand(QStringLiteral("FsLogout"), FsCmd::Logout);
}

// ---------------------------------------------------------------------------
// Create, delete, rename, move

void DeviceInterface::makeDirectory(QString pathDir, QString dirName)
{
    if (deferred([this, pathDir, dirName] { makeDirectory(pathDir, dirName); }))
        return;
    m_engine->setWriteMode(true);
    m_devFilePath = pathDir;
    sendFileCommand(QStringLiteral("MkFile ") + pathDir + dirName + QStringLiteral(",drw-rw-rw-,0"), FsCmd::MakeEntry);
}

void DeviceInterface::makeFile(QString pathFile, QString fileName)
{
    if (deferred([this, pathFile, fileName] { makeFile(pathFile, fileName); }))
        return;
    m_engine->setWriteMode(true);
    m_devFilePath = pathFile;
    sendFileCommand(QStringLiteral("MkFile ") + pathFile + fileName, FsCmd::MakeEntry);
}

void DeviceInterface::delFile(QString pathToFile, QString pcFilePath)
{
    if (deferred([this, pathToFile, pcFilePath] { delFile(pathToFile, pcFilePath); }))
        return;
    m_engine->setWriteMode(true);
    m_devFilePath = pathToFile;
    sendFileCommand(QStringLiteral("RmFile ") + pathToFile + pcFilePath, FsCmd::RemoveEntry);
}

void DeviceInterface::renameFile(QString pathDir, QString oldFileName, QString newFileName)
{
    if (deferred([this, pathDir, oldFileName, newFileName] { renameFile(pathDir, oldFileName, newFileName); }))
        return;
    m_devFilePath = pathDir;
    sendFileCommand(QStringLiteral("MvFile ") + pathDir + oldFileName + QLatin1Char(',') + pathDir + newFileName,
         FsCmd::MoveEntry);
}

void DeviceInterface::moveFile(QString pathDir, QString oldPath, QString newPath)
{
    if (deferred([this, pathDir, oldPath, newPath] { moveFile(pathDir, oldPath, newPath); }))
        return;
    m_devFilePath = pathDir;
    sendFileCommand(QStringLiteral("MvFile ") + oldPath + QLatin1Char(',') + newPath, FsCmd::MoveEntry);
}

// ---------------------------------------------------------------------------
// Reading a file

void DeviceInterface::getFileProperties(QString pathToFile, QString pcPath)
{
    if (deferred([this, pathToFile, pcPath] { getFileProperties(pathToFile, pcPath); }))
        return;
    m_transfer = Transfer::None;
    m_progressValue = 0;
    m_devFilePath = pathToFile;
    m_devFileSize = QStringLiteral("0");
    m_bytesDone = 0;
    m_localDirPath = pcPath.endsWith(QLatin1Char('/')) ? pcPath : pcPath + QLatin1Char('/');
    m_devFileName = lastElement(pathToFile);

    // The PC side first: the tracker is not asked for a file that cannot be stored.
    if (!FsAnswers::isSafeLocalName(m_devFileName)) {
        qCWarning(lcDevice).noquote() << "File read refused: the tracker's name is no PC file name:"
                                      << pathToFile.toHtmlEscaped() << "/C:12";
        emit changeDeviceStatus(STATE_READ_FILE_ERROR);
        return;
    }
    const QFileInfo folder(m_localDirPath);
    if (!folder.isDir() || !folder.isWritable()) {
        qCWarning(lcDevice).noquote() << "File read refused: the PC folder cannot be written:" << m_localDirPath
                                      << "/C:12";
        emit changeDeviceStatus(STATE_READ_FILE_ERROR);
        return;
    }
    if (!sendFileCommand(QStringLiteral("RdDir ") + pathToFile, FsCmd::FileProperties))
        emit changeDeviceStatus(STATE_READ_FILE_ERROR);
}

void DeviceInterface::readFileFromDevice()
{
    m_engine->setWriteMode(true);
    m_transfer = Transfer::Reading;
    bool known = false;
    m_fileSize = m_devFileSize.trimmed().toLongLong(&known);
    if (!known || m_fileSize <= 0)
        m_fileSize = -1;   // read on until a chunk comes short
    qCDebug(lcDevice).noquote() << "Read file with params:";
    qCDebug(lcDevice).noquote() << "File path: " << m_devFilePath;
    qCDebug(lcDevice).noquote() << "File size: " << qMax<qint64>(0, m_fileSize);
    m_fileBuffer->close();
    m_fileBuffer->setData(QByteArray());
    m_fileBuffer->open(QIODevice::ReadWrite);
    m_bytesDone = 0;

    const qint64 chunk = m_maxPackSize;
    if (m_fileSize < 0)
        m_progressStep = 0;
    else if (m_fileSize < chunk)
        m_progressStep = kProgressFull / 2;
    else
        m_progressStep = int(kProgressFull / (m_fileSize / chunk));
    emit changeDeviceStatus(STATE_READ_FILE);
    requestReadChunk();
}

void DeviceInterface::requestReadChunk()
{
    const qint64 chunk = m_maxPackSize;
    m_chunkRequested = m_fileSize < 0 ? chunk : qMin(chunk, m_fileSize - m_bytesDone);
    if (m_bytesDone > 0) {
        qCDebug(lcDevice).noquote() << (m_chunkRequested == chunk ? "Read next part " : "Read end part ")
                                    << m_chunkRequested << " bytes";
    }
    const bool sent = sendFileCommand(QStringLiteral("RdFile %1,%2,%3").arg(m_devFilePath).arg(m_bytesDone).arg(m_chunkRequested),
                           m_fileSize < 0 ? FsCmd::ReadOpenEnded : FsCmd::ReadChunk);
    if (!sent) {
        failTransfer(QStringLiteral("the read request could not be sent"));
        return;
    }
    if (m_fileSize >= 0)
        addFileProgress();
}

// A chunk answer that cannot be read, or one with a status other than 0,
// ends the transfer.
bool DeviceInterface::chunkAnswerUsable(bool ok, int status)
{
    if (!ok) {
        failTransfer(QStringLiteral("unreadable chunk answer"));
        return false;
    }
    if (status != 0) {
        failTransfer(QStringLiteral("the tracker answered status %1").arg(status));
        return false;
    }
    return true;
}

void DeviceInterface::handleChunkRead(CommandNumber cmd, const QString &answer)
{
    const FsAnswers::ChunkRead chunk = FsAnswers::parseChunkRead(answer);
    if (!chunkAnswerUsable(chunk.ok, chunk.status))
        return;
    // The count must be what the payload holds and no more than asked for;
    // a known size read on from a chunk of nothing would never end.
    const bool openEnded = cmd == FsCmd::ReadOpenEnded;
    if (chunk.count != chunk.payload.size() || chunk.count > m_chunkRequested
        || (!openEnded && chunk.count == 0)) {
        failTransfer(QStringLiteral("the tracker acknowledged %1 bytes with %2 delivered, of %3 asked for")
                         .arg(chunk.count)
                         .arg(chunk.payload.size())
                         .arg(m_chunkRequested));
        return;
    }
    m_fileBuffer->write(chunk.payload);
    m_bytesDone += chunk.count;
    qCDebug(lcDevice).noquote() << "Size counter: " << m_bytesDone;
    if (openEnded ? chunk.count < m_maxPackSize : m_bytesDone == m_fileSize) {
        qCDebug(lcDevice).noquote() << "End read file";
        endReadFile();
        return;
    }
    requestReadChunk();
}

void DeviceInterface::endReadFile()
{
    emit setProgress(kProgressEnd);
    m_engine->setWriteMode(false);
    m_transfer = Transfer::None;
    const QString target = m_localDirPath + m_devFileName;
    // The file appears under its name only whole; one that was there stays
    // until the new one replaces it.
    QSaveFile file(target);
    const QByteArray bytes = m_fileBuffer->data();
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved)
        qCWarning(lcDevice).noquote() << "File not saved:" << target << file.errorString() << "/C:12";
    m_fileBuffer->close();
    m_fileBuffer->setData(QByteArray());
    emit setProgress(0);
    emit changeDeviceStatus(saved ? STATE_READ_FILE_DONE : STATE_READ_FILE_ERROR);
}

// ---------------------------------------------------------------------------
// Writing a file

bool DeviceInterface::loadUploadFile(const QString &pcFilePath)
{
    QFile file(pcFilePath);
    const QFileInfo info(pcFilePath);
    QString problem;
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("the PC file cannot be read: ") + pcFilePath;
    } else {
        m_fileBuffer->close();
        m_fileBuffer->setData(file.readAll());
        if (m_fileBuffer->data().size() != info.size() || file.error() != QFile::NoError)
            problem = QStringLiteral("the PC file could not be read whole: ") + pcFilePath;
    }
    const QString name = m_fwUpdateMode ? kFirmwareName : lastElement(pcFilePath);
    if (problem.isEmpty() && !FsAnswers::isCommandSafeName(name))
        problem = QStringLiteral("the name cannot go in a file command: ") + name.toHtmlEscaped();
    if (problem.isEmpty())
        return true;
    qCWarning(lcDevice).noquote() << "File write refused:" << problem << "/C:12";
    m_fileBuffer->setData(QByteArray());
    m_engine->setWriteMode(false);
    m_transfer = Transfer::None;
    emit changeDeviceStatus(STATE_WRITE_FILE_ERROR);
    return false;
}

bool DeviceInterface::prepareUpload(const QString &devFolder, const QString &pcFilePath)
{
    // Nothing on the tracker changes for a PC file that cannot be sent.
    if (!loadUploadFile(pcFilePath))
        return false;
    m_engine->setWriteMode(true);
    m_uploadDevPath = devFolder;
    m_uploadPcPath = pcFilePath;
    m_devFilePath = devFolder;
    return true;
}

QString DeviceInterface::uploadTarget(const QString &devFolder, const QString &pcFilePath) const
{
    return m_fwUpdateMode ? kFirmwareImage : devFolder + QFileInfo(pcFilePath).fileName();
}

void DeviceInterface::makeFileBeforeWrite(QString pathFile, QString pcFilePath)
{
    if (deferred([this, pathFile, pcFilePath] { makeFileBeforeWrite(pathFile, pcFilePath); }))
        return;
    if (!prepareUpload(pathFile, pcFilePath))
        return;
    QString command = QStringLiteral("MkFile ") + uploadTarget(pathFile, pcFilePath);
    if (!m_fwUpdateMode)
        command += QStringLiteral(",-rw-rw-rw-,0");
    if (!sendFileCommand(command, FsCmd::MakeBeforeWrite))
        emit changeDeviceStatus(STATE_WRITE_FILE_ERROR);
}

void DeviceInterface::delFileBeforeWrite(QString pathToFile, QString fileName)
{
    if (deferred([this, pathToFile, fileName] { delFileBeforeWrite(pathToFile, fileName); }))
        return;
    if (!prepareUpload(pathToFile, fileName))
        return;
    if (!sendFileCommand(QStringLiteral("RmFile ") + uploadTarget(pathToFile, fileName), FsCmd::RemoveBeforeWrite))
        emit changeDeviceStatus(STATE_WRITE_FILE_ERROR);
}

void DeviceInterface::writeFileToDevice(QString deviceFilePath, QString pcFilePath)
{
    if (deferred([this, deviceFilePath, pcFilePath] { writeFileToDevice(deviceFilePath, pcFilePath); }))
        return;
    qCDebug(lcDevice).noquote() << "pcFileName: " << lastElement(pcFilePath);
    if (!loadUploadFile(pcFilePath))
        return;
    m_engine->setWriteMode(true);
    m_transfer = Transfer::Writing;
    m_progressValue = 0;
    m_fileBuffer->open(QIODevice::ReadWrite);
    m_devFilePath = deviceFilePath;
    m_devFileName = m_fwUpdateMode ? kFirmwareName : lastElement(pcFilePath);
    m_fileSize = m_fileBuffer->size();
    m_devFileSize = QString::number(m_fileSize);
    m_bytesDone = 0;
    emit changeDeviceStatus(STATE_WRITE_FILE);
    if (m_fileSize == 0) {
        // An empty file has nothing to send: the create made it already.
        endWriteFile();
        return;
    }
    const qint64 chunk = m_maxPackSize;
    m_progressStep = m_fileSize < chunk ? kProgressFull / 2 : int(kProgressFull / (m_fileSize / chunk));
    if (m_fwUpdateMode && m_fileSize >= chunk) {
        qCDebug(lcDevice).noquote() << "Answer timeout timer state: " << m_engine->answerTimerActive();
        qCDebug(lcDevice).noquote() << "interval: " << m_engine->answerTimerInterval();
    }
    sendWriteChunk();
}

void DeviceInterface::sendWriteChunk()
{
    // Each chunk starts where the acknowledged bytes end.
    m_chunkRequested = qMin<qint64>(m_maxPackSize, m_fileSize - m_bytesDone);
    const QByteArray bytes = m_fileBuffer->data().mid(int(m_bytesDone), int(m_chunkRequested));
    const QString command = QStringLiteral("WrFile %1%2,%3,%4;")
                                .arg(m_devFilePath, m_devFileName)
                                .arg(m_bytesDone)
                                .arg(m_chunkRequested)
                            + QString::fromLatin1(bytes.toBase64());
    if (!sendFileCommand(command, FsCmd::WriteChunk)) {
        failTransfer(QStringLiteral("the chunk could not be sent"));
        return;
    }
    addFileProgress();
}

void DeviceInterface::handleChunkWritten(const QString &answer)
{
    const FsAnswers::ChunkWritten written = FsAnswers::parseChunkWritten(answer);
    if (!chunkAnswerUsable(written.ok, written.status))
        return;
    // Fewer bytes than sent are taken as they are: the rest goes again.
    if (written.count <= 0 || written.count > m_chunkRequested) {
        failTransfer(QStringLiteral("the tracker acknowledged %1 of %2 bytes sent")
                         .arg(written.count)
                         .arg(m_chunkRequested));
        return;
    }
    m_bytesDone += written.count;
    if (m_bytesDone == m_fileSize) {
        qCDebug(lcDevice).noquote() << "End write file";
        endWriteFile();
        return;
    }
    sendWriteChunk();
}

void DeviceInterface::endWriteFile()
{
    m_engine->setWriteMode(false);
    m_transfer = Transfer::None;
    m_fileBuffer->close();
    m_fileBuffer->setData(QByteArray());
    emit setProgress(kProgressEnd);
    emit setProgress(0);
    // Taken before the state goes out: the window ends the firmware mode and
    // restarts the tracker while it handles it, and nothing may follow that.
    const bool firmware = m_fwUpdateMode;
    m_fwUpdateMode = false;
    emit changeDeviceStatus(STATE_WRITE_FILE_DONE);
    listUploadFolder(firmware);
}

void DeviceInterface::listUploadFolder(bool firmware)
{
    // The firmware upload takes a listing of its folder as its next step.
    if (!firmware && !m_devFilePath.isEmpty())
        readDirectory(m_devFilePath);
}

// ---------------------------------------------------------------------------
// Ends that are no success

void DeviceInterface::failTransfer(const QString &why)
{
    const bool writing = m_transfer == Transfer::Writing;
    qCWarning(lcDevice).noquote() << (writing ? "File write failed:" : "File read failed:") << why << "/C:12";
    m_engine->setWriteMode(false);
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    m_transfer = Transfer::None;
    m_fileBuffer->close();
    m_fileBuffer->setData(QByteArray());
    emit setProgress(0);
    // The window ends the firmware mode while it handles the error.
    const bool firmware = m_fwUpdateMode;
    emit changeDeviceStatus(writing ? STATE_WRITE_FILE_ERROR : STATE_READ_FILE_ERROR);
    if (writing)
        listUploadFolder(firmware);
}

void DeviceInterface::abortReadOrWrite()
{
    const CommandNumber awaited = m_engine->awaited();
    const bool preWrite = awaited == FsCmd::MakeBeforeWrite || awaited == FsCmd::RemoveBeforeWrite;
    if (m_transfer == Transfer::None && !preWrite)
        return;
    const bool writing = m_transfer != Transfer::Reading;
    qCDebug(lcDevice).noquote() << (writing ? "File write aborted at " : "File read aborted at ") << m_bytesDone
                                << " bytes";
    // What is in flight is no longer awaited; a read leaves the PC untouched.
    m_engine->setWriteMode(false);
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    m_transfer = Transfer::None;
    m_fileBuffer->close();
    m_fileBuffer->setData(QByteArray());
    emit setProgress(0);
    const bool firmware = m_fwUpdateMode;
    emit fileTransferAborted(writing);
    if (writing)
        listUploadFolder(firmware);
}

void DeviceInterface::refuseFileStep(CommandNumber cmd, const QString &why)
{
    qCWarning(lcDevice).noquote() << "File system:" << commandWord(cmd) << why << "/C:12";
    m_engine->setWriteMode(false);
    m_engine->expect(0);
    if (cmd == FsCmd::MakeBeforeWrite || cmd == FsCmd::RemoveBeforeWrite) {
        // The upload cannot go on; its file is not written, and the write's
        // error says so.
        m_fileBuffer->setData(QByteArray());
        const bool firmware = m_fwUpdateMode;
        emit changeDeviceStatus(STATE_WRITE_FILE_ERROR);
        listUploadFolder(firmware);
        return;
    }
    emit fileStepRefused(commandWord(cmd));
}

bool DeviceInterface::endUnansweredFileRequest(CommandNumber cmd)
{
    if (cmd < FsCmd::RootDir || cmd > FsCmd::ReadOpenEnded)
        return false;
    if (m_transfer != Transfer::None) {
        failTransfer(QStringLiteral("the tracker did not answer"));
        return true;
    }
    if (cmd == FsCmd::FileProperties) {
        m_engine->expect(0);
        qCWarning(lcDevice).noquote() << "File read failed: the tracker did not answer" << "/C:12";
        emit changeDeviceStatus(STATE_READ_FILE_ERROR);
        return true;
    }
    if (cmd == FsCmd::RootDir || cmd == FsCmd::ReadDir) {
        m_engine->expect(0);
        qCWarning(lcDevice).noquote() << "File system: the listing was not answered" << "/C:12";
        emit fileStepRefused(commandWord(cmd));
        return true;
    }
    refuseFileStep(cmd, QStringLiteral("not answered"));
    return true;
}

void DeviceInterface::addFileProgress()
{
    m_progressValue = qMin(m_progressValue + m_progressStep, kProgressFull);
    emit setProgress(m_progressValue);
}

// ---------------------------------------------------------------------------
// Answers

void DeviceInterface::handleFileAnswer(CommandNumber cmd, const QString &answer)
{
    switch (cmd) {
    case FsCmd::RootDir:
    case FsCmd::ReadDir:
    case FsCmd::FileProperties:
        handleListing(cmd, answer);
        return;
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
        if (m_transfer == Transfer::Reading)
            handleChunkRead(cmd, answer);
        return;
    case FsCmd::WriteChunk:
        if (m_transfer == Transfer::Writing)
            handleChunkWritten(answer);
        return;
    default:
        handleFileStep(cmd, answer);
        return;
    }
}

void DeviceInterface::handleListing(CommandNumber cmd, const QString &answer)
{
    if (!answer.contains(QLatin1String("RDDIR"), Qt::CaseInsensitive))
        return;
    const FsAnswers::Directory dir = FsAnswers::parseDirectory(answer);
    if (!dir.ok) {
        qCWarning(lcDevice).noquote() << "File system: unreadable listing answer" << "/C:12";
        if (cmd == FsCmd::FileProperties)
            emit changeDeviceStatus(STATE_READ_FILE_ERROR);
        return;
    }
    if (dir.status == 3) {
        emit fsAuthorizationRequest();
        return;
    }
    if (dir.status != 0) {
        qCWarning(lcDevice).noquote() << "File system: listing refused, status" << dir.status << "/C:12";
        // A read the user asked for does not end in silence.
        if (cmd == FsCmd::FileProperties)
            emit changeDeviceStatus(STATE_READ_FILE_ERROR);
        return;
    }
    if (cmd == FsCmd::FileProperties) {
        m_devFileSize = dir.entries.value(0).value(2);
        readFileFromDevice();
        return;
    }
    emit setRootDirectories(dir.entries);
}

void DeviceInterface::handleFileStep(CommandNumber cmd, const QString &answer)
{
    const QString word = commandWord(cmd).toUpper();
    if (!answer.contains(word, Qt::CaseInsensitive)) {
        // A changing step that is not answered as such cannot be left pending.
        if (cmd != FsCmd::Login && cmd != FsCmd::Logout)
            refuseFileStep(cmd, QStringLiteral("answered without its keyword"));
        return;
    }
    const FsAnswers::Status status = FsAnswers::parseStatus(answer, word);
    if (!status.ok || status.status != 0) {
        if (cmd == FsCmd::Logout) {
            qCWarning(lcDevice).noquote() << "File system: logout refused" << "/C:12";
            return;
        }
        refuseFileStep(cmd, status.ok ? QStringLiteral("refused, status %1").arg(status.status)
                                      : QStringLiteral("answered without a status number"));
        return;
    }
    switch (cmd) {
    case FsCmd::Login:
        qCDebug(lcDevice).noquote() << "FS Login OK";
        emit changeDeviceStatus(STATE_FS_LOGIN_OK);
        return;
    case FsCmd::Logout:
        qCDebug(lcDevice).noquote() << "FS Logout OK";
        return;
    case FsCmd::MakeBeforeWrite:
        qCDebug(lcDevice).noquote() << "File has been successfully created.";
        m_engine->setWriteMode(false);
        writeFileToDevice(m_uploadDevPath, m_uploadPcPath);
        return;
    case FsCmd::RemoveBeforeWrite:
        m_engine->setWriteMode(false);
        makeFileBeforeWrite(m_uploadDevPath, m_uploadPcPath);
        return;
    case FsCmd::MakeEntry:
        qCDebug(lcDevice).noquote() << "File has been successfully created.";
        m_engine->setWriteMode(false);
        readDirectory(m_devFilePath);
        return;
    default:   // RmFile, MvFile
        m_engine->setWriteMode(false);
        readDirectory(m_devFilePath);
        return;
    }
}

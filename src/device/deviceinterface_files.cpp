// The tracker's file system: listing, login, create, rename, move, delete,
// and the answers of every file request; the transfers themselves are in
// deviceinterface_transfer.cpp. One request is in flight; each operation is
// driven on by its answers.
#include "deviceinterface.h"

#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "fsanswers.h"
#include "fscommands.h"

using FsCmd::commandWord;
using FsCmd::kProgressEnd;
using FsCmd::kProgressFull;
using FsCmd::lastElement;
using FsCmd::linkGone;
using FsCmd::notAnswered;
using FsCmd::notSent;

namespace {
// The status of a file request refused for want of a file-system login.
constexpr int kFsLoginRequired = 3;
} // namespace

// Only over a link that is up: a request without one would make the exchange
// try to open a port that is gone.
bool DeviceInterface::sendFileCommand(const QString &command, CommandNumber cmd)
{
    if (!isLinkReady()) {
        qCWarning(lcDevice).noquote() << "File system: no tracker linked, not sent:" << commandWord(cmd) << "/C:12";
        return false;
    }
    return send(command, cmd);
}

// ---------------------------------------------------------------------------
// Listing, login, logout

void DeviceInterface::getRootDirectories()
{
    if (deferred([this] { getRootDirectories(); }, [this] { emit listingEnded(false); }))
        return;
    if (!sendFileCommand(QStringLiteral("RdDir /"), FsCmd::RootDir))
        emit listingEnded(false);
}

void DeviceInterface::readDirectory(QString dir)
{
    if (deferred([this, dir] { readDirectory(dir); }, [this] { emit listingEnded(false); }))
        return;
    listDirectory(dir);
}

void DeviceInterface::listDirectory(const QString &dir)
{
    if (!sendFileCommand(QStringLiteral("RdDir ") + dir, FsCmd::ReadDir))
        emit listingEnded(false);
}

void DeviceInterface::loginFs(QString code)
{
    if (deferredFileStep(FsCmd::Login, [this, code] { loginFs(code); }))
        return;
    // The command writer and the logs show this command only masked.
    m_upload.loggedInWith(code);
    sendFileStep(QStringLiteral("FsLogin ") + code, FsCmd::Login);
}

void DeviceInterface::logoutFs()
{
    if (deferredFileStep(FsCmd::Logout, [this] { logoutFs(); }))
        return;
    sendFileStep(QStringLiteral("FsLogout"), FsCmd::Logout);
}

// ---------------------------------------------------------------------------
// Create, delete, rename, move

void DeviceInterface::makeDirectory(QString pathDir, QString dirName)
{
    if (deferredFileStep(FsCmd::MakeEntry, [this, pathDir, dirName] { makeDirectory(pathDir, dirName); }))
        return;
    m_steps.change(pathDir);
    sendFileStep(QStringLiteral("MkFile ") + pathDir + dirName + QStringLiteral(",drw-rw-rw-,0"), FsCmd::MakeEntry);
}

void DeviceInterface::makeFile(QString pathFile, QString fileName)
{
    if (deferredFileStep(FsCmd::MakeEntry, [this, pathFile, fileName] { makeFile(pathFile, fileName); }))
        return;
    m_steps.change(pathFile);
    sendFileStep(QStringLiteral("MkFile ") + pathFile + fileName, FsCmd::MakeEntry);
}

void DeviceInterface::delFile(QString pathToFile, QString pcFilePath)
{
    if (deferredFileStep(FsCmd::RemoveEntry, [this, pathToFile, pcFilePath] { delFile(pathToFile, pcFilePath); }))
        return;
    if (pathToFile + pcFilePath == FsCmd::firmwareImage() && m_upload.isPartial()) {
        // Its answer is the removal's own, whatever else is asked meanwhile.
        removePartialImage();
        return;
    }
    m_steps.change(pathToFile);
    sendFileStep(QStringLiteral("RmFile ") + pathToFile + pcFilePath, FsCmd::RemoveEntry);
}

void DeviceInterface::renameFile(QString pathDir, QString oldFileName, QString newFileName)
{
    if (deferredFileStep(FsCmd::MoveEntry,
                         [this, pathDir, oldFileName, newFileName] { renameFile(pathDir, oldFileName, newFileName); }))
        return;
    m_steps.change(pathDir);
    sendFileStep(QStringLiteral("MvFile ") + pathDir + oldFileName + QLatin1Char(',') + pathDir + newFileName,
                 FsCmd::MoveEntry);
}

void DeviceInterface::moveFile(QString pathDir, QString oldPath, QString newPath)
{
    if (deferredFileStep(FsCmd::MoveEntry, [this, pathDir, oldPath, newPath] { moveFile(pathDir, oldPath, newPath); }))
        return;
    m_steps.change(pathDir);
    sendFileStep(QStringLiteral("MvFile ") + oldPath + QLatin1Char(',') + newPath, FsCmd::MoveEntry);
}

bool DeviceInterface::deferredFileStep(CommandNumber cmd, RequestQueue::Job job)
{
    return deferred(std::move(job),
                    [this, cmd] { endFileStep(cmd, StepEnd::LinkGone, linkGone()); });
}

void DeviceInterface::sendFileStep(const QString &command, CommandNumber cmd)
{
    if (!sendFileCommand(command, cmd)) {
        m_steps.end();
        endFileStep(cmd, StepEnd::LinkGone, notSent());
    }
}

void DeviceInterface::endFileStep(CommandNumber cmd, StepEnd end, const QString &why)
{
    const int step = FsCmd::fileStep(cmd);
    if (step >= 0)
        emit fileStepEnded(step, int(end), why);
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
    case FsCmd::CleanupLogin:
    case FsCmd::CleanupRemove:
        handleCleanup(cmd, answer);
        return;
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
        if (m_transfer.isReading())
            handleChunkRead(cmd, answer);
        return;
    case FsCmd::WriteChunk:
        if (m_transfer.isWriting())
            handleChunkWritten(answer);
        return;
    case FsCmd::TransferCheck:
        if (m_transfer.isChecking())
            handleTransferCheck(answer);
        return;
    default:
        handleFileStep(cmd, answer);
        return;
    }
}

// More entries came after the listing was handed on: what the window shows
// is not the whole folder, and it is told so.
void DeviceInterface::answerCutShort(CommandNumber cmd)
{
    if (cmd != FsCmd::RootDir && cmd != FsCmd::ReadDir)
        return;
    qCWarning(lcDevice).noquote() << "File system: the listing was cut short" << "/C:12";
    emit listingCut();
}

void DeviceInterface::handleListing(CommandNumber cmd, const QString &answer)
{
    const bool listing = cmd != FsCmd::FileProperties;
    // The request is answered, whatever the answer says: a listing line that
    // comes after it is nobody's and never starts a read.
    m_engine->expect(0);
    if (!answer.contains(QLatin1String("RDDIR"), Qt::CaseInsensitive)) {
        // A damaged answer or "Not supported!": nothing more will come, so
        // it ends here and is told, never left waiting.
        const QString shown = Commands::maskedAnswer(answer).left(40);
        qCWarning(lcDevice).noquote() << "File system: not a listing:" << shown.toHtmlEscaped() << "/C:12";
        if (listing) {
            emit listingEnded(false);
            emit listingRefused(shown, false);
        } else {
            reportTransferEnd(false, TransferEnd::Failed,
                              tr("трекер не выдал сведения о файле (ответ: %1)").arg(shown.toHtmlEscaped()));
        }
        return;
    }
    const FsAnswers::Directory dir = FsAnswers::parseDirectory(answer);
    if (listing)
        emit listingEnded(true);
    if (dir.ok && dir.status == 3) {
        emit fsAuthorizationRequest();
        return;
    }
    if (!dir.ok || dir.status != 0) {
        qCWarning(lcDevice).noquote() << "File system: listing refused, status" << dir.statusText.toHtmlEscaped()
                                      << "/C:12";
        // Neither a read nor a listing the user asked for ends in silence.
        if (cmd == FsCmd::FileProperties)
            reportTransferEnd(false, TransferEnd::Failed,
                              tr("трекер не выдал сведения о файле (ответ: %1)").arg(dir.statusText.toHtmlEscaped()));
        else
            emit listingRefused(dir.statusText, FsAnswers::isAccessRefusal(dir.statusText));
        return;
    }
    if (cmd == FsCmd::FileProperties) {
        // Read as the check after the transfer reads it: another file's
        // entry gives no size, and the file is read until a chunk comes short.
        readFileFromDevice(FsAnswers::fileEntry(dir, m_transfer.devName()).value(2));
        return;
    }
    emit setRootDirectories(dir.entries);
}

void DeviceInterface::handleFileStep(CommandNumber cmd, const QString &answer)
{
    const QString word = commandWord(cmd).toUpper();
    // A step that is not answered as such cannot be left pending.
    if (!answer.contains(word, Qt::CaseInsensitive)) {
        refuseFileStep(cmd, StepEnd::Refused, tr("трекер прислал ответ не на эту команду"));
        return;
    }
    const FsAnswers::Status status = FsAnswers::parseStatus(answer, word);
    if (!status.ok || status.status != 0) {
        refuseFileStep(cmd, StepEnd::Refused,
                       status.ok ? tr("трекер отказал, код %1").arg(status.status)
                                 : tr("трекер ответил без кода результата"));
        return;
    }
    const QString folder = m_steps.folder();
    m_steps.end();
    switch (cmd) {
    case FsCmd::Login:
        qCDebug(lcDevice).noquote() << "FS Login OK";
        endFileStep(cmd, StepEnd::Done);
        emit changeDeviceStatus(STATE_FS_LOGIN_OK);
        return;
    case FsCmd::Logout:
        qCDebug(lcDevice).noquote() << "FS Logout OK";
        endFileStep(cmd, StepEnd::Done);
        return;
    case FsCmd::MakeBeforeWrite:
        qCDebug(lcDevice).noquote() << "File has been successfully created.";
        startFileWrite(folder, m_steps.uploadPcPath(), true);
        return;
    case FsCmd::RemoveBeforeWrite:
        startMakeBeforeWrite(folder, m_steps.uploadPcPath());
        return;
    default:   // MkFile, RmFile, MvFile
        if (cmd == FsCmd::MakeEntry)
            qCDebug(lcDevice).noquote() << "File has been successfully created.";
        endFileStep(cmd, StepEnd::Done);
        listDirectory(folder);
        return;
    }
}

// ---------------------------------------------------------------------------
// A partial firmware image removed

// Through the queue like the person's work, so its answer is never taken for
// another request's.
void DeviceInterface::removePartialImage()
{
    if (deferredFileStep(FsCmd::CleanupRemove, [this] { removePartialImage(); }))
        return;
    if (!m_upload.isPartial()) {
        endFileStep(FsCmd::CleanupRemove, StepEnd::Done);
        return;
    }
    if (!isLinkReady()) {
        endFileStep(FsCmd::CleanupRemove, StepEnd::LinkGone, tr("трекер не подключен"));
        return;
    }
    qCWarning(lcDevice).noquote() << "Removing the partial firmware image" << "/C:12";
    sendImageRemoval();
}

void DeviceInterface::sendImageRemoval()
{
    m_upload.removing();
    if (!send(QStringLiteral("RmFile ") + FsCmd::firmwareImage(), FsCmd::CleanupRemove))
        endCleanup(StepEnd::LinkGone, tr("команду удаления не удалось отправить трекеру"));
}

// A new session with the tracker that holds a partial image: the file system
// is logged in to again before the image goes.
void DeviceInterface::resumeCleanup()
{
    if (deferred([this] { resumeCleanup(); }))
        return;
    if (!isLinkReady() || !m_upload.resumeWith(m_read.serialNumber()))
        return;
    qCWarning(lcDevice).noquote() << "Removing the partial firmware image left by the last session" << "/C:12";
    if (!send(QStringLiteral("FsLogin ") + m_upload.loginCode(), FsCmd::CleanupLogin))
        endCleanup(StepEnd::LinkGone, tr("вход в файловую систему не удалось отправить трекеру"));
}

void DeviceInterface::handleCleanup(CommandNumber cmd, const QString &answer)
{
    const QString word = commandWord(cmd).toUpper();
    const FsAnswers::Status status = FsAnswers::parseStatus(answer, word);
    const bool answered = answer.contains(word, Qt::CaseInsensitive) && status.ok;
    if (answered && cmd == FsCmd::CleanupRemove && status.status == kFsLoginRequired && m_upload.loginAgain()) {
        // The tracker restarted under the upload: its file-system session
        // went with it, the image did not.
        qCWarning(lcDevice).noquote() << "The file-system session is gone: logging in again to remove the image"
                                      << "/C:12";
        if (!send(QStringLiteral("FsLogin ") + m_upload.loginCode(), FsCmd::CleanupLogin))
            endCleanup(StepEnd::LinkGone, tr("вход в файловую систему не удалось отправить трекеру"));
        return;
    }
    if (!answered || status.status != 0) {
        endCleanup(StepEnd::Refused, tr("трекер отказал (ответ: %1)").arg(Commands::maskedAnswer(answer).left(40)));
        return;
    }
    if (cmd == FsCmd::CleanupLogin) {
        sendImageRemoval();
        return;
    }
    qCDebug(lcDevice).noquote() << "The partial firmware image is removed";
    m_engine->expect(0);
    // Asked for by the window in the upload's session, whose page shows the folder.
    const bool asked = m_upload.removalAsked();
    m_upload.cleanedUp();
    if (!asked)
        return;
    endFileStep(FsCmd::CleanupRemove, StepEnd::Done);
    listDirectory(FsCmd::firmwareImage().section(QLatin1Char('/'), 0, -2) + QLatin1Char('/'));
}

// A removal that failed is not tried again: it would only be refused again.
void DeviceInterface::endCleanup(StepEnd end, const QString &why)
{
    qCWarning(lcDevice).noquote() << "Partial firmware image not removed:" << why << "/C:12";
    m_engine->expect(0);
    const bool asked = m_upload.removalAsked();
    m_upload.cleanedUp();
    if (asked)
        endFileStep(FsCmd::CleanupRemove, end, why);
}

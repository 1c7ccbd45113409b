// The ends of a file transfer that are no success: a failure, the person's
// abort, a request left unanswered, a step before an upload refused; and the
// one report every end of a transfer gives. An upload's end lists its folder
// again, as part of the file may be left there.
#include "deviceinterface.h"

#include "devicelog.h"
#include "exchangeengine.h"
#include "fscommands.h"

using FsCmd::commandWord;
using FsCmd::notAnswered;

void DeviceInterface::stopTransfer()
{
    // What is in flight is no longer awaited, and the bytes so far go.
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    m_transfer.end();
    emit setProgress(0);
}

void DeviceInterface::failTransfer(const QString &why, TransferEnd end)
{
    const bool writing = m_transfer.isWriting();
    qCWarning(lcDevice).noquote() << (writing ? "File write failed:" : "File read failed:") << why << "/C:12";
    const qint64 done = m_transfer.done();
    const qint64 size = m_transfer.size();
    stopTransfer();
    // The window ends the firmware mode while it handles the error.
    const bool firmware = m_upload.isOn();
    if (writing)
        m_upload.failed();
    reportTransferEnd(writing, end, why, done, size);
    if (writing)
        listUploadFolder(firmware);
}

void DeviceInterface::abortReadOrWrite()
{
    const CommandNumber awaited = m_engine->awaited();
    const bool preWrite = awaited == FsCmd::MakeBeforeWrite || awaited == FsCmd::RemoveBeforeWrite;
    if (!m_transfer.isRunning() && !preWrite)
        return;
    const bool writing = !m_transfer.isReading();
    qCDebug(lcDevice).noquote() << (writing ? "File write aborted at " : "File read aborted at ")
                                << m_transfer.done() << " bytes";
    const qint64 done = m_transfer.done();
    const qint64 size = m_transfer.size();
    // A read leaves the PC untouched.
    stopTransfer();
    m_steps.end();
    const bool firmware = m_upload.isOn();
    if (writing)
        m_upload.failed();
    reportTransferEnd(writing, TransferEnd::Stopped, QString(), done, size);
    if (writing)
        listUploadFolder(firmware);
}

void DeviceInterface::refuseFileStep(CommandNumber cmd, StepEnd end, const QString &why)
{
    qCWarning(lcDevice).noquote() << "File system:" << commandWord(cmd) << why << "/C:12";
    m_engine->expect(0);
    const FileSteps::State step = m_steps.end();
    if (cmd == FsCmd::MakeBeforeWrite || cmd == FsCmd::RemoveBeforeWrite) {
        // The upload cannot go on; its file is not written, and the write's
        // error says so.
        const bool firmware = m_upload.isOn();
        m_upload.failed();
        reportTransferEnd(true, TransferEnd::Failed,
                          (cmd == FsCmd::MakeBeforeWrite ? tr("файл на трекере не создан: %1")
                                                         : tr("прежний файл на трекере не удалён: %1"))
                              .arg(why));
        if (step == FileSteps::State::BeforeUpload)
            listUploadFolder(firmware);
        return;
    }
    endFileStep(cmd, end, why);
}

bool DeviceInterface::endUnansweredFileRequest(CommandNumber cmd)
{
    if (cmd < FsCmd::RootDir || cmd > FsCmd::CleanupRemove)
        return false;
    m_engine->stopAnswerTimer();   // the request is over, whatever its class
    if (cmd == FsCmd::CleanupLogin || cmd == FsCmd::CleanupRemove) {
        endCleanup(StepEnd::Unanswered, notAnswered());
        return true;
    }
    if (m_transfer.isRunning()) {
        failTransfer(notAnswered());
        return true;
    }
    if (cmd == FsCmd::FileProperties) {
        m_engine->expect(0);
        qCWarning(lcDevice).noquote() << "File read failed: the tracker did not answer" << "/C:12";
        reportTransferEnd(false, TransferEnd::Failed, notAnswered());
        return true;
    }
    if (cmd == FsCmd::RootDir || cmd == FsCmd::ReadDir) {
        m_engine->expect(0);
        qCWarning(lcDevice).noquote() << "File system: the listing was not answered" << "/C:12";
        emit listingEnded(false);
        emit listingRefused(QString(), false);
        return true;
    }
    refuseFileStep(cmd, StepEnd::Unanswered, notAnswered());
    return true;
}

void DeviceInterface::reportTransferEnd(bool writing, TransferEnd end, const QString &why, qint64 done, qint64 size)
{
    emit fileTransferEnded(writing, int(end), why, done, size);
    // A stop has no state code of its own: the window tells it.
    if (end == TransferEnd::Done)
        emit changeDeviceStatus(writing ? STATE_WRITE_FILE_DONE : STATE_READ_FILE_DONE);
    else if (end != TransferEnd::Stopped)
        emit changeDeviceStatus(writing ? STATE_WRITE_FILE_ERROR : STATE_READ_FILE_ERROR);
}

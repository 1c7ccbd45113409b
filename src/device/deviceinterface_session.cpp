// The one end of a link. Whatever ends it (the port lost, the server closed,
// no answer, a hand-off to another link, a session lost under an open port, a
// new read over the same link) comes here: every sequence under way ends and
// reports what was not done, and nothing of it survives into the next session
// or reaches another tracker.
#include "deviceinterface.h"

#include "devicelog.h"
#include "exchangeengine.h"
#include "fscommands.h"

#include <QTimer>
#include <utility>

void DeviceInterface::endLink(LinkEnd why)
{
    // What the ends reported here ask for meanwhile is for the tracker that is
    // gone: it is dropped, never sent or left for the next session.
    const bool nested = std::exchange(m_endingLink, true);
    m_lastEnd = why;
    m_newSessionWait->stop();
    const CommandNumber inFlight = m_engine->answerTimerActive() ? m_engine->awaited() : 0;
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    m_engine->dropPartialAnswer();
    // The request in flight is of a session that is over: what it may still
    // bring is judged by the next session's requests.
    m_engine->forgetRequests();
    // What waited is for a tracker that is gone: it reports its end once the
    // sequences under way have reported theirs.
    RequestQueue waiting;
    std::swap(waiting, m_queue);
    withdrawQuestion();
    m_session = Session::None;
    m_restartSeen.clear();
    // A login asked for again and not given (the password prompt cancelled)
    // ends the action as a refused login, not as a lost line.
    const bool loginRefused = std::exchange(m_relogin, Relogin()).loggingIn;
    if (loginRefused)
        qCWarning(lcDevice).noquote() << "The action ends: the tracker's new login was refused" << "/C:12";
    if (m_read.end())
        emit configReadEnded(false);

    const bool portWent = why == LinkEnd::PortLost || why == LinkEnd::ServerClosed || why == LinkEnd::Restart;
    if (m_write.isRestarting() && portWent) {
        // Every group went (those refused are reported already) and the
        // restart is out: the tracker restarting before its answer was read
        // is that restart, not a lost write.
        qCDebug(lcDevice).noquote() << "The link went with the restart after the write";
        m_write.end();
        reportWriteEnd(true, false);
        emit changeDeviceStatus(STATE_RELOAD);
    } else if (m_write.isRunning()) {
        qCWarning(lcDevice).noquote() << "Configuration write broken off: the link is gone" << "/C:12";
        endWrite(!loginRefused);
    }

    endFileWork(inFlight);
    if (m_oneShot.isRunning())
        qCWarning(lcDevice).noquote() << "Command not answered, the link is gone, cmd: " << m_oneShot.command()
                                      << "/C:12";
    endOneShot(false);
    if (m_progressValue != 0) {
        m_progressValue = 0;
        emit setProgress(0);
    }
    waiting.clear();
    emit linkEnded();
    m_endingLink = nested;
}

// Every file sequence under way, and the file request in flight, reports its end with the link.
void DeviceInterface::endFileWork(CommandNumber inFlight)
{
    // Part of an image may be on the tracker: it is removed in the next
    // session, so a removal asked for on the write's end below is not needed.
    const bool removalAsked = m_upload.removalAsked();
    const bool imageLeft = m_upload.end();

    // A transfer, or the step before one, ends with the link; no state code
    // follows, the link's own end says it for the status line.
    const qint64 transferSize = m_transfer.size();
    const FileTransfer::Stopped transfer = m_transfer.end();
    const QString gone = QStringLiteral("the link is gone");
    if (transfer.was != FileTransfer::State::Idle) {
        const bool writing = transfer.was == FileTransfer::State::Writing;
        qCWarning(lcDevice).noquote() << (writing ? "File write broken off at " : "File read broken off at ")
                                      << transfer.done << " bytes: the link is gone" << "/C:12";
        emit fileTransferEnded(writing, int(TransferEnd::Failed), gone, transfer.done, transferSize);
    } else if (inFlight == FsCmd::FileProperties) {
        emit fileTransferEnded(false, int(TransferEnd::Failed), gone, 0, -1);
    } else if (inFlight == FsCmd::MakeBeforeWrite || inFlight == FsCmd::RemoveBeforeWrite) {
        emit fileTransferEnded(true, int(TransferEnd::Failed), gone, 0, -1);
    }
    m_steps.end();
    if (FsCmd::fileStep(inFlight) >= 0 && inFlight != FsCmd::CleanupRemove)
        endFileStep(inFlight, StepEnd::LinkGone, gone);
    else if (removalAsked)
        endFileStep(FsCmd::CleanupRemove, StepEnd::LinkGone, gone);
    if (inFlight == FsCmd::RootDir || inFlight == FsCmd::ReadDir)
        emit listingEnded(false);
    if (imageLeft)
        qCWarning(lcDevice).noquote() << "Firmware image left partial: it is removed in the next session" << "/C:12";
}

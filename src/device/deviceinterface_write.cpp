// The configuration write as the link runs it: the write object walks the
// changes document, the link sends each command and closes with the restart.
// Elements that did not go are reported and stay pending in the window.
#include "deviceinterface.h"

#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "parametergroups.h"

void DeviceInterface::writeConfiguration(QBuffer *newConfBuf, const QStringList &addedLists)
{
    // The changes are taken when asked for: a write that waits in the queue
    // must not read a buffer its caller has since freed or refilled.
    if (!newConfBuf || !newConfBuf->open(QIODevice::ReadOnly)) {
        qCWarning(lcDevice).noquote() << "The changes to write cannot be read" << "/C:12";
        refuseWrite(QByteArray(), STATE_WRITE_ERROR);
        return;
    }
    const QByteArray changes = newConfBuf->readAll();
    newConfBuf->close();
    startWrite(changes, addedLists);
}

void DeviceInterface::startWrite(const QByteArray &changes, const QStringList &addedLists)
{
    // A write that waited and whose link went reports its end all the same.
    if (deferred([this, changes, addedLists] { startWrite(changes, addedLists); },
                 [this, changes] { refuseWrite(changes, 0); }))
        return;
    m_progressStep = 24;
    m_progressValue = 0;
    qCDebug(lcDevice).noquote() << "\nStart write config" << "/C:16";
    m_writeReport = ConfigWrite::Report();
    if (!m_write.load(changes, addedLists)) {
        qCDebug(lcDevice).noquote() << "There is no data for the configuration entry!";
        refuseWrite(QByteArray(), STATE_READY);
        return;
    }
    qCDebug(lcDevice).noquote() << "Buffer ready, parce XML";

    Transport *link = activeTransport();
    if (!link->isOpen() && !link->open()) {
        // Nothing could be sent, so no answer would ever come.
        qCWarning(lcDevice).noquote() << "Error open Com port: " << link->name() << "/C:12";
        m_writeReport = m_write.end();
        refuseWrite(QByteArray(), STATE_WRITE_ERROR);
        return;
    }

    m_write.startSending();
    emit changeDeviceStatus(STATE_WRITE_CONFIG);
    m_engine->expect(0);
    nextProcessParam();
}

void DeviceInterface::nextProcessParam()
{
    const ConfigWrite::Step step = m_write.next(m_read.supported(), m_devicePassword);
    if (!step.readTag.isEmpty())
        emit writeGroupRead(step.readTag, step.readPairs);
    if (!step.notRead.isEmpty())
        emit writeGroupNotRead(step.notRead);
    if (!step.noRoom.isEmpty())
        emit writeListFull(step.noRoom);
    // Every element passed counts on the progress bar, but the bar is told
    // only once the next command is on the line: its update would otherwise
    // hold the command back on every element.
    auto showProgress = [this, &step] {
        for (int i = 0; i < step.passed; ++i)
            addProgress();
    };
    if (step.done) {
        showProgress();
        deviceWriteEnd();
        return;
    }
    const bool sent = send(step.text, step.number);
    showProgress();
    if (!sent)
        // The link is gone: nothing more can be written now.
        failWrite(QStringLiteral("the command could not be written"));
}

// The output switch answer while a configuration write runs: the element's
// answer, so the write goes on instead of stopping at this element.
void DeviceInterface::handleOutputWriteAnswer(const QString &answer)
{
    if (!reportOutputState(answer)) {
        missedKeyword(Cmd::Output);
        return;
    }
    walk().retried = false;
    m_write.confirmInFlight();
    nextProcessParam();
}

bool DeviceInterface::reportOutputState(const QString &answer)
{
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(Cmd::OutputState, answer, 0);
    if (parsed.ok)
        emit setOutputState(parsed.pairs.value(1));
    return parsed.ok;
}

// The one end of a write that did not reach its restart, or whose restart is
// given up: the element in flight and every one not reached stay pending.
void DeviceInterface::endWrite(bool lineLost)
{
    const ConfigWrite::Report report = m_write.end();
    if (!report.unsupported.isEmpty())
        emit writeElementsUnsupported(report.unsupported);
    emit writeElementsFailed(report.failed, lineLost);
    m_writeReport.failed += report.failed;
    m_writeReport.unsupported += report.unsupported;
    m_writeReport.written += report.written;
    reportWriteEnd(false, lineLost);
}

// A write that sent nothing: every element of `changes` stays pending; the
// state is told only when it says more than the end itself (0: nothing).
void DeviceInterface::refuseWrite(const QByteArray &changes, int state)
{
    ConfigWrite unsent;
    if (!changes.isEmpty() && unsent.load(changes)) {
        unsent.startSending();
        m_writeReport.failed += unsent.end().failed;
    }
    reportWriteEnd(false, false);
    if (state != 0)
        emit changeDeviceStatus(state);
}

void DeviceInterface::reportWriteEnd(bool written, bool lineLost)
{
    withdrawQuestion();
    const ConfigWrite::Report report = m_writeReport;
    m_writeReport = ConfigWrite::Report();
    qCDebug(lcDevice).noquote() << "Write ended, written:" << written << "not written:" << report.failed.size()
                                << "unsupported:" << report.unsupported.size();
    emit configWriteEnded(written, report.failed, report.unsupported, lineLost, report.written);
}

void DeviceInterface::failWrite(const QString &why)
{
    qCWarning(lcDevice).noquote() << "Configuration write failed: " << why << "/C:12";
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    walk().instance = 0;
    endWrite(false);
    m_progressValue = 0;
    emit setProgress(999);
    emit setProgress(0);
    emit changeDeviceStatus(STATE_WRITE_ERROR);
}

void DeviceInterface::deviceWriteEnd()
{
    if (m_write.wroteNothing()) {
        // Nothing for the tracker to restart with, and nothing written to tell.
        failWrite(QStringLiteral("the tracker took none of the changes"));
        return;
    }
    m_progressValue = 0;
    emit setProgress(999);
    emit setProgress(0);
    walk().instance = 0;
    const ConfigWrite::Report notWritten = m_write.restart();
    if (notWritten.isEmpty()) {
        qCDebug(lcDevice).noquote() << "Write config done!" << "/C:14";
    } else {
        // Reported, not hidden behind "done": these changes did not go.
        qCWarning(lcDevice).noquote() << "Write config incomplete, not written: "
                                      << (notWritten.failed + notWritten.unsupported).join(QStringLiteral(", "))
                                      << "/C:12";
        if (!notWritten.unsupported.isEmpty())
            emit writeElementsUnsupported(notWritten.unsupported);
        if (!notWritten.failed.isEmpty())
            emit writeElementsFailed(notWritten.failed);
        m_writeReport.failed += notWritten.failed;
        m_writeReport.unsupported += notWritten.unsupported;
    }
    m_writeReport.written += notWritten.written;
    m_engine->dropPartialAnswer();
    // The restart is the write's last step: its failure fails the write.
    if (!send(Commands::reload(), Cmd::Reload))
        failWrite(QStringLiteral("the restart command could not be written"));
}

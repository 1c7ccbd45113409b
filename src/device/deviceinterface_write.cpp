// The configuration write: one set command for every element of the changes
// document, then the tracker's restart. Elements that did not go are reported
// and stay pending in the window.
#include "deviceinterface.h"

#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "parametergroups.h"

#include "config/configdocument.h"

void DeviceInterface::writeConfiguration(QBuffer *newConfBuf)
{
    // The changes are taken when asked for: a write that waits in the queue
    // must not read a buffer its caller has since freed or refilled.
    if (!newConfBuf || !newConfBuf->open(QIODevice::ReadOnly))
        return;
    const QByteArray changes = newConfBuf->readAll();
    newConfBuf->close();
    startWrite(changes);
}

void DeviceInterface::startWrite(const QByteArray &changes)
{
    if (deferred([this, changes] { startWrite(changes); }))
        return;
    m_progressStep = 24;
    m_progressValue = 0;
    qCDebug(lcDevice).noquote() << "\nStart write config" << "/C:16";
    m_writeDoc.clear();
    m_writeCursor = QDomNode();
    if (!configurationShapeError(changes).isEmpty() || !m_writeDoc.setContent(changes)) {
        qCDebug(lcDevice).noquote() << "There is no data for the configuration entry!";
        emit changeDeviceStatus(STATE_READY);
        return;
    }
    qCDebug(lcDevice).noquote() << "Buffer ready, parce XML";
    m_writeCursor = m_writeDoc.documentElement().firstChild();

    Transport *link = activeTransport();
    if (!link->isOpen() && !link->open()) {
        // Nothing could be sent, so no answer would ever come.
        qCWarning(lcDevice).noquote() << "Error open Com port: " << link->name() << "/C:12";
        emit changeDeviceStatus(STATE_WRITE_ERROR);
        return;
    }

    m_engine->setWriteMode(true);
    m_write = WriteState::Sending;
    m_failedWriteTags.clear();
    m_unsupportedWriteTags.clear();
    m_inFlightTag.clear();
    emit changeDeviceStatus(STATE_WRITE_CONFIG);
    m_engine->expect(0);
    nextProcessParam();
}

void DeviceInterface::nextProcessParam()
{
    static const QStringList skipList{QStringLiteral("imei"), QStringLiteral("serial_number"),
                                      QStringLiteral("fw_ver"), QStringLiteral("pin0"),
                                      QStringLiteral("pin1"), QStringLiteral("remote_config")};
    // Reached for a "Not supported!" answer, a missed keyword or a given-up
    // request too: whatever was in flight did not go.
    if (!m_inFlightTag.isEmpty() && !m_inFlightDone)
        markInFlightFailed();
    m_inFlightTag.clear();
    m_inFlightDone = false;

    // Every element passed counts on the progress bar, but the bar is told
    // only once the next command is on the line: its update would otherwise
    // hold the command back on every element.
    int passed = 0;
    auto showProgress = [this, &passed] {
        for (; passed > 0; --passed)
            addProgress();
    };
    // Skipped and rejected elements are passed over in a loop, not by nesting.
    for (;;) {
        if (m_writeCursor.isNull()) {
            showProgress();
            deviceWriteEnd();
            return;
        }
        const QDomElement element = m_writeCursor.toElement();
        const QString tag = element.tagName();
        qCDebug(lcDevice).noquote() << "\nElement for write: " << tag << "/C:9";
        ++passed;
        m_writeCursor = m_writeCursor.nextSibling();

        if (element.isNull() || skipList.contains(tag)) {
            qCDebug(lcDevice).noquote() << "The item is not recorded. Item rejected.";
            continue;
        }
        const ParameterGroups::WriteCommand wc =
            ParameterGroups::buildWriteCommand(element, m_readCmdList, m_devicePassword);
        switch (wc.result) {
        case ParameterGroups::WriteResult::NotSupported:
            qCDebug(lcDevice).noquote() << "Command not support in current fw" << "/C:8";
            m_unsupportedWriteTags.append(tag);
            continue;
        case ParameterGroups::WriteResult::Rejected:
            qCDebug(lcDevice).noquote() << "The item is not recorded. Item rejected.";
            m_failedWriteTags.append(tag);
            continue;
        case ParameterGroups::WriteResult::Refused:
            qCWarning(lcDevice).noquote() << "Element refused: " << tag << wc.error << "/C:12";
            m_failedWriteTags.append(tag);
            continue;
        case ParameterGroups::WriteResult::Send:
            break;
        }
        m_inFlightTag = tag;
        const bool sent = send(wc.text, wc.number);
        showProgress();
        if (!sent)
            // The link is gone: nothing more can be written now.
            failWrite(QStringLiteral("the command could not be written"));
        return;
    }
}

// The output switch answer while a configuration write runs: the element's
// answer, so the write goes on instead of stopping at this element.
void DeviceInterface::handleOutputWriteAnswer(const QString &answer)
{
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(Cmd::OutputState, answer, m_getterIndex);
    if (!parsed.ok) {
        missedKeyword(Cmd::Output);
        return;
    }
    m_answerRetried = false;
    m_inFlightDone = true;
    emit setOutputState(parsed.pairs.value(1));
    nextProcessParam();
}

void DeviceInterface::markInFlightFailed()
{
    if (!m_inFlightTag.isEmpty() && !m_failedWriteTags.contains(m_inFlightTag))
        m_failedWriteTags.append(m_inFlightTag);
    m_inFlightTag.clear();
}

void DeviceInterface::markInFlightUnsupported()
{
    if (!m_inFlightTag.isEmpty() && !m_unsupportedWriteTags.contains(m_inFlightTag))
        m_unsupportedWriteTags.append(m_inFlightTag);
    m_inFlightTag.clear();
}

// The element in flight and every one not reached yet stay pending.
void DeviceInterface::abandonWrite(bool lineLost)
{
    markInFlightFailed();
    for (QDomNode n = m_writeCursor; !n.isNull(); n = n.nextSibling()) {
        const QString tag = n.toElement().tagName();
        if (!tag.isEmpty() && !m_failedWriteTags.contains(tag))
            m_failedWriteTags.append(tag);
    }
    m_writeCursor = QDomNode();
    m_write = WriteState::Idle;
    m_engine->setWriteMode(false);
    if (!m_unsupportedWriteTags.isEmpty())
        emit writeElementsUnsupported(m_unsupportedWriteTags);
    emit writeElementsFailed(m_failedWriteTags, lineLost);
    m_unsupportedWriteTags.clear();
}

void DeviceInterface::failWrite(const QString &why)
{
    qCWarning(lcDevice).noquote() << "Configuration write failed: " << why << "/C:12";
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    m_getterIndex = 0;
    abandonWrite(false);
    m_progressValue = 0;
    emit setProgress(999);
    emit setProgress(0);
    emit changeDeviceStatus(STATE_WRITE_ERROR);
}

void DeviceInterface::deviceWriteEnd()
{
    m_progressValue = 0;
    emit setProgress(999);
    emit setProgress(0);
    m_getterIndex = 0;
    m_writeCursor = QDomNode();
    m_write = WriteState::Restarting;
    if (m_failedWriteTags.isEmpty() && m_unsupportedWriteTags.isEmpty()) {
        qCDebug(lcDevice).noquote() << "Write config done!" << "/C:14";
    } else {
        // Reported, not hidden behind "done": these changes did not go.
        qCWarning(lcDevice).noquote() << "Write config incomplete, not written: "
                                      << (m_failedWriteTags + m_unsupportedWriteTags).join(QStringLiteral(", "))
                                      << "/C:12";
        if (!m_unsupportedWriteTags.isEmpty())
            emit writeElementsUnsupported(m_unsupportedWriteTags);
        if (!m_failedWriteTags.isEmpty())
            emit writeElementsFailed(m_failedWriteTags);
    }
    m_unsupportedWriteTags.clear();
    m_failedWriteTags.clear();
    m_engine->dropPartialAnswer();
    m_engine->setWriteMode(false);
    // The restart is the write's last step: its failure fails the write.
    if (!send(Commands::reload(), Cmd::Reload))
        failWrite(QStringLiteral("the restart command could not be written"));
}

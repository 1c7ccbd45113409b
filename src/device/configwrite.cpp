#include "configwrite.h"

#include "devicelog.h"
#include "parametergroups.h"

#include "config/configdocument.h"

bool ConfigWrite::load(const QByteArray &changes)
{
    m_doc.clear();
    m_cursor = QDomNode();
    if (!configurationShapeError(changes).isEmpty() || !m_doc.setContent(changes))
        return false;
    m_cursor = m_doc.documentElement().firstChild();
    return true;
}

void ConfigWrite::startSending()
{
    m_state = State::Sending;
    m_failed.clear();
    m_unsupported.clear();
    m_written.clear();
    m_inFlightTag.clear();
    m_inFlightDone = false;
    check.reset();
}

ConfigWrite::Step ConfigWrite::next(const QList<int> &supported, const QString &password)
{
    static const QStringList skipList{QStringLiteral("imei"), QStringLiteral("serial_number"),
                                      QStringLiteral("fw_ver"), QStringLiteral("pin0"),
                                      QStringLiteral("pin1"), QStringLiteral("remote_config")};
    // Reached for a "Not supported!" answer, a missed keyword or a given-up
    // request too: whatever was in flight did not go.
    if (!m_inFlightTag.isEmpty() && !m_inFlightDone)
        inFlightFailed();
    else if (!m_inFlightTag.isEmpty() && !m_written.contains(m_inFlightTag))
        m_written.append(m_inFlightTag);
    m_inFlightTag.clear();
    m_inFlightDone = false;

    Step step;
    // Skipped and rejected elements are passed over in a loop, not by nesting.
    for (;;) {
        if (m_cursor.isNull()) {
            step.done = true;
            return step;
        }
        const QDomElement element = m_cursor.toElement();
        const QString tag = element.tagName();
        qCDebug(lcDevice).noquote() << "\nElement for write: " << tag << "/C:9";
        ++step.passed;
        m_cursor = m_cursor.nextSibling();

        if (element.isNull() || skipList.contains(tag)) {
            qCDebug(lcDevice).noquote() << "The item is not recorded. Item rejected.";
            continue;
        }
        const ParameterGroups::WriteCommand wc = ParameterGroups::buildWriteCommand(element, supported, password);
        switch (wc.result) {
        case ParameterGroups::WriteResult::NotSupported:
            qCDebug(lcDevice).noquote() << "Command not support in current fw" << "/C:8";
            m_unsupported.append(tag);
            continue;
        case ParameterGroups::WriteResult::Rejected:
            qCDebug(lcDevice).noquote() << "The item is not recorded. Item rejected.";
            m_failed.append(tag);
            continue;
        case ParameterGroups::WriteResult::Refused:
            qCWarning(lcDevice).noquote() << "Element refused: " << tag << wc.error << "/C:12";
            m_failed.append(tag);
            continue;
        case ParameterGroups::WriteResult::Send:
            break;
        }
        m_inFlightTag = tag;
        step.text = wc.text;
        step.number = wc.number;
        return step;
    }
}

void ConfigWrite::inFlightFailed()
{
    if (!m_inFlightTag.isEmpty() && !m_failed.contains(m_inFlightTag))
        m_failed.append(m_inFlightTag);
    m_inFlightTag.clear();
}

void ConfigWrite::inFlightUnsupported()
{
    if (!m_inFlightTag.isEmpty() && !m_unsupported.contains(m_inFlightTag))
        m_unsupported.append(m_inFlightTag);
    m_inFlightTag.clear();
}

ConfigWrite::Report ConfigWrite::takeReport(State next)
{
    Report report{m_failed, m_unsupported, m_written};
    m_failed.clear();
    m_unsupported.clear();
    m_written.clear();
    m_inFlightTag.clear();
    m_cursor = QDomNode();
    check.reset();
    m_state = next;
    return report;
}

ConfigWrite::Report ConfigWrite::restart()
{
    return takeReport(State::Restarting);
}

ConfigWrite::Report ConfigWrite::end()
{
    inFlightFailed();
    for (QDomNode n = m_cursor; !n.isNull(); n = n.nextSibling()) {
        const QString tag = n.toElement().tagName();
        if (!tag.isEmpty() && !m_failed.contains(tag))
            m_failed.append(tag);
    }
    m_inFlightDone = false;
    m_doc.clear();
    return takeReport(State::Idle);
}

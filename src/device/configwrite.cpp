/*
 * Turns a changes document into set commands, one request in flight at a time. After load() and
 * startSending(), each next() first settles the previous request by what confirmInFlight() or
 * inFlightUnsupported() recorded, then moves the cursor on to the next element that can go. A
 * group with gaps, or a list that was only added to, takes a detour: its getter goes first, the
 * edit is laid over the answer, and the merged element is written. Once next() reports done,
 * restart() hands over the results; end() closes the write at whatever point it stands.
 */
#include "configwrite.h"

#include "devicelog.h"
#include "parametergroups.h"

#include "config/configdocument.h"

bool ConfigWrite::load(const QByteArray &changes, const QStringList &addedLists)
{
    m_addedLists = addedLists;
    m_doc.clear();
    m_cursor = QDomNode();
    // The shape is checked before parsing, and on failure the cursor stays null, so a later next()
    // would report done at once. The state is left to startSending().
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
    Step step;
    if (m_reading) {
        // True means the getter goes a second time. On false the step may already carry readTag,
        // notRead or noRoom, and the loop below goes on to fill the same step with the next
        // request.
        if (settleReading(step, password))
            return step;
    } else if (!m_inFlightTag.isEmpty() && !m_inFlightDone) {
        // Reached for a "Not supported!" answer, a missed keyword or a given-up
        // request too: whatever was in flight did not go.
        inFlightFailed();
    } else if (!m_inFlightTag.isEmpty() && !m_written.contains(m_inFlightTag)) {
        m_written.append(m_inFlightTag);
    }
    m_inFlightTag.clear();
    m_inFlightDone = false;

    // Skipped and rejected elements are passed over in a loop, not by nesting.
    for (;;) {
        // A group just read goes as it now stands: a value its answer lacks the tracker does not hold.
        QDomElement element = m_merged;
        const bool justRead = !element.isNull();
        m_merged = QDomElement();
        if (!justRead) {
            if (m_cursor.isNull()) {
                step.done = true;
                return step;
            }
            element = m_cursor.toElement();
            qCDebug(lcDevice).noquote() << "\nElement for write: " << element.tagName() << "/C:9";
            ++step.passed;
            // Moved on before the element is judged, so every continue below makes progress and
            // end() finds only elements not yet reached.
            m_cursor = m_cursor.nextSibling();
        }
        const QString tag = element.tagName();
        // A comment or text node between the elements gives a null element here and is passed
        // over.
        if (element.isNull() || skipList.contains(tag)) {
            qCDebug(lcDevice).noquote() << "The item is not recorded. Item rejected.";
            continue;
        }
        const ParameterGroups::WriteCommand wc = ParameterGroups::buildWriteCommand(element, supported, password);
        // A refused element may still be read first, because its command is built and judged again
        // from the merged values. Without the justRead test below, a group that still lacks a
        // value would be read over and over.
        const bool mayGo = wc.result == ParameterGroups::WriteResult::Send
                           || wc.result == ParameterGroups::WriteResult::Refused;
        if (mayGo && !justRead && (lacksHeldValues(element) || m_addedLists.contains(tag))) {
            m_edited = element;
            m_readTries = 0;
            // Copied field by field, so that passed and any outcome of the previous group already
            // in step are kept.
            const Step reading = readStep(tag, password);
            step.reading = true;
            step.text = reading.text;
            step.number = reading.number;
            return step;
        }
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

// Records the answer without moving on; the following next() counts the element as written or
// merges the reading. While a group is being read, an answer with another tag or without values
// leaves the request unconfirmed, so next() asks again or gives up.
void ConfigWrite::confirmInFlight(const QString &tag, const QStringList &pairs)
{
    if (!m_reading) {
        m_inFlightDone = true;
        return;
    }
    // Only the group asked for, with values, is a reading of it.
    if (tag == m_inFlightTag && !pairs.isEmpty()) {
        m_readPairs = pairs;
        m_inFlightDone = true;
    }
}

bool ConfigWrite::lacksHeldValues(const QDomElement &element)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForElement(element.tagName());
    // A read number of 0 means the group has no getter, so its element is written as it stands.
    return row && row->readNumber != 0
           && !ParameterTable::keptWhenMissing(element.tagName(), attributePairs(element)).isEmpty();
}

ConfigWrite::Step ConfigWrite::readStep(const QString &tag, const QString &password)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForElement(tag);
    Step step;
    m_reading = true;
    m_inFlightTag = tag;
    m_inFlightDone = false;
    m_readPairs.clear();
    ++m_readTries;
    qCDebug(lcDevice).noquote() << "Not read before, read again before its write: " << tag << "/C:9";
    step.number = CommandNumber(row->readNumber);
    // A negative instance number becomes index 0.
    step.text = ParameterGroups::readCommandText(row->readNumber, qMax(0, ParameterTable::instanceOf(*row, tag)),
                                                 password);
    return step;
}

// The group read again: its edited fields go over what the tracker holds;
// one that gives no reading is asked once more, then not written at all.
bool ConfigWrite::settleReading(Step &step, const QString &password)
{
    const QString tag = m_inFlightTag;
    m_reading = false;
    if (m_inFlightDone) {
        // The edited pairs come last because setAttribute() overwrites: with a=1, b=2 read and b=5
        // edited, the merged element holds a=1, b=5.
        QStringList pairs = m_readPairs + attributePairs(m_edited);
        if (m_addedLists.contains(tag)
            && !ParameterTable::addedToList(tag, m_readPairs, attributePairs(m_edited), &pairs)) {
            qCWarning(lcDevice).noquote() << "Not written, the numbers added do not fit in the list: " << tag << "/C:12";
            if (!m_failed.contains(tag))
                m_failed.append(tag);
            step.noRoom = tag;
            return false;
        }
        QDomElement merged = m_doc.createElement(tag);
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            merged.setAttribute(pairs.at(i), pairs.at(i + 1));
        m_merged = merged;
        step.readTag = tag;
        step.readPairs = m_readPairs;
        return false;
    }
    // readStep() counts each request, so the first failure arrives with 1 and asks again, the
    // second with 2 and gives up.
    if (m_readTries < 2) {
        const Step again = readStep(tag, password);
        step.reading = true;
        step.text = again.text;
        step.number = again.number;
        return true;
    }
    qCWarning(lcDevice).noquote() << "Not written, the group could not be read: " << tag << "/C:12";
    if (!m_failed.contains(tag))
        m_failed.append(tag);
    step.notRead = tag;
    return false;
}

void ConfigWrite::inFlightFailed()
{
    if (!m_inFlightTag.isEmpty() && !m_failed.contains(m_inFlightTag))
        m_failed.append(m_inFlightTag);
    m_inFlightTag.clear();
}

void ConfigWrite::inFlightUnsupported()
{
    // A group whose getter is refused so is not read: it stays pending.
    if (m_reading) {
        // Uses up the tries, so settleReading() gives the group up without asking a second time.
        m_readTries = 2;
        return;
    }
    if (!m_inFlightTag.isEmpty() && !m_unsupported.contains(m_inFlightTag))
        m_unsupported.append(m_inFlightTag);
    // With the tag cleared, next() does not count the same element as failed too.
    m_inFlightTag.clear();
}

ConfigWrite::Report ConfigWrite::takeReport(State next)
{
    // The lists are copied before they are cleared. The wait for the restart thus starts with
    // nothing pending, and an end() during it reports nothing a second time.
    Report report{m_failed, m_unsupported, m_written};
    m_failed.clear();
    m_unsupported.clear();
    m_written.clear();
    m_inFlightTag.clear();
    m_cursor = QDomNode();
    m_reading = false;
    m_merged = QDomElement();
    m_edited = QDomElement();
    check.reset();
    m_state = next;
    return report;
}

// Meant for after next() has reported done: the cursor is dropped here, and elements not yet
// reached would not appear in the report.
ConfigWrite::Report ConfigWrite::restart()
{
    return takeReport(State::Restarting);
}

ConfigWrite::Report ConfigWrite::end()
{
    inFlightFailed();
    // The cursor stands just past the element in flight, so this loop and the call above cover the
    // rest of the document between them.
    for (QDomNode n = m_cursor; !n.isNull(); n = n.nextSibling()) {
        const QString tag = n.toElement().tagName();
        if (!tag.isEmpty() && !m_failed.contains(tag))
            m_failed.append(tag);
    }
    m_inFlightDone = false;
    m_doc.clear();
    return takeReport(State::Idle);
}

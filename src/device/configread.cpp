/*
 * Keeps the progress and the result of one configuration read. begin() empties the document and
 * waits for identification, identified() and then loggedIn() move the state on, and nextCommand()
 * counts down through the supported list while answers are added as elements. finish() turns the
 * document into text, whereas end() drops it; both return to Idle.
 */
#include "configread.h"

#include "config/configdocument.h"

namespace {
void addRoot(QDomDocument &doc)
{
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    doc.appendChild(doc.createElement(QStringLiteral("configuration")));
}
} // namespace

// Only the first document of a link carries the document type; a document
// handed over is cleared, and the next is made without one.
ConfigRead::ConfigRead() : m_doc(QStringLiteral("Configuration"))
{
    addRoot(m_doc);
}

void ConfigRead::clearDocument()
{
    // Nothing left over from an aborted read or a write's answers is handed
    // over as read.
    QDomElement root = m_doc.documentElement();
    while (!root.isNull() && root.hasChildNodes())
        root.removeChild(root.firstChild());
}

void ConfigRead::resetWalk()
{
    check.reset();
    m_asked = 0;
    m_taken = 0;
    m_askedGroups.clear();
    m_stored.clear();
    m_heldNothing.clear();
}

void ConfigRead::begin()
{
    clearDocument();
    resetWalk();
    m_state = State::Identifying;
}

void ConfigRead::identified(const QString &serialNumber)
{
    m_serialNumber = serialNumber;
    if (m_state == State::Identifying)
        m_state = State::LoggingIn;
}

void ConfigRead::setSupported(const QList<int> &commands)
{
    m_supported = commands;
    m_index = commands.size();
}

int ConfigRead::nextCommand()
{
    // With three commands m_index starts at 3, so the calls give entries 2, 1, 0 and then -1.
    // resetWalk() leaves m_index alone, so setSupported() has to run before each walk.
    --m_index;
    return m_index >= 0 ? m_supported.at(m_index) : -1;
}

void ConfigRead::addElement(const QString &name, const QStringList &params)
{
    // finish() leaves the document null; without a new root the element would have no parent to be
    // appended to.
    if (m_doc.isNull())
        addRoot(m_doc);
    m_doc.documentElement().appendChild(createConfigElement(m_doc, name, params));
    m_stored.append(name);
}

QStringList ConfigRead::missedGroups() const
{
    QStringList missed;
    for (const QString &tag : m_askedGroups) {
        if (!m_stored.contains(tag) && !m_heldNothing.contains(tag))
            missed.append(tag);
    }
    return missed;
}

// Also empties the group lists and counts, so missedGroups() has to be asked before this call.
QByteArray ConfigRead::finish()
{
    const QByteArray text = m_doc.toString(1).toUtf8();
    m_doc.clear();
    resetWalk();
    m_state = State::Idle;
    return text;
}

bool ConfigRead::end()
{
    const bool running = isRunning();
    clearDocument();
    resetWalk();
    m_state = State::Idle;
    return running;
}

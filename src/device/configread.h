#pragma once
#include "answercheck.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

// A configuration read: identification, login, then one getter for every
// command the firmware supports, each answer an element of the document. The
// link sends the requests and hands it the answers.
class ConfigRead
{
public:
    enum class State { Idle, Identifying, LoggingIn, Walking };

    ConfigRead();

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }

    // A new read from an empty document.
    void begin();
    void identified(const QString &serialNumber);
    // The login this read waits for was accepted; false (nothing changes)
    // when the read waits for none.
    bool loggedIn()
    {
        if (m_state != State::LoggingIn)
            return false;
        m_state = State::Walking;
        return true;
    }
    // The commands the firmware supports, walked from the last to the first.
    void setSupported(const QList<int> &commands);
    const QList<int> &supported() const { return m_supported; }
    // The next command of the walk, or -1 once every one was passed.
    int nextCommand();
    void addElement(const QString &name, const QStringList &params);
    // The walk is over: the document read, and the read ends.
    QByteArray finish();
    // The one end of a read that did not finish: what was read so far goes.
    // True when a read was under way.
    bool end();

    // A request of the walk went (`tag` its group, with the instance for a
    // two-instance group; empty for the identity reads); one answer was taken.
    void asked(const QString &tag)
    {
        ++m_asked;
        if (!tag.isEmpty() && !m_askedGroups.contains(tag))
            m_askedGroups.append(tag);
    }
    void taken() { ++m_taken; }
    // The group answered and holds nothing the document keeps (no RFID
    // reader; the output's state, which goes to the window by itself).
    void heldNothing(const QString &tag) { m_heldNothing.append(tag); }
    int askedCount() const { return m_asked; }
    int takenCount() const { return m_taken; }
    // The groups asked for that the document does not hold: given up, never
    // answered, or answered with nothing usable. Whatever path skipped them.
    QStringList missedGroups() const;

    // The serial number the tracker last identified itself with.
    QString serialNumber() const { return m_serialNumber; }

    AnswerCheck check;

private:
    void clearDocument();
    void resetWalk();

    State m_state = State::Idle;
    QList<int> m_supported;
    int m_index = 0;
    QDomDocument m_doc;
    QString m_serialNumber;
    int m_asked = 0;
    int m_taken = 0;
    QStringList m_askedGroups;
    QStringList m_stored;
    QStringList m_heldNothing;
};

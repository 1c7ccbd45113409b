#pragma once
#include "answercheck.h"
#include "devicetypes.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>

// A configuration write: one set command for every element of a changes
// document, then the tracker's restart. It knows which element is in flight
// and which did not go; the link sends its commands and hands it the answers.
class ConfigWrite
{
public:
    enum class State { Idle, Sending, Restarting };

    // What a write did not do: elements still pending (refused, unanswered or
    // not reached) and elements the firmware does not support; and those the
    // tracker confirmed.
    struct Report {
        QStringList failed;
        QStringList unsupported;
        QStringList written;
        bool isEmpty() const { return failed.isEmpty() && unsupported.isEmpty(); }
    };

    // The next request of the write: a set command, or the getter of a group
    // read again first (`reading`); or none when every element is passed. A
    // group read again is handed back once (`readTag`, `readPairs`: what the
    // tracker holds), and so is one that could still not be read (`notRead`)
    // and a list whose numbers added find no free place in it (`noRoom`).
    struct Step {
        bool done = false;
        bool reading = false;
        QString text;
        CommandNumber number = 0;
        int passed = 0;   // elements passed over on the way, for the progress bar
        QString readTag;
        QStringList readPairs;
        QString notRead;
        QString noRoom;
    };

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    bool isSending() const { return m_state == State::Sending; }
    bool isRestarting() const { return m_state == State::Restarting; }

    // Takes the changes document; false (and nothing started) when it is no
    // configuration. `addedLists`: its lists the person only added numbers to,
    // never having seen the tracker's; each is read again and added to.
    bool load(const QByteArray &changes, const QStringList &addedLists = {});
    void startSending();
    // Passes skipped and rejected elements; whatever was in flight and not
    // answered is counted as not written.
    Step next(const QList<int> &supported, const QString &password);
    // The element in flight was confirmed by the tracker; for a group read
    // again, the answer's group (`tag`, `pairs`) is what the tracker holds.
    void confirmInFlight(const QString &tag = QString(), const QStringList &pairs = {});
    // The request in flight is the getter of a group read again before its write.
    bool isReading() const { return m_reading; }
    // The tracker confirmed no element, whatever the reason (refused, not
    // supported, unanswered, never read): nothing to restart the tracker with.
    bool wroteNothing() const { return m_written.isEmpty(); }
    // The element in flight is one the firmware does not know.
    void inFlightUnsupported();
    // The tag of the element whose command is in flight; empty between them.
    QString inFlightTag() const { return m_inFlightTag; }
    // Every element passed: the restart goes out. What did not go is handed
    // back and forgotten, the write now waits for the restart only.
    Report restart();
    // The one end of a write: whatever was not confirmed, the element in flight
    // and every one not reached, comes back as failed.
    Report end();

    AnswerCheck check;

private:
    void inFlightFailed();
    // The end of the group read again: true when its getter goes once more.
    bool settleReading(Step &step, const QString &password);
    // A group of the changes that lacks a value the tracker goes on holding
    // was never read: it is read before it is written, never sent with blanks.
    static bool lacksHeldValues(const QDomElement &element);
    Step readStep(const QString &tag, const QString &password);
    // What did not go, handed back and forgotten; the write goes on in `next`.
    Report takeReport(State next);

    State m_state = State::Idle;
    QDomDocument m_doc;
    QDomNode m_cursor;
    QStringList m_failed;
    QStringList m_unsupported;
    QStringList m_written;
    QString m_inFlightTag;
    bool m_inFlightDone = false;
    // The group read again: its edited fields, the tracker's answer, the tries.
    bool m_reading = false;
    QDomElement m_edited;
    QStringList m_readPairs;
    int m_readTries = 0;
    QDomElement m_merged;   // the edit over the values read, the next to send
    QStringList m_addedLists;
};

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
    // not reached) and elements the firmware does not support.
    struct Report {
        QStringList failed;
        QStringList unsupported;
        bool isEmpty() const { return failed.isEmpty() && unsupported.isEmpty(); }
    };

    // The next command of the write, or none when every element is passed.
    struct Step {
        bool done = false;
        QString text;
        CommandNumber number = 0;
        int passed = 0;   // elements passed over on the way, for the progress bar
    };

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    bool isSending() const { return m_state == State::Sending; }
    bool isRestarting() const { return m_state == State::Restarting; }

    // Takes the changes document; false (and nothing started) when it is no
    // configuration.
    bool load(const QByteArray &changes);
    void startSending();
    // Passes skipped and rejected elements; whatever was in flight and not
    // answered is counted as not written.
    Step next(const QList<int> &supported, const QString &password);
    // The element in flight was confirmed by the tracker.
    void confirmInFlight() { m_inFlightDone = true; }
    // The element whose command is on the line; empty between elements.
    const QString &inFlightTag() const { return m_inFlightTag; }
    // The element in flight is one the firmware does not know.
    void inFlightUnsupported();
    // Every element passed: the restart goes out. What did not go is handed
    // back and forgotten, the write now waits for the restart only.
    Report restart();
    // The one end of a write: whatever was not confirmed, the element in flight
    // and every one not reached, comes back as failed.
    Report end();

    AnswerCheck check;

private:
    void inFlightFailed();
    // What did not go, handed back and forgotten; the write goes on in `next`.
    Report takeReport(State next);

    State m_state = State::Idle;
    QDomDocument m_doc;
    QDomNode m_cursor;
    QStringList m_failed;
    QStringList m_unsupported;
    QString m_inFlightTag;
    bool m_inFlightDone = false;
};

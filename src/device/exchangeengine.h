#pragma once
#include "answermatch.h"
#include "devicetypes.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;
class Transport;

// The command exchange with a tracker over the one active transport, one
// request in flight: it writes a command (console echo, debug log, exchange
// log), arms the answer timer, gathers the answer bytes until the answer is
// complete (it ends with CR or CR LF), echoes and logs the answer and hands it
// on with the number of the request it answers. On a time-out it re-sends, and
// after the last re-send it reports the request unanswered. It knows nothing
// of serial ports or servers (that is the transport's) nor of what an answer
// means (that is the sequences').
//
// A request is a command followed by its number: send(), then expect() once
// send() has returned, so a log line of the send still sees the number of the
// request before; request() does both.
//
// Answers owed. A request sent again after a time-out, or given up unanswered,
// may still be answered for each of its sends; the tracker answers in order.
// Such answers are owed: while any is, an answer the judge recognises as an
// earlier request's (and not the one in flight's) is dropped, two answers in
// one read are taken line by line, and a request whose answer could not be
// told from the owed one waits until that answer came or one time-out passed.
// An answer recognised as the request in flight's proves the owed ones lost.
class ExchangeEngine : public QObject
{
    Q_OBJECT
public:
    // Re-sends of an unanswered request before it is reported.
    static constexpr int kMaxResends = 3;
    // An erase may take minutes; after this long the person is asked whether
    // to wait longer (the settings hold the link's own value).
    static constexpr int kDefaultEraseTimeoutMs = 600000;
    // Far above the longest answer (a file chunk of 1024 bytes in Base64).
    static constexpr int kMaxAnswerBytes = 1 << 20;

    explicit ExchangeEngine(QObject *parent = nullptr);
    ~ExchangeEngine() override;

    // The transport commands go to and answers come from; the engine reads
    // only this one.
    void setTransport(Transport *transport);
    Transport *transport() const { return m_transport; }

    // Commands are written only while the link is up.
    void setLinkReady(bool ready) { m_linkReady = ready; }
    bool isLinkReady() const { return m_linkReady; }

    // Writes one command and arms the answer timer; false when nothing went
    // out (a refused text, no open transport, the link not up, a write error).
    // A `changing` request (one that changes the tracker or moves a file) is
    // kept for its re-send and gets the longer time-out; the class belongs to
    // the request in flight and ends with it.
    bool send(const QString &command, bool changing = false);
    // send() and expect() as one request; its answers are judged as owed
    // answers need (see above).
    bool request(const QString &command, CommandNumber cmd, bool changing);

    // Whose answer is it: the judge of an answer to the request sent as
    // `commandText` with number `cmd` (the link knows what answers mean).
    using Verdict = AnswerMatch::Verdict;
    using Judge = std::function<Verdict(CommandNumber cmd, const QString &commandText, const QString &answer)>;
    void setJudge(Judge judge) { m_judge = std::move(judge); }
    // The link ended: nothing owed survives into the next session.
    void forgetRequests();
    // A command typed by the person: echoed, logged and written, never sent
    // again; after one time-out without an answer it is given up silently.
    // `crlfOnEveryLink`: ended by CR LF also where the transport adds no line
    // end (the tracker's debug command is a line on both links).
    bool sendOnce(const QString &command, bool crlfOnEveryLink = false);
    // True (and reported) when the text may not be sent: a line break or NUL
    // inside would make the tracker run a second command (Commands::refusalReason).
    bool refuses(const QString &command, bool tellConsole);

    void expect(CommandNumber cmd);
    CommandNumber awaited() const { return m_awaited; }

    // The request in flight is a changing one.
    bool inFlightChanging() const { return m_changing; }

    void setEraseTimeoutMs(int ms) { m_eraseTimeoutMs = ms; }
    int eraseTimeoutMs() const { return m_eraseTimeoutMs; }
    // The overdue request that is never repeated (an erase) is waited for
    // once more, as long again; nothing is sent.
    void waitLonger();
    // An answer that belonged to an earlier request was dropped: the request
    // in flight is waited for again, as long as when it was sent.
    void keepWaiting();

    void stopAnswerTimer();
    bool answerTimerActive() const;
    int answerTimerInterval() const;
    int retryCount() const { return m_retryCount; }
    bool hasPartialAnswer() const { return !m_received.isEmpty(); }
    // The last complete answer as received, its lines still ended by CR LF.
    QString lastAnswerText() const { return m_lastAnswerText; }
    void dropPartialAnswer();

    // The exchange log: commands and received bytes as they are, but with
    // every secret masked (received bytes are written once their answer is
    // whole). A log that cannot be opened or written is closed and reported.
    bool startLog(const QString &path);
    void stopLog();

public slots:
    void readAvailable();
    void answerTimeout();

signals:
    // A complete answer (CR and LF removed), for the request `cmd`.
    void answerReceived(CommandNumber cmd, const QString &answer);
    // Outside write mode the sender of `cmd` sends it again.
    void resendDue(CommandNumber cmd);
    // No answer after the last re-send.
    void requestUnanswered(CommandNumber cmd);
    // A request that is never repeated (an erase) was not answered in time;
    // the receiver waits longer or gives the link up.
    void requestGivenUp(CommandNumber cmd);
    // A command sent once (sendOnce) got no answer within one time-out.
    void requestDropped(CommandNumber cmd);
    void printToTerminal(QString html);
    void commandRefused(QString command, QString reason);
    void logFailed(QString path, QString reason);

private:
    // A request as sent, and the answers its sends may still bring.
    struct Request {
        CommandNumber cmd = 0;
        QString text;
        bool changing = false;
        int sends = 0;         // the first send and its re-sends
        bool answered = false;
        bool instanced = false; // names an instance of a two-instance group
    };
    struct Owed {
        Request request;
        int count = 0;
        QString sample;        // the answer taken for the request, when one was
    };
    bool sendLine(const QString &command, bool changing, bool crlfOnEveryLink);
    // The time-out's re-send of the request in flight, not a new request.
    bool isResend(const QString &command) const;
    // A new request in flight (`cmd` 0 until expect() names it).
    void beginRequest(const QString &command, CommandNumber cmd, bool changing);
    // Sends the request in flight's line, counting the send.
    bool sendCounted(const QString &command, bool changing);
    // The request in flight is replaced: its sends not answered become owed.
    void retireRequest();
    void owe(const Request &request, int count, const QString &sample);
    Verdict judge(const Request &request, const QString &answer) const;
    // The owed entry an answer is recognised as, or -1.
    int owedFor(const QString &answer) const;
    // True when an answer to `request` could not be told from an owed one.
    bool mistakable(const Request &request) const;
    void releaseHeld();
    void takeAnswer(const QString &text);
    // The lines of a read, an echo of a command or blank lines joined to the
    // line they precede.
    QStringList answersIn(const QString &text) const;
    bool splitting() const { return m_request.sends > 1 || !m_owed.isEmpty() || m_held; }
    int timeoutOf(bool changing) const;
    bool ensureOpen();
    void echo(const QString &command);
    bool writeToTransport(const QString &command, const QByteArray &terminator);
    void logToFile(const QByteArray &bytes);
    void logReceived();
    void startTimer(int ms);

    Transport *m_transport = nullptr;
    QTimer *m_timer;
    QByteArray m_received;
    QString m_lastAnswerText;
    QFile m_log;
    QString m_lastWriteCommand;
    CommandNumber m_awaited = 0;
    int m_retryCount = 0;
    int m_eraseTimeoutMs = kDefaultEraseTimeoutMs;
    bool m_linkReady = false;
    bool m_changing = false;
    bool m_singleTry = false;
    bool m_quietTry = false;

    Request m_request;
    QList<Owed> m_owed;
    Judge m_judge;
    bool m_resending = false;   // the time-out's re-send is being sent
    bool m_held = false;        // m_request waits for an owed answer, not yet sent
    int m_session = 0;          // counts the ends of links (forgetRequests)
};

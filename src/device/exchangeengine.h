#pragma once
#include "answermatch.h"
#include "devicetypes.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class Transport;

// The command exchange with a tracker over the one active transport, one
// request in flight: it writes a command (console echo, debug log, exchange
// log), arms the answer timer, frames the answer and hands it on with the
// number of the request it answers. It knows nothing of serial ports or
// servers (that is the transport's) nor of what an answer means (that is the
// judge's and the sequences').
//
// A request is a command followed by its number: send(), then expect() once
// send() has returned, so a log line of the send still sees the number of the
// request before; request() does both. Each request carries its command, its
// time-out and its way of retrying, and the request in flight alone judges
// what comes: an answer it does not accept is logged and dropped, whatever
// came before. Answers are framed one way at all times: the bytes are cut
// into lines; an answer starts at a line its request accepts and is whole
// as soon as its reading says so (AnswerMatch::shape); one its reading knows
// cut waits for its rest, one that may go on (a listing, console output)
// for a few character times of quiet line, a listing that may pause between
// entries for such a pause; a refusal, or a line no reading takes, waits a
// bounded while for its request's own answer to take its place, and the
// line no reading takes is then the request's answer without its keyword. The answer not yet whole reads
// each line first (AnswerMatch::continues); a line of the tracker's own
// (debug output, a modem's notice) is never part of an answer. Nothing of a request outlives it: once
// answered, given up or replaced, what it may still bring is judged by the
// next one.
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
    // How long an answer its reading knows cut waits for its rest: a
    // property of the line, not a time-out, so not scaled. One that may go
    // on (a listing, a typed command's output) waits the transport's few
    // character times of quiet line instead.
    static constexpr int kQuietMs = 60;
    // The longest a held line (a refusal, a line no reading takes) waits for
    // its request's own answer; at most a fifth of the time-out (see
    // ownAnswerWaitMs).
    static constexpr int kOwnAnswerWaitMs = 1000;
    // How long a listing sent one entry a line waits for its next entry: a
    // tracker reads its card between entries (30 ms and more; a card may take
    // up to 100 ms for a read), and the line and this machine add their own
    // stalls: the simulated tracker paced at 115200 baud, 40 listings of 16
    // entries on a busy machine, left up to 24 ms between entries with no
    // pause of its own. A property of the tracker, not a time-out, so not
    // scaled. A listing of two entries or more in its first line is written
    // in one line and does not wait for it.
    static constexpr int kEntryPauseMs = 250;
    // A typed command answered by a stream of lines: its answer ends this
    // long after its first line, and keeps at most this much.
    static constexpr int kMaxStreamMs = 500;
    static constexpr int kMaxTypedAnswerBytes = 64 * 1024;

    // Whether `answer` is the one the request `cmd`, sent as `commandText`, waits for.
    using Verdict = AnswerMatch::Verdict;
    using Judge = std::function<Verdict(CommandNumber cmd, const QString &commandText, const QString &answer)>;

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
    // sent again by the engine itself and gets the longer time-out.
    bool send(const QString &command, bool changing = false);
    // send() and expect() as one request.
    bool request(const QString &command, CommandNumber cmd, bool changing);
    // A command typed by the person: echoed, logged and written, never sent
    // again; after one time-out without an answer it is given up silently.
    // `crlfOnEveryLink`: ended by CR LF also where the transport adds no line
    // end (the tracker's debug command is a line on both links).
    bool sendOnce(const QString &command, bool crlfOnEveryLink = false);
    // True (and reported) when the text may not be sent: a line break or NUL
    // inside would make the tracker run a second command (Commands::refusalReason).
    bool refuses(const QString &command, bool tellConsole);

    void setJudge(Judge judge) { m_judge = std::move(judge); }
    // The link ended: its request, and whatever it may still bring, is gone.
    void forgetRequests();

    // The number of the request just sent; 0: nothing is awaited any more.
    void expect(CommandNumber cmd);
    CommandNumber awaited() const { return m_request.cmd; }
    // The request in flight is a changing one.
    bool inFlightChanging() const { return m_request.changing && m_request.state != State::Idle; }
    // The request last sent or answered went again after a time-out: an
    // answer of its first send may still come (a chunk's answer twice).
    bool requestResent() const { return m_request.resends > 0; }
    // The command text of the request in flight (or of the last one sent).
    QString inFlightText() const { return m_request.text; }

    void setEraseTimeoutMs(int ms) { m_eraseTimeoutMs = ms; }
    int eraseTimeoutMs() const { return m_eraseTimeoutMs; }
    // The overdue request that is never repeated (an erase) is waited for
    // once more, as long again; nothing is sent.
    void waitLonger();

    // The request is over (its sequence ended it): nothing more is awaited.
    void stopAnswerTimer();
    bool answerTimerActive() const;
    int answerTimerInterval() const;
    bool hasPartialAnswer() const { return !m_received.isEmpty() || !m_answer.isEmpty(); }
    // The last complete answer as received, its lines still ended by CR LF.
    QString lastAnswerText() const { return m_lastAnswerText; }
    void dropPartialAnswer();

    // The exchange log: commands and received bytes as they are, but with
    // every secret masked (received bytes are written once their line is
    // whole). A log that cannot be opened or written is closed and reported.
    bool startLog(const QString &path);
    void stopLog();

public slots:
    void readAvailable();
    void answerTimeout();

signals:
    // A complete answer (CR and LF removed), for the request `cmd`.
    void answerReceived(CommandNumber cmd, const QString &answer);
    // A line no reading takes, with no own answer after it: the answer of
    // `cmd` without its keyword (only a request with a rule for one gets it).
    void answerUnread(CommandNumber cmd, const QString &line);
    // More of an answer that may go on (a listing) came after it was handed
    // on: the answer of `cmd` was cut short.
    void answerCutShort(CommandNumber cmd);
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
    // A line no request took (dropped): it may still tell what the tracker did.
    void lineUnclaimed(QString line);

private:
    enum class Retry { Resend, Never, Once };
    // Idle: nothing awaited (none sent, answered, or ended by its sequence).
    // TimedOut: its sends are spent; a late answer still completes it.
    enum class State { Idle, Sent, Resent, TimedOut };
    struct Request {
        CommandNumber cmd = 0;
        QString text;
        bool changing = false;
        Retry retry = Retry::Resend;
        State state = State::Idle;
        int resends = 0;   // re-sends the time-outs asked for
        int sends = 0;     // sends made, the first one included
        int echoes = 0;    // echoes of them the tracker gave back
        bool answered = false;   // its own answer or its refusal was handed on
        // The request before went without its answer: a late refusal of it
        // may come while this one waits.
        bool earlierOwed = false;
    };

    // The last answer handed on that might have gone on, until the next one.
    struct ClosedAnswer {
        CommandNumber cmd = 0;
        QString answer;
        bool toldCut = false;
    };

    static bool isBinaryText(const QString &text);
    bool sendLine(const QString &command, bool changing, Retry retry, bool crlfOnEveryLink);
    void takeLine(const QString &line);
    bool isRestOfClosedAnswer(const QString &bare);
    int ownAnswerWaitMs() const;
    Verdict judged(const QString &text) const;
    // A line after the first of an answer held: taken into it, or dropped
    // (false), or the start of a new answer, `verdict` its judgement (true).
    bool takeAfterAnswer(const QString &line, const QString &bare, Verdict *verdict);
    void startAnswer(const QString &line, const QString &bare, Verdict verdict);
    void forgetEchoes() { m_trackerEchoes = false; }
    // Hands the answer on once whole by its reading, or waits for its rest.
    void frame();
    int lineQuietMs() const;
    void finishAnswer();
    // Waits for the line to stay quiet `ms`, then the answer is whole.
    void waitQuiet(int ms);
    void quietEnded();
    void dropLine(const QString &line, const char *why);
    int timeoutOf(const Request &request) const;
    bool ensureOpen();
    void echo(const QString &command);
    void logToFile(const QByteArray &bytes);
    void logReceived();

    Transport *m_transport = nullptr;
    QTimer *m_timer;            // the answer time-out
    QTimer *m_quiet;            // an answer of several lines is whole when it runs out
    QElapsedTimer m_quietClock; // since m_quiet was started
    bool m_quietWatchedAgain = false;
    QByteArray m_received;      // bytes of a line not yet ended
    QString m_answer;           // lines of the answer being framed
    Verdict m_held = Verdict::Own; // how its request judged m_answer
    QElapsedTimer m_answerClock;   // since its first line
    QElapsedTimer m_ownLineClock;  // since its last line
    bool m_trackerEchoes = false;  // the tracker gave a command back before its answer
    QString m_lastAnswerText;
    ClosedAnswer m_closed;
    QFile m_log;
    Request m_request;
    Judge m_judge;
    int m_eraseTimeoutMs = kDefaultEraseTimeoutMs;
    bool m_linkReady = false;
};

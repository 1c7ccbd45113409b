#pragma once
#include "devicetypes.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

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
// request before.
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
    bool send(const QString &command);
    // A command typed by the person: echoed, logged and written, no timer.
    // `crlfOnEveryLink`: ended by CR LF also where the transport adds no line
    // end (the tracker's debug command is a line on both links).
    bool sendUntimed(const QString &command, bool crlfOnEveryLink = false);
    // True (and reported) when the text may not be sent: a line break or NUL
    // inside would make the tracker run a second command (Commands::refusalReason).
    bool refuses(const QString &command, bool tellConsole);

    void expect(CommandNumber cmd) { m_awaited = cmd; }
    CommandNumber awaited() const { return m_awaited; }

    // A changing exchange: the command is kept for a re-send and the longer
    // time-out is used.
    void setWriteMode(bool on) { m_writeMode = on; }
    bool writeMode() const { return m_writeMode; }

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
    void printToTerminal(QString html);
    void commandRefused(QString command, QString reason);
    void logFailed(QString path, QString reason);

private:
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
    bool m_writeMode = false;
    bool m_singleTry = false;
};

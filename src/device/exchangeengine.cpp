#include "exchangeengine.h"

#include "answermatch.h"
#include "commands.h"
#include "devicelog.h"
#include "transport.h"

#include "platform/timerscale.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace {
// The console texts belong to the link's translation context.
QString linkText(const char *text)
{
    return QCoreApplication::translate("DeviceInterface", text);
}

const QString kSentArrow = QStringLiteral("<font color=blue>&gt; </font>");
const QString kReceivedArrow = QStringLiteral("<font color=green>&lt; </font>");
const QString kHiddenArrow = QStringLiteral("<font color=blue>&lt; </font>");

bool isBinary(const QString &text)
{
    return text.contains(QLatin1String("RDFILE"), Qt::CaseInsensitive);
}
} // namespace

ExchangeEngine::ExchangeEngine(QObject *parent) : QObject(parent), m_timer(new QTimer(this)), m_quiet(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    // A coarse timer may end a held answer's wait, or a time-out, a
    // twentieth of it late.
    m_quiet->setTimerType(Qt::PreciseTimer);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ExchangeEngine::answerTimeout);
    connect(m_quiet, &QTimer::timeout, this, &ExchangeEngine::quietEnded);
}

ExchangeEngine::~ExchangeEngine()
{
    stopLog();
}

void ExchangeEngine::setTransport(Transport *transport)
{
    if (m_transport)
        disconnect(m_transport, &Transport::readyRead, this, &ExchangeEngine::readAvailable);
    m_transport = transport;
    m_trackerEchoes = false;
    if (m_transport) {
        connect(m_transport, &Transport::readyRead, this, &ExchangeEngine::readAvailable);
        // Whether the tracker echoes is learnt anew on every port opened.
        connect(m_transport, &Transport::opened, this, &ExchangeEngine::forgetEchoes, Qt::UniqueConnection);
    }
}

void ExchangeEngine::stopAnswerTimer()
{
    m_timer->stop();
    m_quiet->stop();
    m_answer.clear();
    m_request.state = State::Idle;
}

void ExchangeEngine::expect(CommandNumber cmd)
{
    if (cmd == 0)
        stopAnswerTimer();
    m_request.cmd = cmd;
}

bool ExchangeEngine::answerTimerActive() const
{
    return m_timer->isActive() || m_quiet->isActive();
}

int ExchangeEngine::answerTimerInterval() const
{
    return m_timer->interval();
}

void ExchangeEngine::forgetRequests()
{
    stopAnswerTimer();
    m_request = Request();
}

int ExchangeEngine::timeoutOf(const Request &request) const
{
    if (request.retry == Retry::Never)
        return m_eraseTimeoutMs;
    if (!m_transport)
        return 5000;
    return request.changing ? m_transport->writeAnswerTimeoutMs() : m_transport->answerTimeoutMs();
}

// ---------------------------------------------------------------------------
// Sending

bool ExchangeEngine::refuses(const QString &command, bool tellConsole)
{
    const QString refusal = Commands::refusalReason(command);
    if (refusal.isEmpty())
        return false;
    qCWarning(lcDevice).noquote() << "Command refused: " << refusal << "/C:12";
    if (tellConsole)
        emit printToTerminal(
            QStringLiteral("<font color=red>")
            + linkText(QT_TRANSLATE_NOOP("DeviceInterface", "Команда не отправлена: недопустимые символы"))
            + QStringLiteral("</font>"));
    emit commandRefused(Commands::masked(command), refusal);
    return true;
}

void ExchangeEngine::echo(const QString &command)
{
    if (Commands::isHidden(command)) {
        emit printToTerminal(kHiddenArrow + linkText("Hiden or binary command"));
        qCDebug(lcDevice).noquote() << "Command send: Hiden or binary command";
        return;
    }
    // The console is rich text: what was typed or sent is shown, never read as
    // markup, and with its secrets masked as in the logs.
    emit printToTerminal(kSentArrow + Commands::masked(command).toHtmlEscaped());
    if (!Commands::isQuietSend(m_request.cmd))
        qCDebug(lcDevice).noquote() << "Command send: " << Commands::masked(command) << "/C:13";
}

bool ExchangeEngine::ensureOpen()
{
    if (!m_transport)
        return false;
    if (!m_transport->isOpen())
        m_transport->open();
    return m_transport->isOpen();
}

bool ExchangeEngine::send(const QString &command, bool changing)
{
    return sendLine(command, changing, command.contains(QLatin1String("ERASE ")) ? Retry::Never : Retry::Resend,
                    false);
}

bool ExchangeEngine::request(const QString &command, CommandNumber cmd, bool changing)
{
    const bool sent = send(command, changing);
    m_request.cmd = cmd;
    return sent;
}

bool ExchangeEngine::sendOnce(const QString &command, bool crlfOnEveryLink)
{
    return sendLine(command, false, Retry::Once, crlfOnEveryLink);
}

bool ExchangeEngine::sendLine(const QString &command, bool changing, Retry retry, bool crlfOnEveryLink)
{
    // The time-out's re-send is the same request; anything else is a new one.
    const bool resend = m_request.state == State::Resent && m_request.sends <= m_request.resends
        && command == m_request.text;
    const bool sent = !refuses(command, true) && ensureOpen() && m_linkReady
        && m_transport->write(command.toUtf8()
                              + (crlfOnEveryLink ? QByteArrayLiteral("\r\n") : m_transport->terminator()))
            != -1;
    if (sent) {
        // The log shows each command on a line of its own, whatever the wire
        // carried; echoed only once it is really out.
        logToFile(Commands::masked(command).toUtf8() + "\r\n");
        echo(command);
    }
    if (!resend) {
        m_quiet->stop();
        m_answer.clear();
        // The number stays the one before until expect() names the new one.
        const CommandNumber before = m_request.cmd;
        m_request = Request();
        m_request.cmd = before;
        m_request.text = command;
        m_request.changing = changing;
        m_request.retry = retry;
    }
    if (!sent && !resend) {
        m_timer->stop();
        return false;
    }
    // A re-send that could not go is counted all the same: the next
    // time-out tries again, and the last one asks.
    m_request.sends += sent ? 1 : 0;
    m_request.state = resend ? State::Resent : State::Sent;
    m_timer->start(Platform::scaledMs(timeoutOf(m_request)));
    return sent;
}

void ExchangeEngine::waitLonger()
{
    m_request.state = State::Sent;
    m_timer->start(Platform::scaledMs(m_eraseTimeoutMs));
}

// ---------------------------------------------------------------------------
// Receiving

void ExchangeEngine::logToFile(const QByteArray &bytes)
{
    if (!m_log.isOpen())
        return;
    if (m_log.write(bytes) == bytes.size() && m_log.flush())
        return;
    // A log with gaps would mislead whoever reads it: stop and say so.
    const QString reason = m_log.errorString();
    m_log.close();
    qCWarning(lcDevice).noquote() << "Exchange log not written:" << m_log.fileName() << reason;
    emit logFailed(m_log.fileName(), reason);
}

void ExchangeEngine::readAvailable()
{
    if (!m_transport)
        return;
    m_received.append(m_transport->readAll());
    if (!m_received.endsWith('\r') && !m_received.endsWith("\r\n")) {
        // A stream that never ends a line is not an answer; it must not grow
        // without bound.
        if (m_received.size() > kMaxAnswerBytes) {
            qCWarning(lcDevice).noquote() << "Answer without line end dropped, bytes: " << m_received.size()
                                          << "/C:12";
            logReceived();
            m_received.clear();
        }
        return;
    }
    // The exchange log gets the lines once they are whole, so a secret split
    // over two reads is still masked.
    logReceived();
    const int nul = m_received.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? m_received : m_received.left(nul));
    m_received.clear();

    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Each line is judged by the request in flight as it is then: an answer
    // handled here may have sent the next request, or ended the link.
    const QPointer<Transport> from = m_transport;
    for (const QString &line : qAsConst(lines)) {
        if (!from || m_transport != from)
            break;
        takeLine(line);
    }
}

void ExchangeEngine::takeLine(const QString &line)
{
    const QString bare = QString(line).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (isBinary(bare))
        emit printToTerminal(kReceivedArrow + linkText("Binary answer."));
    else if (!Commands::maskedAnswer(line).isEmpty())
        emit printToTerminal(kReceivedArrow
                             + Commands::maskedAnswer(line).toHtmlEscaped().replace(QLatin1Char(' '),
                                                                                    QStringLiteral("&nbsp;")));
    if (bare.trimmed().isEmpty())
        return;
    // A server's notice answers no request: the one in flight keeps its
    // time-out and re-sends.
    if (m_transport->takeNotice(line + QStringLiteral("\r\n")))
        return;
    Verdict verdict = Verdict::Foreign;
    if (m_answer.isEmpty())
        verdict = judged(bare);
    else if (!takeAfterAnswer(line, bare, &verdict))
        return;
    startAnswer(line, bare, verdict);
}

ExchangeEngine::Verdict ExchangeEngine::judged(const QString &text) const
{
    return m_judge ? m_judge(m_request.cmd, m_request.text, text) : Verdict::Own;
}

bool ExchangeEngine::takeAfterAnswer(const QString &line, const QString &bare, Verdict *verdict)
{
    if (m_held == Verdict::Own) {
        // An answer not yet whole reads the line first: more of it by its own
        // reading, whatever keyword the line holds.
        if (AnswerMatch::continues(m_request.cmd, m_answer, bare)) {
            // What a typed command keeps is bounded; its lines are shown all the same.
            if (m_answer.size() < kMaxTypedAnswerBytes || m_request.cmd != Cmd::Console)
                m_answer += line + QStringLiteral("\r\n");
            m_ownLineClock.start();
            frame();
            return false;
        }
        if (judged(bare) != Verdict::Own) {
            dropLine(bare, "no part of the answer being framed");
            // The line was not quiet: the rest may follow the stray line. A
            // tracker that talks on but says no more of the answer holds it no
            // longer than a time-out past its last line.
            if (m_ownLineClock.elapsed() < Platform::scaledMs(timeoutOf(m_request)))
                frame();
            return false;
        }
        // A second answer starts; the answer handed on may have sent the
        // next request, which judges it anew.
        finishAnswer();
        *verdict = judged(bare);
        return true;
    }
    // A refusal or a doubtful chunk answer is held: the request's own
    // answer after it is the answer.
    *verdict = judged(bare);
    if (*verdict != Verdict::Own) {
        dropLine(bare, "not for the request in flight");
        return false;
    }
    m_quiet->stop();
    dropLine(QString(std::exchange(m_answer, QString())).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')),
             "its request's own answer followed");
    return true;
}

void ExchangeEngine::startAnswer(const QString &line, const QString &bare, Verdict verdict)
{
    if (m_request.state == State::Idle) {
        dropLine(bare, "no request awaits it");
        return;
    }
    // The tracker's echo of the command is no answer and no fault, nor ever
    // its refusal. That it echoes is learnt only from a line that can be
    // nothing but an echo (its reading takes nothing of it); then its first
    // line with the command's text after each send is the echo, also where
    // the answer repeats the command (a write, a fuel poll with no sensors).
    const bool echo = bare.trimmed().compare(m_request.text.trimmed(), Qt::CaseInsensitive) == 0;
    if (echo && (verdict == Verdict::Foreign || (m_trackerEchoes && m_request.echoes < m_request.sends))) {
        m_trackerEchoes = m_trackerEchoes || verdict == Verdict::Foreign;
        ++m_request.echoes;
        return;
    }
    if (verdict == Verdict::Foreign) {
        dropLine(bare, "not for the request in flight");
        return;
    }
    m_timer->stop();
    m_answer = line + QStringLiteral("\r\n");
    m_held = verdict;
    m_answerClock.start();
    m_ownLineClock.start();
    if (verdict == Verdict::Doubtful)
        // Long enough for the request's own answer to follow on a busy line.
        waitQuiet(Platform::scaledMs(timeoutOf(m_request) / 5));
    else if (verdict == Verdict::Refusal)
        // Its request's own answer a moment later takes its place.
        waitQuiet(kQuietMs);
    else
        frame();
}

void ExchangeEngine::frame()
{
    const bool typed = m_request.cmd == Cmd::Console;
    const AnswerMatch::Shape shape =
        typed ? AnswerMatch::Shape::MayGoOn : AnswerMatch::shape(m_request.cmd, m_request.text, m_answer);
    // A stream of output to a typed command ends its answer all the same, so
    // the requests queued behind it go.
    if (shape == AnswerMatch::Shape::Whole || (typed && m_answerClock.elapsed() >= kMaxStreamMs))
        finishAnswer();
    else
        waitQuiet(shape == AnswerMatch::Shape::Cut ? kQuietMs : lineQuietMs());
}

int ExchangeEngine::lineQuietMs() const
{
    return m_transport ? m_transport->lineQuietMs() : kQuietMs;
}

void ExchangeEngine::waitQuiet(int ms)
{
    m_quietWatchedAgain = false;
    m_quietClock.start();
    m_quiet->start(ms);
}

void ExchangeEngine::quietEnded()
{
    // A wait that ends far past its time means the program did not run
    // meanwhile (a busy machine), so the line was not watched: the next line
    // of the answer may be waiting unread. It is watched once more.
    if (!m_quietWatchedAgain && m_quietClock.elapsed() >= m_quiet->interval() + kQuietMs) {
        m_quietWatchedAgain = true;
        // Only long enough for what waits unread to be read: a hold ends once.
        m_quiet->start(qMin(m_quiet->interval(), kQuietMs));
        return;
    }
    finishAnswer();
}

void ExchangeEngine::dropLine(const QString &line, const char *why)
{
    qCWarning(lcDevice).noquote() << "Answer dropped (" << why << "), cmd: " << m_request.cmd << ": "
                                  << (isBinary(line) ? QStringLiteral("binary") : Commands::maskedAnswer(line).left(80))
                                  << "/C:12";
    if (!isBinary(line))
        emit lineUnclaimed(line);
}

void ExchangeEngine::finishAnswer()
{
    m_quiet->stop();
    if (m_answer.isEmpty())
        return;
    m_lastAnswerText = std::exchange(m_answer, QString());
    const QString answer = AnswerMatch::joined(m_request.cmd, m_lastAnswerText);
    if (isBinary(answer))
        qCDebug(lcDevice).noquote() << "Answer: Hiden or binary answer.";
    else if (!Commands::isQuietAnswer(m_request.cmd))
        qCDebug(lcDevice).noquote() << "Answer: " << Commands::maskedAnswer(answer) << "/C:10";
    // The request is answered: what it may still bring is the next one's to judge.
    m_timer->stop();
    m_request.state = State::Idle;
    emit answerReceived(m_request.cmd, answer);
}

// ---------------------------------------------------------------------------
// Time-out

void ExchangeEngine::answerTimeout()
{
    m_timer->stop();
    Request &r = m_request;
    if (r.state == State::Idle || r.state == State::TimedOut)
        return;
    if (r.retry != Retry::Resend || r.resends >= kMaxResends) {
        // Its sends are spent; an answer that still comes completes it.
        r.state = State::TimedOut;
        if (r.retry == Retry::Once)
            emit requestDropped(r.cmd);
        else if (r.retry == Retry::Never)
            emit requestGivenUp(r.cmd);
        else
            emit requestUnanswered(r.cmd);
        return;
    }
    if (!m_transport || m_transport->giveUpUnanswered()) {
        r.state = State::TimedOut;
        return;
    }
    ++r.resends;
    qCDebug(lcDevice).noquote() << "Data IO Error, request num: " << r.resends << " cmd: " << r.cmd;
    r.state = State::Resent;
    if (r.changing) {
        sendLine(r.text, true, r.retry, false);
    } else {
        // The sender sends it again; a number it has no sender for sends
        // nothing, and the next time-out counts as the next try.
        m_timer->start(Platform::scaledMs(timeoutOf(r)));
        emit resendDue(r.cmd);
    }
}

// ---------------------------------------------------------------------------
// Exchange log

bool ExchangeEngine::startLog(const QString &path)
{
    stopLog();
    m_log.setFileName(path);
    if (m_log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    qCWarning(lcDevice).noquote() << "Exchange log not opened:" << path << m_log.errorString();
    emit logFailed(path, m_log.errorString());
    return false;
}

void ExchangeEngine::stopLog()
{
    // Bytes of a line still incomplete belong to the record too.
    if (!m_received.isEmpty())
        logReceived();
    if (m_log.isOpen())
        m_log.close();
}

void ExchangeEngine::dropPartialAnswer()
{
    logReceived();
    m_received.clear();
    m_answer.clear();
    m_quiet->stop();
}

void ExchangeEngine::logReceived()
{
    if (m_log.isOpen() && !m_received.isEmpty())
        logToFile(Commands::maskedAnswerBytes(m_received));
}

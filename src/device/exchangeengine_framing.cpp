// The engine's receiving side: the bytes cut into lines, each line judged by
// the request in flight, an answer framed until its reading says it is whole,
// and the short holds a line may get while its request's own answer may
// still follow.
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
const QString kReceivedArrow = QStringLiteral("<font color=green>&lt; </font>");

QString bareLine(const QString &line)
{
    return QString(line).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}
} // namespace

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
    const QString bare = bareLine(line);
    if (isBinaryText(bare))
        emit printToTerminal(kReceivedArrow + QCoreApplication::translate("DeviceInterface", "Binary answer."));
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
    if (m_answer.isEmpty()) {
        verdict = judged(bare);
        if ((verdict != Verdict::Own || m_request.state == State::Idle) && isRestOfClosedAnswer(bare))
            return;
    } else if (!takeAfterAnswer(line, bare, &verdict)) {
        return;
    }
    startAnswer(line, bare, verdict);
}

ExchangeEngine::Verdict ExchangeEngine::judged(const QString &text) const
{
    return m_judge ? m_judge(m_request.cmd, m_request.text, text) : Verdict::Own;
}

// More of an answer that may go on, handed on already: it was cut short.
// Told once; the line is nobody's answer.
bool ExchangeEngine::isRestOfClosedAnswer(const QString &bare)
{
    if (m_closed.cmd == 0 || !AnswerMatch::continues(m_closed.cmd, m_closed.answer, bare))
        return false;
    dropLine(bare, "the rest of an answer already handed on");
    if (!std::exchange(m_closed.toldCut, true)) {
        qCWarning(lcDevice).noquote() << "Answer cut short, cmd: " << m_closed.cmd << "/C:12";
        emit answerCutShort(m_closed.cmd);
    }
    return true;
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
    // A refusal, a line no reading takes or a doubtful chunk answer is held:
    // the request's own answer after it is the answer.
    *verdict = judged(bare);
    if (*verdict != Verdict::Own) {
        dropLine(bare, "not for the request in flight");
        return false;
    }
    m_quiet->stop();
    qCDebug(lcDevice).noquote() << "Own answer " << m_answerClock.elapsed() << " ms after a line held, cmd: "
                                << m_request.cmd;
    dropLine(bareLine(std::exchange(m_answer, QString())), "its request's own answer followed");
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
    else if (verdict == Verdict::Unread || (verdict == Verdict::Refusal && m_request.earlierOwed))
        // The tracker answered something; its own answer may still follow
        // and take its place.
        waitQuiet(ownAnswerWaitMs());
    else if (verdict == Verdict::Refusal)
        // No earlier request is owed an answer: the refusal is most likely
        // this one's, and a tracker refusing many groups costs no more than
        // a moment each.
        waitQuiet(kQuietMs);
    else
        frame();
}

// How long a line held (a refusal, a line no reading takes) waits for its
// request's own answer. That answer comes at most the tracker's latency after
// the command; a line of an earlier request (a late or doubled answer) may
// come right after the command went, so the own answer may follow it by as
// much as that latency and the wire time of the command and its answer.
// Measured on the simulated tracker paced like a 115200-baud line with 300 to
// 700 ms per answer, each answer doubled 20 ms after it, the own answer
// followed the doubled one by up to 676 ms over a full read. A second, a
// fifth of the time-out, covers it with a margin and keeps a damaged answer
// far cheaper than the time-out; scaled like the time-outs, as the latency
// it covers is of their kind.
int ExchangeEngine::ownAnswerWaitMs() const
{
    return qMax(kQuietMs, Platform::scaledMs(qMin(kOwnAnswerWaitMs, timeoutOf(m_request) / 5)));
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
    else if (shape == AnswerMatch::Shape::MayPause)
        waitQuiet(kEntryPauseMs);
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
                                  << (isBinaryText(line) ? QStringLiteral("binary") : Commands::maskedAnswer(line).left(80))
                                  << "/C:12";
    if (!isBinaryText(line))
        emit lineUnclaimed(line);
}

void ExchangeEngine::finishAnswer()
{
    m_quiet->stop();
    if (m_answer.isEmpty())
        return;
    m_lastAnswerText = std::exchange(m_answer, QString());
    const QString answer = AnswerMatch::joined(m_request.cmd, m_lastAnswerText);
    // The request is answered: what it may still bring is the next one's to judge.
    m_timer->stop();
    m_request.state = State::Idle;
    m_request.answered = m_held != Verdict::Unread;
    // An answer that may have gone on is remembered until the next one: more
    // of it after this tells it was cut short.
    const AnswerMatch::Shape shape = AnswerMatch::shape(m_request.cmd, m_request.text, m_lastAnswerText);
    const bool mayGoOn = m_request.cmd != Cmd::Console
        && (shape == AnswerMatch::Shape::MayGoOn || shape == AnswerMatch::Shape::MayPause);
    m_closed = mayGoOn ? ClosedAnswer{m_request.cmd, m_lastAnswerText, false} : ClosedAnswer();
    if (m_held == Verdict::Unread) {
        // No reading took it and no own answer followed: the request's answer
        // without its keyword. It may still tell what the tracker did.
        qCWarning(lcDevice).noquote() << "Answer without its keyword, cmd: " << m_request.cmd << ": "
                                      << Commands::maskedAnswer(answer).left(80) << "/C:12";
        emit lineUnclaimed(answer);
        emit answerUnread(m_request.cmd, answer);
        return;
    }
    if (isBinaryText(answer))
        qCDebug(lcDevice).noquote() << "Answer: Hiden or binary answer.";
    else if (!Commands::isQuietAnswer(m_request.cmd))
        qCDebug(lcDevice).noquote() << "Answer: " << Commands::maskedAnswer(answer) << "/C:10";
    emit answerReceived(m_request.cmd, answer);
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

#include "exchangeengine.h"

#include "commands.h"
#include "devicelog.h"
#include "transport.h"

#include "platform/timerscale.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// The console texts belong to the link's translation context.
QString linkText(const char *text)
{
    return QCoreApplication::translate("DeviceInterface", text);
}

const QString kSentArrow = QStringLiteral("<font color=blue>&gt; </font>");
const QString kReceivedArrow = QStringLiteral("<font color=green>&lt; </font>");
const QString kHiddenArrow = QStringLiteral("<font color=blue>&lt; </font>");
} // namespace

ExchangeEngine::ExchangeEngine(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &ExchangeEngine::answerTimeout);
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
    if (m_transport)
        connect(m_transport, &Transport::readyRead, this, &ExchangeEngine::readAvailable);
}

void ExchangeEngine::expect(CommandNumber cmd)
{
    m_awaited = cmd;
    // A command sent by send() becomes a request once its number is known.
    if (cmd != 0 && m_request.cmd == 0 && m_request.sends > 0)
        m_request.cmd = cmd;
}

void ExchangeEngine::stopAnswerTimer()
{
    m_timer->stop();
    m_held = false;
    m_retryCount = 0;
    m_singleTry = false;
    m_quietTry = false;
    m_changing = false;
}

bool ExchangeEngine::answerTimerActive() const
{
    return m_timer->isActive();
}

int ExchangeEngine::answerTimerInterval() const
{
    return m_timer->interval();
}

void ExchangeEngine::startTimer(int ms)
{
    m_timer->start(Platform::scaledMs(ms));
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
    if (!Commands::isQuietSend(m_awaited))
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

bool ExchangeEngine::writeToTransport(const QString &command, const QByteArray &terminator)
{
    if (m_transport->write(command.toUtf8() + terminator) == -1)
        return false;
    // The log shows each command on a line of its own, whatever the wire carried.
    logToFile(Commands::masked(command).toUtf8() + "\r\n");
    return true;
}

bool ExchangeEngine::send(const QString &command, bool changing)
{
    if (!isResend(command))
        beginRequest(command, 0, changing);
    return sendCounted(command, changing);
}

bool ExchangeEngine::request(const QString &command, CommandNumber cmd, bool changing)
{
    if (isResend(command)) {
        const bool sent = sendCounted(command, changing);
        m_awaited = cmd;
        return sent;
    }
    beginRequest(command, cmd, changing);
    if (!m_owed.isEmpty() && mistakable(m_request)) {
        m_changing = false;
        m_quietTry = false;
        m_singleTry = false;
        if (refuses(command, true) || !ensureOpen() || !m_linkReady) {
            m_timer->stop();
            m_awaited = cmd;
            return false;
        }
        // Its answer could not be told from the one still owed: it goes once
        // that answer came, or once it had its time to come.
        qCDebug(lcDevice).noquote() << "Request waits for an answer owed to an earlier one, cmd: " << cmd;
        m_held = true;
        m_changing = changing;
        m_awaited = cmd;
        startTimer(timeoutOf(m_owed.last().request.changing));
        return true;
    }
    const bool sent = sendCounted(command, changing);
    m_awaited = cmd;
    return sent;
}

bool ExchangeEngine::isResend(const QString &command) const
{
    return m_resending && command == m_request.text;
}

void ExchangeEngine::beginRequest(const QString &command, CommandNumber cmd, bool changing)
{
    retireRequest();
    m_request.cmd = cmd;
    m_request.text = command;
    m_request.changing = changing;
    m_request.instanced = AnswerMatch::commandInstance(cmd, command) >= 0;
}

bool ExchangeEngine::sendCounted(const QString &command, bool changing)
{
    const bool sent = sendLine(command, changing, false);
    m_request.sends += sent ? 1 : 0;
    return sent;
}

void ExchangeEngine::releaseHeld()
{
    m_held = false;
    const Request held = m_request;
    // A write that failed now is answered by nothing: the time-out's
    // re-sends and question take it from here.
    if (!sendCounted(held.text, held.changing))
        startTimer(timeoutOf(held.changing));
}

int ExchangeEngine::timeoutOf(bool changing) const
{
    if (!m_transport)
        return 5000;
    return changing ? m_transport->writeAnswerTimeoutMs() : m_transport->answerTimeoutMs();
}

// ---------------------------------------------------------------------------
// Answers owed

void ExchangeEngine::retireRequest()
{
    const int unanswered = m_request.sends - (m_request.answered ? 1 : 0);
    if (m_request.cmd != 0 && unanswered > 0)
        owe(m_request, unanswered, QString());
    m_request = Request();
    m_held = false;
}

void ExchangeEngine::owe(const Request &request, int count, const QString &sample)
{
    m_owed.append({request, count, sample});
    // Only the last few requests can still be answered in any likelihood.
    while (m_owed.size() > 4)
        m_owed.removeFirst();
}

void ExchangeEngine::forgetRequests()
{
    ++m_session;
    m_owed.clear();
    m_request = Request();
    m_held = false;
}

ExchangeEngine::Verdict ExchangeEngine::judge(const Request &request, const QString &answer) const
{
    if (!m_judge || request.cmd == 0)
        return Verdict::Unknown;
    return m_judge(request.cmd, request.text, answer);
}

int ExchangeEngine::owedFor(const QString &answer) const
{
    for (int i = 0; i < m_owed.size(); ++i) {
        const Owed &owed = m_owed.at(i);
        if (judge(owed.request, answer) == Verdict::Belongs || (!owed.sample.isEmpty() && answer == owed.sample))
            return i;
    }
    return -1;
}

bool ExchangeEngine::mistakable(const Request &request) const
{
    for (const Owed &owed : m_owed) {
        if (owed.request.text == request.text
            || (!owed.sample.isEmpty() && judge(request, owed.sample) == Verdict::Belongs))
            return true;
    }
    return false;
}

bool ExchangeEngine::sendLine(const QString &command, bool changing, bool crlfOnEveryLink)
{
    m_changing = false;
    if (refuses(command, true)) {
        m_timer->stop();
        return false;
    }
    m_lastWriteCommand.clear();
    m_quietTry = false;
    // Echoed and logged only once it is really out: a command that never
    // reached the tracker must not look sent.
    if (!ensureOpen() || !m_linkReady
        || !writeToTransport(command, crlfOnEveryLink ? QByteArrayLiteral("\r\n") : m_transport->terminator())) {
        m_timer->stop();
        m_singleTry = false;
        return false;
    }
    echo(command);

    m_singleTry = command.contains(QLatin1String("ERASE "));
    if (m_singleTry) {
        startTimer(m_eraseTimeoutMs);
        return true;
    }
    if (!changing) {
        startTimer(m_transport->answerTimeoutMs());
        return true;
    }
    m_changing = true;
    m_lastWriteCommand = command;
    startTimer(m_transport->writeAnswerTimeoutMs());
    return true;
}

bool ExchangeEngine::sendOnce(const QString &command, bool crlfOnEveryLink)
{
    retireRequest();
    // Anything may answer a typed command: what it still owes cannot be told
    // from other answers, so it is not counted.
    m_request.text = command;
    const bool sent = sendLine(command, false, crlfOnEveryLink);
    m_request.sends = sent ? 1 : 0;
    m_quietTry = sent && !m_singleTry;
    return sent;
}

void ExchangeEngine::waitLonger()
{
    m_singleTry = true;
    startTimer(m_eraseTimeoutMs);
}

void ExchangeEngine::keepWaiting()
{
    if (m_transport)
        startTimer(m_changing ? m_transport->writeAnswerTimeoutMs() : m_transport->answerTimeoutMs());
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
    const QByteArray chunk = m_transport->readAll();
    m_received.append(chunk);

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
    // The exchange log gets an answer once it is whole, so a secret split
    // over two reads is still masked.
    logReceived();

    const int nul = m_received.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? m_received : m_received.left(nul));
    m_received.clear();
    if (!splitting()) {
        takeAnswer(text);
    } else {
        // Answers are owed: the late answer and the re-send's may come in one
        // read, and each is judged on its own.
        const int session = m_session;
        for (const QString &answer : answersIn(text)) {
            // What is left after the link ended belongs to no request of the next.
            if (!m_transport || m_session != session)
                break;
            takeAnswer(answer);
        }
    }
    m_received.clear();
}

QStringList ExchangeEngine::answersIn(const QString &text) const
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    auto isEcho = [this](const QString &line) {
        if (line.compare(m_request.text, Qt::CaseInsensitive) == 0)
            return true;
        for (const Owed &owed : m_owed) {
            if (line.compare(owed.request.text, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QStringList answers;
    QString before;   // blank lines and echoes, kept with the line they precede
    for (const QString &line : qAsConst(lines)) {
        const QString bare = QString(line).remove(QLatin1Char('\r')).trimmed();
        if (bare.isEmpty() || isEcho(bare)) {
            before += line + QStringLiteral("\r\n");
            continue;
        }
        answers << before + line + QStringLiteral("\r\n");
        before.clear();
    }
    if (!before.isEmpty()) {
        if (answers.isEmpty())
            answers << before;
        else
            answers.last() += before;
    }
    return answers;
}

void ExchangeEngine::takeAnswer(const QString &text)
{
    m_lastAnswerText = text;
    QString answer = text;
    answer.remove(QLatin1Char('\r'));
    answer.remove(QLatin1Char('\n'));

    if (answer.contains(QLatin1String("RDFILE"), Qt::CaseInsensitive)) {
        emit printToTerminal(kReceivedArrow + linkText("Binary answer."));
        qCDebug(lcDevice).noquote() << "Answer: Hiden or binary answer.";
    } else {
        const QStringList lines = Commands::maskedAnswer(text).split(QStringLiteral("\r\n"));
        for (const QString &line : lines) {
            if (!line.isEmpty())
                emit printToTerminal(kReceivedArrow
                                     + line.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
        }
        if (!Commands::isQuietAnswer(m_awaited))
            qCDebug(lcDevice).noquote() << "Answer: " << Commands::maskedAnswer(answer) << "/C:10";
    }

    // A server's notice answers no request: the one in flight keeps its
    // time-out and re-sends.
    if (m_transport->takeNotice(text))
        return;

    if (!m_owed.isEmpty() || m_held) {
        const int owed = owedFor(answer);
        if (owed >= 0) {
            // The tracker answers in order: an earlier request's answer is
            // that one's (even where the request in flight would take it too),
            // and the requests before it will not be answered any more.
            qCWarning(lcDevice).noquote() << "Answer owed to an earlier request dropped, cmd: "
                                          << m_owed.at(owed).request.cmd << "/C:12";
            if (--m_owed[owed].count <= 0)
                m_owed.removeAt(owed);
            m_owed.erase(m_owed.begin(), m_owed.begin() + qMin(owed, m_owed.size()));
            if (m_held && m_owed.isEmpty())
                releaseHeld();
            return;
        }
        if (m_held) {
            qCWarning(lcDevice).noquote() << "Answer while no request was out dropped" << "/C:12";
            return;
        }
    }
    // Judged only where it can change something: answers are owed, or the
    // answer may name another instance than the request's.
    const Verdict verdict = !m_owed.isEmpty() || m_request.instanced ? judge(m_request, answer) : Verdict::Unknown;
    if (verdict == Verdict::Foreign) {
        // Its keyword, but another instance's: never taken for this request.
        qCWarning(lcDevice).noquote() << "Answer for another instance dropped, cmd: " << m_request.cmd << "/C:12";
        return;
    }
    if (verdict == Verdict::Belongs)
        m_owed.clear();   // what was owed before it will not come any more

    m_timer->stop();
    m_retryCount = 0;
    m_quietTry = false;
    m_changing = false;
    if (m_request.sends > 0 && !m_request.answered) {
        m_request.answered = true;
        // The other sends of the request may still be answered.
        if (m_request.sends > 1) {
            owe(m_request, m_request.sends - 1, answer);
            m_request.sends = 1;
        }
    }
    emit answerReceived(m_awaited, answer);
}

// ---------------------------------------------------------------------------
// Time-out

void ExchangeEngine::answerTimeout()
{
    m_timer->stop();
    if (m_held) {
        qCWarning(lcDevice).noquote() << "The answer owed to an earlier request did not come" << "/C:12";
        m_owed.clear();
        releaseHeld();
        return;
    }
    if (m_quietTry) {
        m_quietTry = false;
        m_retryCount = 0;
        emit requestDropped(m_awaited);
        return;
    }
    if (m_singleTry) {
        m_singleTry = false;
        m_retryCount = 0;
        emit requestGivenUp(m_awaited);
        return;
    }
    if (m_retryCount >= kMaxResends) {
        m_retryCount = 0;
        emit requestUnanswered(m_awaited);
        return;
    }
    if (!m_transport || m_transport->giveUpUnanswered())
        return;
    ++m_retryCount;
    qCDebug(lcDevice).noquote() << "Data IO Error, request num: " << m_retryCount << " cmd: " << m_awaited;
    // The re-send is the same request: its sends are counted, as each may be answered.
    m_resending = true;
    if (m_changing) {
        const QString again = m_lastWriteCommand;   // send() replaces the kept text
        send(again, true);
    } else {
        startTimer(m_transport->answerTimeoutMs());
        emit resendDue(m_awaited);
    }
    m_resending = false;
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
    // Bytes of an answer still incomplete belong to the record too.
    if (!m_received.isEmpty())
        logReceived();
    if (m_log.isOpen())
        m_log.close();
}

void ExchangeEngine::dropPartialAnswer()
{
    logReceived();
    m_received.clear();
}

void ExchangeEngine::logReceived()
{
    if (m_log.isOpen() && !m_received.isEmpty())
        logToFile(Commands::maskedAnswerBytes(m_received));
}

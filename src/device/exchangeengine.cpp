// The engine's sending side: a request's command written, its answer timer
// and re-sends, and the exchange log. Receiving and framing: exchangeengine_framing.cpp.
#include "exchangeengine.h"

#include "answermatch.h"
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
const QString kHiddenArrow = QStringLiteral("<font color=blue>&lt; </font>");
} // namespace

bool ExchangeEngine::isBinaryText(const QString &text)
{
    return text.contains(QLatin1String("RDFILE"), Qt::CaseInsensitive);
}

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
    m_closed = ClosedAnswer();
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
        const bool owed = m_request.sends > 0 && !m_request.answered;
        m_request = Request();
        m_request.earlierOwed = owed;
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

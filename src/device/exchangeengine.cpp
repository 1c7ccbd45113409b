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

void ExchangeEngine::stopAnswerTimer()
{
    m_timer->stop();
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
    return sendLine(command, changing, false);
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
    const bool sent = sendLine(command, false, crlfOnEveryLink);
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
    m_timer->stop();
    m_retryCount = 0;
    m_quietTry = false;
    m_changing = false;
    emit answerReceived(m_awaited, answer);
    m_received.clear();
}

// ---------------------------------------------------------------------------
// Time-out

void ExchangeEngine::answerTimeout()
{
    m_timer->stop();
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
    if (m_changing) {
        const QString again = m_lastWriteCommand;   // send() replaces the kept text
        send(again, true);
    } else {
        startTimer(m_transport->answerTimeoutMs());
        emit resendDue(m_awaited);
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

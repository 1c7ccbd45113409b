// The link's questions to the person: asked by signal (the link reads on
// meanwhile), answered with answerQuestion(), withdrawn once their request
// has ended.
#include "deviceinterface.h"

#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"
#include "parametergroups.h"

#include <utility>

namespace {
const char *const kBoxStyle =
    "QMessageBox { background-color: rgb(162, 173, 188); } QLabel { font: 12px; font-family: \"PT Sans\"; } "
    "QPushButton{ color: rgb(255, 255, 255); font: 13px; "
    "font-family: \"PT Sans\"; background-color: rgb(27, 34, 40); border:none; min-width: 81px; min-height: 23px; "
    "} QPushButton:hover{ background-color: rgb(61, 108, 138); }";
} // namespace

void DeviceInterface::askUser(LinkQuestion kind, Platform::QuestionIcon icon, const QString &title,
                              const QString &text, int buttons, bool fixedSize)
{
    Platform::Question question;
    question.icon = icon;
    question.title = title;
    question.text = text;
    question.buttons = buttons;
    question.styleSheet = QString::fromLatin1(kBoxStyle);
    question.fixedSize = fixedSize;
    if (kind != NoticeOnly) {
        withdrawQuestion();
        m_openQuestion = kind;
    }
    emit questionAsked(kind, question);
}

void DeviceInterface::withdrawQuestion()
{
    const LinkQuestion open = std::exchange(m_openQuestion, NoQuestion);
    if (open != NoQuestion)
        emit questionWithdrawn(open);
}

void DeviceInterface::answerQuestion(int kind, int button)
{
    if (kind == NoticeOnly || kind != m_openQuestion)
        return;   // settled meanwhile, or the link it was about has ended
    m_openQuestion = NoQuestion;
    switch (kind) {
    case NotAnswering:
        answerNotAnswering(button);
        break;
    case EraseOverdue:
        answerEraseOverdue(button);
        break;
    case LoginUnreadable:
        // The read may have ended meanwhile (the link went): nothing to log in to.
        if (button == Platform::Yes && m_read.state() == ConfigRead::State::LoggingIn && activeTransport()->isOpen())
            authenticationDevice(m_devicePassword);
        else if (m_read.isRunning())
            endReadWithError(QStringLiteral("unexpected login answer"));
        break;
    case BackToLocal:
        if (button == Platform::Yes && isRemote()) {
            disconnectFromServer();
            m_backToLocal = true;
        }
        break;
    default:
        break;
    }
    // The person's requests waited for the answer.
    runQueued();
}

void DeviceInterface::answerNotAnswering(int answer)
{
    const CommandNumber cmd = m_engine->awaited();
    if (answer == Platform::Yes) {
        if (m_relogin.loggingIn && cmd == Cmd::Login)
            endRelogin(QStringLiteral("no answer to the new login"));
        else if (m_write.isRestarting() && cmd == Cmd::Reload)
            // Every element went, but the tracker has not restarted with them.
            failWrite(QStringLiteral("the tracker did not answer the restart"));
        else if (m_write.isSending())
            nextProcessParam();
        else if (m_read.isRunning() && (cmd == Cmd::Who || cmd == Cmd::Login))
            // Without identification or login there is nothing to walk.
            endReadWithError(cmd == Cmd::Who ? QStringLiteral("no answer to the identification")
                                             : QStringLiteral("no answer to the login"));
        else if (m_read.isRunning())
            skipReadGroup(cmd);
        else
            abandonRequest();
        return;
    }
    // No, or a box closed another way (or nobody to ask): the link must
    // not stay waiting for an answer that will not come.
    qCDebug(lcDevice).noquote() << "Device not respond, port closed!";
    endLink(LinkEnd::NotAnswering);
    activeTransport()->close();
    emit changeDeviceStatus(STATE_NOT_RESPOND);
}

// The question after the last re-send names what runs: a write (its restart
// included), a read, a poll, or the one command asked for. A file request is
// never asked about: it ends on its own and says so.
void DeviceInterface::askAfterRetries(CommandNumber cmd)
{
    if (endUnansweredFileRequest(m_engine->awaited()))
        return;
    emit setProgress(0);
    // The group whose command went unanswered, named as the window shows it.
    QString tag;
    if (const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd)) {
        // A group read again during the write is named by its getter.
        const bool writesIt = row->writeNumber == cmd || (m_write.isReading() && row->readNumber == cmd);
        if (m_write.isSending() && writesIt && m_write.inFlightTag().startsWith(row->element))
            tag = m_write.inFlightTag();
        else if (m_read.isRunning() && row->readNumber == cmd)
            tag = ParameterGroups::elementTag(*row, walk().instance);
    }
    QString unanswered = tag.isEmpty() ? tr("Терминал не отвечает на команду.")
                                       : tr("Терминал не отвечает на команду «%1».").arg(ParameterTable::shownName(tag));
    QString title;
    QString goOn;
    if (m_write.isRunning()) {
        title = tr("Запись конфигурации");
        goOn = tr("Продолжить запись конфигурации?");
    } else if (m_read.isRunning()) {
        title = tr("Чтение конфигурации");
        goOn = tr("Продолжить чтение конфигурации?");
    } else if (Commands::isPoll(cmd)) {
        title = tr("Опрос состояния");
        unanswered = tr("Терминал не отвечает на запрос состояния.");
        goOn = tr("Продолжить опрос состояния?");
    } else {
        title = tr("Команда терминалу");
        goOn = tr("Продолжить работу с терминалом?");
    }
    askUser(NotAnswering, Platform::QuestionIcon::Critical, title, unanswered + QLatin1Char('\n') + goOn,
            Platform::Yes | Platform::No, true);
}

// A request outside a read or write that the user chose to skip: it is given
// up on its own, so a poll chain goes on and no sequence is started by mistake.
void DeviceInterface::abandonRequest()
{
    const CommandNumber cmd = m_engine->awaited();
    qCWarning(lcDevice).noquote() << "Request abandoned, cmd: " << cmd << "/C:12";
    m_engine->stopAnswerTimer();
    endOneShot(false);
    m_engine->expect(0);
    if (Commands::isPoll(cmd))
        emit pollFailed(cmd, QString());
    runQueued();
}

// An erase is never repeated. A long one is no silent tracker: the person
// decides whether to wait longer or give the link up.
void DeviceInterface::requestGivenUp(CommandNumber)
{
    const int seconds = m_engine->eraseTimeoutMs() / 1000;
    qCWarning(lcDevice).noquote() << "Erase not answered within " << seconds << " s" << "/C:12";
    askUser(EraseOverdue, Platform::QuestionIcon::Question, tr("Очистка памяти"),
            tr("Терминал не ответил на команду очистки памяти за %1 с.\n"
               "Подождать ещё?").arg(seconds),
            Platform::Yes | Platform::No, true);
}

void DeviceInterface::answerEraseOverdue(int answer)
{
    if (answer == Platform::Yes && m_engine->awaited() == Cmd::EraseMemory && activeTransport()->isOpen()) {
        m_engine->waitLonger();
        return;
    }
    if (m_engine->awaited() != Cmd::EraseMemory)
        return;   // answered, or the link went, while the box was open
    qCWarning(lcDevice).noquote() << "Erase not answered, port closed!" << "/C:12";
    endLink(LinkEnd::NotAnswering);
    activeTransport()->close();
    m_port->setName(QString());
    emit changeDeviceStatus(STATE_NOT_RESPOND);
}

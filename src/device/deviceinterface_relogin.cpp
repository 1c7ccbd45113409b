// The tracker's login session lost under the link: "Access denied!" to a
// request that needs the session logs in again and sends the request once
// more; a line nobody asked for that shows a restart ends the session and the
// tracker is read again.
#include "deviceinterface.h"

#include "answermatch.h"
#include "commands.h"
#include "devicelog.h"
#include "exchangeengine.h"

#include <utility>

bool DeviceInterface::sessionGone(CommandNumber cmd, const QString &answer) const
{
    // The identification and the login need no session; what a person typed
    // is answered as typed.
    if (cmd == 0 || cmd == Cmd::Who || cmd == Cmd::Login || cmd == Cmd::Console || cmd == Cmd::DebugMode)
        return false;
    return AnswerMatch::wordOf(answer) == AnswerMatch::Word::AccessDenied;
}

void DeviceInterface::logInAgain(CommandNumber cmd)
{
    qCWarning(lcDevice).noquote() << "Access denied, the tracker asks for its login again, cmd: " << cmd << "/C:12";
    m_relogin = Relogin{cmd, m_engine->inFlightText(), isChangingRequest(cmd), true, false};
    m_session = Session::None;
    m_engine->stopAnswerTimer();
    emit sessionLost(tr("Терминал запросил пароль: вход и повтор команды"));
    authenticationDevice(m_devicePassword);
}

void DeviceInterface::reloginAnswered(const QString &answer)
{
    const AnswerMatch::Word word = AnswerMatch::wordOf(answer);
    if (word == AnswerMatch::Word::PassOk) {
        m_session = Session::LoggedIn;
        m_relogin.loggingIn = false;
        m_relogin.repeated = true;
        if (!m_engine->request(m_relogin.text, m_relogin.cmd, m_relogin.changing))
            endRelogin(QStringLiteral("the refused request could not be sent again"));
        return;
    }
    m_engine->expect(0);
    if (word == AnswerMatch::Word::PassFail) {
        // The person gives the password (authenticationDevice logs in with
        // it); a prompt cancelled ends the link, and the action as refused.
        emit authenticationFail();
        return;
    }
    endRelogin(QStringLiteral("the answer to the new login is unreadable"));
}

void DeviceInterface::endRelogin(const QString &why)
{
    const Relogin relogin = std::exchange(m_relogin, Relogin());
    qCWarning(lcDevice).noquote() << "New login failed: " << why << "/C:12";
    m_engine->stopAnswerTimer();
    m_engine->expect(0);
    if (m_read.isRunning()) {
        endReadWithError(why);
    } else if (m_write.isRunning()) {
        failWrite(why);
    } else if (!endUnansweredFileRequest(relogin.cmd)) {
        endOneShot(false);
        if (Commands::isPoll(relogin.cmd))
            emit pollFailed(relogin.cmd, QString());
    }
    runQueued();
}

void DeviceInterface::lineUnclaimed(const QString &line)
{
    // While a new session waits, what comes is the old session's answer.
    if (m_endingLink || newSessionWaits() || !activeTransport() || !activeTransport()->isOpen())
        return;
    QString why;
    const AnswerMatch::Word word = AnswerMatch::wordOf(line);
    if (word == AnswerMatch::Word::Reloading) {
        why = QStringLiteral("\"Reloading...\" nobody asked for");
    } else if (word == AnswerMatch::Word::None && !m_identityJustTaken
               && m_read.state() != ConfigRead::State::Identifying
               && AnswerMatch::judge(Cmd::Who, Commands::getterText(Cmd::Who), line) == AnswerMatch::Verdict::Own) {
        // The identification's own reading (the words every request takes
        // aside). A copy of the identification just taken is the line doubling it.
        why = QStringLiteral("an identification nobody asked for");
    }
    if (why.isEmpty() || !m_restartSeen.isEmpty())
        return;
    // Judged now, acted on once the line in hand is done with; an end of the
    // link meanwhile makes it moot.
    m_restartSeen = why;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_restartSeen.isEmpty())
                restartSeen(QString(m_restartSeen));
        },
        Qt::QueuedConnection);
}

void DeviceInterface::restartSeen(const QString &why)
{
    qCWarning(lcDevice).noquote() << "The tracker restarted: " << why << "/C:12";
    endLink(LinkEnd::Restart);
    emit sessionLost(tr("Терминал перезапустился: вход и чтение заново"));
    startRead();
}

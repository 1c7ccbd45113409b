#pragma once
#include "devicetypes.h"

#include <QString>

// A command the person asks for that stands on its own (a restart, a new
// password or PIN, the remote-configuration switch, an output, an erase):
// sent, answered, done. It knows what it waits for, and keeps the new
// password of a password change until the tracker has accepted it.
class OneShotCommand
{
public:
    enum class State { Idle, Awaiting };

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    CommandNumber command() const { return m_cmd; }

    void start(CommandNumber cmd, const QString &newPassword = QString())
    {
        m_state = State::Awaiting;
        m_cmd = cmd;
        m_newPassword = newPassword;
    }
    // Its answer came; the new password it asked for, if any.
    QString finish()
    {
        const QString password = m_newPassword;
        end();
        return password;
    }
    // The one end: the command whose answer did not come (0: none).
    CommandNumber end()
    {
        const CommandNumber open = isRunning() ? m_cmd : 0;
        m_state = State::Idle;
        m_cmd = 0;
        m_newPassword.clear();
        return open;
    }

private:
    State m_state = State::Idle;
    CommandNumber m_cmd = 0;
    QString m_newPassword;
};

#pragma once
#include <QString>

// A file-system change the tracker is asked for (create, remove, move), or
// the step before an upload (the tracker file removed or created first). Its
// folder is listed again once the change is answered; the upload goes on
// from the step before it.
class FileSteps
{
public:
    enum class State { Idle, Changing, BeforeUpload };

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }

    void change(const QString &folder)
    {
        m_folder = folder;
        m_state = State::Changing;
    }
    void beforeUpload(const QString &folder, const QString &pcPath)
    {
        m_folder = folder;
        m_pcPath = pcPath;
        m_state = State::BeforeUpload;
    }
    // The folder an upload writes to, listed again after it.
    void setFolder(const QString &folder) { m_folder = folder; }
    // The folder of the last change or upload, listed again after it.
    QString folder() const { return m_folder; }
    QString uploadPcPath() const { return m_pcPath; }

    // The one end of a step: answered, refused or cut off with the link.
    State end()
    {
        const State was = m_state;
        m_state = State::Idle;
        return was;
    }

private:
    State m_state = State::Idle;
    QString m_folder;
    QString m_pcPath;
};

#pragma once
#include <QString>

// A firmware upload as the link sees it: while it is on, file writes go to
// the tracker's firmware image. An image left half written (the write failed,
// was stopped, or the link went under it) must not stay where the tracker's
// next restart would take it. In the session of the upload the window asks
// for its removal, which the link then runs as a step of its own; when the
// link went first, the link removes it in the next session with the same
// tracker, logging in to the file system again first.
class ImageUpload
{
public:
    enum class State {
        Idle,
        Armed,            // the person confirmed an upload; nothing written yet
        Writing,          // chunks of the image are going out
        Partial,          // the write ended short: the image is to be removed
        CleanupNextLink,  // ... in the next session with this tracker
        Removing,         // the removal the window asked for is in flight
        LoggingIn,        // next session: the file-system login is in flight
        RemovingLeftover, // next session: the removal is in flight
        LoggingInAgain,   // the removal found the file-system session gone: login again
    };

    State state() const { return m_state; }
    // File writes target the image (the window's firmware mode).
    bool isOn() const { return m_state == State::Armed || m_state == State::Writing; }
    bool isCleaningUp() const { return m_state >= State::Removing; }
    // The write ended short and the image is not removed yet.
    bool isPartial() const { return m_state == State::Partial; }
    bool cleanupPending() const { return m_state >= State::Partial; }
    // The removal on the line is the one the window asked for in the upload's session.
    bool removalAsked() const { return m_state == State::Removing || m_state == State::LoggingInAgain; }

    // The window's firmware mode. Switching it off never drops a removal due;
    // switched on while a removal is on the line, the mode starts once it is
    // done (the link holds the upload's requests back until then).
    void setOn(bool on, const QString &serialNumber)
    {
        if (isCleaningUp()) {
            m_armAfterCleanup = on;
            if (on)
                m_serial = serialNumber;
            return;
        }
        if (on) {
            m_state = State::Armed;
            m_serial = serialNumber;
        } else if (m_state == State::Writing) {
            // The window gave the upload up under its write: part of the
            // image may be on the tracker, and it is removed all the same.
            m_state = State::Partial;
        } else if (isOn()) {
            m_state = State::Idle;
        }
    }
    // The file-system code the upload logged in with; the removal in a later
    // session needs it.
    void loggedInWith(const QString &code)
    {
        if (isOn())
            m_code = code;
    }
    void writing()
    {
        if (isOn())
            m_state = State::Writing;
    }
    // The whole image is on the tracker.
    void written()
    {
        m_state = State::Idle;
        m_code.clear();
    }
    // The write ended short of the whole image; true when part of it went.
    bool failed()
    {
        if (m_state != State::Writing)
            return false;
        m_state = State::Partial;
        return true;
    }

    // The next session found this tracker again: the removal starts with the
    // login (true) or is dropped for another tracker or without a code.
    bool resumeWith(const QString &serialNumber)
    {
        if (m_state != State::CleanupNextLink)
            return false;
        if (serialNumber != m_serial || m_code.isEmpty()) {
            m_state = State::Idle;
            m_code.clear();
            return false;
        }
        m_state = State::LoggingIn;
        return true;
    }
    QString loginCode() const { return m_code; }
    void removing() { m_state = m_state == State::LoggingIn ? State::RemovingLeftover : State::Removing; }
    // The removal was refused for want of a file-system session (the tracker
    // restarted under the upload): true when it is to log in again first,
    // once, with the upload's code.
    bool loginAgain()
    {
        if (m_state != State::Removing || m_code.isEmpty() || m_loggedInAgain)
            return false;
        m_loggedInAgain = true;
        m_state = State::LoggingInAgain;
        return true;
    }
    void cleanedUp()
    {
        m_state = m_armAfterCleanup ? State::Armed : State::Idle;
        m_armAfterCleanup = false;
        m_loggedInAgain = false;
        m_code.clear();
    }

    // The one end, when the link ends: an upload under way is failed, and an
    // image that may be partial is removed in the next session. True when a
    // removal became due for the next session just now.
    bool end()
    {
        m_armAfterCleanup = false;
        m_loggedInAgain = false;
        if (m_state == State::CleanupNextLink)
            return false;
        if (m_state == State::Writing || cleanupPending()) {
            m_state = State::CleanupNextLink;
            return true;
        }
        m_state = State::Idle;
        m_code.clear();
        return false;
    }

private:
    State m_state = State::Idle;
    QString m_serial;
    QString m_code;
    bool m_armAfterCleanup = false;
    bool m_loggedInAgain = false;
};

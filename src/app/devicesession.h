#pragma once
#include <QObject>

class ConfigDocuments;
class DeviceStateController;
class StatusPoller;
class QWidget;
namespace Ui {
class MainWindow;
}

// The window's one way to use the device link beside the live-status poll,
// and the one maker of the device states the window decides itself.
//
// One request is in flight at a time, and the poll sends its own all the
// while the window is ready. So an action of the window that sends a command
// first calls beginExclusive() (the poll stops and a poll cycle in flight
// ends), and the answer's state brings the poll back. An action that first
// asks the person pauses the poll and resumes it when the person declines.
class DeviceSession : public QObject
{
    Q_OBJECT
public:
    DeviceSession(Ui::MainWindow *ui, DeviceStateController *state, StatusPoller *poller, QWidget *window,
                  QObject *parent = nullptr);

    DeviceStateController *state() const { return m_state; }
    StatusPoller *poller() const { return m_poller; }
    void setConfigDocuments(ConfigDocuments *docs) { m_docs = docs; }

    // The poll stops and a cycle in flight is waited for: the caller's command
    // will be the only request in flight.
    void beginExclusive();
    // The poll stops (a dialog decides whether a command goes at all).
    void pausePoll();
    // The poll goes on (in the ready state, when switched on in the settings).
    void resumePoll();
    // The poll timer starts again from now (another page was chosen); its
    // timeout polls only in the ready state.
    void restartPollTimer();

    // Stops the poll for as long as it lives, then lets it go on.
    class PollPause
    {
    public:
        explicit PollPause(DeviceSession *session) : m_session(session) { m_session->pausePoll(); }
        ~PollPause() { m_session->resumePoll(); }
        PollPause(const PollPause &) = delete;
        PollPause &operator=(const PollPause &) = delete;

    private:
        DeviceSession *m_session;
    };

    // Device states the window decides itself.
    void configurationTaken();         // a read configuration is shown: ready
    void configurationUnusable();      // what the link read is no configuration
    void actionCancelled();            // a dialog was cancelled before its command went
    void authenticationCancelled();    // the password prompt was cancelled
    void portLeftToConsole();          // the tracker became an interface converter
    void updateDownloadStarted();      // the configurator's update is being downloaded
    // The download is over: back to ready, or to no link when there was none.
    void updateDownloadEnded(bool wasReady);

public slots:
    // The refresh button: after a failed exchange the configuration is read
    // again over the same link, otherwise the ports are searched again.
    void refreshDeviceList();

signals:
    void startReadConfiguration();
    void enumerateDevices();

private:
    void pollCycleEnded();

    Ui::MainWindow *ui;
    DeviceStateController *m_state;
    StatusPoller *m_poller;
    QWidget *m_window;
    ConfigDocuments *m_docs = nullptr;
};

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
// The link owns the order of requests: an action hands its work over and the
// link runs it once the poll command in flight is answered. Nothing here
// pauses or waits for the poll.
class DeviceSession : public QObject
{
    Q_OBJECT
public:
    DeviceSession(Ui::MainWindow *ui, DeviceStateController *state, StatusPoller *poller, QWidget *window,
                  QObject *parent = nullptr);

    DeviceStateController *state() const { return m_state; }
    StatusPoller *poller() const { return m_poller; }
    void setConfigDocuments(ConfigDocuments *docs) { m_docs = docs; }

    // An action's work goes to the link next: no new poll cycle starts.
    void waitEndReadStatus();
    // The poll timer starts again from now (another page was chosen); its
    // timeout polls only in the ready state.
    void restartPollTimer();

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

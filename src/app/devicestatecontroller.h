#pragma once
#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/questions.h"

class DB_Worker;
class DeviceInterface;
class FirmwareUpload;
class QTimer;
class QWidget;
namespace Ui {
class MainWindow;
}
namespace Platform {
class HotPlugNotifier;
}

// The main window's reaction to every device state code: the state picture
// and text, which actions are usable, the window's device flags, the
// enumeration and reboot timers, the result boxes and the choice among
// several trackers. It knows neither the live-status poll nor the actions
// that use the link: it says by signals what they should do.
class DeviceStateController : public QObject
{
    Q_OBJECT
public:
    DeviceStateController(Ui::MainWindow *ui, DeviceInterface *link, DB_Worker *db, QWidget *window,
                          QObject *parent = nullptr);
    ~DeviceStateController() override;

    // Joins the link's state codes and device lists to this object and this
    // object's requests to the link.
    void connectLink();

    // The edit capture's signal mapper; its signals are blocked while the
    // form is filled by code (no link, reading, firmware upload).
    void setParamMapper(QObject *mapper) { m_paramMapper = mapper; }
    void setEditCaptureBlocked(bool blocked);
    bool editCaptureBlocked() const { return m_paramMapper && m_paramMapper->signalsBlocked(); }

    // Makes the non-modal device choice dialog for the list (SelectDeviceForm
    // unless set); it must have the signal selectDeviceIndex(int).
    using DeviceChooser = std::function<QDialog *(QWidget *parent, const QStringList &devices)>;
    void setDeviceChooser(DeviceChooser chooser) { m_deviceChooser = std::move(chooser); }

    // First device search, shortly after the window is up.
    void startEnumeration();

    // The firmware upload's start and end set and clear fwUpdateInProgress and
    // the link's fwUpdateMode.
    void attachFirmwareUpload(FirmwareUpload *upload);

    int globalState() const { return m_globalState; }
    QTimer *enumerateTimer() const { return m_enumerateTimer; }
    QTimer *rebootTimer() const { return m_rebootTimer; }
    // Looks for a tracker now and then while none is linked and nothing runs.
    QTimer *idleScanTimer() const { return m_idleScanTimer; }
    QDialog *selectDeviceForm() const { return m_selectDeviceForm; }

    // The window's device flags: read by all parts of the window, each
    // written by the part that owns what it says; every change is announced.
    bool deviceBusy() const { return m_deviceBusy; }          // a read, write or transfer runs
    bool deviceReady() const { return m_deviceReady; }        // a configuration is read and the link idle
    bool authenticationRequested() const { return m_authenticationRequested; }
    bool terminalDebugMode() const { return m_terminalDebugMode; }
    bool fsSessionOpened() const { return m_fsSessionOpened; }
    bool fwUpdateInProgress() const { return m_fwUpdateInProgress; }
    bool fwUpdateAvailable() const { return m_fwUpdateAvailable; }
    bool calibrationActive() const { return m_calibrationActive; }
    bool quitAfterWrite() const { return m_quitAfterWrite; }
    bool selectedIsBlockFile() const { return m_selectedIsBlockFile; }
    int pinSimNum() const { return m_pinSimNum; }             // SIM of the pending PIN request, -1: none

    void setDeviceBusy(bool on) { setFlag(m_deviceBusy, on, &DeviceStateController::deviceBusyChanged); }
    void setDeviceReady(bool on) { setFlag(m_deviceReady, on, &DeviceStateController::deviceReadyChanged); }
    void setAuthenticationRequested(bool on)
    {
        setFlag(m_authenticationRequested, on, &DeviceStateController::authenticationRequestedChanged);
    }
    void setTerminalDebugMode(bool on)
    {
        setFlag(m_terminalDebugMode, on, &DeviceStateController::terminalDebugModeChanged);
    }
    void setFsSessionOpened(bool on) { setFlag(m_fsSessionOpened, on, &DeviceStateController::fsSessionOpenedChanged); }
    void setFwUpdateInProgress(bool on)
    {
        setFlag(m_fwUpdateInProgress, on, &DeviceStateController::fwUpdateInProgressChanged);
    }
    void setFwUpdateAvailable(bool on)
    {
        setFlag(m_fwUpdateAvailable, on, &DeviceStateController::fwUpdateAvailableChanged);
    }
    void setCalibrationActive(bool on)
    {
        setFlag(m_calibrationActive, on, &DeviceStateController::calibrationActiveChanged);
    }
    void setQuitAfterWrite(bool on) { setFlag(m_quitAfterWrite, on, &DeviceStateController::quitAfterWriteChanged); }
    void setSelectedIsBlockFile(bool on)
    {
        setFlag(m_selectedIsBlockFile, on, &DeviceStateController::selectedIsBlockFileChanged);
    }
    void setPinSimNum(int sim);

    // Status picture index and text of each state (for the table test).
    static QString pictureFor(int stat);

    // The form's texts were put back by a change of language: the status line
    // shows the state's text again, in the language now installed; a note
    // said in the old one ends.
    void retranslate();

public slots:
    void setGlobalState(int code);
    void displayDeviceStatus(uchar stat, const QString &statStr);
    // The same with one of the window's own texts (context MainWindow), kept
    // untranslated so that the line follows a change of language.
    void displayDeviceStatus(uchar stat, const char *source);
    // A line that lasts only until the next state change (a stopped transfer):
    // the line it covered then comes back, unless the new state shows its own.
    void displayPassingStatus(uchar stat, const QString &statStr);
    void displayPassingStatus(uchar stat, const char *source);
    // A note on the window's own status line (a declined dialog, a lost
    // session): it stays `ms` unless a failure or a lost tracker must be
    // said, then the state's own line comes back.
    void showNote(const QString &text, int ms);
    void rebootComplite();
    void showDeviceList(QStringList devices);
    void cancelSelectDevice(int result);
    void selectDevFormClosed();
    // The operating system reports that serial devices came or went.
    void devicesChanged();
    // A firmware upload that cannot go on: the firmware error, both update
    // flags cleared, nothing restarted.
    void failFirmwareUpload();
    // The file page's file-system login is done: its root is listed, once a connection.
    void fileSystemLoggedIn();
    // A file write's own end (the link's fileTransferEnded). While a firmware
    // upload runs it decides the upload: restart after a whole image, the
    // firmware error otherwise. Returns whether it was the upload's write.
    bool firmwareWriteEnded(bool writing, int end, const QString &why);

signals:
    // Every code handled, before its reaction runs.
    void stateChanged(int code);
    // The same code after its reaction (flags such as deviceReady are set).
    void stateHandled(int code);
    void readyStatus();
    void rebootDev();
    void getRootDirectories();
    void enumerateDevices();
    // A look for a tracker that searches only when a tracker's port is there.
    void searchIfTrackerPresent();

    // What the rest of the window does for a reaction.
    void navigationRowRequested(int row);   // show page `row` as if chosen in the list
    void clearLabelsRequested();            // empty the displayed values
    void quitRequested();                   // the write before closing is done
    void pollStopRequested();               // the live-status poll pauses
    void pollResumeRequested();             // the live-status poll goes on

    void deviceBusyChanged(bool on);
    void deviceReadyChanged(bool on);
    void authenticationRequestedChanged(bool on);
    void terminalDebugModeChanged(bool on);
    void fsSessionOpenedChanged(bool on);
    void fwUpdateInProgressChanged(bool on);
    void fwUpdateAvailableChanged(bool on);
    void calibrationActiveChanged(bool on);
    void quitAfterWriteChanged(bool on);
    void selectedIsBlockFileChanged(bool on);
    void pinSimNumChanged(int sim);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the status line says, with the picture of `stat`; `source` (may
    // be null) is `text` untranslated.
    void setLine(uchar stat, const QString &text, const char *source);
    void setPassingLine(uchar stat, const QString &text, const char *source);
    QString lineText() const;
    // The state's own line, with no note over it.
    void showLine();
    // Puts `text` on the status line, cut with "…" to the width the line has
    // (it ends where the status dot begins); the whole text goes in the tool tip.
    void fitText(const QString &text);
    struct Reaction;
    static const Reaction *reactionFor(int code);
    void apply(const Reaction &reaction);
    void logState(const Reaction &reaction);
    void showState(const Reaction &reaction);
    void react(int code);
    void enterDisconnected(const Reaction &reaction);
    void enterReady(const Reaction &reaction);
    void enterReload();
    void idleScan();
    void pinResult(int code);
    void remoteSwitchResult(int code);
    void fileResult(int code);
    void endFirmwareUpload();
    void resultBox(int icon, const QString &title, const QString &text);
    bool isRemote() const;
    void setFlag(bool &flag, bool on, void (DeviceStateController::*changed)(bool));

    Ui::MainWindow *ui;
    DeviceInterface *m_link;
    DB_Worker *m_db;
    QWidget *m_window;
    QPointer<QObject> m_paramMapper;
    QTimer *m_enumerateTimer;
    QTimer *m_rebootTimer;
    QTimer *m_idleScanTimer;
    Platform::HotPlugNotifier *m_hotPlug;
    QPointer<QDialog> m_selectDeviceForm;
    QPointer<FirmwareUpload> m_firmwareUpload;
    DeviceChooser m_deviceChooser;
    quint8 m_globalState = 0;
    uchar m_lineStat = 0;
    QString m_lineText;
    const char *m_lineSource = nullptr;
    bool m_passingLine = false;
    uchar m_coveredStat = 0;
    QString m_coveredText;
    const char *m_coveredSource = nullptr;
    QTimer *m_noteTimer;
    QString m_fittedText;   // the whole text now on the line
    QString m_shownText;    // what was put in, cut; a line set elsewhere since is left alone

    // The upload's write ended by its own signal: the state code that
    // follows only sets the status line, it shows no second box.
    bool m_fwWriteEnded = false;
    bool m_deviceBusy = false;
    bool m_deviceReady = false;
    bool m_authenticationRequested = false;
    bool m_terminalDebugMode = false;
    bool m_fsSessionOpened = false;
    bool m_fwUpdateInProgress = false;
    bool m_fwUpdateAvailable = false;
    bool m_calibrationActive = false;
    bool m_quitAfterWrite = false;
    bool m_selectedIsBlockFile = false;
    int m_pinSimNum = -1;
    // The link's questions asked and not yet answered or withdrawn, by kind.
    struct OpenQuestion {
        quint64 serial = 0;
        Platform::Question question;
    };
    QHash<int, OpenQuestion> m_openQuestions;
    quint64 m_questionSerial = 0;
};

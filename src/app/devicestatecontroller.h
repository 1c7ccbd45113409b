#pragma once
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class DB_Worker;
class DeviceInterface;
class FirmwareUpload;
class ConfigDocuments;
class StatusPoller;
class QTimer;
class QWidget;
namespace Ui {
class MainWindow;
}
namespace Platform {
class HotPlugNotifier;
}

// The main window's reaction to every device state code: the state picture
// and text, which actions are usable, the link flags, the enumeration and
// reboot timers, the result boxes and the choice among several trackers.
// The window owns one and routes its state slots here.
class DeviceStateController : public QObject
{
    Q_OBJECT
public:
    DeviceStateController(Ui::MainWindow *ui, DeviceInterface *link, DB_Worker *db, QWidget *window,
                          QObject *parent = nullptr);
    ~DeviceStateController() override;

    // Joins the link's state codes and device lists to this object and this
    // object's requests to the link. A window that routes them through its
    // own slots and signals does not call it.
    void connectLink();

    void setStatusPoller(StatusPoller *poller) { m_poller = poller; }
    void setConfigDocuments(ConfigDocuments *docs) { m_docs = docs; }
    // The edit capture's signal mapper; its signals are blocked while the
    // form is filled by code (no link, reading, firmware upload).
    void setParamMapper(QObject *mapper) { m_paramMapper = mapper; }
    void setEditCaptureBlocked(bool blocked);

    // First device search, shortly after the window is up.
    void startEnumeration();

    // The firmware upload's start and end set and clear fwUpdateInProgress and
    // the link's fwUpdateMode; it follows every state code.
    void attachFirmwareUpload(FirmwareUpload *upload);

    int globalState() const { return m_globalState; }
    QTimer *enumerateTimer() const { return m_enumerateTimer; }
    QTimer *rebootTimer() const { return m_rebootTimer; }
    QDialog *selectDeviceForm() const { return m_selectDeviceForm; }

    // Window flags read and written by the other parts of the window.
    bool deviceBusy = false;
    bool deviceReady = false;
    bool authenticationRequested = false;
    bool terminalDebugMode = false;
    bool fsSessionOpened = false;
    bool fwUpdateInProgress = false;
    bool fwUpdateAvailable = false;
    bool calibrationActive = false;
    bool quitAfterWrite = false;
    bool selectedIsBlockFile = false;
    bool viewFilePending = false;
    int pinSimNum = -1;

    // Hooks into the rest of the window; each has a harmless default.
    std::function<void(int row)> selectNavigationRow;   // shows page `row` (navigation)
    std::function<void()> clearLabels;                  // empties the displayed values
    std::function<void()> viewFile;                     // shows a file just read from the tracker
    std::function<void()> quitApplication;              // default: qApp->quit()
    // Makes the non-modal device choice dialog for the list (SelectDeviceForm
    // by default); it must have the signal selectDeviceIndex(int).
    std::function<QDialog *(QWidget *parent, const QStringList &devices)> deviceChooser;

    // Status picture index and text of each state (for the table test).
    static QString pictureFor(int stat);

public slots:
    void setGlobalState(int code);
    void displayDeviceStatus(uchar stat, const QString &statStr);
    void rebootComplite();
    void refreshDeviceList();
    void showDeviceList(QStringList devices);
    void cancelSelectDevice(int result);
    void selectDevFormClosed();
    // The operating system reports that serial devices came or went.
    void devicesChanged();
    // A firmware upload that cannot go on: the firmware error, both update
    // flags cleared, nothing restarted.
    void failFirmwareUpload();

signals:
    // Every code handled, before its reaction runs.
    void stateChanged(int code);
    // The same code after its reaction (flags such as deviceReady are set).
    void stateHandled(int code);
    void readyStatus();
    void rebootDev();
    void readFolders(QString path);
    void getRootDirectories();
    void enumerateDevices();
    void startReadConfiguration();

private:
    void react(int code);
    void enterDisconnected();
    void enterReady();
    void enterNotResponding();
    void enterFailedSequence(int code);
    void enterReload();
    void endFirmwareUpload();
    void resultBox(int icon, const QString &title, const QString &text);
    void setButtons(const QList<QPair<QWidget *, bool>> &states);
    void stopPollTimer();
    void logState(const char *literal);
    bool isRemote() const;

    Ui::MainWindow *ui;
    DeviceInterface *m_link;
    DB_Worker *m_db;
    QWidget *m_window;
    StatusPoller *m_poller = nullptr;
    ConfigDocuments *m_docs = nullptr;
    QPointer<QObject> m_paramMapper;
    QTimer *m_enumerateTimer;
    QTimer *m_rebootTimer;
    Platform::HotPlugNotifier *m_hotPlug;
    QPointer<QDialog> m_selectDeviceForm;
    QPointer<FirmwareUpload> m_firmwareUpload;
    quint8 m_globalState = 0;
};

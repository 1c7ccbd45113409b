#pragma once
#include "config/presets.h"
#include "device/devicerecords.h"

#include <QBuffer>
#include <QDomDocument>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QPair>
#include <QPoint>
#include <QStringList>
#include <QTranslator>
#include <QVector>

class AboutForm;
class AuthenticationForm;
class ConfigDocuments;
class DB_Worker;
class DebugForm;
class DeviceInterface;
class EraseForm;
class FileDialogForm;
class Net;
class QAction;
class QCompleter;
class QFileSystemModel;
class QShortcut;
class QSignalMapper;
class QTimer;
class ReloadForm;
class RemoteConnectForm;
class SecurityFlagsForm;
class SelectDeviceForm;
class SettingsForm;
class SetupPinForm;
class StatusCalc;
class TelEditForm;
class UpdateUnpacker;
class ViewFileForm;
class WaitNextCalibrationForm;
namespace Ui {
class MainWindow;
}

// The configurator's one window and the hub that owns the device link, the
// catalogue, the configuration documents, the timers and the dialogs.
// Its methods are spread over files by concern (mainwindow_*.cpp).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // False when the window could not start (the catalogue is missing or
    // damaged); the user has been told and the program ends with an error code.
    bool startedUp() const { return started; }

    static QString historyFilePath();

public slots:
    void setFsItemVisible(bool visible);

signals:
    void enumerateDevices();
    void readyStatus();
    void startReadConfiguration();
    void startWriteConfiguration(QBuffer *buffer);
    void getStatus();
    void changePassword(QString);
    void changeOutputState(bool);
    void getImeiStatus();
    void getFuel();
    void getAnalogInput();
    void getOWStatus();
    void getInternalTemp();
    void getAccValues();
    void getCanLogData();
    void getRfid();
    void getOdometr();
    void sendTerminalCommand(QString);
    void disablePin(uchar);
    void rebootDev();
    void disconnectDevice();
    void updateSflags(QString);
    void updatePflags(QString);
    void updateWAflags(QString);
    void getFileFromDevice(QString devFilePath, QString pcFilePath);
    void overwriteDevFile(QString deviceFilePath, QString pcFilePath);
    void overwriteBlockFile(QString deviceFilePath, QString pcFilePath);
    void writeNewDevFile(QString deviceFilePath, QString pcFilePath);
    void getRootDirectories();
    void fsLogin(QString);
    void fsLogout();
    void readFolders(QString);
    void makeFile(QString, QString);
    void makeDirectory(QString pathToDir, QString dirName);
    void renameFile(QString pathToFile, QString oldName, QString newName);
    void delFile(QString pathToFile, QString fileName);
    void moveFile(QString curDirPath, QString oldName, QString newName);
    void abortReadOrWrite();
    void closeDebugLog();
    void deleteDebugLog();
    void startWriteBinLogFile(QString);
    void stopWriteBinLogFile();
    QMap<int, QStringList> getStatusBits();
    void setupRemoteConfig(bool);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    // Window frame and shutdown (mainwindow.cpp)
    void on_closeMainWindow_clicked();
    void on_minimizeButton_clicked();

    // Tool buttons, shortcuts, console menu (mainwindow_toolbuttons.cpp)
    void createToolButtons();
    void showConsoleMenu(const QPoint &pos);
    void showFsItem();
    void hideCalibratonTankItem();

    // About, language, help, web site, settings window (mainwindow_about.cpp)
    void aboutShow();
    void changeLanguage(QString langCode);
    void helpShow();
    void goToWebSite(QString url);
    void settingShow();

    // Navigation (mainwindow_navigation.cpp)
    void itemSelected(QModelIndex index);
    void setSelectedSubItem(int item);
    void setTerminalDebugMode(bool flag);

    // Clearing of displayed values (mainwindow_clearing.cpp)
    void clearLabels();
    void dutLabelsClear();
    void setGsmLevel(int level);
    void displayDeviceStatus(uchar stat, QString statStr);
    void setFlsSource();

    // Validators and slider hints (mainwindow_validators.cpp)
    void setInputValidations();
    void speakerValueChanged(int val);
    void speakerValuePressed();
    void micValueChanged(int val);
    void micValuePressed();
    void ringVolValueCanged(int val);
    void ringVolValuePressed();

    // Calibration settings kept by the window (mainwindow_startup.cpp)
    void editAutoContinuationEnable();
    void editAutoContinuationTime();

    // Not built yet: each says so (mainwindow_standins.cpp)
    void setGlobalState(int state);
    void waitEndReadStatus();
    void readXmlBuffer(QBuffer *buffer);
    void authenticationRequest();
    void fsAuthorizationRequest();
    void updateImei(QString imei);
    void updateInternalTemp(QString temp);
    void updateOdometr(QString value);
    void updateFuel(QList<FUEL_PARAMS> sensors);
    void updateOneWire(ONEWIRE_STATUS status);
    void updateAccValues(ACC_VALUES values);
    void updateCanLOgData(CANLOG_DATA data);
    void updateRfid(QList<RFID_PARAMS> readers);
    void statusUpdate(DEVICE_STATUS *status);
    void setOutputState(QString outState);
    void viewAnalogInput(QString inputs);
    void printToTerminal(QString html);
    void setCurrentFwVer(QString fwVersion, QString option, QString devId, QString modelName);
    void showDeviceList(QStringList devices);
    void getStatusInfo();
    void setRootDirectories(QList<QStringList> entries);
    void statusTimerTimeout();
    void changeStatusTimerState(bool enabled);
    void rebootComplite();
    void changeConfig(int group);
    void getCalibrationValues();
    void editCalibrationStepsTank1();
    void editCalibrationStepsTank2();
    void outputStateChanged();
    void passUiChanged(QString text);
    void usePin0();
    void usePin1();
    void useRemoteConfig();
    void setGprsData0(int index);
    void setGprsData1(int index);
    void setGpsServer0(int index);
    void setGpsServer1(int index);
    void setGpsServer2(int index);
    void setPcFilePath(QModelIndex index);
    void viewFileInFolder(QModelIndex index);
    void viewFolders(QModelIndex index);
    void selectFile(QModelIndex index);
    void showFsContextMenu(const QPoint &pos);
    void runStatusCalc();
    void runStatusCalc(QString value);
    void checkUpdates();
    void startUpdateFirmware();
    void setCurrentTelNumber(QModelIndex index);
    void setCurrentEventTelNumber(QModelIndex index);
    void setCurrentWhiteTelNumber(QModelIndex index);
    void setCurrentDialTelNumber(QModelIndex index);
    void openFileSlot();
    void saveFileSlot();
    void readConfig();
    void writeConfig();
    void refreshDeviceList();
    void reloadDevice();
    void eraseMemory();
    void startRemoteConfig();
    void saveConsoleLog();
    void saveConsoleBinLog();
    void slotDelFile();
    void slotRenameFile();
    void slotMakeDir();
    void refreshFs();
    void slotMakeFile();
    void slotCutFile();
    void slotPasteFile();
    void slotViewFile();
    void fsLoginCancelled();
    void fwSetUpdated();
    void swSetUpdated();
    void fwDownloaded();
    void swDownloaded();
    void swUpdated(QString version, qint64 size, QString fileName);
    void updaterFinished(int result);
    void on_sendCommand_clicked();
    void on_debugModeButton_clicked();
    void on_rsToUsbButton_clicked();
    void on_showSecurityStateFlags_clicked();
    void on_changePasspushButton_clicked();
    void on_addNumberButton_clicked();
    void on_editNumberButton_clicked();
    void on_delNumberButton_clicked();
    void on_addNumberButton_2_clicked();
    void on_editNumberButton_2_clicked();
    void on_delNumberButton_2_clicked();
    void on_addWhiteTelButton_clicked();
    void on_editWhiteTelButton_clicked();
    void on_delWhiteTelButton_clicked();
    void on_addDialTelButton_clicked();
    void on_editDialTelButton_clicked();
    void on_delDialTelButton_clicked();
    void on_sendFileToDevice_clicked();
    void on_reciveFileFromDevice_clicked();
    void on_abortFSOperate_clicked();
    void on_gotoTankCalibrationPage_clicked();
    void on_backToGeneralInfoPage_clicked();
    void on_goToTankCalibrationPage_clicked();
    void on_endSpill_clicked();
    void on_goToReportPage_clicked();
    void on_exportPdfButton_clicked();
    void on_exportCsvButton_clicked();
    void on_abortCalibrationButton_clicked();
    void on_endCalibrationButton_clicked();

private:
    // Construction steps (mainwindow_startup.cpp)
    bool openCatalogue();
    void loadLanguageSetting();
    void loadCalibrationSettings();
    void loadCommandHistory();
    void saveCommandHistory();
    void fillPresetCombos();

    // Connections to the device link, catalogue, form, timers and update
    // client, all in one place (mainwindow_wiring.cpp)
    void createDeviceLink();
    void destroyDeviceLink();
    void connectDeviceLink();
    void connectForm();
    void connectTimers();
    void connectUpdateClient();
    void connectCalibration();

    void notAvailableYet(const QString &what);
    void loadTranslation();
    void setStatusStripShown(bool shown);
    void prepareCalibrationWidgets();

    // A widget of the form named in one of the tables of names; a name the form
    // lacks is logged and skipped by the callers.
    template<class T>
    T *formWidget(const QString &name) const
    {
        T *widget = findChild<T *>(name);
        if (!widget)
            qWarning("The main form has no widget %s", qPrintable(name));
        return widget;
    }

    Ui::MainWindow *ui;
    QPoint dragOffset;
    bool dragEnabled = true;
    DeviceInterface *deviceInterface = nullptr;
    AuthenticationForm *authenticationForm = nullptr;
    ReloadForm *reloadForm = nullptr;
    TelEditForm *telEditForm = nullptr;
    AboutForm *aboutForm = nullptr;
    StatusCalc *statusCalc = nullptr;
    SetupPinForm *setupPinForm = nullptr;
    SelectDeviceForm *selectDeviceForm = nullptr;
    SettingsForm *settingsForm = nullptr;
    EraseForm *eraseForm = nullptr;
    FileDialogForm *fileDialogForm = nullptr;
    ViewFileForm *viewFileForm = nullptr;
    SecurityFlagsForm *securityFlagsForm = nullptr;
    DebugForm *debugForm = nullptr;
    RemoteConnectForm *remoteConnectForm = nullptr;
    WaitNextCalibrationForm *waitNextCalibrationForm = nullptr;
    QTimer *statusPollTimer = nullptr;
    QTimer *enumerateTimer = nullptr;
    QTimer *rebootTimer = nullptr;
    QList<GPRS_CONFIG> providerList;
    QList<GPS_CONFIG> gpsServerList;
    QString currentManagementNumber;
    QStringList managementNumbers;
    QString currentEventNumber;
    QStringList eventNumbers;
    QString currentWhiteNumber;
    QStringList whiteNumbers;
    QString currentDialNumber;
    QStringList dialNumbers;
    QString statusCode;
    bool authenticationRequested = false;
    bool deviceBusy = false;
    bool autoRefreshAtStart = false;
    bool fsSessionOpened = false;
    bool terminalDebugMode = false;
    ConfigDocuments *documents = nullptr;   // owns configDoc and changesDoc
    QDomDocument *configDoc = nullptr;
    QDomDocument *changesDoc = nullptr;
    bool deviceReady = false;
    QBuffer *xmlBuffer = nullptr;
    QSignalMapper *paramMapper = nullptr;
    uchar globalState = 0;
    int pinSimNum = -1;
    QString currentFwVersion;
    QFileSystemModel *pcFsModel = nullptr;
    QMap<QString, QString> localFwFiles;
    bool fwUpdateAvailable = false;
    bool fwUpdateInProgress = false;
    bool reportUpdaterResult = false;
    int fwCheckState = 0;
    int swCheckState = 0;
    bool viewFilePending = false;
    QString viewFileName;
    bool selectedIsBlockFile = false;
    QStringList devPathParts;
    QString devCurrentPath;
    QString selectedDirName;
    QString selectedFileName;
    QString pcFilePath;
    QString pcDirPath;
    QString cutFilePath;
    QAction *makeDirAction = nullptr;
    QAction *renameFileAction = nullptr;
    QAction *delFileAction = nullptr;
    QAction *refreshFsAction = nullptr;
    QAction *makeFileAction = nullptr;
    QAction *cutFileAction = nullptr;
    QAction *pasteFileAction = nullptr;
    QAction *viewFileAction = nullptr;
    QShortcut *fsItemShortcut = nullptr;
    QShortcut *calibrationTestShortcut = nullptr;
    QAction *saveConsoleLogAction = nullptr;
    QAction *saveConsoleBinLogAction = nullptr;
    QAction *clearConsoleAction = nullptr;
    DB_Worker *dbWorker = nullptr;
    bool fwSupported = false;
    Net *net = nullptr;
    UpdateUnpacker *updateUnpacker = nullptr;
    QCompleter *cmdCompleter = nullptr;
    bool quitAfterWrite = false;
    QString devId;
    QString devModelName;
    quint32 statusMask = 0;
    quint32 priorityMask = 0;
    QMap<int, QPair<int, int>> aIn0Modes;
    QMap<int, QPair<int, int>> aIn1Modes;
    QMap<int, QPair<int, int>> dIn0Modes;
    QMap<int, QPair<int, int>> dIn1Modes;
    QMap<int, QStringList> statusBitTexts;
    bool waitingStatusEnd = false;
    QTranslator translator;
    QString langCode;
    quint32 statusBitMask = 0;
    bool calibrationMenuOpen = false;
    bool calibrationActive = false;
    // Calibration run state, kept by the calibration code.
    int sampleCount1 = 0;
    int sampleCount2 = 0;
    quint16 flsSamples1[40] = {};
    quint16 flsSamples2[40] = {};
    bool samplesWindowFull = false;
    QTimer *calibrationTimer = nullptr;
    int calibrationStepCounter = 0;
    bool tank1Stable = false;
    bool tank2Stable = false;
    quint16 stableValue1 = 0;
    quint16 stableValue2 = 0;
    quint16 prevValue1 = 0;
    quint16 prevValue2 = 0;
    int spilledTotal = 0;
    QVector<double> tank1PlotKeys;
    QVector<double> tank1PlotValues;
    QVector<double> tank2PlotKeys;
    QVector<double> tank2PlotValues;
    QString calibrationStartDate;
    QString calibrationLatitude;
    QString calibrationLongitude;
    QString calibrationStartStamp;
    QString tank1StartTime;
    QString tank1EndTime;
    QString tank2StartTime;
    QString tank2EndTime;
    QString fuelTemperature;
    int spillSeconds = 0;
    int stabilizationSeconds = 0;
    int stableSeconds = 0;

    bool started = true;   // false when the catalogue check failed
};

#pragma once
#include "app/applog.h"
#include "app/consoletext.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QTranslator>
#include <functional>

class AuthenticationForm;
class CalibrationRun;
class ConfigActions;
class ConfigDocuments;
class DB_Worker;
class DebugForm;
class DeviceInterface;
class DeviceSession;
class DeviceStateController;
class FileManagerPage;
class FirmwareUpload;
class FormBinding;
class Net;
class QDateTime;
class QLineEdit;
class QAction;
class QCompleter;
class QShortcut;
class SecurityFlagsForm;
class SettingsForm;
class StatusCalc;
class StatusPoller;
class QTableWidget;
class QTimer;
class WaitNextCalibrationForm;
struct CalibrationReport;
struct CalibrationSetup;
struct CustomerData;
struct FUEL_PARAMS;
struct TrackerMoment;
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
    // False for a command that carries a password, PIN or access code: it is
    // sent, but never kept in the command history or its file.
    static bool keptInHistory(const QString &command);

    // Puts every page the window still holds back into the page stack at
    // once; the window does it by itself page by page after its first frame
    // and for any page shown before that.
    void buildAllPages();

    // The device link the window drives, for watching its results and state.
    DeviceInterface *deviceLink() const { return deviceInterface; }

public slots:
    void setFsItemVisible(bool visible);

signals:
    // Requests of the window's own actions to the device link.
    void changePassword(QString);
    void changeOutputState(bool);
    void sendTerminalCommand(QString);
    void disablePin(quint8);
    void disconnectDevice();
    void setupRemoteConfig(bool);
    // Requests of the tracker file manager to the link's file system
    // (mainwindow_files.cpp); folder arguments end with "/".
    void getRootDirectories();
    void readFolders(QString path);
    void getFileFromDevice(QString devFilePath, QString pcFolder);
    void overwriteBlockFile(QString deviceDir, QString pcFilePath);
    void overwriteDevFile(QString deviceDir, QString pcFilePath);
    void writeNewDevFile(QString deviceDir, QString pcFilePath);
    void makeFile(QString pathToDir, QString fileName);
    void makeDirectory(QString pathToDir, QString dirName);
    void renameFile(QString pathToFile, QString oldName, QString newName);
    void moveFile(QString curDirPath, QString oldPath, QString newPath);
    void delFile(QString pathToFile, QString fileName);
    void abortReadOrWrite();
    void fsLogin(QString code);
    void fsLogout();
    // The debug console of the log handler follows the window.
    void closeDebugLog();
    void deleteDebugLog();
    // Open CAN-LOG flag windows show the cleared words.
    void updateSflags(QString);
    void updatePflags(QString);
    void updateWAflags(QString);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // Window frame and shutdown (mainwindow.cpp)
    void on_closeMainWindow_clicked();
    void on_minimizeButton_clicked();

    // Tool buttons, shortcuts, console menu (mainwindow_toolbuttons.cpp)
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
    // The form's texts in the current language, the tracker's readings kept.
    void retranslateKeepingReadings();
    void dutLabelsClear();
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

    // Password, PIN, output, remote switch, erase, restart, firmware
    // profile and phone list buttons (mainwindow_deviceactions.cpp)
    void authenticationRequest();
    void askDevicePassword();
    void badAuthentication();
    void passwordQuestionEnded();
    void fsAuthorizationRequest();
    void on_changePasspushButton_clicked();
    void passUiChanged(QString text);
    void usePin0();
    void usePin1();
    void cancelSetPin(quint8 simNum);
    void outputStateChanged();
    void setOutputState(QString outState);
    void commandEnded(int cmd, bool answered);
    void useRemoteConfig();
    void eraseMemory();
    void reloadDevice();
    void reloadConfirm();
    void tellNothingDone(const QString &text);
    void setCurrentFwVer(QString fwVersion, QString option, QString devId, QString modelName);
    void commandRefused(QString command, QString reason);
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

    // Status icon row (mainwindow_statusword.cpp)
    void updateStatusLabels(uint status);
    void showStatusWordUnknown();

    // Status calculator and CAN-LOG flags windows (mainwindow_statustools.cpp)
    void runStatusCalc();
    void runStatusCalc(QString value);
    void updateStatusCode();
    void updateStatusMask(uint mask);
    void updatePriorityMask(uint prMask);
    void statusCalcClosed();
    void on_showSecurityStateFlags_clicked();

    // Console page (mainwindow_console.cpp)
    void printToTerminal(QString html);
    void on_sendCommand_clicked();
    void on_rsToUsbButton_clicked();
    void saveConsoleLog();
    void saveConsoleBinLog();
    void exchangeLogFailed(QString path, QString reason);
    void on_debugModeButton_clicked();

    // Tracker file manager (mainwindow_files.cpp)
    void viewFile();
    void setRootDirectories(QList<QStringList> entries);
    void setPcFilePath(QModelIndex index);
    void viewFileInFolder(QModelIndex index);
    void viewFolders(QModelIndex index);
    void selectFile(QModelIndex index);
    void showFsContextMenu(const QPoint &pos);
    void fsLoginCancelled();
    void slotDelFile();
    void slotRenameFile();
    void slotMakeDir();
    void refreshFs();
    void slotMakeFile();
    void slotCutFile();
    void slotPasteFile();
    void slotViewFile();
    void fileDialogEnd(QString oldFName, QString fName, int actType);
    void on_sendFileToDevice_clicked();
    void on_reciveFileFromDevice_clicked();
    void on_abortFSOperate_clicked();
    void fileTransferEnded(bool writing, int end, QString why, qint64 done, qint64 size);
    void fileStepEnded(int step, int end, QString why);
    void listingRefused(QString status, bool accessRefused);
    // The upload ended early: what the link still runs of it stops, for that reason.
    void firmwareUploadFailed(QString why);

    // Remote configuration server (mainwindow_remote.cpp)
    void startRemoteConfig();

    // Update checks, configurator self-update and firmware upload (mainwindow_updates.cpp)
    void checkUpdates();
    void startUpdater();
    void fwSetUpdated();
    void fwDownloaded();
    void swSetUpdated();
    void swUpdated(QString newVer, qint64 swFsize, QString swFileName);
    void swDownloaded();
    void updaterFinished(int exitCode);
    void startUpdateFirmware();

    // Calibration set-up: the customer page, the tank and sensor page
    // (mainwindow_calibration_setup.cpp)
    void on_gotoTankCalibrationPage_clicked();
    void on_backToGeneralInfoPage_clicked();
    void enableTank2();
    void enableFls2();
    void tank1CalculateFlsCalibration();
    void tank2CalculateFlsCalibration();
    void editCalibrationStepsTank1();
    void editCalibrationStepsTank2();

    // Calibration run: start, tick, spills, finish, stop, reset, close
    // (mainwindow_calibration_run.cpp)
    void on_goToTankCalibrationPage_clicked();
    void on_goToReportPage_clicked();
    void stopCalibration();
    void on_abortCalibrationButton_clicked();
    void on_endCalibrationButton_clicked();
    void getCalibrationValues();
    void nextCalibrationStep();
    void editCalibrationStep();
    void calibrationItemEdited(int r, int c);
    void on_endSpill_clicked();
    void clearTank1CalibrationTable();
    void clearTank2CalibrationTable();
    void showCalibrationRow(int tank, int row);

    // Calibration reports: passport PDF and CSV files (mainwindow_calibration_report.cpp)
    void createCalibrationReport(QString savePdfPath);
    void createCsvFiles(QString saveCsvPath);
    void on_exportPdfButton_clicked();
    void on_exportCsvButton_clicked();

private:
    // Construction steps (mainwindow_startup.cpp)
    bool openCatalogue();
    void loadLanguageSetting();
    void loadCalibrationSettings();
    void loadCommandHistory();
    void saveCommandHistory();
    void createToolButtons();

    // The parts the window is made of and every connection between them, the
    // link, the catalogue and the form (mainwindow_wiring.cpp)
    void createParts();
    void connectDeviceLink();
    void connectForm();
    // The file manager page and its requests to the link's file system (mainwindow_files.cpp)
    void createFileManager();
    void connectFileSystemLink();
    // A transfer cut off with the link: which file, and how much of it went.
    void tellTransferCutOff(bool writing, qint64 done, qint64 size);
    // A failed write that left part of its file on the tracker: told, and its removal offered.
    void offerLeftoverRemoval(const QString &why, qint64 done, qint64 size);
    // The update client, the firmware store lookup and the firmware upload (mainwindow_updates.cpp)
    void createUpdateParts();
    // The newest firmware version of model `devID` in the local store ("0.0.0"
    // when none); refills localFwFiles.
    QString getLocalLastFw(const QString &devID);
    // Leaves the configurator download's state once the download or its
    // installation has ended without the program ending.
    void endAppDownload();
    void startConfiguratorCheck();
    // Tells how an update exchange of a reported check ended.
    void reportExchangeEnd(int exitCode, bool checkGoesOn);
    // Offers to save pending configuration changes to a file before the
    // program ends; false when the user keeps the program running.
    bool offerSavingChanges();

    // Calibration (mainwindow_calibration_*.cpp)
    void createCalibration();
    void feedCalibration(const QList<FUEL_PARAMS> &list);
    CustomerData customerData() const;
    CalibrationSetup calibrationSetup() const;
    TrackerMoment trackerMoment() const;
    void setCalibrationActive(bool active);
    void closeCalibrationWizard();
    void closeSpillEdit();
    QTableWidget *currentCalibrationTable() const;
    void saveCalibrationPlot(bool tank2);
    CalibrationReport calibrationReport() const;
    // False when a file could not be written (the operator was told).
    bool writeCalibrationPassport(const QString &folder, const QDateTime &stamp);
    bool writeCalibrationCsvFiles(const QString &folder, const QDateTime &stamp);
    void writeFinishedCalibrationReports();
    void showCalibrationOutcome();
    // The texts a run set on its page (headers, axes, finish button) in the language now loaded.
    void retranslateCalibration();
    QString finishButtonText() const;
    bool confirmCloseDuringCalibration();

    // A new calculator on `code`, joined to the window and the catalogue.
    void openStatusCalc(const QString &code);
    void loadTranslation();
    void setStatusStripShown(bool shown);
    void prepareCalibrationWidgets();
    void usePin(quint8 sim);
    // Element `element` of the catalogue's texts of a status bit; empty when absent.
    QString statusBitText(int bitNumber, int element) const;
    void showNumberEditor(const QString &current, const std::function<void(const QString &)> &deliver);
    // Asks Yes/No with the window's question box; true on Yes.
    bool askYesNo(const QString &title, const QString &text);

    // A widget of the form named in one of the tables of names; a name the form
    // lacks is logged and skipped by the callers.
    template<class T>
    T *formWidget(const QString &name) const
    {
        T *widget = qobject_cast<T *>(namedFormWidget(name));
        if (!widget)
            qCWarning(lcApp, "The main form has no widget %s", qPrintable(name));
        return widget;
    }

    // The line edit of a table's field; null, without a word, for a field
    // shown by another kind of widget (check box, list, slider).
    QLineEdit *formLine(const QString &name) const;

    // The binding's index of the form by object name serves every lookup.
    QWidget *namedFormWidget(const QString &name) const;

    // Pages held out of the stack until after the first frame
    // (mainwindow_pages.cpp).
    void holdHiddenPages();
    void attachPage(int index);
    // "page: caption" of a configuration value's field; a page not yet put in
    // is named by its place in the menu, and stays out.
    QString shownField(const QString &tag, const QString &attribute);
    void attachNextHeldPage();
    void resumeHeldPagesAfter(int stateCode);
    QVector<QWidget *> heldPages;   // by stack index; null once the page is in the stack
    bool firstFramePainted = false;
    bool pageAttachWaits = false;   // held pages wait for the link's read or write to end

    // Console lines waiting for the console to be seen (mainwindow_console.cpp).
    void createConsoleFlush();
    void flushConsole();
    QStringList pendingConsoleLines;
    QTimer *consoleFlushTimer = nullptr;
    bool flushingConsole = false;
    int consoleLength = 0;   // the console document's length after its last change
    ConsoleText::LayoutHold consoleLayoutHold;
    // A shown window starts its first device search after its first frame.
    void releaseDeviceSearch();
    bool deviceSearchHeld = false;

    Ui::MainWindow *ui;
    QPoint dragOffset;
    bool dragEnabled = true;
    DeviceInterface *deviceInterface = nullptr;
    // The output state the tracker last reported ("0", "1", or empty if none).
    QString m_trackerOutputState;
    // The password prompt of the read waiting at its login; the read's end
    // closes it, so no answer reaches another read or link.
    QPointer<AuthenticationForm> m_passwordPrompt;
    bool m_passwordAwaited = false;
    DB_Worker *dbWorker = nullptr;
    ConfigDocuments *documents = nullptr;
    SettingsForm *settingsForm = nullptr;
    // The parts that hold the configuration, the device state, the live
    // status poll and the read/write/open/save actions.
    FormBinding *binding = nullptr;
    DeviceStateController *state = nullptr;
    StatusPoller *poller = nullptr;
    DeviceSession *session = nullptr;   // the poll around the window's own commands
    ConfigActions *actions = nullptr;

    // The tracker file manager: its folder, selection, actions and dialogs.
    FileManagerPage *filePage = nullptr;

    // The update flow: the client, the last store scan, what the current
    // check found and whether its end is reported in a box.
    Net *net = nullptr;
    FirmwareUpload *firmwareUpload = nullptr;
    // Why the program (not the person) stops the transfer under way; empty otherwise.
    QString transferStopReason;
    QMap<QString, QString> localFwFiles;
    bool reportUpdaterResult = false;
    int fwCheckState = 0;   // 0 none yet, 1 up to date, 2 newer firmware, 3 the firmware step failed
    int swCheckState = 0;   // 0 none yet, 1 up to date, 2 newer configurator offered
    bool appDownloadRunning = false;
    bool appDownloadArrived = false;
    bool appDownloadWasReady = false;
    QShortcut *fsItemShortcut = nullptr;
    QShortcut *calibrationTestShortcut = nullptr;
    QAction *saveConsoleLogAction = nullptr;
    QAction *saveConsoleBinLogAction = nullptr;
    QAction *clearConsoleAction = nullptr;
    QCompleter *cmdCompleter = nullptr;
    QMap<int, QStringList> statusBitTexts;   // the catalogue's status-bit texts
    // Dialogs while they are open; each clears itself when its dialog goes.
    QPointer<StatusCalc> statusCalc;
    QPointer<SecurityFlagsForm> securityFlagsForm;   // the newest flags window
    QPointer<DebugForm> debugForm;                   // the newest debug dialog
    QTranslator translator;
    QTranslator qtTranslator;   // Qt's own texts in the same language
    QString langCode;
    bool autoRefreshAtStart = false;
    bool calibrationMenuOpen = false;
    // The tank calibration: its run, the one-second tick and the wizard window of the run.
    CalibrationRun *calibration = nullptr;
    QTimer *calibrationTimer = nullptr;
    QPointer<WaitNextCalibrationForm> waitNextCalibrationForm;
    // The report page says success only when the finish wrote every file.
    bool calibrationReportsWritten = true;
    // The operator agreed to end a run by closing the program: asked once.
    bool calibrationCloseAgreed = false;

    bool started = true;   // false when the catalogue check failed
};

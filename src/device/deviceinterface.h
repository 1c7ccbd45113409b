#pragma once
#include "devicerecords.h"
#include "devicetypes.h"
#include "transport.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomNode>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

// The one link to a tracker: discovery, the command exchange (one request in
// flight, answer time-outs and re-sends), the configuration read and write
// sequences and the live-status answers. Everything runs on the GUI thread.
class DeviceInterface : public QObject
{
    Q_OBJECT
public:
    explicit DeviceInterface(QObject *parent = nullptr);
    // Tests hand in their own byte link in place of the serial port.
    explicit DeviceInterface(Transport *serialTransport, QObject *parent = nullptr);
    ~DeviceInterface() override;

    bool isRemote() const { return remoteMode; }
    void setConfiguratorVersion(const QString &version) { configuratorVersion = version; }
    void disconnectFromServer();

    // The password a fresh link logs in with ("Device"/"DefaultPassword").
    static QString defaultPassword();

    // --- state shared with the main window and the sequences ---------------
    bool linkReady = false;
    QString devicePassword;
    bool fwUpdateMode = false;
    Transport *serialPort = nullptr;
    QByteArray *receiveBuffer = nullptr;
    QTimer *answerTimer = nullptr;
    QBuffer *configBuffer = nullptr;
    CommandNumber currentCmd = 0;
    quint8 retryCount = 0;
    quint8 getterIndex = 0;
    bool answerRetried = false;
    QStringList portList;
    QStringList serialList;
    bool writeMode = false;
    QString lastWriteCommand;
    QString newPassword;
    int progressStep = 0;
    int progressValue = 0;
    QStringList deviceList;
    int readCmdIndex = 0;
    QList<int> readCmdList;
    QDomDocument *readDoc = nullptr;
    QDomNode writeCursor;
    QDomDocument *writeDoc = nullptr;
    QBuffer *fileBuffer = nullptr;
    QFile binLogFile;
    Transport *serverSocket = nullptr;
    bool remoteMode = false;
    int answerTimeoutMs = 5000;
    int longAnswerTimeoutMs = 15000;
    // An erase may take long, but must not leave the link waiting for ever.
    int eraseTimeoutMs = 60000;
    QString configuratorVersion;
    bool backToLocal = false;
    int maxPackSize = 1024;
    // Which sequence the answers and the time-out question belong to.
    bool readRunning = false;
    bool configWriteRunning = false;

signals:
    void parceAnswerComplite(QBuffer *buffer);
    void authenticationFail();
    void statusReaded(DEVICE_STATUS *status);
    void readyReadConfig(bool ready);
    void changeDeviceStatus(int state);
    void updateImei(QString imei);
    void fuelParams(QList<FUEL_PARAMS> params);
    void oneWireStatus(ONEWIRE_STATUS status);
    void updateInternalTemp(QString temp);
    void updateAccValues(ACC_VALUES values);
    void updateCanLogData(CANLOG_DATA data);
    void updateRfid(QList<RFID_PARAMS> rfid);
    void updateOdometr(QString value);
    void setProgress(int value);
    void analogInput(QString value);
    void printToTerminal(QString html);
    void selectDevice(QStringList devices);
    void checkGetStatusState();
    void setCurrentFwVer(QString fwVer, QString opt, QString devId, QString devIdByName);
    void setRootDirectories(QList<QStringList> dirs);
    void fsAuthorizationRequest();
    bool checkSupportedCommand(int cmd);
    QList<int> getSupportedCommands();
    void setOutputState(QString outState);
    // A live-status answer that could not be parsed (or a poll given up), so
    // the poll chain can go on.
    void pollFailed(int cmd, QString answer);
    // A command that the writer refused to send, with the reason.
    void commandRefused(QString command, QString reason);
    // The tracker answered "Not supported!" to a command outside a write.
    void commandNotSupported(int cmd);
    // Elements of a configuration write that were skipped or refused; they
    // stay pending in the main window.
    void writeElementsFailed(QStringList tags);
    // The exchange log could not be opened or written; it is closed.
    void exchangeLogFailed(QString path, QString reason);

public slots:
    // serial link and discovery
    void enumerateDevices();
    void setCurrentDevice(int index);
    void errorHandler(int error, const QString &text = QString());
    void disconnectDevice();
    void closePort();

    // exchange engine
    bool writeCommand(QString commandData);
    void readComPortData();
    void answerTimeout();

    // read sequence
    void readConfiguration();
    void authenticationDevice(QString devPass);
    void nextReadCommand();
    void addElement(QString elementName, QStringList params);
    void deviceExchangeEnd();

    // write sequence
    void writeConfiguration(QBuffer *newConfBuf);
    void nextProcessParam();
    void deviceWriteEnd();

    // read getters
    void getName();
    void viewAuthPhones();
    void getImei();
    void getGprsConfig(uchar sim_num);
    void getHostIp(uchar ipID);
    void getServ();
    void getQualityTrack();
    void getOutput(int outNum);
    void getPeriod();
    void getPstatic();
    void getMaxAcc();
    void getLls();
    void getRs485Interface();
    void getRs232Interface();
    void getInputsMode();
    void getTraffic();
    void getPinStatus(uchar simNum);
    void getSimMode();
    void getUploadMode();
    void getOwTempUpload();
    void getOwBtnUpload();
    void getIntTempUpload();
    void getAccUpload();
    void getRssiUpload();
    void getExtVoltageUpload();
    void getAkbVoltageUpload();
    void getSerialNumber();
    void getAnalogInputLimit(uchar input_num);
    void getFwVer();
    void getInStatic();
    void getProto();
    void getRoamingSim(uchar simNum);
    void getCanLogSettings();
    void getStatusMask();
    void getMaxhdop();
    void getSathdop();
    void getRfidSettings();
    void getOdomSettings();
    void getChargeSettings();
    void getDischargeSettings();
    void getPowerSaveSettings();
    void getEnableLeds();
    void getBboxStorge();
    void getRemConfig();
    void getOwFixed();
    void getVoiceSettings();
    void getRingsSettings();
    void getWhiteTelList();
    void getDialTelList();

    // live-status polls
    void getStatus();
    void getImeiStatus();
    void getFuel();
    void getAnalogInput();
    void getOneWireStatus();
    void getInternalTemp();
    void getAccValues();
    void getRfid();
    void getOdom();
    void getCanLogData();

    // one-shot commands
    void reloadDevice();
    void resetDevice();
    void changePass(QString newPass);
    void setPin(QString pin, uchar simNum);
    void desablePin(uchar simNum);
    void setupRemoteConfig(bool state);
    void changeOutputState(bool state);
    void sendTerminalCmd(QString cmd);
    void activateDebugMode(QString cmd);
    void eraseMemory(QString param);
    void startGprsUpdate();

    // exchange log
    void startWriteBinLogFile(QString fPath);
    void stopWriteBinLogFile();

private slots:
    void parceStatus(QString answerStatus);

private:
    void init(Transport *serial);
    Transport *activeTransport() const;
    void request(CommandNumber cmd, int index = 0);
    void resend(CommandNumber cmd);
    void addProgress();
    void logToBinFile(const QByteArray &bytes);
    void echoCommand(const QString &command);
    bool writeRaw(Transport *t, const QString &command, bool terminate);
    void routeAnswersTo(Transport *t);
    bool openSerialPort();
    int askBox(int icon, const QString &title, const QString &text, int buttons);
    void askAfterRetries();
    void abandonRequest();
    void dispatch(const QString &answer);
    void handleOneShot(CommandNumber cmd, const QString &answer);
    void handlePoll(CommandNumber cmd, const QString &answer);
    void handleWho(const QString &answer);
    void handleLogin(const QString &answer);
    void handleConfigAnswer(CommandNumber cmd, const QString &answer);
    void missedKeyword(CommandNumber cmd);
    void continueSequence();
    void endReadWithError(const QString &why);
    void fetchSupportedCommands(int divisorExtra);
    bool isConfigNumber(CommandNumber cmd) const;

    void handleOutputWriteAnswer(const QString &answer);
    void markInFlightFailed();
    void failWrite(const QString &why);

    QStringList m_failedWriteTags;   // elements of the running write that did not go
    QString m_inFlightTag;           // element whose write command awaits its answer
    bool m_inFlightDone = false;     // its answer was taken
};

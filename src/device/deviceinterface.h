#pragma once
#include "answermatch.h"
#include "configread.h"
#include "configwrite.h"
#include "devicerecords.h"
#include "filesteps.h"
#include "filetransfer.h"
#include "imageupload.h"
#include "oneshotcommand.h"
#include "devicetypes.h"
#include "requestqueue.h"
#include "transport.h"

#include "platform/questions.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ExchangeEngine;
class QTimer;
class ServerTransport;

// The one link to a tracker, the public face of the device subsystem: its
// slots are the requests of the window, its signals the parsed answers and
// the device states. Inside, the exchange engine carries the one request in
// flight over the one active transport; discovery, the command set, the live
// status and the read and write sequences each live in a file of their own
// (deviceinterface_*.cpp). Its state is private; the read accessors serve the
// window and the tests. Everything runs on the GUI thread.
//
// Each sequence keeps its state in a small object the link owns (the
// configuration read and write, the file transfer, the file steps, the
// firmware upload, the one-shot commands); the link sends their requests and
// hands them the answers.
//
// A new kind of link is a Transport made active with useTransport(); a new
// sequence is such an object, a file of DeviceInterface slots, a row of
// answerRoutes() and its end in endLink().
//
// Every end of a link (port lost, server closed, no answer, restart, hand-off,
// session lost) goes through endLink(), which ends every sequence under way
// and reports what was not done. The link never shows a box: it asks with
// questionAsked() and goes on reading; the window answers with answerQuestion().
class DeviceInterface : public QObject
{
    Q_OBJECT
public:
    explicit DeviceInterface(QObject *parent = nullptr);
    // Tests hand in their own byte link in place of the serial port.
    explicit DeviceInterface(Transport *serialTransport, QObject *parent = nullptr);
    ~DeviceInterface() override;

    // True while the link belongs to the remote-configuration server: from
    // the start of a connection until the server link has closed, or until
    // disconnectDevice() left it.
    bool isRemote() const;
    void setConfiguratorVersion(const QString &version) { m_configuratorVersion = version; }
    // Leaves the server ("socClose"); the link reports the closing with state 0.
    void disconnectFromServer();

    // Why a link ended. NewSession: the server announced a new session of
    // the tracker behind it (it reconnected) while the line was in use.
    enum class LinkEnd { PortLost, ServerClosed, NotAnswering, Restart, HandOff, SessionLost, NewRead, NewSession };
    // The questions the link puts to the person (NoticeOnly awaits no answer).
    enum LinkQuestion { NoQuestion = 0, NoticeOnly, NotAnswering, EraseOverdue, BackToLocal, LoginUnreadable };
    Q_ENUM(LinkQuestion)

    // The password a fresh link logs in with ("Device"/"DefaultPassword").
    static QString defaultPassword();

    // A firmware upload runs: file commands then target "/flash/update.bin".
    // The window sets it when the user confirms an upload; the upload's write
    // ending, or the link's, clears it. A partial image that a failed upload
    // left is removed by the link itself.
    void setFwUpdateMode(bool on) { m_upload.setOn(on, m_read.serialNumber()); }
    bool fwUpdateMode() const { return m_upload.isOn(); }

    // --- read accessors ----------------------------------------------------
    QString devicePassword() const { return m_devicePassword; }
    // Commands are written only while the link is up: from the announcement
    // of a connection until the link drops.
    bool isLinkReady() const;
    // Number of the request whose answer is awaited (0: none).
    CommandNumber awaitedCommand() const;
    bool isWriteMode() const;
    bool answerTimerActive() const;
    // The link is ending: the ends reported now are of what it cut off.
    bool linkEnding() const { return m_endingLink; }
    // Why the link last ended; the ends reported during it may tell it apart.
    LinkEnd lastLinkEnd() const { return m_lastEnd; }
    int answerTimerInterval() const;
    bool hasPartialAnswer() const;
    int progressStep() const { return m_progressStep; }
    int maxPackSize() const { return m_maxPackSize; }
    // The configuration text handed over with parceAnswerComplite.
    QBuffer *configBuffer() const { return m_configBuffer; }
    // The tracker's local serial port (discovery opens and names it).
    Transport *port() const { return m_port; }
    // The link through the remote-configuration server.
    Transport *serverLink() const;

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
    // Elements of a configuration write that were refused, not answered or
    // not reached; they stay pending in the main window. `lineLost`: the write
    // broke off because the link went (the tracker may hold part of it).
    void writeElementsFailed(QStringList tags, bool lineLost = false);
    // Elements the firmware does not support (its catalogue entry, or the
    // tracker's "Not supported!"): they can never be written.
    void writeElementsUnsupported(QStringList tags);
    // The tracker answered "Wrong parameters!" to the element's command: it
    // stays pending with the others not written, told apart in the report.
    void writeElementRefused(QString tag);
    // A group the last read missed was read again before its write: the
    // tracker holds `pairs`, and the edit goes over them. Or it could still
    // not be read: it is not written and stays pending.
    void writeGroupRead(QString tag, QStringList pairs);
    void writeGroupNotRead(QString tag);
    // A list the person only added numbers to, read again: they find no free place in it.
    void writeListFull(QString tag);
    // The one end of every configuration read, whoever started it: `ok` once
    // its document went out with parceAnswerComplite; false when it failed,
    // the link went or it never got the line.
    void configReadEnded(bool ok);
    // The one end of every configuration write, whoever started it and
    // however it ended: `written` when the tracker took the changes and
    // restarts with them (a write of which it confirmed nothing is not); the
    // elements that did not go (`notWritten`, still pending) and those the
    // firmware does not support; `lineLost` when the link went mid-write (the
    // tracker may hold part of it); the elements the tracker `confirmed`,
    // also of a write that did not end written.
    void configWriteEnded(bool written, QStringList notWritten, QStringList unsupported, bool lineLost,
                          QStringList confirmed);
    // The exchange log could not be opened or written; it is closed.
    void exchangeLogFailed(QString path, QString reason);
    // The one end of every file transfer (a read to the PC or a write to the
    // tracker, the firmware image's included), also when it could not start
    // or the link went: `end` a TransferEnd, `why` for a failure, and how far
    // it got (`done` of `size` bytes, size -1 when not known). Stopped: nothing
    // was saved on the PC (a read) or the tracker's file holds only part of
    // the file (a write).
    void fileTransferEnded(bool writing, int end, QString why, qint64 done, qint64 size);
    // The one end of every file-system step asked for (login, logout, create,
    // remove, move, and the removal of a partial firmware image the window
    // asked for, also when a file removal of the page became one): `step` a
    // FileStep, `end` a StepEnd, `why` for any end but Done. A change that is
    // done lists its folder again after this.
    void fileStepEnded(int step, int end, QString why);
    // The one end of every folder listing asked for (not the file read's
    // own): `answered` when its answer came (what it says follows), false
    // when none came, the link went or it could not be sent.
    void listingEnded(bool answered);
    // The folder listing handed on was cut short: more of its entries came
    // after it had ended, so what was shown is not the whole folder.
    void listingCut();
    // A folder listing answered with a status other than success or "login
    // required": `status` as the tracker sent it; `accessRefused` when it is a
    // refusal that the access code may open. A listing not answered at all
    // comes here with an empty status.
    void listingRefused(QString status, bool accessRefused);
    // The link ended (port lost, server closed, no answer, restart, hand-off,
    // session lost, a new read): every sequence under way has reported its
    // end before this.
    void linkEnded();
    // A question or notice for the person; a question (kind other than
    // NoticeOnly) is answered with answerQuestion(kind, button). The link goes
    // on reading meanwhile; an answer that came in the meantime settles it.
    void questionAsked(int kind, const Platform::Question &question);
    // The one end of a one-shot or typed command (restart, password, PIN,
    // output, remote switch, erase, console): `answered` when its answer came,
    // false when none came, the link went or it could not be sent.
    void commandEnded(int cmd, bool answered);
    // The tracker's session was lost (a restart under an open port, or a
    // tracker asking for its password again): the link logs in again, and
    // after a restart reads again; one line for the status bar.
    void sessionLost(QString text);
    // A read ended without these groups (their answers missed twice or
    // never came): the document read lacks them.
    void readGroupsMissed(QStringList tags);
    // The question of `kind` asked before is moot (its request ended): the
    // window closes it unanswered.
    void questionWithdrawn(int kind);

public slots:
    // serial link and discovery
    void enumerateDevices();
    // The search, but only when a tracker's port is there: a quiet look while
    // no tracker is linked (a restart that no hot-plug notice reports).
    void searchIfTrackerPresent();
    void setCurrentDevice(int index);
    void errorHandler(int error, const QString &text = QString());
    void disconnectDevice();
    // The port handed over (RS-to-USB): the link ends as disconnected.
    void closePort();
    // The person's answer to questionAsked(); a question no longer open is ignored.
    void answerQuestion(int kind, int button);

    // remote-configuration link
    void connectToServer(QString _imei, QString _pass);
    void disconnectedRemoteCfg();
    QString calcMKey(QString _imei);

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
    // `addedLists`: the lists whose numbers join the tracker's (ConfigWrite::load).
    void writeConfiguration(QBuffer *newConfBuf, const QStringList &addedLists = {});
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

    // tracker file system (deviceinterface_files.cpp); directory arguments end in "/"
    void getRootDirectories();
    void readDirectory(QString dir);
    void getFileProperties(QString pathToFile, QString pcPath);
    void writeFileToDevice(QString deviceFilePath, QString pcFilePath);
    void delFileBeforeWrite(QString pathToFile, QString fileName);
    void makeFileBeforeWrite(QString pathFile, QString pcFilePath);
    void makeDirectory(QString pathDir, QString dirName);
    void makeFile(QString pathFile, QString fileName);
    void delFile(QString pathToFile, QString pcFilePath);
    void renameFile(QString pathDir, QString oldFileName, QString newFileName);
    void moveFile(QString pathDir, QString oldPath, QString newPath);
    void loginFs(QString code);
    void logoutFs();
    void abortReadOrWrite();
    // The part of a firmware image whose write failed or was stopped is
    // removed, as a step of its own; nothing is removed when no part of an
    // image is on the tracker (its end is then Done at once).
    void removePartialImage();

private slots:
    void parceStatus(QString answerStatus);
    void answerReceived(CommandNumber cmd, const QString &answer);
    void resend(CommandNumber cmd);
    void askAfterRetries(CommandNumber cmd);
    // A line no reading took, no own answer after it: the request's answer
    // without its keyword, handled by that request's own rule.
    void answerWithoutKeyword(CommandNumber cmd, const QString &line);
    void answerCutShort(CommandNumber cmd);
    void requestGivenUp(CommandNumber cmd);
    void typedCommandUnanswered(CommandNumber cmd);

private:
    using AnswerHandler = void (DeviceInterface::*)(CommandNumber cmd, const QString &answer);
    struct AnswerRoute {
        bool (*matches)(CommandNumber cmd);
        AnswerHandler handler;
    };
    // Which handler takes the answer to which request, first match wins.
    static const QList<AnswerRoute> &answerRoutes();

    void init(Transport *port);
    // Hands an answer to the handler of the request it answers.
    void route(CommandNumber cmd, const QString &answer);
    // the link's questions (deviceinterface_questions.cpp)
    // Every question and notice of the link, in the link's own box style.
    void askUser(LinkQuestion kind, Platform::QuestionIcon icon, const QString &title, const QString &text,
                 int buttons, bool fixedSize = false);
    void answerNotAnswering(int button);
    void answerEraseOverdue(int button);
    // The one end of every link: sequences end and report, nothing stays awaited.
    void endLink(LinkEnd why);
    // endLink()'s part for the transfers, file steps, listings and the firmware image.
    void endFileWork(CommandNumber inFlight);
    // The person's request waits while another request is in flight, a
    // sequence holds the line or earlier requests wait; true when queued.
    // `dropped` runs when the link ends before the request's turn.
    bool deferred(RequestQueue::Job job, RequestQueue::Job dropped = {});
    // A sequence holds the line: from its first request to its end (a
    // question about its unanswered request included).
    bool lineHeld() const;
    // The write of a changes document, once the link is free for it.
    void startWrite(const QByteArray &changes, const QStringList &addedLists);
    // A write that sent nothing ends at once, reported like any other.
    void refuseWrite(const QByteArray &changes, int state);
    void reportWriteEnd(bool written, bool lineLost);
    bool pollInFlight() const;
    bool pollMayGo() const;
    void holdBackPoll(CommandNumber cmd);
    void runQueued();
    // the session lost and logged in again, a restart seen late (deviceinterface_relogin.cpp)
    // "Access denied!" to a request that needs the session: the tracker lost it.
    bool sessionGone(CommandNumber cmd, const QString &answer) const;
    // The session is logged in again with the stored password (or the one
    // the person gives), then the refused request is sent once more.
    void logInAgain(CommandNumber cmd);
    void reloginAnswered(const QString &answer);
    // The new login did not come through: the action it served ends with `why`.
    void endRelogin(const QString &why);
    // A line no request took; "Reloading..." or an identification nobody
    // asked for means the tracker restarted.
    void lineUnclaimed(const QString &line);
    // The tracker restarted unseen: the session ends as in a restart and the
    // tracker is read again.
    void restartSeen(const QString &why);
    // The open question, if any, is withdrawn: its request has ended.
    void withdrawQuestion();
    Transport *activeTransport() const;
    // Makes `transport` the one the exchange runs over.
    void useTransport(Transport *transport);
    void setLinkReady(bool ready);
    // A request: the command, then the number of the answer it awaits (the
    // number is set once the command is out, so the send's log line still
    // sees the request before). False when the command did not go.
    bool send(const QString &command, CommandNumber cmd);
    bool isChangingRequest(CommandNumber cmd) const;
    // A command the person typed: sent once, never again.
    bool sendTyped(const QString &command, CommandNumber cmd, bool crlfOnEveryLink = false);
    // A getter or poll by its number (with the instance index where it has one).
    void request(CommandNumber cmd, int index = 0);
    void addProgress();
    void announceConnected();

    // discovery and port errors (deviceinterface_discovery.cpp)
    void dropPort();

    // remote-configuration link (deviceinterface_remote.cpp)
    void remoteConnectFailed(int state);
    void leaveServerNow();
    void reportServerDrop();

    // one-shot and live-status answers (deviceinterface_commands.cpp)
    void handleOneShot(CommandNumber cmd, const QString &answer);
    // RELOAD or RESET answered: the restart, or why it did not happen.
    void handleRestartAnswer(CommandNumber cmd, const QString &answer);
    bool deferredCommand(CommandNumber cmd, RequestQueue::Job job);
    void startOneShot(CommandNumber cmd, const QString &command, const QString &newPassword = QString());
    void endOneShot(bool answered);
    void sendTypedCommand(CommandNumber number, const QString &cmd);
    void handleEraseAnswer(const QString &answer);
    void handlePoll(CommandNumber cmd, const QString &answer);
    void abandonRequest();

    // read sequence (deviceinterface_read.cpp)
    void handleWho(CommandNumber cmd, const QString &answer);
    void handleLogin(CommandNumber cmd, const QString &answer);
    void handleIdentity(CommandNumber cmd, const QString &answer);
    void handleConfigAnswer(CommandNumber cmd, const QString &answer);
    QString answerLines(const QString &answer) const;
    void missedKeyword(CommandNumber cmd);
    void skipReadGroup(CommandNumber cmd);
    void continueSequence();
    void endReadWithError(const QString &why);
    void fetchSupportedCommands(int divisorExtra);
    // The answer bookkeeping of the group walk under way (the write's or the read's).
    AnswerCheck &walk() { return m_write.isRunning() ? m_write.check : m_read.check; }

    // tracker file system (deviceinterface_files.cpp)
    bool sendFileCommand(const QString &command, CommandNumber cmd);
    // A step's request; one that cannot go ends the step.
    void sendFileStep(const QString &command, CommandNumber cmd);
    void handleFileAnswer(CommandNumber cmd, const QString &answer);
    void handleListing(CommandNumber cmd, const QString &answer);
    bool chunkAnswerUsable(bool ok, int status);
    void handleChunkRead(CommandNumber cmd, const QString &answer);
    void handleChunkWritten(const QString &answer);
    // After a chunk answer: true when the check that no chunk answer is owed
    // goes first (or could not go, which fails the transfer).
    bool checkChunkAnswers(bool last);
    void handleTransferCheck(const QString &answer);
    void handleFileStep(CommandNumber cmd, const QString &answer);
    void readFileFromDevice(const QString &listedSize);
    void requestReadChunk();
    void sendWriteChunk();
    void endReadFile();
    void endWriteFile();
    // A transfer ended short of done: nothing awaited, no bytes kept, no
    // progress (deviceinterface_transferends.cpp, with the other such ends).
    void stopTransfer();
    void failTransfer(const QString &why, TransferEnd end = TransferEnd::Failed);
    // Reports a transfer's end, then its state code for the status line.
    void reportTransferEnd(bool writing, TransferEnd end, const QString &why, qint64 done = 0, qint64 size = -1);
    void refuseFileStep(CommandNumber cmd, StepEnd end, const QString &why);
    // Reports a file-system step's end (nothing for a request that is no step).
    void endFileStep(CommandNumber cmd, StepEnd end, const QString &why = QString());
    // A file-system step waits for the line; dropped with the link, it ends so.
    bool deferredFileStep(CommandNumber cmd, RequestQueue::Job job);
    bool deferredTransfer(bool writing, RequestQueue::Job job);
    // An upload that ended any way but in firmware mode lists its folder again.
    void listUploadFolder(bool firmware);
    // The PC file of an upload read whole into `bytes`; false (and the
    // write reported failed) when it cannot be read or named on the tracker.
    bool loadUploadFile(const QString &pcFilePath, QByteArray *bytes);
    // The first step of an upload that creates or removes the tracker file
    // first: the PC file read, the names kept for the write that follows.
    bool prepareUpload(const QString &devFolder, const QString &pcFilePath);
    // The tracker file an upload writes: the firmware image in firmware mode.
    QString uploadTarget(const QString &devFolder, const QString &pcFilePath) const;
    // An unanswered file-system request ends its operation; true when `cmd` was one.
    bool endUnansweredFileRequest(CommandNumber cmd);
    void addFileProgress();
    // The partial image of a failed upload removed in the next session.
    void resumeCleanup();
    // RmFile of the firmware image, as a clean-up step of its own.
    void sendImageRemoval();
    void handleCleanup(CommandNumber cmd, const QString &answer);
    void endCleanup(StepEnd end, const QString &why);

    // write sequence (deviceinterface_write.cpp)
    void handleOutputWriteAnswer(const QString &answer);
    // An answer to the output switch, in a write or not: the state it names
    // goes to the window; false when it names none.
    bool reportOutputState(const QString &answer);
    // The read itself, taking the line at once: the person's read whose turn
    // has come, or the link's own after a lost session.
    void startRead();
    // The read of a new session once the old one has ended (startRead's second half).
    void beginRead();
    // The server's notice of a new session: the old one ends, the read starts
    // once the command on its way is done with (deviceinterface_remote.cpp).
    void newSessionAnnounced();
    void setUpNewSessionWait();
    bool newSessionWaits() const;
    void oldCommandAnswered();
    void newSessionWaitEnded();
    // The engine's judge: the request in flight's own reading, and for a
    // file chunk its offset where the tracker echoes one.
    AnswerMatch::Verdict takesAnswer(CommandNumber cmd, const QString &commandText, const QString &answer);
    // The steps of file sequences that go on from an answer: they already
    // hold the line, so they never wait behind the person's requests.
    void listDirectory(const QString &dir);
    // `madeAnew`: the upload made the tracker file empty just before.
    void startFileWrite(const QString &deviceFilePath, const QString &pcFilePath, bool madeAnew);
    void startMakeBeforeWrite(const QString &pathFile, const QString &pcFilePath);
    void failWrite(const QString &why);
    void endWrite(bool lineLost);

    ExchangeEngine *m_engine = nullptr;
    Transport *m_port = nullptr;           // the local serial port
    ServerTransport *m_server = nullptr;   // the remote-configuration server
    QString m_remotePassword;              // given for the server connection under way
    QString m_devicePassword;
    QString m_configuratorVersion;
    bool m_backToLocal = false;
    RequestQueue m_queue;
    bool m_endingLink = false;             // endLink() runs: requests made now are for a tracker gone
    LinkEnd m_lastEnd = LinkEnd::PortLost;
    // Runs from a new session's notice until the old session's command on
    // its way is answered (or given up); the new read waits for it.
    QTimer *m_newSessionWait = nullptr;
    QElapsedTimer m_oldAnswerClock;        // since that notice
    bool m_dequeuing = false;              // a queued request whose turn it is runs
    LinkQuestion m_openQuestion = NoQuestion;
    // Logged in: from the password accepted until the link ends.
    enum class Session { None, LoggedIn };
    Session m_session = Session::None;
    // The request that got "Access denied!", repeated once after the new login.
    struct Relogin {
        CommandNumber cmd = 0;
        QString text;
        bool changing = false;
        bool loggingIn = false;   // the new login is under way (or its password asked for)
        bool repeated = false;    // the request went again after the login
    } m_relogin;
    // The last answer taken was an identification: another copy of it is an
    // echo of the line, not a restart.
    bool m_identityJustTaken = false;
    QString m_restartSeen;   // a restart an unclaimed line showed, acted on from the event loop

    int m_maxPackSize = 1024;

    // discovery
    QStringList m_portList;
    QStringList m_serialList;
    QStringList m_deviceList;
    QStringList m_quietSearchPorts;        // tracker ports the last quiet search saw

    // progress of a sequence
    int m_progressStep = 0;
    int m_progressValue = 0;

    // the sequences, every one ended by endLink()
    ConfigRead m_read;
    QBuffer *m_configBuffer = nullptr;     // the document of the last read, handed over

    ConfigWrite m_write;
    ConfigWrite::Report m_writeReport;     // what the write under way did not do so far
    FileTransfer m_transfer;
    FileSteps m_steps;
    ImageUpload m_upload;
    OneShotCommand m_oneShot;
};

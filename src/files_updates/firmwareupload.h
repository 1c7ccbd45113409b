#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;
class QWidget;

// The window's side of writing a firmware image into the tracker: the
// question, the file-system login with the code made from the serial number,
// the choice between overwriting /flash/update.bin and creating it, and the
// watch over each step. The device link sends the commands (its file writes go
// to /flash/update.bin while its fwUpdateMode is set); the window's state
// machine restarts the tracker once the whole image is written.
//
// A step the tracker refuses or leaves unanswered ends the upload with
// failed(): the window then reports the firmware error and clears its flags,
// and nothing is written or restarted.
class FirmwareUpload : public QObject
{
    Q_OBJECT
public:
    static QString flashFolder() { return QStringLiteral("/flash/"); }
    static QString imageName() { return QStringLiteral("update.bin"); }

    explicit FirmwareUpload(QWidget *window, QObject *parent = nullptr);
    ~FirmwareUpload() override;

    // Run before the login, so a status poll in flight finishes first.
    std::function<void()> waitForIdleLink;
    // Longest wait for the tracker's answer to the login or the listing; the
    // window sets it for the local or remote link.
    int stepTimeoutMs = 30000;

    bool running() const { return step != Step::Idle; }
    QString imagePath() const { return image; }
    // The user stopped the write of the last upload: the tracker must not
    // restart with what got through.
    bool writeAborted() const { return aborted; }

    // The login code of the file system: the serial number read backwards.
    static QString loginCode(const QString &serialNumber);
    // Whether a listing of /flash/ holds the old image (by name, in any case).
    static bool holdsImage(const QList<QStringList> &entries);
    // A readable firmware file whose header is sound.
    static bool isFirmwareFile(const QString &path);

    // Asks whether to write `version` (from `path`) into the tracker; `changesUrl`
    // is linked from the question. Yes starts the upload, No declines it.
    void ask(const QString &version, const QString &path, const QString &serialNumber, const QString &changesUrl);

public slots:
    // A listing arrived; during the upload it is the one of /flash/.
    void flashListed(const QList<QStringList> &entries);
    // A file-system step ended (DeviceInterface::fileStepEnded); true when it
    // was one of the upload's own (its login, or the removal of a partial image).
    bool stepEnded(int step, int end, const QString &why);
    // The listing of /flash/ was refused or not answered.
    void listingRefused();
    // The image write ended (DeviceInterface::fileTransferEnded, a TransferEnd).
    void transferEnded(bool writing, int end, const QString &why);
    // The link ended under the upload.
    void linkEnded();
    // The user asks to stop the transfer.
    void abortRequested();

signals:
    void started();    // the window sets fwUpdateInProgress and the link's fwUpdateMode
    void declined();   // the window clears both
    // The window reports the firmware error and clears both, and stops what
    // the link still runs of the upload; `why` for its log.
    void failed(QString why);
    void fsLogin(QString code);
    void listFolder(QString deviceDir);
    void overwriteDevFile(QString deviceDir, QString pcFilePath);
    void writeNewDevFile(QString deviceDir, QString pcFilePath);
    // Removes the part of an image whose write did not finish (nothing when none got through).
    void removePartialImage();
    // Removes a whole image whose write the user stopped too late.
    void delFile(QString deviceDir, QString name);

private:
    enum class Step { Idle, LoggingIn, Listing, Writing };
    void enter(Step next);
    void fail(const QString &why);

    QWidget *window;
    QTimer *watchdog;
    Step step = Step::Idle;
    QString image;
    bool aborted = false;
};

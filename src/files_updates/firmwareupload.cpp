#include "firmwareupload.h"

#include "firmwarestore.h"
#include "files_updates/fileslog.h"
#include "platform/desktop.h"
#include "platform/timerscale.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTimer>
#include <algorithm>

namespace {
// Device states of the link that matter here.
enum : int {
    kReadError = 6,
    kWriteError = 7,
    kNotResponding = 8,
    kAuthError = 9,
    kDisconnected = 0,
    kReload = 10,
    kWriteFile = 21,
    kWriteFileDone = 23,
    kWriteFileError = 25,
    kFsLoginOk = 28,
};
} // namespace

FirmwareUpload::FirmwareUpload(QWidget *window_, QObject *parent)
    : QObject(parent)
    , window(window_)
    , watchdog(new QTimer(this))
{
    watchdog->setSingleShot(true);
    connect(watchdog, &QTimer::timeout, this, [this] { fail(QStringLiteral("the tracker did not answer")); });
}

FirmwareUpload::~FirmwareUpload() = default;

QString FirmwareUpload::loginCode(const QString &serialNumber)
{
    QString code = serialNumber;
    std::reverse(code.begin(), code.end());
    return code;
}

bool FirmwareUpload::holdsImage(const QList<QStringList> &entries)
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const QStringList &entry) {
                           // The tracker's file system ignores case.
                           return entry.value(0).compare(imageName(), Qt::CaseInsensitive) == 0;
                       });
}

bool FirmwareUpload::isFirmwareFile(const QString &path)
{
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) && FirmwareHeader::holdsImage(file.size())
           && FirmwareHeader::parse(file.read(FirmwareHeader::kSize)).has_value();
}

void FirmwareUpload::ask(const QString &version, const QString &path, const QString &serialNumber,
                         const QString &changesUrl)
{
    if (running())
        return;
    const QString title = QCoreApplication::translate("MainWindow", "Обновление прошивки");
    const QString text = QCoreApplication::translate("MainWindow", "Обновить прошивку терминала до версии ") + version + QStringLiteral(" ?")
                         + QStringLiteral("&nbsp;<A HREF='") + changesUrl + QStringLiteral("'>")
                         + QCoreApplication::translate("MainWindow", "Список изменений") + QStringLiteral("</A>");
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, window);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    const int answer = Platform::execMessageBox(box);
    if (answer == QMessageBox::No) {
        emit declined();
        return;
    }
    if (answer != QMessageBox::Yes)
        return;
    // Nothing is written from a file that is gone or no firmware image.
    if (!isFirmwareFile(path)) {
        qCWarning(lcFiles).noquote() << "Firmware upload: no usable image for" << version << path;
        Platform::critical(window, title, QCoreApplication::translate("MainWindow", "Файл прошивки не найден или повреждён."));
        emit declined();
        return;
    }
    if (serialNumber.isEmpty()) {
        qCWarning(lcFiles) << "Firmware upload: the serial number is not known yet";
        Platform::critical(window, title, QCoreApplication::translate("MainWindow", "Ошибка обновления прошивки. Перезагрузите терминал и повторите обновление."));
        emit declined();
        return;
    }
    image = path;
    aborted = false;
    qCDebug(lcFiles).noquote() << "Firmware upload of" << version << "from" << path;
    emit started();
    if (waitForIdleLink)
        waitForIdleLink();
    enter(Step::LoggingIn);
    emit fsLogin(loginCode(serialNumber));
}

void FirmwareUpload::enter(Step next)
{
    step = next;
    if (next == Step::Idle || next == Step::Writing)
        watchdog->stop();
    else
        watchdog->start(Platform::scaledMs(stepTimeoutMs));
}

void FirmwareUpload::flashListed(const QList<QStringList> &entries)
{
    if (step != Step::LoggingIn && step != Step::Listing)
        return;
    enter(Step::WriteRequested);
    if (holdsImage(entries))
        emit overwriteDevFile(flashFolder(), image);
    else
        emit writeNewDevFile(flashFolder(), image);
}

void FirmwareUpload::deviceStateChanged(int code)
{
    if (!running())
        return;
    switch (code) {
    case kFsLoginOk:
        if (step == Step::LoggingIn)
            enter(Step::Listing);
        break;
    case kWriteFile:
        enter(Step::Writing);
        break;
    case kWriteFileDone:
    case kWriteFileError: {
        // The state machine restarts the tracker or reports the error itself;
        // half an image is not left where a later restart would take it.
        const bool partial = step == Step::Writing && (code == kWriteFileError || aborted);
        enter(Step::Idle);
        if (partial)
            emit delFile(flashFolder(), imageName());
        break;
    }
    case kDisconnected:
    case kReload:
        enter(Step::Idle);
        break;
    case kReadError:
    case kWriteError:
    case kNotResponding:
    case kAuthError:
        fail(QStringLiteral("the link reported state %1").arg(code));
        break;
    default:
        break;
    }
}

void FirmwareUpload::stepRefused(const QString &what)
{
    if (running())
        fail(what + QStringLiteral(" refused"));
}

void FirmwareUpload::abortRequested()
{
    if (step == Step::WriteRequested || step == Step::Writing)
        aborted = true;
}

void FirmwareUpload::transferAborted()
{
    if (!running())
        return;
    aborted = true;
    const bool partial = step == Step::Writing;
    qCWarning(lcFiles).noquote() << "Firmware upload stopped by the user" << "/C:12";
    enter(Step::Idle);
    emit failed();
    if (partial)
        emit delFile(flashFolder(), imageName());
}

void FirmwareUpload::fail(const QString &why)
{
    if (!running())
        return;
    qCWarning(lcFiles).noquote() << "Firmware upload ended:" << why << "/C:12";
    enter(Step::Idle);
    emit failed();
}

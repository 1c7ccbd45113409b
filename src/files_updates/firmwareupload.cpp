/*
 * Carries one firmware image onto the tracker as a chain of steps: log in to the file system, list
 * the flash folder, write the image, return to idle. The user's consent in ask starts the chain;
 * after that the ends reported by the device link move it forward or finish it, and an end that
 * does not fit the current step changes nothing. A watchdog limits the login and the listing.
 * Requests leave as signals, so the owner must connect them to the link and feed the answers back.
 */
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
// The link's ends this follows (FileStep, StepEnd and TransferEnd of the device link).
constexpr int kLoginStep = 0;
constexpr int kRemoveImageStep = 5;
constexpr int kStepDone = 0;
constexpr int kTransferDone = 0;
// An end other than 0 and 2 is handled as a failed write.
constexpr int kTransferStopped = 2;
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
    // Reverses a copy of the serial number, so 12345 gives 54321.
    QString code = serialNumber;
    std::reverse(code.begin(), code.end());
    return code;
}

bool FirmwareUpload::holdsImage(const QList<QStringList> &entries)
{
    // value(0) gives an empty string for an entry without fields, where plain indexing would be
    // out of range.
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const QStringList &entry) {
                           // The tracker's file system ignores case.
                           return entry.value(0).compare(imageName(), Qt::CaseInsensitive) == 0;
                       });
}

bool FirmwareUpload::isFirmwareFile(const QString &path)
{
    QFile file(path);
    // The order matters: the size and the header can be read only once the file is open. The
    // device type is not compared here.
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
    // Makes the link to the list of changes clickable inside the box.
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
    // Clears the mark left by an earlier upload; otherwise this image would be deleted after a
    // complete write.
    aborted = false;
    qCDebug(lcFiles).noquote() << "Firmware upload of" << version << "from" << path;
    emit started();
    // The wait comes before the watchdog starts, so it does not use up the time allowed for the
    // login.
    if (waitForIdleLink)
        waitForIdleLink();
    // The step is set before the signal goes out, because a login end that arrives during the emit
    // is accepted only in LoggingIn.
    enter(Step::LoggingIn);
    emit fsLogin(loginCode(serialNumber));
}

void FirmwareUpload::enter(Step next)
{
    // Starting a running timer restarts it, so the login and the listing each get the full
    // timeout.
    step = next;
    // The write reports its own end, whatever happens to it.
    if (next == Step::Idle || next == Step::Writing)
        watchdog->stop();
    else
        watchdog->start(Platform::scaledMs(stepTimeoutMs));
}

void FirmwareUpload::flashListed(const QList<QStringList> &entries)
{
    if (step != Step::Listing)
        return;
    enter(Step::Writing);
    // The listing decides the command: an image already in the folder is overwritten, otherwise a
    // new file is written.
    if (holdsImage(entries))
        emit overwriteDevFile(flashFolder(), image);
    else
        emit writeNewDevFile(flashFolder(), image);
}

bool FirmwareUpload::stepEnded(int stepKind, int end, const QString &why)
{
    // Taken in whatever step, since transferEnded asks for the removal when the upload is already
    // idle.
    if (stepKind == kRemoveImageStep) {
        if (end != kStepDone)
            qCWarning(lcFiles).noquote() << "Firmware upload: the partial image was not removed:" << why << "/C:12";
        return true;
    }
    // Returning false tells the caller that this end was not the upload's own.
    if (stepKind != kLoginStep || step != Step::LoggingIn)
        return false;
    if (end != kStepDone) {
        fail(QStringLiteral("the file-system login ended: ") + why);
        return true;
    }
    enter(Step::Listing);
    emit listFolder(flashFolder());
    return true;
}

void FirmwareUpload::listingRefused()
{
    if (step == Step::Listing)
        fail(QStringLiteral("the listing of /flash/ was refused"));
}

void FirmwareUpload::transferEnded(bool writing, int end, const QString &why)
{
    if (!writing || step != Step::Writing)
        return;
    // The state machine restarts the tracker or reports the error itself. No
    // image is left that a later restart would take: part of one (the link
    // knows whether any got through), nor a whole one the user stopped.
    const bool whole = end == kTransferDone;
    if (end == kTransferStopped) {
        aborted = true;
        qCWarning(lcFiles).noquote() << "Firmware upload stopped by the user" << "/C:12";
    } else if (end != kTransferDone) {
        qCWarning(lcFiles).noquote() << "Firmware upload: the image write failed:" << why << "/C:12";
    }
    enter(Step::Idle);
    if (end == kTransferStopped)
        emit failed(QStringLiteral("stopped by the user"));
    // A stop that comes too late lets the write end as done with the mark set: the whole image is
    // then deleted, and no failed signal is sent.
    if (whole && aborted) {
        emit delFile(flashFolder(), imageName());
    } else if (!whole) {
        emit removePartialImage();
    }
}

void FirmwareUpload::linkEnded()
{
    // Part of an image the link removes itself in the next session.
    fail(QStringLiteral("the link ended"));
}

void FirmwareUpload::abortRequested()
{
    // Only marks the wish; the step stays Writing until transferEnded learns how the write really
    // ended.
    if (step == Step::Writing)
        aborted = true;
}

void FirmwareUpload::fail(const QString &why)
{
    if (!running())
        return;
    qCWarning(lcFiles).noquote() << "Firmware upload ended:" << why << "/C:12";
    // Once idle, a late login, listing or write end no longer matches a step and is ignored.
    enter(Step::Idle);
    emit failed(why);
}

// The tracker file manager page (files_updates/filemanagerpage.h): made here,
// its requests passed on as the window's file signals, and those joined to the
// device link's file system.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/applog.h"
#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "device/deviceinterface.h"
#include "files_updates/filemanagerpage.h"
#include "files_updates/firmwareupload.h"

#include "device/devicetypes.h"
#include "platform/desktop.h"

#include <QMessageBox>

#include <QDebug>

namespace {
// The box's text for what the tracker's file system did not do: the file it
// was about and the reason the log has, where they are known.
QString fileSystemErrorText(const QString &file, const QString &why)
{
    QString text = MainWindow::tr("Ошибка файловой системы");
    if (!file.isEmpty())
        text += QLatin1Char('\n') + MainWindow::tr("Файл: %1").arg(file);
    if (!why.isEmpty())
        text += QLatin1Char('\n') + MainWindow::tr("Причина: %1").arg(why);
    return text;
}

// The tracker's file system did not do what was asked; `title` names what was asked.
void showFileSystemError(QWidget *window, const QString &title, const QString &file, const QString &why)
{
    auto *box = new QMessageBox(QMessageBox::Critical, title, fileSystemErrorText(file, why), QMessageBox::Ok, window);
    box->setTextFormat(Qt::PlainText);
    Platform::openMessageBox(box);
}
} // namespace

void MainWindow::createFileManager()
{
    FileManagerPage::Widgets widgets;
    widgets.deviceFs = ui->deviceFs;
    widgets.pcFsView = ui->pcFs_view;
    widgets.sendFileToDevice = ui->sendFileToDevice;
    widgets.reciveFileFromDevice = ui->reciveFileFromDevice;
    widgets.abortFSOperate = ui->abortFSOperate;
    filePage = new FileManagerPage(widgets, this, this);
    filePage->waitForIdleLink = [this] { session->waitEndReadStatus(); };

    connect(filePage, &FileManagerPage::getRootDirectories, this, &MainWindow::getRootDirectories);
    connect(filePage, &FileManagerPage::readFolders, this, &MainWindow::readFolders);
    connect(filePage, &FileManagerPage::getFileFromDevice, this, &MainWindow::getFileFromDevice);
    connect(filePage, &FileManagerPage::overwriteBlockFile, this, &MainWindow::overwriteBlockFile);
    connect(filePage, &FileManagerPage::overwriteDevFile, this, &MainWindow::overwriteDevFile);
    connect(filePage, &FileManagerPage::writeNewDevFile, this, &MainWindow::writeNewDevFile);
    connect(filePage, &FileManagerPage::makeFile, this, &MainWindow::makeFile);
    connect(filePage, &FileManagerPage::makeDirectory, this, &MainWindow::makeDirectory);
    connect(filePage, &FileManagerPage::renameFile, this, &MainWindow::renameFile);
    connect(filePage, &FileManagerPage::moveFile, this, &MainWindow::moveFile);
    connect(filePage, &FileManagerPage::delFile, this, &MainWindow::delFile);
    connect(filePage, &FileManagerPage::abortReadOrWrite, this, &MainWindow::abortReadOrWrite);

    // The state machine shapes the progress bar by this flag of the page; it
    // is brought up to date before each state's reaction.
    connect(state, &DeviceStateController::stateChanged, this,
            [this] { state->setSelectedIsBlockFile(filePage->selectedIsBlockFile()); });
}

// The window's file signals go to the link's file-system slots. The link's
// answers come back through DeviceInterface::setRootDirectories,
// fsAuthorizationRequest and setProgress; every transfer and every step
// reports its own end, which the page, its boxes and the firmware upload act
// on. The file states of changeDeviceStatus only set the status line and the
// buttons (DeviceStateController).
void MainWindow::connectFileSystemLink()
{
    DeviceInterface *link = deviceInterface;
    connect(this, &MainWindow::getRootDirectories, link, &DeviceInterface::getRootDirectories);
    connect(this, &MainWindow::readFolders, link, &DeviceInterface::readDirectory);
    connect(this, &MainWindow::getFileFromDevice, link, &DeviceInterface::getFileProperties);
    connect(this, &MainWindow::overwriteDevFile, link, &DeviceInterface::delFileBeforeWrite);
    connect(this, &MainWindow::overwriteBlockFile, link, &DeviceInterface::writeFileToDevice);
    connect(this, &MainWindow::writeNewDevFile, link, &DeviceInterface::makeFileBeforeWrite);
    connect(this, &MainWindow::makeFile, link, &DeviceInterface::makeFile);
    connect(this, &MainWindow::makeDirectory, link, &DeviceInterface::makeDirectory);
    connect(this, &MainWindow::renameFile, link, &DeviceInterface::renameFile);
    connect(this, &MainWindow::moveFile, link, &DeviceInterface::moveFile);
    connect(this, &MainWindow::delFile, link, &DeviceInterface::delFile);
    connect(this, &MainWindow::abortReadOrWrite, link, &DeviceInterface::abortReadOrWrite);
    connect(this, &MainWindow::fsLogin, link, &DeviceInterface::loginFs);
    connect(this, &MainWindow::fsLogout, link, &DeviceInterface::logoutFs);
    connect(link, &DeviceInterface::fileTransferEnded, this, &MainWindow::fileTransferEnded);
    connect(link, &DeviceInterface::fileStepEnded, this, &MainWindow::fileStepEnded);
    connect(link, &DeviceInterface::listingRefused, this, &MainWindow::listingRefused);
    // What the page shows of a listing cut short is not the whole folder.
    connect(link, &DeviceInterface::listingCut, this, [this] {
        qCWarning(lcApp).noquote() << "Tracker folder listed in part:" << filePage->devCurrentPath();
        auto *box = new QMessageBox(QMessageBox::Warning, tr("Ошибка ФС"),
                                    tr("Трекер прислал содержимое каталога %1 не полностью: часть записей пришла "
                                       "после конца списка. Показан неполный список; обновите каталог.")
                                        .arg(filePage->devCurrentPath()),
                                    QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        Platform::openMessageBox(box);
    });
    connect(link, &DeviceInterface::linkEnded, firmwareUpload, &FirmwareUpload::linkEnded);
    connect(firmwareUpload, &FirmwareUpload::removePartialImage, link, &DeviceInterface::removePartialImage);
    // An upload that ends early stops whatever step of it the link still runs,
    // so no later answer writes on with the firmware mode gone.
    connect(firmwareUpload, &FirmwareUpload::failed, this, &MainWindow::firmwareUploadFailed);
}

void MainWindow::firmwareUploadFailed(QString why)
{
    transferStopReason = why;
    emit abortReadOrWrite();
    transferStopReason.clear();
}

// The page's buttons, its viewer, the firmware upload and the error box follow
// the transfer's own end; the status line follows its state code.
void MainWindow::fileTransferEnded(bool writing, int end, QString why, qint64 done, qint64 size)
{
    const char *what = writing ? "File write" : "File read";
    const bool firmware = writing && state->fwUpdateInProgress();
    // The transfer's start disabled its button; its end gives both back. A
    // file read for viewing is shown once it is whole on disk; one that did
    // not end whole opens no viewer later.
    filePage->transferFinished(writing, end == int(TransferEnd::Done));
    if (end == int(TransferEnd::Done)) {
        state->firmwareWriteEnded(writing, end, why);
        firmwareUpload->transferEnded(writing, end, why);
        return;
    }
    // The bar shows no transfer under way (a block file's read made it a busy
    // bar), also when the link went.
    ui->progressBar->setValue(0);
    ui->progressBar->setMaximum(1000);
    if (end == int(TransferEnd::NotSaved)) {
        // The tracker gave the file; the computer's disk did not take it.
        qCWarning(lcApp).noquote() << what << "not saved at" << done << "bytes:" << why;
        Platform::openMessageBox(new QMessageBox(
            QMessageBox::Critical, tr("Чтение файла"),
            tr("Файл %1 не удалось записать на компьютер (%2). Возможно, диск заполнен. Неполный файл удалён.")
                .arg(filePage->transferPath(), why),
            QMessageBox::Ok, this));
        return;
    }
    if (end == int(TransferEnd::Failed)) {
        qCWarning(lcApp).noquote() << what << "failed at" << done << "of" << size << "bytes:" << why;
        const bool firmwareTold = state->firmwareWriteEnded(writing, end, why);
        firmwareUpload->transferEnded(writing, end, why);
        // One box: the firmware's, or the file's own. A transfer cut off with
        // the link says which file and how much of it went, as the status
        // line then speaks of the link only.
        if (firmwareTold || firmware)
            return;
        if (deviceInterface->linkEnding())
            tellTransferCutOff(writing, done, size);
        else if (filePage->writeLeavesPartialFile(writing, size))
            offerLeftoverRemoval(why, done, size);
        else
            showFileSystemError(this, writing ? tr("Запись файла") : tr("Чтение файла"), filePage->transferPath(),
                                why);
        return;
    }
    if (transferStopReason.isEmpty())
        qCDebug(lcApp).noquote() << what << "stopped by the user at" << done << "of" << size << "bytes";
    else
        qCWarning(lcApp).noquote() << what << "stopped at" << done << "of" << size
                                   << "bytes:" << transferStopReason;
    if (firmware) {
        // Part of an image is never restarted into.
        firmwareUpload->transferEnded(writing, end, why);
        return;
    }
    state->setGlobalState(STATE_READY);
    state->displayPassingStatus(2, writing ? QT_TRANSLATE_NOOP("MainWindow", "Запись файла прервана")
                                           : QT_TRANSLATE_NOOP("MainWindow", "Чтение файла прервано"));
}

// The write's failure, and the file it left under the real name, offered
// for removal once the box is answered from the event loop. A file whose
// every byte was acknowledged is whole by count: only the check after the
// write failed, so what it holds is in doubt.
void MainWindow::offerLeftoverRemoval(const QString &why, qint64 done, qint64 size)
{
    const QString file = filePage->transferPath();
    const QString left =
        done == size ? tr("Трекер подтвердил все %2 байт файла %1, но проверка после записи не прошла: файл на "
                          "трекере может отличаться от отправленного. Удалить его?")
                           .arg(file, QString::number(done))
                     : tr("На трекере остался неполный файл %1: подтверждено %2 из %3 байт. Удалить его?")
                           .arg(file)
                           .arg(done)
                           .arg(size);
    const QString text = fileSystemErrorText(file, why) + QStringLiteral("\n\n") + left;
    auto *box = new QMessageBox(QMessageBox::Question, tr("Запись файла"), text, QMessageBox::Yes | QMessageBox::No,
                                this);
    box->setTextFormat(Qt::PlainText);
    Platform::openMessageBox(box, [this, file](int button) {
        if (button == QMessageBox::Yes)
            filePage->removeLeftover(file);
    });
}

void MainWindow::tellTransferCutOff(bool writing, qint64 done, qint64 size)
{
    const QString file = filePage->transferPath();
    QString text;
    if (writing && size < 0)
        text = tr("Связь с трекером прервалась до начала записи файла %1: файл не передан.").arg(file);
    else if (writing && done == size)
        // Only the check after the last chunk was still under way.
        text = tr("Связь с трекером прервалась во время проверки файла %1 после записи: трекер подтвердил все %2 "
                  "байт, но проверить файл не удалось.")
                   .arg(file, QString::number(done));
    else if (writing)
        text = tr("Связь с трекером прервалась во время записи файла %1: передано %2 из %3 байт. "
                  "На трекере может остаться неполный файл.")
                   .arg(file)
                   .arg(done)
                   .arg(size);
    else if (size < 0)
        text = tr("Связь с трекером прервалась во время чтения файла %1: получено %2 байт, файл не сохранён.")
                   .arg(file)
                   .arg(done);
    else
        text = tr("Связь с трекером прервалась во время чтения файла %1: получено %2 из %3 байт, "
                  "файл не сохранён.")
                   .arg(file)
                   .arg(done)
                   .arg(size);
    Platform::openMessageBox(new QMessageBox(QMessageBox::Warning, writing ? tr("Запись файла") : tr("Чтение файла"),
                                             text, QMessageBox::Ok, this));
}

void MainWindow::fileStepEnded(int step, int end, QString why)
{
    // The upload's own login and removal go on from their ends.
    if (firmwareUpload->stepEnded(step, end, why))
        return;
    if (end == int(StepEnd::Done)) {
        if (step == int(FileStep::Login))
            state->fileSystemLoggedIn();
        return;
    }
    qCWarning(lcApp).noquote() << "File system step" << step << "ended:" << why;
    // The link's end is told on the status line; a logout has nothing to tell.
    if (end == int(StepEnd::LinkGone) || step == int(FileStep::Logout))
        return;
    if (step == int(FileStep::Login) && end == int(StepEnd::Refused)) {
        // A wrong access code is asked for again, as a wrong password is.
        Platform::openMessageBox(new QMessageBox(QMessageBox::Critical, tr("Ошибка"), tr("Неверный код доступа"),
                                                 QMessageBox::Ok, this),
                                 [this](int) { fsAuthorizationRequest(); });
        return;
    }
    showFileSystemError(this, tr("Ошибка ФС"), step == int(FileStep::Login) ? QString() : filePage->stepPath(), why);
}

namespace {
// A status from the tracker as a box may show it: printable, plain, short.
QString shownStatus(const QString &status)
{
    QString out;
    for (const QChar ch : status) {
        if (ch.isPrint() && ch != QLatin1Char('<') && ch != QLatin1Char('>') && ch != QLatin1Char('&'))
            out += ch;
    }
    return out.left(40);
}
} // namespace

void MainWindow::listingRefused(QString status, bool accessRefused)
{
    if (state->fwUpdateInProgress()) {
        firmwareUpload->listingRefused();
        return;
    }
    if (status.isEmpty()) {
        qCWarning(lcApp).noquote() << "Tracker folder not listed: no answer";
        showFileSystemError(this, tr("Ошибка ФС"), filePage->devCurrentPath(), tr("трекер не ответил"));
        return;
    }
    const QString shown = shownStatus(status);
    qCWarning(lcApp).noquote() << "Tracker folder not listed, answer:" << shown;
    // Asked from the event loop, not inside the link's answer handling.
    if (accessRefused) {
        auto *box = new QMessageBox(QMessageBox::Question, tr("Ошибка ФС"),
                                    tr("Трекер отказал в доступе к файлам (ответ: %1). Ввести код доступа?").arg(shown),
                                    QMessageBox::Yes | QMessageBox::No, this);
        Platform::openMessageBox(box, [this](int button) {
            if (button == QMessageBox::Yes)
                fsAuthorizationRequest();
        });
        return;
    }
    Platform::openMessageBox(new QMessageBox(QMessageBox::Critical, tr("Ошибка ФС"),
                                             tr("Трекер не выдал содержимое каталога %1 (ответ: %2)")
                                                 .arg(filePage->devCurrentPath(), shown),
                                             QMessageBox::Ok, this));
}

void MainWindow::setRootDirectories(QList<QStringList> entries)
{
    filePage->setRootDirectories(entries);
    // During a firmware upload this is the listing of "/flash/": the image is written next.
    if (state->fwUpdateInProgress())
        firmwareUpload->flashListed(entries);
}

void MainWindow::viewFile()
{
    filePage->viewFile();
}

void MainWindow::fsLoginCancelled()
{
    state->setFsSessionOpened(false);
    filePage->fsLoginCancelled();
}

void MainWindow::setPcFilePath(QModelIndex index)
{
    filePage->setPcFilePath(index);
}

void MainWindow::viewFileInFolder(QModelIndex index)
{
    filePage->viewFileInFolder(index);
}

void MainWindow::viewFolders(QModelIndex index)
{
    filePage->viewFolders(index);
}

void MainWindow::selectFile(QModelIndex index)
{
    filePage->selectFile(index);
}

void MainWindow::showFsContextMenu(const QPoint &pos)
{
    filePage->showFsContextMenu(pos);
}

void MainWindow::slotDelFile()
{
    filePage->slotDelFile();
}

void MainWindow::slotRenameFile()
{
    filePage->slotRenameFile();
}

void MainWindow::slotMakeDir()
{
    filePage->slotMakeDir();
}

void MainWindow::refreshFs()
{
    filePage->refreshFs();
}

void MainWindow::slotMakeFile()
{
    filePage->slotMakeFile();
}

void MainWindow::slotCutFile()
{
    filePage->slotCutFile();
}

void MainWindow::slotPasteFile()
{
    filePage->slotPasteFile();
}

void MainWindow::slotViewFile()
{
    filePage->slotViewFile();
}

void MainWindow::fileDialogEnd(QString oldFName, QString fName, int actType)
{
    filePage->fileDialogEnd(oldFName, fName, actType);
}

void MainWindow::on_sendFileToDevice_clicked()
{
    filePage->sendFileToDevice();
}

void MainWindow::on_reciveFileFromDevice_clicked()
{
    filePage->reciveFileFromDevice();
}

void MainWindow::on_abortFSOperate_clicked()
{
    if (state->fwUpdateInProgress())
        firmwareUpload->abortRequested();
    filePage->abortFSOperate();
}

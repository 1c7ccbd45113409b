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

#include <QDebug>
#include <QMetaMethod>

void MainWindow::createFileManager()
{
    FileManagerPage::Widgets widgets;
    widgets.deviceFs = ui->deviceFs;
    widgets.pcFsView = ui->pcFs_view;
    widgets.sendFileToDevice = ui->sendFileToDevice;
    widgets.reciveFileFromDevice = ui->reciveFileFromDevice;
    widgets.abortFSOperate = ui->abortFSOperate;
    filePage = new FileManagerPage(widgets, this, this);
    filePage->waitForIdleLink = [this] { session->beginExclusive(); };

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

    // The state machine decides the progress bar and the viewer by these two
    // flags of the page; they are brought up to date before each state's reaction.
    connect(state, &DeviceStateController::stateChanged, this, [this] {
        state->setViewFilePending(filePage->viewFilePending());
        state->setSelectedIsBlockFile(filePage->selectedIsBlockFile());
    });
}

// The window's file signals and the link's file-system slots they go to. A
// slot the link does not have yet leaves its signal on a stand-in: a request
// of the user's says the function is not available, one the window makes by
// itself is only logged. The link's answers come back through
// DeviceInterface::setRootDirectories, fsAuthorizationRequest, setProgress and
// the file states of changeDeviceStatus (connectDeviceLink, DeviceStateController).
void MainWindow::connectFileSystemLink()
{
    struct Route
    {
        const char *signal;
        const char *slot;
        bool userRequest;
    };
    const Route routes[] = {
        {SIGNAL(getRootDirectories()), SLOT(getRootDirectories()), false},
        {SIGNAL(readFolders(QString)), SLOT(readDirectory(QString)), true},
        {SIGNAL(getFileFromDevice(QString, QString)), SLOT(getFileProperties(QString, QString)), true},
        {SIGNAL(overwriteDevFile(QString, QString)), SLOT(delFileBeforeWrite(QString, QString)), true},
        {SIGNAL(overwriteBlockFile(QString, QString)), SLOT(writeFileToDevice(QString, QString)), true},
        {SIGNAL(writeNewDevFile(QString, QString)), SLOT(makeFileBeforeWrite(QString, QString)), true},
        {SIGNAL(makeFile(QString, QString)), SLOT(makeFile(QString, QString)), true},
        {SIGNAL(makeDirectory(QString, QString)), SLOT(makeDirectory(QString, QString)), true},
        {SIGNAL(renameFile(QString, QString, QString)), SLOT(renameFile(QString, QString, QString)), true},
        {SIGNAL(moveFile(QString, QString, QString)), SLOT(moveFile(QString, QString, QString)), true},
        {SIGNAL(delFile(QString, QString)), SLOT(delFile(QString, QString)), true},
        {SIGNAL(abortReadOrWrite()), SLOT(abortReadOrWrite()), true},
        {SIGNAL(fsLogin(QString)), SLOT(loginFs(QString)), true},
        {SIGNAL(fsLogout()), SLOT(logoutFs()), false},
    };
    const QMetaObject *link = deviceInterface->metaObject();
    for (const Route &route : routes) {
        if (link->indexOfSlot(QMetaObject::normalizedSignature(route.slot + 1)) >= 0)
            connect(this, route.signal, deviceInterface, route.slot);
        else if (route.userRequest)
            connect(this, route.signal, this, SLOT(fileSystemNotAvailable()));
        else
            connect(this, route.signal, this, SLOT(fileSystemNotConnected()));
    }
}

void MainWindow::fileSystemNotAvailable()
{
    notAvailableYet(QString::fromLatin1(senderSignalIndex() >= 0 ? metaObject()->method(senderSignalIndex()).name()
                                                                  : QByteArray("file system")));
}

void MainWindow::fileSystemNotConnected()
{
    qCDebug(lcApp).noquote() << "The link has no file system yet:"
                       << (senderSignalIndex() >= 0 ? metaObject()->method(senderSignalIndex()).name() : QByteArray());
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

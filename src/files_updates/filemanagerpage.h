#pragma once
#include "dialogs/filedialogform.h"
#include "dialogs/viewfileform.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QFileSystemModel;
class QMenu;
class QPushButton;
class QTableWidget;
class QTreeView;
class QWidget;

// The tracker file manager: the PC's files in a tree beside one folder of the
// tracker's file system in a table, the transfer buttons, and the context
// menu's eight actions. It talks to the device link only through its signals
// (each one file-system request) and the listings handed to setRootDirectories;
// each transfer and step reports its own end to the window, which tells the
// page (transferEnded, transferAborted) and shows its boxes.
//
// Names from the tracker are shown as they are, but one that is no plain file
// name on the PC (empty, ".", "..", holding "/", "\" or control characters)
// is never read into a PC folder or entered as a folder; names typed for new,
// renamed and sent entries must be ones the file commands can carry.
class FileManagerPage : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QTableWidget *deviceFs = nullptr;
        QTreeView *pcFsView = nullptr;
        QPushButton *sendFileToDevice = nullptr;
        QPushButton *reciveFileFromDevice = nullptr;
        QPushButton *abortFSOperate = nullptr;
    };

    // `window` parents the question boxes, the name prompt and the PC model.
    FileManagerPage(const Widgets &widgets, QWidget *window, QObject *parent = nullptr);
    ~FileManagerPage() override;

    // Run before a request that must not overlap a running status poll.
    std::function<void()> waitForIdleLink;

    // The size column's text of a listed size ("512 bytes", "1.50 Kb", "3.00 Mb"),
    // read as a 64-bit number.
    static QString sizeText(const QString &size);
    // True for a name that can be a file in a PC folder as it is.
    static bool isSafeLocalName(const QString &name);

    // The context menu, its actions made usable for the current folder and selection.
    QMenu *contextMenu();

    QAction *makeDirAction() const { return m_makeDir; }
    QAction *renameFileAction() const { return m_renameFile; }
    QAction *delFileAction() const { return m_delFile; }
    QAction *refreshFsAction() const { return m_refreshFs; }
    QAction *makeFileAction() const { return m_makeFile; }
    QAction *cutFileAction() const { return m_cutFile; }
    QAction *pasteFileAction() const { return m_pasteFile; }
    QAction *viewFileAction() const { return m_viewFile; }

    QString devCurrentPath() const { return m_devCurrentPath; }
    QStringList devPathParts() const { return m_devPathParts; }
    QString selectedFileName() const { return m_selectedFileName; }
    QString selectedDirName() const { return m_selectedDirName; }
    QString pcFilePath() const { return m_pcFilePath; }
    QString pcDirPath() const { return m_pcDirPath; }
    QString cutFilePath() const { return m_cutFilePath; }
    QString viewFileName() const { return m_viewFileName; }
    bool viewFilePending() const { return m_viewFilePending; }
    // The tracker path of the file last sent or asked for, to name it when
    // its transfer breaks off.
    QString transferPath() const { return m_transferPath; }
    // The tracker path of the entry the last create, remove, rename or move
    // was about.
    QString stepPath() const { return m_stepPath; }
    // A write that failed with `size` bytes to go left a partial file on the
    // tracker under its real name: it was created before its write began.
    bool writeLeavesPartialFile(bool writing, qint64 size) const;
    bool selectedIsBlockFile() const { return m_selectedIsBlockFile; }
    QFileSystemModel *pcFsModel() const { return m_pcFsModel; }
    FileDialogForm *fileDialogForm() const { return m_fileDialogForm; }
    ViewFileForm *viewFileForm() const { return m_viewFileForm; }

public slots:
    // The page is shown: the PC tree is made once, the tracker's root listed.
    void pageShown();
    void setRootDirectories(QList<QStringList> entries);
    void selectFile(QModelIndex index);
    void viewFolders(QModelIndex index);
    void showFsContextMenu(const QPoint &pos);
    // The PC entry current in the tree, however it became current (mouse or
    // keys): a readable file is the one Send writes, a folder the one Get fills.
    void setPcFilePath(QModelIndex index);
    void viewFileInFolder(QModelIndex index);
    void sendFileToDevice();
    void reciveFileFromDevice();
    void abortFSOperate();
    void slotMakeDir();
    void slotMakeFile();
    void slotRenameFile();
    void slotDelFile();
    void slotCutFile();
    void slotPasteFile();
    void slotViewFile();
    void refreshFs();
    void fileDialogEnd(QString oldFName, QString fName, int actType);
    void fsLoginCancelled();
    // A file read for viewing has arrived in the viewer's folder.
    void viewFile();
    // The transfer was stopped or failed: a read for viewing opens no viewer.
    void transferAborted();
    // A transfer ended, done or not: Send and Get are usable again as far as
    // the chosen PC file, PC folder and tracker file allow.
    void transferEnded();
    // A transfer's own end as the link reports it: a read for viewing that
    // ended whole opens the viewer; any other end leaves none waiting.
    void transferFinished(bool writing, bool done);
    // Removes the partial file a failed write left at `devPath` (its
    // transferPath then: a later transfer may have begun meanwhile) with the
    // file system's own remove; the folder is listed again after it.
    void removeLeftover(const QString &devPath);

signals:
    void readFolders(QString path);
    void getRootDirectories();
    void makeDirectory(QString pathToDir, QString dirName);
    void makeFile(QString pathToDir, QString fileName);
    void delFile(QString pathToFile, QString fileName);
    void renameFile(QString pathToFile, QString oldName, QString newName);
    void moveFile(QString curDirPath, QString oldPath, QString newPath);
    void getFileFromDevice(QString devFilePath, QString pcFolder);
    void writeNewDevFile(QString deviceDir, QString pcFilePath);
    void overwriteDevFile(QString deviceDir, QString pcFilePath);
    void overwriteBlockFile(QString deviceDir, QString pcFilePath);
    void abortReadOrWrite();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void waitIdle();
    // The Get button's tool tip names the PC folder it writes into.
    void showTargetFolder();
    void setPathParts(const QStringList &parts);
    void logSelection() const;
    void setEntryActionsEnabled(bool rename, bool del, bool cut, bool view);
    // The table row (1..n) whose name is `name` in any case, as the tracker's
    // file system compares names, other than the entry named `except`; -1 when none.
    int rowOfName(const QString &name, const QString &except = QString()) const;
    QString rowName(int row) const;
    QString rowAttributes(int row) const;
    void openNamePrompt(const QString &title, const QString &label, const QString &initial, int actType);
    bool ask(const QString &title, const QString &text);
    void fail(const QString &title, const QString &text);

    Widgets ui;
    QWidget *m_window;
    QMenu *m_menu = nullptr;
    QAction *m_makeDir = nullptr;
    QAction *m_renameFile = nullptr;
    QAction *m_delFile = nullptr;
    QAction *m_refreshFs = nullptr;
    QAction *m_makeFile = nullptr;
    QAction *m_cutFile = nullptr;
    QAction *m_pasteFile = nullptr;
    QAction *m_viewFile = nullptr;

    bool m_viewFilePending = false;
    QString m_viewFileName;
    bool m_selectedIsBlockFile = false;
    QStringList m_devPathParts;
    QString m_selectedFileName;
    QString m_selectedDirName;
    QString m_devCurrentPath;
    QString m_pcFilePath;
    QString m_pcDirPath;
    QString m_cutFilePath;
    QString m_transferPath;
    bool m_transferCreatesFile = false;
    QString m_stepPath;
    QFileSystemModel *m_pcFsModel = nullptr;
    QPointer<FileDialogForm> m_fileDialogForm;
    QPointer<ViewFileForm> m_viewFileForm;
};

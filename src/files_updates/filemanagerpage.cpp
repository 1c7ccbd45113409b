/*
 * Runs a file manager with a table of the tracker's current folder on one side and a tree of the
 * PC's files on the other. It sends requests to the tracker as signals such as readFolders() or
 * getFileFromDevice(); listings come in through setRootDirectories() and the end of a transfer
 * through transferFinished(). selectFile() and setPcFilePath() keep the selections that the copy,
 * view, rename and delete actions work on. The current folder, the file cut for moving and the
 * pending view are kept between calls, so the steps that start, finish or abort an operation have
 * to set or clear them.
 */
#include "filemanagerpage.h"

#include "dialogs/filedialogform.h"
#include "dialogs/viewfileform.h"
#include "files_updates/fileslog.h"
#include "platform/desktop.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeView>

#include <utility>

namespace {
constexpr int nameColumn = 0;
constexpr int attributesColumn = 1;
constexpr int sizeColumn = 2;
// The tracker's own name of an entry; the cell's text may show it otherwise.
constexpr int rawNameRole = Qt::UserRole;

// Covers the line breaks and tabs as well as U+007F to U+009F.
bool isControl(QChar ch)
{
    return ch.category() == QChar::Other_Control;
}

// Control characters are shown as replacement marks; the raw name stays in the item.
QString printable(const QString &name)
{
    QString shown = name;
    for (QChar &ch : shown) {
        if (isControl(ch))
            ch = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}
} // namespace

FileManagerPage::FileManagerPage(const Widgets &widgets, QWidget *window, QObject *parent)
    : QObject(parent), ui(widgets), m_window(window)
{
    // Ties together the member that receives the action, its caption and the slot it triggers, so
    // that one loop creates and connects them.
    struct Entry
    {
        QAction **member;
        QString text;
        void (FileManagerPage::*slot)();
    };
    const Entry entries[] = {
        {&m_makeDir, tr("Создать каталог"), &FileManagerPage::slotMakeDir},
        {&m_renameFile, tr("Переименовать"), &FileManagerPage::slotRenameFile},
        {&m_delFile, tr("Удалить"), &FileManagerPage::slotDelFile},
        {&m_refreshFs, tr("Обновить"), &FileManagerPage::refreshFs},
        {&m_makeFile, tr("Создать файл"), &FileManagerPage::slotMakeFile},
        {&m_cutFile, tr("Вырезать"), &FileManagerPage::slotCutFile},
        {&m_pasteFile, tr("Вставить"), &FileManagerPage::slotPasteFile},
        {&m_viewFile, tr("Просмотр"), &FileManagerPage::slotViewFile},
    };
    for (const Entry &entry : entries) {
        *entry.member = new QAction(entry.text, this);
        connect(*entry.member, &QAction::triggered, this, entry.slot);
    }
    // The menu belongs to the window, while its actions belong to this object.
    m_menu = new QMenu(window);
    m_menu->addActions({m_viewFile, m_refreshFs, m_makeFile, m_makeDir});
    m_menu->addSeparator();
    m_menu->addActions({m_cutFile, m_pasteFile, m_renameFile, m_delFile});

    // Starts in the root, before a listing has arrived. These connections are the object's first,
    // and Qt calls slots in the order of connection, so m_stepPath is already set when a directly
    // connected handler runs. Folder paths end in a slash, which is why dir + name needs no
    // separator.
    setPathParts({QStringLiteral("/")});
    // What each request is about, so that its failure can name it.
    connect(this, &FileManagerPage::makeDirectory, this,
            [this](const QString &dir, const QString &name) { m_stepPath = dir + name; });
    connect(this, &FileManagerPage::makeFile, this,
            [this](const QString &dir, const QString &name) { m_stepPath = dir + name; });
    connect(this, &FileManagerPage::delFile, this,
            [this](const QString &dir, const QString &name) { m_stepPath = dir + name; });
    connect(this, &FileManagerPage::renameFile, this,
            [this](const QString &dir, const QString &oldName, const QString &) { m_stepPath = dir + oldName; });
    connect(this, &FileManagerPage::moveFile, this,
            [this](const QString &, const QString &oldPath, const QString &) { m_stepPath = oldPath; });
    // A new or replaced file is created before it is written; a block file
    // is only written over.
    connect(this, &FileManagerPage::writeNewDevFile, this, [this] { m_transferCreatesFile = true; });
    connect(this, &FileManagerPage::overwriteDevFile, this, [this] { m_transferCreatesFile = true; });
    connect(this, &FileManagerPage::overwriteBlockFile, this, [this] { m_transferCreatesFile = false; });
    // A read creates nothing on the tracker, so an aborted one has no leftover there.
    connect(this, &FileManagerPage::getFileFromDevice, this, [this] { m_transferCreatesFile = false; });
    if (ui.deviceFs)
        ui.deviceFs->setContextMenuPolicy(Qt::CustomContextMenu);
    // A tool tip set here is not the form's own: it is told again after a language change.
    if (ui.reciveFileFromDevice)
        ui.reciveFileFromDevice->installEventFilter(this);
}

FileManagerPage::~FileManagerPage()
{
    delete m_viewFileForm;   // a viewer has no parent of its own
}

// Examples: "500" gives "500 bytes", "1536" gives "1.50 Kb" and "1048576" gives "1.00 Mb". Text
// that is no number is shown unchanged with " bytes" behind it.
QString FileManagerPage::sizeText(const QString &size)
{
    // Sizes are 64-bit: a card may hold files beyond 2 GiB.
    bool ok = false;
    const qint64 n = size.toLongLong(&ok);
    if (!ok || n < 1024)
        return size + QStringLiteral(" bytes");
    if (n < 1048576)
        return QString::number(size.toDouble() / 1024, 'f', 2) + QStringLiteral(" Kb");
    return QString::number(size.toDouble() / 1048576, 'f', 2) + QStringLiteral(" Mb");
}

// Tells whether a name can stand as one single component of a path. Both kinds of slash are
// refused because Windows takes either as a separator. The names tested here come from the tracker
// and are used in PC paths or joined to the current folder.
bool FileManagerPage::isSafeLocalName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || isControl(ch))
            return false;
    }
    return true;
}

void FileManagerPage::waitIdle()
{
    // The callback is optional; without one the requests go out at once.
    if (waitForIdleLink)
        waitForIdleLink();
}

// The root is one part, and each level below adds two, the name and a slash: {"/", "a", "/"} joins
// to "/a/". The path therefore ends in a slash, and file names are appended to it directly. Change
// both members only here, so that they stay in step.
void FileManagerPage::setPathParts(const QStringList &parts)
{
    m_devPathParts = parts;
    m_devCurrentPath = parts.join(QString());
}

void FileManagerPage::logSelection() const
{
    qCDebug(lcFiles).noquote() << "Current device path: " << m_devCurrentPath;
    qCDebug(lcFiles).noquote() << "Current device file selected" << m_selectedFileName;
}

// Covers only the actions that depend on the selected entry; contextMenu() handles those that
// depend on the folder.
void FileManagerPage::setEntryActionsEnabled(bool rename, bool del, bool cut, bool view)
{
    m_renameFile->setEnabled(rename);
    m_delFile->setEnabled(del);
    m_cutFile->setEnabled(cut);
    m_viewFile->setEnabled(view);
}

QString FileManagerPage::rowName(int row) const
{
    const QTableWidgetItem *item = ui.deviceFs->item(row, nameColumn);
    // The raw name, not the cell's text, in which control characters are replaced: requests built
    // from the text would name another file. Row 0 has no raw name and yields an empty string.
    return item ? item->data(rawNameRole).toString() : QString();
}

QString FileManagerPage::rowAttributes(int row) const
{
    const QTableWidgetItem *item = ui.deviceFs->item(row, attributesColumn);
    return item ? item->text() : QString();
}

// Finds an entry whose name differs at most in case: "LOG.txt" meets a listed "log.txt". `except`
// is compared exactly and leaves out the entry being renamed. The search covers the listing on
// show and does not ask the tracker.
int FileManagerPage::rowOfName(const QString &name, const QString &except) const
{
    // Row 0 is the way up, not an entry.
    for (int row = 1; row < ui.deviceFs->rowCount(); ++row) {
        const QString listed = rowName(row);
        if (listed != except && listed.compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

bool FileManagerPage::ask(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, m_window);
    // File names are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Anything but Yes counts as a refusal.
    return Platform::execMessageBox(box) == QMessageBox::Yes;
}

void FileManagerPage::fail(const QString &title, const QString &text)
{
    qCWarning(lcFiles).noquote() << title << ":" << text;
    Platform::critical(m_window, title, text);
}

// The PC tree is built the first time the page is shown and kept afterwards, with its current
// entry. The tracker side goes back to the root each time and asks for a new listing.
void FileManagerPage::pageShown()
{
    if (!m_pcFsModel && ui.pcFsView) {
        m_pcFsModel = new QFileSystemModel(m_window);
        // setModel() gives the view a new selection model, so the connection to currentChanged
        // below has to come after it.
        ui.pcFsView->setModel(m_pcFsModel);
        m_pcFsModel->setRootPath(QString());
        // Columns 2 and 3 of QFileSystemModel are the type and the date; the name and the size
        // stay.
        ui.pcFsView->hideColumn(2);
        ui.pcFsView->hideColumn(3);
        ui.pcFsView->setColumnWidth(0, 270);
        ui.pcFsView->setColumnWidth(1, 54);
        // The current entry, not the one last clicked: arrow keys choose too.
        connect(ui.pcFsView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &FileManagerPage::setPcFilePath);
    }
    setPathParts({QStringLiteral("/")});
    waitIdle();
    emit getRootDirectories();
}

// Rebuilds the table from entries of the form name, attributes, size. The entry actions are
// switched off first because the rows they applied to are about to go.
void FileManagerPage::setRootDirectories(QList<QStringList> entries)
{
    setEntryActionsEnabled(false, false, false, false);
    QTableWidget *table = ui.deviceFs;
    table->clearContents();
    table->setRowCount(0);

    auto *up = new QTableWidgetItem;
    // More than one part means a folder below the root, where row 0 leads up. In the root it is
    // only a label, but it is still inserted, because the other methods count entries from row 1.
    if (m_devPathParts.size() > 1) {
        up->setText(QStringLiteral("[..]"));
        up->setIcon(QIcon(QStringLiteral(":/pict/dir_up.png")));
    } else {
        up->setText(QStringLiteral("/"));
    }
    table->insertRow(0);
    table->setItem(0, nameColumn, up);

    const QStyle *style = QApplication::style();
    for (const QStringList &entry : entries) {
        const QString name = entry.value(0);
        if (name.isEmpty()) {
            qCWarning(lcFiles) << "Tracker listing: an entry without a name is left out";
            continue;
        }
        const QString attributes = entry.value(1);
        const int row = table->rowCount();
        table->insertRow(row);
        auto *nameItem = new QTableWidgetItem(printable(name));
        // Kept beside the shown text, for rowName() to return.
        nameItem->setData(rawNameRole, name);
        nameItem->setIcon(style->standardIcon(attributes.startsWith(QLatin1Char('d')) ? QStyle::SP_DirIcon
                                                                                       : QStyle::SP_FileIcon));
        table->setItem(row, nameColumn, nameItem);
        table->setItem(row, attributesColumn, new QTableWidgetItem(attributes));
        table->setItem(row, sizeColumn, new QTableWidgetItem(sizeText(entry.value(2))));
    }
    // Undoes the disabling done by fsLoginCancelled().
    table->setEnabled(true);
    table->selectRow(0);
}

void FileManagerPage::selectFile(QModelIndex index)
{
    // Everything is reset before the row is looked at, so the way up, a missing row or an unknown
    // kind leaves no selection and no enabled action. At most one of the file name and the
    // directory name is set afterwards.
    m_selectedIsBlockFile = false;
    setEntryActionsEnabled(false, false, false, false);
    m_selectedDirName.clear();
    m_selectedFileName.clear();
    ui.reciveFileFromDevice->setEnabled(false);
    const int row = index.row();
    if (row <= 0)
        return;
    const QString attributes = rowAttributes(row);
    // The first character of the attributes tells the kind: '-' a plain file, 'b' a block file,
    // 'd' a directory.
    const QChar kind = attributes.isEmpty() ? QChar() : attributes.at(0);
    if (kind == QLatin1Char('-') || kind == QLatin1Char('b')) {
        m_selectedIsBlockFile = kind == QLatin1Char('b');
        // Receiving also needs a folder on the PC to write to.
        ui.reciveFileFromDevice->setEnabled(!m_pcDirPath.isEmpty());
        m_selectedFileName = rowName(row);
        setEntryActionsEnabled(true, true, true, true);
    } else if (kind == QLatin1Char('d')) {
        m_selectedDirName = rowName(row);
        // A directory can be renamed and deleted, but cutting and viewing stay off: slotCutFile()
        // and slotViewFile() work on a file name only.
        m_renameFile->setEnabled(true);
        m_delFile->setEnabled(true);
    }
    logSelection();
}

void FileManagerPage::viewFolders(QModelIndex index)
{
    const int row = index.row();
    if (row < 0)
        return;
    if (row == 0) {
        // Only the name cell of row 0 leads up, and in the root there is nowhere to go.
        if (index.column() != nameColumn || m_devPathParts.size() < 2)
            return;
        m_selectedFileName.clear();
        // Drops the last folder name and its slash: {"/", "a", "/", "b", "/"} becomes {"/", "a",
        // "/"}, that is "/a/".
        setPathParts(m_devPathParts.mid(0, m_devPathParts.size() - 2));
        waitIdle();
        emit readFolders(m_devCurrentPath);
        logSelection();
        return;
    }
    const QString name = rowName(row);
    const QString attributes = rowAttributes(row);
    if (attributes.startsWith(QLatin1Char('d'))) {
        // The folder's name becomes part of every later path.
        if (!isSafeLocalName(name)) {
            fail(tr("Ошибка ФС"), tr("Недопустимое имя на трекере: ") + printable(name));
            return;
        }
        // The selection belongs to the folder being left; joined to the new path it would name a
        // different file.
        m_selectedFileName.clear();
        m_selectedDirName.clear();
        qCDebug(lcFiles).noquote() << "Selected index: " << name;
        setPathParts(m_devPathParts + QStringList{name, QStringLiteral("/")});
        waitIdle();
        emit readFolders(m_devCurrentPath);
        logSelection();
    } else if (attributes.startsWith(QLatin1Char('-')) || attributes.startsWith(QLatin1Char('b'))) {
        // Enter may activate a row that was never pressed: view the row activated.
        selectFile(index);
        slotViewFile();
    }
}

// Brings the folder-dependent actions up to date and returns the menu without opening it. In the
// root, changes to the file system are switched off, while viewing and refreshing stay as they
// are. In other folders, renaming, deleting and cutting keep the state selectFile() gave them, and
// pasting needs a file cut before.
QMenu *FileManagerPage::contextMenu()
{
    if (m_devCurrentPath == QLatin1String("/") || m_devCurrentPath.isEmpty()) {
        for (QAction *action : {m_makeDir, m_renameFile, m_delFile, m_makeFile, m_cutFile, m_pasteFile})
            action->setEnabled(false);
    } else {
        m_makeDir->setEnabled(true);
        m_makeFile->setEnabled(true);
        m_pasteFile->setEnabled(!m_cutFilePath.isEmpty());
    }
    return m_menu;
}

void FileManagerPage::showFsContextMenu(const QPoint &)
{
    // The point passed in is relative to the table, while exec() wants screen coordinates, so the
    // cursor's position is used.
    contextMenu()->exec(QCursor::pos());
}

// Returns as soon as the prompt is shown. The answer comes later in fileDialogEnd(), where actType
// tells which action the prompt was opened for.
void FileManagerPage::openNamePrompt(const QString &title, const QString &label, const QString &initial, int actType)
{
    m_fileDialogForm = new FileDialogForm(m_window, title, label, initial, actType);
    connect(m_fileDialogForm, &FileDialogForm::fNameChanged, this, &FileManagerPage::fileDialogEnd);
    m_fileDialogForm->show();
}

void FileManagerPage::slotMakeDir()
{
    openNamePrompt(tr("Новый каталог"), tr("Введите имя каталога"), QString(), FileDialogForm::NewFolder);
}

void FileManagerPage::slotMakeFile()
{
    openNamePrompt(tr("Новый файл"), tr("Введите имя файла"), QString(), FileDialogForm::NewFile);
}

void FileManagerPage::slotRenameFile()
{
    // A selected file goes before a selected directory; with neither there is nothing to rename.
    const QString name = !m_selectedFileName.isEmpty() ? m_selectedFileName : m_selectedDirName;
    if (name.isEmpty())
        return;
    openNamePrompt(tr("Переименовать"), tr("Переименовать ") + QLatin1Char('"') + name + QLatin1Char('"') + tr(" в:"),
                   name, FileDialogForm::Rename);
}

void FileManagerPage::fileDialogEnd(QString oldFName, QString fName, int actType)
{
    // The prompt answers some time after it was opened, so the folder and the name are checked
    // against the present state. Nothing is created or renamed in the root.
    if (m_devCurrentPath == QLatin1String("/") || m_devCurrentPath.isEmpty())
        return;
    const QString problem = FileDialogForm::nameProblem(fName, oldFName);
    if (!problem.isEmpty()) {
        qCWarning(lcFiles).noquote() << "File name refused:" << problem;
        return;
    }
    // A rename that changes only the case does not meet its own entry.
    if (rowOfName(fName, actType == FileDialogForm::Rename ? oldFName : QString()) >= 0) {
        fail(tr("Ошибка ФС"), tr("В каталоге уже есть ") + fName);
        return;
    }
    switch (actType) {
    case FileDialogForm::NewFolder:
        qCDebug(lcFiles) << "Make new directory";
        emit makeDirectory(m_devCurrentPath, fName);
        break;
    case FileDialogForm::NewFile:
        qCDebug(lcFiles) << "Make new file";
        emit makeFile(m_devCurrentPath, fName);
        break;
    case FileDialogForm::Rename:
        qCDebug(lcFiles) << "Rename file or directory";
        emit renameFile(m_devCurrentPath, oldFName, fName);
        break;
    default:
        break;
    }
}

void FileManagerPage::slotDelFile()
{
    // The name is taken out of the selection before the question is asked. After a refusal, too,
    // the entry has to be selected again before it can be deleted.
    QString name;
    if (!m_selectedFileName.isEmpty())
        name = std::exchange(m_selectedFileName, QString());
    else if (!m_selectedDirName.isEmpty())
        name = std::exchange(m_selectedDirName, QString());
    else
        return;
    if (!ask(tr("Удаление файла"), tr("Удалить файл ") + printable(name) + QStringLiteral(" ?")))
        return;
    // Waits after the answer, so that the link is idle when the request goes out and not merely
    // when the question appeared.
    waitIdle();
    emit delFile(m_devCurrentPath, name);
}

// Only remembers the full path; nothing changes on the tracker until slotPasteFile(). An earlier
// cut is forgotten even when no file is selected now.
void FileManagerPage::slotCutFile()
{
    m_cutFilePath.clear();
    if (m_devCurrentPath.isEmpty() || m_selectedFileName.isEmpty())
        return;
    m_cutFilePath = m_devCurrentPath + m_selectedFileName;
    qCDebug(lcFiles).noquote() << "Cut file path: " << m_cutFilePath;
}

void FileManagerPage::slotPasteFile()
{
    if (m_devCurrentPath.isEmpty() || m_cutFilePath.isEmpty())
        return;
    // The cut is used up here, so one cut serves one paste, and declining the question drops it as
    // well.
    const QString cut = std::exchange(m_cutFilePath, QString());
    // Keeps what follows the last slash: "/a/x.txt" pasted in "/b/" moves to "/b/x.txt".
    const QString last = cut.mid(cut.lastIndexOf(QLatin1Char('/')) + 1);
    if (!ask(tr("Перемещение файла"),
             tr("Переместить файл из") + printable(cut) + tr(" в ") + m_devCurrentPath + printable(last)))
        return;
    waitIdle();
    emit moveFile(m_devCurrentPath, cut, m_devCurrentPath + last);
}

// Chooses the request by what the listing shows under the file's name. With no such entry it is
// makeFile() for an empty file and writeNewDevFile() for others; a plain file leads to
// overwriteDevFile() and a block file to overwriteBlockFile(), both after a question. A directory
// of that name is refused.
void FileManagerPage::sendFileToDevice()
{
    if (m_devCurrentPath == QLatin1String("/")) {
        fail(tr("Ошибка ФС"), tr("Нельзя записывать в рут!"));
        return;
    }
    if (m_pcFilePath.isEmpty() || m_devCurrentPath.isEmpty())
        return;

    // The PC side first: nothing on the tracker is touched for a file that cannot be read.
    QFile file(m_pcFilePath);
    const QFileInfo info(m_pcFilePath);
    // Opening the file is the test that it can be read. It is closed again at once, since the
    // write requests carry the path and not the open file.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        fail(tr("Ошибка ФС"), tr("Не удалось прочитать файл ") + QDir::toNativeSeparators(m_pcFilePath));
        return;
    }
    file.close();
    const QString name = info.fileName();
    // An empty result from nameProblem() means that the name is accepted.
    if (!FileDialogForm::nameProblem(name, QString()).isEmpty()) {
        fail(tr("Ошибка ФС"), tr("Недопустимое имя файла для трекера: ") + name);
        return;
    }
    const int existing = rowOfName(name);
    // Remembered for writeLeavesPartialFile(), which needs a path before it reports a leftover.
    m_transferPath = m_devCurrentPath + name;
    // An empty file is only created, unless one of its name is there: that
    // one is replaced by it like by any other file, once the person agrees.
    if (info.size() == 0 && existing < 0) {
        waitIdle();
        emit makeFile(m_devCurrentPath, name);
        return;
    }
    if (existing >= 0) {
        const QString attributes = rowAttributes(existing);
        if (attributes.startsWith(QLatin1Char('d'))) {
            // A file cannot take the place of a directory, so no question is asked.
            fail(tr("Ошибка ФС"), tr("В каталоге уже есть ") + name);
            return;
        }
        if (!ask(tr("Запись файла"), tr("Файл %1 существует, перезаписать?").arg(printable(m_transferPath))))
            return;
        waitIdle();
        // A block file is written in place; a plain file is replaced whole.
        if (attributes.startsWith(QLatin1Char('b')))
            emit overwriteBlockFile(m_devCurrentPath, m_pcFilePath);
        else
            emit overwriteDevFile(m_devCurrentPath, m_pcFilePath);
        return;
    }
    waitIdle();
    emit writeNewDevFile(m_devCurrentPath, m_pcFilePath);
}

void FileManagerPage::reciveFileFromDevice()
{
    qCDebug(lcFiles).noquote() << "Curent pc path: " << m_pcDirPath;
    const QFileInfo folder(m_pcDirPath);
    if (m_pcDirPath.isEmpty() || !folder.isDir() || !folder.isWritable() || m_selectedFileName.isEmpty()) {
        fail(tr("Ошибка ФС"), tr("Не возможно скопировать в выбранный каталог"));
        return;
    }
    // The tracker's name becomes a file name on the PC, so it must not lead out of the chosen
    // folder.
    if (!isSafeLocalName(m_selectedFileName)) {
        fail(tr("Ошибка ФС"), tr("Недопустимое имя на трекере: ") + printable(m_selectedFileName));
        return;
    }
    const QFileInfo target(m_pcDirPath + QLatin1Char('/') + m_selectedFileName);
    // exists() is false for a dangling link, so isSymLink() is asked too. Such a link is then
    // refused below, because it is no file.
    if (target.exists() || target.isSymLink()) {
        if (!target.isFile() || !target.isWritable()) {
            fail(tr("Ошибка ФС"), tr("Не возможно скопировать в выбранный каталог"));
            return;
        }
        if (!ask(tr("Чтение файла"),
                 tr("Файл %1 существует, перезаписать?").arg(QDir::toNativeSeparators(target.absoluteFilePath()))))
            return;
    }
    // A read for viewing that failed earlier must not open the viewer at the end of this one.
    m_viewFilePending = false;
    m_transferPath = m_devCurrentPath + m_selectedFileName;
    emit getFileFromDevice(m_transferPath, m_pcDirPath);
}

void FileManagerPage::abortFSOperate()
{
    emit abortReadOrWrite();
}

// Reads the selected file into the viewer's folder; the viewer itself opens later, when
// transferFinished() reports a completed read. The pending flag and the name are cleared first, so
// that leaving early does not keep an older view waiting.
void FileManagerPage::slotViewFile()
{
    m_viewFilePending = false;
    m_viewFileName.clear();
    if (m_devCurrentPath.isEmpty() || m_selectedFileName.isEmpty())
        return;
    if (!isSafeLocalName(m_selectedFileName)) {
        fail(tr("Ошибка ФС"), tr("Недопустимое имя на трекере: ") + printable(m_selectedFileName));
        return;
    }
    const QString folder = ViewFileForm::copyFolder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        fail(tr("Ошибка ФС"), tr("Не возможно скопировать в выбранный каталог"));
        return;
    }
    // Set before the request, so that a read which ends during the emission still finds the view
    // pending. The name is kept apart from the selection, which may change while the file is being
    // read.
    m_viewFilePending = true;
    m_viewFileName = m_selectedFileName;
    m_transferPath = m_devCurrentPath + m_selectedFileName;
    emit getFileFromDevice(m_transferPath, folder);
}

void FileManagerPage::viewFile()
{
    // Cleared first, so that one read opens one viewer.
    m_viewFilePending = false;
    m_viewFileForm = new ViewFileForm(nullptr);
    m_viewFileForm->setFileName(m_viewFileName);
    // Queued, so the file is read and shown from the event loop after this method has returned.
    // The call finds process() by name, so it has to remain a slot or be otherwise invokable.
    QMetaObject::invokeMethod(m_viewFileForm, "process", Qt::QueuedConnection);
    connect(m_viewFileForm, &QDialog::finished, m_viewFileForm, &QObject::deleteLater);
}

// A view waiting for this transfer is dropped, so that a later read does not open it.
void FileManagerPage::transferAborted()
{
    m_viewFilePending = false;
    transferEnded();
}

void FileManagerPage::transferEnded()
{
    // The PC file is looked up again because it may have been removed or changed since it was
    // chosen.
    const QFileInfo pcFile(m_pcFilePath);
    ui.sendFileToDevice->setEnabled(!m_pcFilePath.isEmpty() && pcFile.isFile() && pcFile.isReadable());
    ui.reciveFileFromDevice->setEnabled(!m_selectedFileName.isEmpty() && !m_pcDirPath.isEmpty());
}

void FileManagerPage::transferFinished(bool writing, bool done)
{
    if (!done) {
        transferAborted();
        return;
    }
    transferEnded();
    // The pending view belongs to a read, so the end of a write does not open the viewer.
    if (!writing && m_viewFilePending)
        viewFile();
}

bool FileManagerPage::writeLeavesPartialFile(bool writing, qint64 size) const
{
    // A size means the file was created and its write had begun.
    return writing && size >= 0 && m_transferCreatesFile && !m_transferPath.isEmpty();
}

// Splits the path behind its last slash, so "/a/b.bin" is deleted as "b.bin" in "/a/". A path
// without a slash, or with nothing behind the last one, names no file and is ignored. Unlike
// slotDelFile() it does not ask the user.
void FileManagerPage::removeLeftover(const QString &devPath)
{
    const int slash = devPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == devPath.size() - 1)
        return;
    qCDebug(lcFiles).noquote() << "Removing the incomplete file" << devPath;
    waitIdle();
    emit delFile(devPath.left(slash + 1), devPath.mid(slash + 1));
}

void FileManagerPage::refreshFs()
{
    // Asks for the current folder again; the table stays as it is until setRootDirectories() gets
    // the answer.
    if (!m_devCurrentPath.isEmpty())
        emit readFolders(m_devCurrentPath);
}

// Choosing a readable file makes it the one to send and leaves the receiving folder alone.
// Choosing a folder makes it the receiving folder and clears the file. The last folder chosen thus
// remains the target while files are being picked.
void FileManagerPage::setPcFilePath(QModelIndex index)
{
    auto *model = qobject_cast<QFileSystemModel *>(ui.pcFsView->model());
    if (!model)
        return;
    const QString path = model->filePath(index);
    qCDebug(lcFiles).noquote() << "File Path: " << path;
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable()) {
        ui.sendFileToDevice->setEnabled(true);
        m_pcFilePath = path;
    } else {
        ui.sendFileToDevice->setEnabled(false);
        m_pcFilePath.clear();
    }
    if (info.isDir()) {
        m_pcDirPath = path;
        qCDebug(lcFiles).noquote() << "PC Dir: " << m_pcDirPath;
        showTargetFolder();
    }
}

void FileManagerPage::showTargetFolder()
{
    if (!ui.reciveFileFromDevice)
        return;
    // Without a chosen folder the tip is emptied.
    ui.reciveFileFromDevice->setToolTip(
        m_pcDirPath.isEmpty() ? QString() : tr("Получить в папку %1").arg(QDir::toNativeSeparators(m_pcDirPath)));
}

bool FileManagerPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.reciveFileFromDevice && event->type() == QEvent::LanguageChange)
        showTargetFolder();
    // The event is passed on rather than consumed, so the button still handles the language change
    // itself.
    return QObject::eventFilter(watched, event);
}

void FileManagerPage::viewFileInFolder(QModelIndex index)
{
    auto *model = qobject_cast<QFileSystemModel *>(ui.pcFsView->model());
    // Folders are left out; only a file is shown in the system's file manager.
    if (model && !model->isDir(index))
        Platform::showInFolder(model->filePath(index));
}

// Puts the tracker side back to the root with an empty, disabled table. clearContents() leaves the
// rows standing; the next setRootDirectories() removes them and enables the table again.
void FileManagerPage::fsLoginCancelled()
{
    m_viewFilePending = false;
    setPathParts({QStringLiteral("/")});
    ui.deviceFs->clearContents();
    ui.deviceFs->setEnabled(false);
}

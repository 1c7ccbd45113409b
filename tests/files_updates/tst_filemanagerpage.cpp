// The tracker file manager page on the main form's own widgets, with the name
// prompt and the viewer, against a stand-in for the link's file system.
#include "fakefilelink.h"
#include "files_updates/filemanagerpage.h"
#include "dialogs/filedialogform.h"
#include "dialogs/viewfileform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "typing.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {
struct Box
{
    QString title;
    QString text;
};

} // namespace

class TstFileManagerPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> appDir;
    std::unique_ptr<QTemporaryDir> pcDir;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<Ui::MainWindow> ui;
    std::unique_ptr<FakeFileLink> link;
    std::unique_ptr<FileManagerPage> page;
    QList<Box> boxes;
    int answer = QMessageBox::Yes;
    int waits = 0;

    // The window's wiring: widgets to the page, the page's requests to the link.
    void wire()
    {
        FileManagerPage *p = page.get();
        connect(ui->deviceFs, &QAbstractItemView::pressed, p, &FileManagerPage::selectFile);
        connect(ui->deviceFs, &QAbstractItemView::activated, p, &FileManagerPage::viewFolders);
        connect(ui->sendFileToDevice, &QPushButton::clicked, p, &FileManagerPage::sendFileToDevice);
        connect(ui->reciveFileFromDevice, &QPushButton::clicked, p, &FileManagerPage::reciveFileFromDevice);
        connect(ui->abortFSOperate, &QPushButton::clicked, p, &FileManagerPage::abortFSOperate);
        FakeFileLink *l = link.get();
        connect(p, &FileManagerPage::getRootDirectories, l, &FakeFileLink::getRootDirectories);
        connect(p, &FileManagerPage::readFolders, l, &FakeFileLink::readDirectory);
        connect(p, &FileManagerPage::makeDirectory, l, &FakeFileLink::makeDirectory);
        connect(p, &FileManagerPage::makeFile, l, &FakeFileLink::makeFile);
        connect(p, &FileManagerPage::delFile, l, &FakeFileLink::delFile);
        connect(p, &FileManagerPage::renameFile, l, &FakeFileLink::renameFile);
        connect(p, &FileManagerPage::moveFile, l, &FakeFileLink::moveFile);
        connect(p, &FileManagerPage::getFileFromDevice, l, &FakeFileLink::getFileProperties);
        connect(p, &FileManagerPage::writeNewDevFile, l, &FakeFileLink::makeFileBeforeWrite);
        connect(p, &FileManagerPage::overwriteDevFile, l, &FakeFileLink::delFileBeforeWrite);
        connect(p, &FileManagerPage::overwriteBlockFile, l, &FakeFileLink::writeFileToDevice);
        connect(p, &FileManagerPage::abortReadOrWrite, l, &FakeFileLink::abortReadOrWrite);
        connect(l, &FakeFileLink::setRootDirectories, p, &FileManagerPage::setRootDirectories);
        // Each transfer's own end reaches the page, which opens the viewer
        // when a read for viewing has ended whole.
        connect(l, &FakeFileLink::fileTransferEnded, p,
                [p](bool writing, int end) { p->transferFinished(writing, end == 0); });
    }

    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < ui->deviceFs->rowCount(); ++row)
            out << ui->deviceFs->item(row, 0)->text();
        return out;
    }
    int rowOf(const QString &name) const { return names().indexOf(name); }
    void press(int row)
    {
        QTableWidget *t = ui->deviceFs;
        t->scrollToItem(t->item(row, 0));
        const QPoint at = t->visualItemRect(t->item(row, 0)).center();
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, at);
    }
    void press(const QString &name)
    {
        QVERIFY2(rowOf(name) >= 0, qPrintable(name));
        press(rowOf(name));
    }
    void activate(const QString &name)
    {
        press(name);
        QTest::keyClick(ui->deviceFs, Qt::Key_Return);
    }
    void enter(const QString &folder)
    {
        activate(folder);
        QVERIFY(page->devCurrentPath().endsWith(folder + "/"));
    }
    // Clicks a PC file or folder in the real tree.
    void clickPc(const QString &path)
    {
        QFileSystemModel *model = page->pcFsModel();
        QVERIFY(model);
        const QModelIndex index = model->index(path);
        QVERIFY(index.isValid());
        // A tree that animates its expanding takes no clicks until that ends.
        ui->pcFs_view->setAnimated(false);
        ui->pcFs_view->scrollTo(index);
        QTRY_VERIFY(ui->pcFs_view->visualRect(index).isValid());
        const QPoint at = ui->pcFs_view->visualRect(index).center();
        QTest::mouseClick(ui->pcFs_view->viewport(), Qt::LeftButton, {}, at);
    }
    // Types a name into the name prompt that the page opened and confirms it.
    void answerPrompt(const QString &name, bool clear = false)
    {
        FileDialogForm *prompt = page->fileDialogForm();
        QVERIFY(prompt);
        QVERIFY(prompt->isVisible());
        auto *line = prompt->findChild<QLineEdit *>("lineEdit");
        if (clear)
            line->clear();
        typeText(line, name);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString pcFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(pcDir->filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(bytes);
        return f.fileName();
    }
    QStringList commandsSince(int n) const { return link->commands.mid(n); }

private slots:
    void init()
    {
        appDir = std::make_unique<QTemporaryDir>();
        pcDir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(appDir->path());
        boxes.clear();
        answer = QMessageBox::Yes;
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text()});
            return answer;
        });
        window = std::make_unique<QMainWindow>();
        ui = std::make_unique<Ui::MainWindow>();
        ui->setupUi(window.get());
        ui->stackedWidget->setCurrentWidget(ui->fsPage);
        window->show();
        link = std::make_unique<FakeFileLink>();
        FileManagerPage::Widgets widgets{ui->deviceFs, ui->pcFs_view, ui->sendFileToDevice,
                                         ui->reciveFileFromDevice, ui->abortFSOperate};
        page = std::make_unique<FileManagerPage>(widgets, window.get());
        waits = 0;
        page->waitForIdleLink = [this] { ++waits; };
        wire();
        page->pageShown();
    }
    void cleanup()
    {
        page.reset();
        link.reset();
        window.reset();
        ui.reset();
        Platform::setMessageBoxHandler(nullptr);
        Platform::setApplicationDirOverride(QString());
    }

    void sizeTexts_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("shown");
        QTest::newRow("512") << "512" << "512 bytes";
        QTest::newRow("1023") << "1023" << "1023 bytes";
        QTest::newRow("1024") << "1024" << "1.00 Kb";
        QTest::newRow("1536") << "1536" << "1.50 Kb";
        QTest::newRow("1048575") << "1048575" << "1024.00 Kb";
        QTest::newRow("1048576") << "1048576" << "1.00 Mb";
        QTest::newRow("3 Mb") << "3145728" << "3.00 Mb";
        QTest::newRow("not a number") << "big" << "big bytes";
        QTest::newRow("3 GiB") << "3221225472" << "3072.00 Mb";
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << "99999999999999999999 bytes";
    }
    void sizeTexts()
    {
        QFETCH(QString, size);
        QTEST(FileManagerPage::sizeText(size), "shown");
    }

    void listingAndFolders()
    {
        // Entering the page made the PC tree and listed the tracker's root.
        QVERIFY(page->pcFsModel());
        QCOMPARE(ui->pcFs_view->model(), page->pcFsModel());
        QCOMPARE(link->commands, QStringList{"RdDir /"});
        QCOMPARE(names(), QStringList({"/", "flash", "sd"}));
        QCOMPARE(ui->deviceFs->item(1, 1)->text(), QStringLiteral("drw-rw-rw-"));
        QVERIFY(ui->deviceFs->isEnabled());

        enter("sd");
        QCOMPARE(link->commands.last(), QStringLiteral("RdDir /sd/"));
        QCOMPARE(page->devPathParts(), QStringList({"/", "sd", "/"}));
        QCOMPARE(names(), QStringList({"[..]", "empty.txt", "log.txt"}));
        const int logSize = link->fs.fileData("/sd/log.txt").size();
        QCOMPARE(ui->deviceFs->item(2, 2)->text(), FileManagerPage::sizeText(QString::number(logSize)));

        // Pressing a file selects it; row 0 selects nothing.
        press("log.txt");
        QCOMPARE(page->selectedFileName(), QStringLiteral("log.txt"));
        QVERIFY(page->viewFileAction()->isEnabled());
        press(0);
        QVERIFY(page->selectedFileName().isEmpty());
        QVERIFY(!page->delFileAction()->isEnabled());

        // "[..]" goes up; "/" at the root does nothing.
        activate("[..]");
        QCOMPARE(page->devCurrentPath(), QStringLiteral("/"));
        QCOMPARE(link->commands.last(), QStringLiteral("RdDir /"));
        const int sent = link->commands.size();
        activate("/");
        QCOMPARE(link->commands.size(), sent);
    }

    void contextMenuAtTheRoot()
    {
        QMenu *menu = page->contextMenu();
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(texts, QStringList({"Просмотр", "Обновить", "Создать файл", "Создать каталог", "-", "Вырезать",
                                     "Вставить", "Переименовать", "Удалить"}));
        for (QAction *a : {page->makeFileAction(), page->makeDirAction(), page->cutFileAction(),
                           page->pasteFileAction(), page->renameFileAction(), page->delFileAction()})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        enter("sd");
        page->contextMenu();
        QVERIFY(page->makeFileAction()->isEnabled());
        QVERIFY(page->makeDirAction()->isEnabled());
        QVERIFY(!page->pasteFileAction()->isEnabled());
    }

    // Create, rename, move and delete, each through the menu's action and the name prompt.
    void createRenameMoveDelete()
    {
        enter("sd");
        page->contextMenu()->actions().at(3)->trigger();   // "Создать каталог"
        answerPrompt("logs");
        QCOMPARE(link->commands.at(link->commands.size() - 2), QStringLiteral("MkFile /sd/logs,drw-rw-rw-,0"));
        QVERIFY(names().contains("logs"));

        page->contextMenu()->actions().at(2)->trigger();   // "Создать файл"
        answerPrompt("new.txt");
        QCOMPARE(link->commands.at(link->commands.size() - 2), QStringLiteral("MkFile /sd/new.txt"));
        QVERIFY(link->fs.exists("/sd/new.txt"));

        press("new.txt");
        page->renameFileAction()->trigger();
        QCOMPARE(page->fileDialogForm()->findChild<QLabel *>("label")->text(),
                 QStringLiteral("Переименовать \"new.txt\" в:"));
        answerPrompt("renamed.txt", true);
        QCOMPARE(link->commands.at(link->commands.size() - 2), QStringLiteral("MvFile /sd/new.txt,/sd/renamed.txt"));

        press("renamed.txt");
        page->cutFileAction()->trigger();
        QCOMPARE(page->cutFilePath(), QStringLiteral("/sd/renamed.txt"));
        enter("logs");
        QVERIFY(page->contextMenu() && page->pasteFileAction()->isEnabled());
        const int waited = waits;
        page->pasteFileAction()->trigger();
        QCOMPARE(boxes.last().title, QStringLiteral("Перемещение файла"));
        QCOMPARE(boxes.last().text, QStringLiteral("Переместить файл из/sd/renamed.txt в /sd/logs/renamed.txt"));
        QCOMPARE(waits, waited + 1);
        QCOMPARE(link->commands.at(link->commands.size() - 2),
                 QStringLiteral("MvFile /sd/renamed.txt,/sd/logs/renamed.txt"));
        QVERIFY(page->cutFilePath().isEmpty());
        QCOMPARE(names(), QStringList({"[..]", "renamed.txt"}));

        press("renamed.txt");
        page->delFileAction()->trigger();
        QCOMPARE(boxes.last().text, QStringLiteral("Удалить файл renamed.txt ?"));
        QCOMPARE(link->commands.at(link->commands.size() - 2), QStringLiteral("RmFile /sd/logs/renamed.txt"));
        QCOMPARE(names(), QStringList({"[..]"}));

        // No keeps the file, and the selection is used up.
        activate("[..]");
        press("log.txt");
        answer = QMessageBox::No;
        const int sent = link->commands.size();
        const int asked = boxes.size();
        page->delFileAction()->trigger();
        page->delFileAction()->trigger();
        QCOMPARE(boxes.size(), asked + 1);
        QCOMPARE(link->commands.size(), sent);
    }

    // A name typed for a new or renamed entry must be one the file commands can carry.
    void typedNamesRefused_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newName");
        QTest::newRow("empty") << 1 << "" << "";
        QTest::newRow("unchanged") << 3 << "log.txt" << "log.txt";
        QTest::newRow("comma") << 2 << "" << "a,b";
        QTest::newRow("semicolon") << 3 << "log.txt" << "a;b";
        QTest::newRow("control") << 1 << "" << QString("a") + QChar(7);
        QTest::newRow("already there") << 2 << "" << "empty.txt";
        QTest::newRow("rename onto another") << 3 << "log.txt" << "empty.txt";
        QTest::newRow("already there, other case") << 1 << "" << "EMPTY.TXT";
    }
    void typedNamesRefused()
    {
        QFETCH(int, action);
        QFETCH(QString, oldName);
        QFETCH(QString, newName);
        enter("sd");
        const int sent = link->commands.size();
        page->fileDialogEnd(oldName, newName, action);
        QCOMPARE(commandsSince(sent), QStringList());
    }

    void sendNewAndExistingFiles()
    {
        enter("sd");
        QByteArray big(2560, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 7);
        // "a.txt" is part of "data.txt" but not its name: no overwrite question.
        link->fs.putFile("/sd/data.txt", "data");
        page->refreshFs();
        const QString a = pcFile("a.txt", big);
        clickPc(a);
        QCOMPARE(page->pcFilePath(), a);
        QVERIFY(ui->sendFileToDevice->isEnabled());
        const int sent = link->commands.size();
        ui->sendFileToDevice->click();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(commandsSince(sent).value(0), QStringLiteral("MkFile /sd/a.txt,-rw-rw-rw-,0"));
        QCOMPARE(link->fs.fileData("/sd/a.txt"), big);
        QVERIFY(names().contains("a.txt"));

        // Now it is there: asked, then replaced whole.
        const QByteArray shorter("short");
        pcFile("a.txt", shorter);
        const int again = link->commands.size();
        ui->sendFileToDevice->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, QStringLiteral("Файл /sd/a.txt существует, перезаписать?"));
        QCOMPARE(commandsSince(again).value(0), QStringLiteral("RmFile /sd/a.txt"));
        QCOMPARE(link->fs.fileData("/sd/a.txt"), shorter);

        // No leaves the tracker's file alone.
        answer = QMessageBox::No;
        const int refused = link->commands.size();
        ui->sendFileToDevice->click();
        QCOMPARE(link->commands.size(), refused);

        // The tracker ignores case: "B.TXT" is the file "b.txt" and is replaced,
        // never created over.
        answer = QMessageBox::Yes;
        boxes.clear();
        link->fs.putFile("/sd/B.TXT", "upper");
        page->refreshFs();
        clickPc(pcFile("b.txt", shorter));
        const int upper = link->commands.size();
        ui->sendFileToDevice->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(commandsSince(upper).value(0), QStringLiteral("RmFile /sd/b.txt"));
    }

    // The entry of that name decides how it is overwritten, not the entry selected.
    void blockFileWrittenInPlace()
    {
        enter("flash");
        press("settings.bin");
        QVERIFY(page->selectedIsBlockFile());
        const QString plain = pcFile("plain.txt", "plain");
        link->fs.putFile("/flash/plain.txt", "old text");
        page->refreshFs();
        press("settings.bin");
        clickPc(plain);
        int sent = link->commands.size();
        ui->sendFileToDevice->click();
        QCOMPARE(commandsSince(sent).value(0), QStringLiteral("RmFile /flash/plain.txt"));
        QCOMPARE(link->fs.fileData("/flash/plain.txt"), QByteArray("plain"));

        const QString block = pcFile("settings.bin", QByteArray(16, 'x'));
        clickPc(block);
        sent = link->commands.size();
        ui->sendFileToDevice->click();
        QVERIFY(commandsSince(sent).value(0).startsWith("WrFile /flash/settings.bin,0,16;"));
        QCOMPARE(link->fs.attributes("/flash/settings.bin"), QStringLiteral("brw-rw-rw-"));
        QCOMPARE(link->fs.fileData("/flash/settings.bin").left(16), QByteArray(16, 'x'));
    }

    // A write that fails once its file is created leaves part of it under
    // its real name, which the page removes when asked; a block file written
    // in place, or a create refused, leaves nothing of the page's making.
    void failedWriteLeavesItsPart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("leftover");
        QTest::newRow("new file") << "new.bin" << "" << true;
        QTest::newRow("replaced file") << "old.bin" << "" << true;
        QTest::newRow("block file") << "settings.bin" << "" << false;
        QTest::newRow("create refused") << "new.bin" << "MkFile" << false;
    }
    void failedWriteLeavesItsPart()
    {
        QFETCH(QString, name);
        QFETCH(QString, refused);
        QFETCH(bool, leftover);
        enter("flash");
        link->fs.putFile("/flash/old.bin", "old");
        page->refreshFs();
        if (!refused.isEmpty())
            link->refusedWords << refused;
        link->fs.setTransferFault(TrackerFileSystem::TransferFault::ErrorStatus, 1);
        QSignalSpy ended(link.get(), &FakeFileLink::fileTransferEnded);
        clickPc(pcFile(name, QByteArray(3000, 'p')));
        ui->sendFileToDevice->click();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toInt(), 1);
        QCOMPARE(page->transferPath(), "/flash/" + name);
        QCOMPARE(page->writeLeavesPartialFile(true, ended.at(0).at(4).toLongLong()), leftover);
        QVERIFY(!page->writeLeavesPartialFile(false, 3000));
        if (!leftover)
            return;
        QVERIFY(link->fs.exists("/flash/" + name));
        const int sent = link->commands.size();
        page->removeLeftover(page->transferPath());
        QCOMPARE(commandsSince(sent).value(0), "RmFile /flash/" + name);
        QVERIFY(!link->fs.exists("/flash/" + name));
        QVERIFY(!names().contains(name));
    }

    void sendChecksThePcSideFirst()
    {
        // At the root nothing is written.
        const QString gone = pcFile("log.txt", "new log");
        clickPc(gone);
        int sent = link->commands.size();
        ui->sendFileToDevice->click();
        QCOMPARE(boxes.last().text, QStringLiteral("Нельзя записывать в рут!"));
        QCOMPARE(link->commands.size(), sent);

        // A PC file that vanished since it was chosen does not cost the tracker its file.
        enter("sd");
        const QByteArray before = link->fs.fileData("/sd/log.txt");
        QVERIFY(QFile::remove(gone));
        sent = link->commands.size();
        ui->sendFileToDevice->click();
        QCOMPARE(boxes.last().title, QStringLiteral("Ошибка ФС"));
        QVERIFY(boxes.last().text.startsWith("Не удалось прочитать файл"));
        QCOMPARE(link->commands.size(), sent);
        QCOMPARE(link->fs.fileData("/sd/log.txt"), before);

        // A PC name the file commands cannot carry is not sent.
        const QString comma = pcFile("a,b.txt", "x");
        clickPc(comma);
        ui->sendFileToDevice->click();
        QVERIFY(boxes.last().text.startsWith("Недопустимое имя файла для трекера"));
        QCOMPARE(link->commands.size(), sent);

        // An empty PC file makes an empty tracker file.
        const QString empty = pcFile("none.txt", QByteArray());
        clickPc(empty);
        ui->sendFileToDevice->click();
        QCOMPARE(commandsSince(sent), QStringList({"MkFile /sd/none.txt", "RdDir /sd/"}));

        // Over a tracker file of its name it is asked about, then replaces it.
        clickPc(pcFile("log.txt", QByteArray()));
        const int asked = boxes.size();
        sent = link->commands.size();
        ui->sendFileToDevice->click();
        QCOMPARE(boxes.size(), asked + 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Файл /sd/log.txt существует, перезаписать?"));
        QCOMPARE(commandsSince(sent).value(0), QStringLiteral("RmFile /sd/log.txt"));
        QVERIFY(link->fs.exists("/sd/log.txt"));
        QCOMPARE(link->fs.fileData("/sd/log.txt"), QByteArray());
    }

    void receiveIntoAPcFolder()
    {
        enter("sd");
        clickPc(pcDir->path());
        QCOMPARE(page->pcDirPath(), pcDir->path());
        press("log.txt");
        QVERIFY(ui->reciveFileFromDevice->isEnabled());
        ui->reciveFileFromDevice->click();
        QVERIFY(boxes.isEmpty());
        QFile got(pcDir->filePath("log.txt"));
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), link->fs.fileData("/sd/log.txt"));
        got.close();

        // There now: asked first, naming the PC file; No reads nothing.
        answer = QMessageBox::No;
        const int sent = link->commands.size();
        ui->reciveFileFromDevice->click();
        QCOMPARE(boxes.last().text, QStringLiteral("Файл %1 существует, перезаписать?")
                                        .arg(QDir::toNativeSeparators(pcDir->filePath("log.txt"))));
        QCOMPARE(link->commands.size(), sent);

        // A folder of that name cannot be written over; a folder that vanished says so.
        QVERIFY(QDir(pcDir->path()).mkdir("empty.txt"));
        press("empty.txt");
        ui->reciveFileFromDevice->click();
        QCOMPARE(boxes.last().text, QStringLiteral("Не возможно скопировать в выбранный каталог"));
        QVERIFY(QDir(pcDir->path()).removeRecursively());
        press("log.txt");
        ui->reciveFileFromDevice->click();
        QCOMPARE(boxes.last().text, QStringLiteral("Не возможно скопировать в выбранный каталог"));
        QCOMPARE(link->commands.size(), sent);
    }

    // The folder Get writes into is the one current in the PC tree, chosen
    // with the mouse or the arrow keys alike; its tool tip names it.
    void receiveIntoTheCurrentFolder_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("clicked") << false;
        QTest::newRow("arrow keys") << true;
    }
    void receiveIntoTheCurrentFolder()
    {
        QFETCH(bool, byKeys);
        QVERIFY(QDir(pcDir->path()).mkdir("a"));
        QVERIFY(QDir(pcDir->path()).mkdir("b"));
        const QString a = pcDir->filePath("a");
        const QString b = pcDir->filePath("b");
        enter("sd");
        QTreeView *view = ui->pcFs_view;
        QFileSystemModel *model = page->pcFsModel();
        clickPc(a);
        QCOMPARE(page->pcDirPath(), a);
        QCOMPARE(ui->reciveFileFromDevice->toolTip(), "Получить в папку " + QDir::toNativeSeparators(a));
        if (byKeys) {
            // Once both are listed, the key that leads from a to b.
            QTRY_VERIFY(view->visualRect(model->index(b)).isValid());
            const bool below = view->indexBelow(model->index(a)) == model->index(b);
            QVERIFY(below || view->indexAbove(model->index(a)) == model->index(b));
            QTest::keyClick(view, below ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(view->currentIndex(), model->index(b));
        } else {
            clickPc(b);
        }
        QCOMPARE(page->pcDirPath(), b);
        QCOMPARE(ui->reciveFileFromDevice->toolTip(), "Получить в папку " + QDir::toNativeSeparators(b));
        press("log.txt");
        ui->reciveFileFromDevice->click();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(QDir(b).entryList(QDir::Files), QStringList{"log.txt"});
        QCOMPARE(QDir(a).entryList(QDir::Files), QStringList());
    }

    // A name with a comma is one entry: its attributes and size in their
    // columns, read and deleted under the whole name.
    void commaInAName()
    {
        const QString name = QStringLiteral("имя файла, 1.txt");
        link->fs.putFile("/sd/" + name, "comma");
        enter("sd");
        const int row = rowOf(name);
        QVERIFY(row > 0);
        QCOMPARE(ui->deviceFs->item(row, 1)->text(), QStringLiteral("-rw-rw-rw-"));
        QCOMPARE(ui->deviceFs->item(row, 2)->text(), QStringLiteral("5 bytes"));
        clickPc(pcDir->path());
        press(name);
        ui->reciveFileFromDevice->click();
        QFile got(pcDir->filePath(name));
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), QByteArray("comma"));
        press(name);
        page->delFileAction()->trigger();
        QCOMPARE(link->commands.at(link->commands.size() - 2), "RmFile /sd/" + name);
        QVERIFY(!names().contains(name));
    }

    void viewerShowsACopyAndRemovesIt()
    {
        enter("sd");
        link->fs.putFile("/sd/hello.txt", QByteArray("Hi\0\n", 4));
        page->refreshFs();
        press("hello.txt");
        page->viewFileAction()->trigger();
        QCOMPARE(link->commands.last(), QStringLiteral("RdFile /sd/hello.txt,0,1024"));
        QVERIFY(!page->viewFilePending());
        ViewFileForm *viewer = page->viewFileForm();
        QVERIFY(viewer);
        auto *hex = viewer->findChild<QTextBrowser *>("hexView");
        QTRY_COMPARE(hex->toPlainText(), QStringLiteral("48 69 00 0a "));
        QCOMPARE(viewer->findChild<QTextBrowser *>("asciiView")->toPlainText(), QStringLiteral("Hi \n"));
        QVERIFY(!QFile::exists(ViewFileForm::copyFolder() + "/hello.txt"));
        QPointer<ViewFileForm> guard(viewer);
        viewer->findChild<QPushButton *>("closeButton")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    // A read for viewing that failed leaves no viewer waiting for the next read.
    void failedViewDoesNotOpenOnTheNextRead()
    {
        clickPc(pcDir->path());
        enter("sd");
        press("log.txt");
        link->fs.setTransferFault(TrackerFileSystem::TransferFault::ErrorStatus);
        page->viewFileAction()->trigger();
        QVERIFY(!page->viewFileForm());
        link->fs.setTransferFault(TrackerFileSystem::TransferFault::None);
        ui->reciveFileFromDevice->click();
        QVERIFY(QFile::exists(pcDir->filePath("log.txt")));
        QVERIFY(!page->viewFileForm());
    }

    // Names from the tracker that are no plain PC file names never reach the PC.
    void unsafeTrackerNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("attributes");
        QTest::newRow("dot dot file") << ".." << "-rw-rw-rw-";
        QTest::newRow("dot dot folder") << ".." << "drw-rw-rw-";
        QTest::newRow("dot") << "." << "drw-rw-rw-";
        QTest::newRow("slash") << "../../settings.conf" << "-rw-rw-rw-";
        QTest::newRow("backslash") << "..\\x" << "-rw-rw-rw-";
        QTest::newRow("control") << QString("a") + QChar(0x1b) + "b" << "-rw-rw-rw-";
    }
    void unsafeTrackerNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, attributes);
        clickPc(pcDir->path());
        enter("sd");
        page->setRootDirectories({{name, attributes, "5"}, {"", "-rw-rw-rw-", "1"}});
        QCOMPARE(ui->deviceFs->rowCount(), 2);   // the nameless entry is left out
        const int sent = link->commands.size();
        press(1);
        if (attributes.startsWith('d')) {
            QTest::keyClick(ui->deviceFs, Qt::Key_Return);
            QCOMPARE(page->devCurrentPath(), QStringLiteral("/sd/"));
        } else {
            QCOMPARE(page->selectedFileName(), name);
            ui->reciveFileFromDevice->click();
            page->viewFileAction()->trigger();
            QVERIFY(!page->viewFilePending());
        }
        QVERIFY(boxes.last().text.startsWith("Недопустимое имя на трекере"));
        QCOMPARE(link->commands.size(), sent);
        QCOMPARE(QDir(pcDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(QDir(appDir->path()).entryList(QDir::NoDotAndDotDot | QDir::Files), QStringList());
    }

    void abortAndLoginCancel()
    {
        ui->abortFSOperate->click();
        QCOMPARE(link->aborts, 1);
        enter("sd");
        page->fsLoginCancelled();
        QCOMPARE(page->devCurrentPath(), QStringLiteral("/"));
        QVERIFY(!ui->deviceFs->isEnabled());
        QVERIFY(ui->deviceFs->item(0, 0) == nullptr);
    }
};

QTEST_MAIN(TstFileManagerPage)
#include "tst_filemanagerpage.moc"

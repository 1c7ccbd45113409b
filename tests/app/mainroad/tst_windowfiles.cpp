// The tracker file manager and the firmware upload of the real window against
// a simulated tracker: the access code asked for, the page's widgets driving
// the link's file system, and the upload's exact command chain.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "device/devicetypes.h"
#include "dialogs/filedialogform.h"
#include "dialogs/viewfileform.h"
#include "files_updates/filemanagerpage.h"
#include "files_updates/firmwarestore.h"
#include "mainform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "filesizelimit.h"
#include "trackerfixture.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTextBrowser>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {
struct Box
{
    QString title;
    QString text;
};

// The log lines written while it lives.
struct KeptLog
{
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    static void keep(QtMsgType, const QMessageLogContext &, const QString &text) { lines() << text; }
    QtMessageHandler previous;
    KeptLog() : previous(qInstallMessageHandler(&KeptLog::keep)) { lines().clear(); }
    ~KeptLog() { qInstallMessageHandler(previous); }
};

QByteArray firmwareBytes(int size)
{
    FirmwareHeader h;
    h.deviceType = 1;   // Orvo500
    h.major = 9;
    h.minor = 9;
    h.patch = 9;
    QByteArray image = h.toBytes();
    for (int i = image.size(); i < size; ++i)
        image.append(char((i * 131 + 7) & 0xff));
    return image;
}
} // namespace

class TstWindowFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TrackerFixture> tracker;
    SimulatedTracker *sim = nullptr;
    std::unique_ptr<MainWindow> window;
    QList<Box> boxes;
    QList<int> answers;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    FileManagerPage *page() const { return window->findChild<FileManagerPage *>(); }
    QTableWidget *table() const { return window->findChild<QTableWidget *>("deviceFs"); }
    TrackerFileSystem &fs() { return sim->model().fileSystem(); }
    QStringList fileCommands() const
    {
        QStringList out;
        for (const QString &c : sim->receivedCommands()) {
            if (TrackerFileSystem::isFileCommand(c) || c == QLatin1String("RELOAD"))
                out << (c.startsWith("WrFile") ? c.section(';', 0, 0) : c);
        }
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (int row = 1; row < table()->rowCount(); ++row)
            out << table()->item(row, 0)->text();
        return out;
    }
    void press(const QString &name)
    {
        const int row = names().indexOf(name) + 1;
        QVERIFY2(row > 0, qPrintable(name + " not in " + names().join(',')));
        QTableWidget *t = table();
        t->scrollToItem(t->item(row, 0));
        const QPoint at = t->visualItemRect(t->item(row, 0)).center();
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, at);
    }
    // Enters a folder as the user does: the row pressed, then Enter.
    void enter(const QString &folder)
    {
        press(folder);
        QTest::keyClick(table(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(page()->devCurrentPath().endsWith(folder + "/"), true, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(state()->globalState() == STATE_READY && !names().isEmpty(), 5000);
    }
    void answerPrompt(const QString &name)
    {
        FileDialogForm *prompt = page()->fileDialogForm();
        QVERIFY(prompt);
        auto *line = prompt->findChild<QLineEdit *>("lineEdit");
        line->clear();
        typeText(line, name);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // The folder shown after a change equals the tracker's own.
    void waitForNames(const QStringList &expected)
    {
        QTRY_COMPARE_WITH_TIMEOUT(names(), expected, 5000);
    }
    // The access code prompt on screen, once the one answered before is gone.
    QWidget *codePrompt() const
    {
        for (QWidget *form : window->findChildren<QWidget *>("AuthenticationForm")) {
            if (form->isVisible())
                return form;
        }
        return nullptr;
    }
    void typeCode(const QString &code)
    {
        QWidget *form = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((form = codePrompt()) != nullptr, 5000);
        typeText(form->findChild<QLineEdit *>("passLine"), code);
        form->findChild<QPushButton *>("okButton")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void showFilePage()
    {
        window->setFsItemVisible(true);
        auto *menu = window->findChild<QListWidget *>("terminalMenu");
        QVERIFY(QMetaObject::invokeMethod(window.get(), "itemSelected",
                                          Q_ARG(QModelIndex, menu->model()->index(MainForm::FsPage, 0))));
    }
    // Opens the file page; the tracker asks for its access code, which is typed in.
    void openFilePage()
    {
        showFilePage();
        typeCode("0000");
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({"flash", "sd"}), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
    }

    // A firmware image of `size` bytes in the firmware folder, and the
    // tracker's file-system code set to its serial number backwards.
    void prepareImage(int size)
    {
        QVERIFY(QDir(dir->path()).mkpath("firmware"));
        QFile f(dir->filePath("firmware/fw.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(firmwareBytes(size));
        f.close();
        QString serial = window->findChild<QLabel *>("snLabel")->text();
        std::reverse(serial.begin(), serial.end());
        sim->setParameter("fs_code", serial);
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        boxes.clear();
        answers.clear();
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text()});
            return answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
        });
        Platform::setTimerScale(0.05);
        tracker.reset(new TrackerFixture);
        QVERIFY(tracker->start("fw500_1"));
        sim = &tracker->sim;
        window.reset(new MainWindow);
        window->buildAllPages();
        window->show();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000);
        sim->clearReceived();
    }
    void cleanup()
    {
        window.reset();
        sim = nullptr;
        tracker.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    // Create, rename, move and delete through the context menu's actions and
    // the name prompt; every change shows the tracker's folder again.
    void createRenameMoveDelete()
    {
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});

        page()->contextMenu();
        page()->makeDirAction()->trigger();
        answerPrompt("logs");
        waitForNames({"empty.txt", "log.txt", "logs"});
        QVERIFY(fs().attributes("/sd/logs").startsWith('d'));

        page()->contextMenu();
        page()->makeFileAction()->trigger();
        answerPrompt("note.txt");
        waitForNames({"empty.txt", "log.txt", "logs", "note.txt"});

        // A name already in the folder, exactly, is refused; one that only
        // holds it is not.
        page()->contextMenu();
        page()->makeFileAction()->trigger();
        answerPrompt("log.txt");
        QTRY_COMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, QStringLiteral("В каталоге уже есть log.txt"));
        page()->contextMenu();
        page()->makeFileAction()->trigger();
        answerPrompt("log");
        waitForNames({"empty.txt", "log", "log.txt", "logs", "note.txt"});

        press("note.txt");
        page()->renameFileAction()->trigger();
        answerPrompt("memo.txt");
        waitForNames({"empty.txt", "log", "log.txt", "logs", "memo.txt"});

        press("memo.txt");
        page()->cutFileAction()->trigger();
        enter("logs");
        answers = {QMessageBox::Yes};
        page()->contextMenu();
        page()->pasteFileAction()->trigger();
        waitForNames({"memo.txt"});
        QVERIFY(fs().exists("/sd/logs/memo.txt") && !fs().exists("/sd/memo.txt"));

        press("memo.txt");
        answers = {QMessageBox::Yes};
        page()->delFileAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!fs().exists("/sd/logs/memo.txt"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList(), 5000);

        const QStringList changes = fileCommands().filter(QRegularExpression("^(Mk|Mv|Rm)File"));
        QCOMPARE(changes, QStringList({"MkFile /sd/logs,drw-rw-rw-,0", "MkFile /sd/note.txt", "MkFile /sd/log",
                                       "MvFile /sd/note.txt,/sd/memo.txt", "MvFile /sd/memo.txt,/sd/logs/memo.txt",
                                       "RmFile /sd/logs/memo.txt"}));
    }

    // A wrong access code says so and asks again, as a wrong password does.
    void wrongAccessCodeAskedAgain()
    {
        showFilePage();
        typeCode("1111");
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Ошибка"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("Неверный код доступа"));
        typeCode("0000");
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({"flash", "sd"}), 5000);
        QCOMPARE(boxes.size(), 1);
    }

    // Each file-system step ends once, and the page says so once: a refused
    // or unanswered step with the file-system error (a refused login with the
    // wrong code, asked for again), a step cut off by the lost line with no box.
    void stepEndsToldOnce_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        using Mode = SimulatedTracker::Mode;
        const QString fsTitle = QStringLiteral("Ошибка ФС");
        const QString fsText = QStringLiteral("Ошибка файловой системы\nФайл: %1\nПричина: %2");
        QTest::newRow("create refused") << "create" << -1 << fsTitle
                                        << fsText.arg("/sd/new.txt", "трекер отказал, код 1");
        QTest::newRow("create not answered") << "create" << int(Mode::Silent) << fsTitle
                                             << fsText.arg("/sd/new.txt", "трекер не ответил");
        QTest::newRow("create, line gone") << "create" << int(Mode::Dropped) << QString() << QString();
        QTest::newRow("rename refused") << "rename" << -1 << fsTitle << fsText.arg("/sd/log.txt", "трекер отказал, код 1");
        QTest::newRow("rename not answered") << "rename" << int(Mode::Silent) << fsTitle
                                             << fsText.arg("/sd/log.txt", "трекер не ответил");
        QTest::newRow("login refused") << "login" << -1 << "Ошибка" << "Неверный код доступа";
        // No answer is no wrong code: nothing is asked again.
        QTest::newRow("login not answered") << "login" << int(Mode::Silent) << fsTitle
                                            << "Ошибка файловой системы\nПричина: трекер не ответил";
        QTest::newRow("login, line gone") << "login" << int(Mode::Dropped) << QString() << QString();
    }
    void stepEndsToldOnce()
    {
        QFETCH(QString, step);
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (step == QLatin1String("login")) {
            showFilePage();
            if (mode < 0) {
                typeCode("1111");
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(codePrompt() != nullptr, 5000);
                sim->setMode(SimulatedTracker::Mode(mode));
                typeCode("0000");
            }
        } else {
            openFilePage();
            enter("sd");
            waitForNames({"empty.txt", "log.txt"});
            if (mode < 0)
                sim->addAnswer(step == QLatin1String("create") ? "^MkFile.*" : "^MvFile.*",
                               step == QLatin1String("create") ? "MKFILE=1" : "MVFILE=1");
            if (step == QLatin1String("create")) {
                page()->contextMenu();
                page()->makeFileAction()->trigger();
            } else {
                press("log.txt");
                page()->renameFileAction()->trigger();
            }
            if (mode >= 0)
                sim->setMode(SimulatedTracker::Mode(mode));
            answerPrompt("new.txt");
        }
        if (title.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
            QCoreApplication::processEvents();
            QCOMPARE(boxes.size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        QCOMPARE(boxes.at(0).title, title);
        QCOMPARE(boxes.at(0).text, text);
        // The window is free again, and nothing more is told.
        sim->setMode(SimulatedTracker::Mode::Instant);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
        if (step != QLatin1String("login")) {
            page()->refreshFs();
            waitForNames({"empty.txt", "log.txt"});
        } else if (mode >= 0) {
            QVERIFY(codePrompt() == nullptr);
        }
        QCOMPARE(boxes.size(), 1);
    }

    // An ordinary file's write or read that the tracker breaks off says so in
    // one box that names the file and the reason, whatever state follows. A
    // write leaves part of the file on the tracker under its real name: the
    // box says so and offers to remove it.
    void failedTransferToldOnce_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<int>("answer");
        QTest::newRow("write, partial file kept") << true << int(QMessageBox::No);
        QTest::newRow("write, partial file removed") << true << int(QMessageBox::Yes);
        QTest::newRow("read") << false << int(QMessageBox::Ok);
    }
    void failedTransferToldOnce()
    {
        QFETCH(bool, writing);
        QFETCH(int, answer);
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        const QString pcFolder = dir->filePath("pc");
        QVERIFY(QDir().mkpath(pcFolder));
        QFile f(pcFolder + "/data.bin");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
        f.close();
        fs().putFile("/sd/big.bin", QByteArray(3000, 'y'));
        page()->refreshFs();
        waitForNames({"big.bin", "empty.txt", "log.txt"});
        fs().setTransferFault(TrackerFileSystem::TransferFault::ErrorStatus, 1);
        answers = {answer};
        if (writing) {
            page()->setPcFilePath(page()->pcFsModel()->index(pcFolder + "/data.bin"));
            window->findChild<QPushButton *>("sendFileToDevice")->click();
        } else {
            page()->setPcFilePath(page()->pcFsModel()->index(pcFolder));
            press("big.bin");
            window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        }
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        QCOMPARE(boxes.at(0).title, writing ? QStringLiteral("Запись файла") : QStringLiteral("Чтение файла"));
        const QString told = QStringLiteral("Ошибка файловой системы\nФайл: %1\nПричина: трекер ответил кодом ошибки 1")
                                 .arg(writing ? "/sd/data.bin" : "/sd/big.bin");
        if (writing)
            QCOMPARE(boxes.at(0).text, told + "\n\nНа трекере остался неполный файл /sd/data.bin: подтверждено "
                                              "1024 из 3000 байт. Удалить его?");
        else
            QCOMPARE(boxes.at(0).text, told);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
        if (writing && answer == QMessageBox::Yes) {
            QTRY_VERIFY_WITH_TIMEOUT(!fs().exists("/sd/data.bin"), 5000);
            QVERIFY(fileCommands().contains("RmFile /sd/data.bin"));
            waitForNames({"big.bin", "empty.txt", "log.txt"});
        } else if (writing) {
            QVERIFY(fs().exists("/sd/data.bin"));
            QVERIFY(!fileCommands().contains("RmFile /sd/data.bin"));
        }
        // The folder listed after the write is the last word: no second box.
        page()->refreshFs();
        QTRY_VERIFY_WITH_TIMEOUT(names().contains("log.txt"), 5000);
        QCOMPARE(boxes.size(), 1);
    }

    // What the Files page tells, in the window's language: a transfer's and a
    // step's failure with its reason (the tracker's refusal; a file listed
    // shorter than the tracker acknowledged, or not at all, after every byte
    // was acknowledged: not incomplete, the check failed), and the overwrite
    // question naming its file.
    void toldInTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString ruError = QStringLiteral("Ошибка файловой системы\nФайл: %1\nПричина: %2");
        const QString enError = QStringLiteral("File system error\nFile: %1\nReason: %2");
        QTest::newRow("ru, read refused") << "ru" << "read" << "Чтение файла"
                                          << ruError.arg("/sd/big.bin", "трекер ответил кодом ошибки 1");
        QTest::newRow("en, read refused") << "en" << "read" << "Reading the file"
                                          << enError.arg("/sd/big.bin", "the tracker answered with error code 1");
        QTest::newRow("ru, create refused") << "ru" << "create" << "Ошибка ФС"
                                            << ruError.arg("/sd/new.txt", "трекер отказал, код 1");
        QTest::newRow("en, create refused") << "en" << "create" << "File system error"
                                            << enError.arg("/sd/new.txt", "the tracker refused, code 1");
        const QString ruChecked = QStringLiteral(
            "\n\nТрекер подтвердил все 2048 байт файла /sd/data.bin, но проверка после записи не прошла: файл на "
            "трекере может отличаться от отправленного. Удалить его?");
        const QString enChecked = QStringLiteral(
            "\n\nThe tracker acknowledged all 2048 bytes of the file /sd/data.bin, but the check after the write "
            "failed: the file on the tracker may differ from the one sent. Remove it?");
        QTest::newRow("ru, upload listed shorter")
            << "ru" << "upload" << "Запись файла"
            << ruError.arg("/sd/data.bin", "на трекере файл размером 2047 байт, а передано 2048 байт") + ruChecked;
        QTest::newRow("en, upload listed shorter")
            << "en" << "upload" << "Writing the file"
            << enError.arg("/sd/data.bin", "the tracker lists the file with 2047 bytes, but 2048 bytes were sent")
                   + enChecked;
        QTest::newRow("ru, upload, another file listed")
            << "ru" << "upload other" << "Запись файла"
            << ruError.arg("/sd/data.bin", "трекер не показал файл после передачи") + ruChecked;
        QTest::newRow("en, upload, another file listed")
            << "en" << "upload other" << "Writing the file"
            << enError.arg("/sd/data.bin", "the tracker did not list the file after the transfer") + enChecked;
        QTest::newRow("ru, overwrite") << "ru" << "overwrite" << "Запись файла"
                                       << "Файл /sd/log.txt существует, перезаписать?";
        QTest::newRow("en, overwrite") << "en" << "overwrite" << "Writing the file"
                                       << "The file /sd/log.txt exists, overwrite it?";
    }
    void toldInTheWindowsLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, what);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (lang != QLatin1String("ru")) {
            QVERIFY(QDir(dir->path()).mkpath("translations"));
            QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", dir->filePath("translations/en.qm")));
            QVERIFY(QMetaObject::invokeMethod(window.get(), "changeLanguage", Q_ARG(QString, lang)));
        }
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        answers = {QMessageBox::No};
        if (what == QLatin1String("read")) {
            fs().putFile("/sd/big.bin", QByteArray(3000, 'y'));
            page()->refreshFs();
            waitForNames({"big.bin", "empty.txt", "log.txt"});
            fs().setTransferFault(TrackerFileSystem::TransferFault::ErrorStatus, 1);
            QVERIFY(QDir().mkpath(dir->filePath("pc")));
            page()->setPcFilePath(page()->pcFsModel()->index(dir->filePath("pc")));
            press("big.bin");
            window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        } else if (what == QLatin1String("create")) {
            sim->addAnswer("^MkFile.*", "MKFILE=1");
            page()->contextMenu();
            page()->makeFileAction()->trigger();
            answerPrompt("new.txt");
        } else {
            // A tracker that names no chunk offsets: the file's listing ends the upload.
            sim->setFault(SimulatedTracker::Fault::NoOffsetEcho, "WrFile .*", -1);
            sim->addAnswer("RdDir /sd/data.bin", what == QLatin1String("upload other")
                                                     ? "RDDIR=0;other.bin,-rw-rw-rw-,2048;"
                                                     : "RDDIR=0;data.bin,-rw-rw-rw-,2047;");
            choosePcFile(what.startsWith(QLatin1String("upload")) ? "data.bin" : "log.txt", QByteArray(2048, 'd'));
            window->findChild<QPushButton *>("sendFileToDevice")->click();
        }
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        QCOMPARE(boxes.at(0).title, title);
        QCOMPARE(boxes.at(0).text, text);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
    }

    // A listing answered with a word instead of a status is told; a refusal
    // offers the access code prompt.
    void listingStatusWordTold_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("refusal");
        QTest::newRow("denied") << "DENIED" << true;
        QTest::newRow("busy") << "BUSY" << false;
        QTest::newRow("error number") << "1" << false;
    }
    void listingStatusWordTold()
    {
        QFETCH(QString, status);
        QFETCH(bool, refusal);
        openFilePage();
        sim->addAnswer("RdDir /sd/", "RDDIR=" + status);
        answers = {QMessageBox::Yes};
        press("sd");
        QTest::keyClick(table(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
        if (refusal) {
            QCOMPARE(boxes.at(0).text, "Трекер отказал в доступе к файлам (ответ: " + status
                                           + "). Ввести код доступа?");
            QTRY_VERIFY_WITH_TIMEOUT(codePrompt() != nullptr, 5000);
        } else {
            QCOMPARE(boxes.at(0).text, "Трекер не выдал содержимое каталога /sd/ (ответ: " + status + ")");
            QVERIFY(codePrompt() == nullptr);
        }
    }

    // The viewer gets its copy in its own folder, shows it as text and bytes,
    // and removes only that copy.
    void viewerShowsAndRemovesItsCopy()
    {
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        const QByteArray log = fs().fileData("/sd/log.txt");
        const QString elsewhere = dir->filePath("log.txt");
        QFile other(elsewhere);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("not the viewer's");
        other.close();

        press("log.txt");
        page()->viewFileAction()->trigger();
        ViewFileForm *viewer = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((viewer = page()->viewFileForm()) && viewer->isVisible(), 10000);
        const QString copy = ViewFileForm::copyFolder() + "/log.txt";
        auto *hexView = viewer->findChild<QTextBrowser *>("hexView");
        auto *ascii = viewer->findChild<QTextBrowser *>("asciiView");
        QTRY_COMPARE_WITH_TIMEOUT(hexView->toPlainText(), ViewFileForm::hexOf(log), 5000);
        QCOMPARE(ascii->toPlainText(), ViewFileForm::textOf(log));
        QVERIFY(!QFile::exists(copy));   // read, shown, removed
        QCOMPARE(QFile(elsewhere).size(), qint64(16));
        viewer->close();
    }

    // Sent and received through the buttons: byte-identical both ways; a
    // stopped read leaves the PC file as it was and says it was stopped.
    void sendReceiveAndAbort()
    {
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        QByteArray bytes(5000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 13);
        const QString pcFolder = dir->filePath("pc");
        QVERIFY(QDir().mkpath(pcFolder));
        QFile f(pcFolder + "/data.bin");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        FileManagerPage *p = page();
        QFileSystemModel *model = p->pcFsModel();
        QVERIFY(model);
        p->setPcFilePath(model->index(pcFolder + "/data.bin"));
        auto *send = window->findChild<QPushButton *>("sendFileToDevice");
        auto *get = window->findChild<QPushButton *>("reciveFileFromDevice");
        send->click();
        QTRY_COMPARE_WITH_TIMEOUT(fs().fileData("/sd/data.bin"), bytes, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(names().contains("data.bin") && state()->globalState() == STATE_READY, 5000);
        // Send works again at once for the file still chosen: it is there now.
        QVERIFY(send->isEnabled());
        answers = {QMessageBox::No};
        boxes.clear();
        send->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, QStringLiteral("Файл /sd/data.bin существует, перезаписать?"));

        // Back to the PC under another folder.
        const QString back = dir->filePath("back");
        QVERIFY(QDir().mkpath(back));
        p->setPcFilePath(model->index(back));
        press("data.bin");
        window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        QTRY_COMPARE_WITH_TIMEOUT(QFile(back + "/data.bin").size(), qint64(bytes.size()), 10000);
        QFile in(back + "/data.bin");
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), bytes);
        in.close();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
        // Get works again at once for the file still selected.
        QVERIFY(get->isEnabled());
        answers = {QMessageBox::No};
        boxes.clear();
        get->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Чтение файла"));

        // The next read hangs after its first chunk and is stopped.
        QFile old(back + "/data.bin");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        fs().setTransferFault(TrackerFileSystem::TransferFault::Silent, 1);
        sim->clearReceived();
        answers = {QMessageBox::Yes};   // overwrite the PC file
        press("data.bin");
        window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter("RdFile").size(), 2, 5000);
        QAbstractButton *abort = window->findChild<QAbstractButton *>("abortFSOperate");
        QVERIFY(abort->isEnabled());
        abort->click();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
        QCOMPARE(window->findChild<QLabel *>("globalStatusText")->text(), QStringLiteral("Чтение файла прервано"));
        QFile kept(back + "/data.bin");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
        QCOMPARE(QDir(back).entryList(QDir::Files | QDir::Hidden), QStringList({"data.bin"}));
    }

    // Get fills the PC folder current in the tree, also when the arrow keys
    // made it current after another was clicked; the button's tool tip names it.
    void receiveIntoTheFolderChosenByKeys()
    {
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        const QString a = dir->filePath("pc/a");
        const QString b = dir->filePath("pc/b");
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
        auto *view = window->findChild<QTreeView *>("pcFs_view");
        QFileSystemModel *model = page()->pcFsModel();
        view->setAnimated(false);
        view->scrollTo(model->index(a));
        QTRY_VERIFY(view->visualRect(model->index(a)).isValid() && view->visualRect(model->index(b)).isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(a)).center());
        QCOMPARE(view->currentIndex(), model->index(a));
        const bool below = view->indexBelow(model->index(a)) == model->index(b);
        QTest::keyClick(view, below ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(view->currentIndex(), model->index(b));
        auto *get = window->findChild<QPushButton *>("reciveFileFromDevice");
        press("log.txt");
        get->click();
        const qint64 size = fs().fileData("/sd/log.txt").size();
        QTRY_VERIFY_WITH_TIMEOUT(QFile(a + "/log.txt").size() == size || QFile(b + "/log.txt").size() == size, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
        QCOMPARE(QDir(a).entryList(QDir::Files), QStringList());
        QCOMPARE(QFile(b + "/log.txt").size(), size);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(get->toolTip(), "Получить в папку " + QDir::toNativeSeparators(b));
    }

    // A PC file on the page's tree, of `size` bytes; it is chosen for Send.
    QString choosePcFile(const QString &name, const QByteArray &bytes)
    {
        const QString pcFolder = dir->filePath("pc");
        QDir().mkpath(pcFolder);
        QFile f(pcFolder + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        page()->setPcFilePath(page()->pcFsModel()->index(f.fileName()));
        return f.fileName();
    }

    // A tracker whose file answers say "OK" where others give 0, or whose
    // port carries debug lines naming the file command before the answers
    // and modem notices after them, is listed, written to and read from like
    // any other.
    void oddFileAnswersTaken_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("faults");   // as simtracker --fault takes them
        QTest::newRow("status word OK") << "OK" << QStringList();
        QTest::newRow("debug lines before file answers")
            << QString() << QStringList{"fs-debug:-1", "notice-after:-1:10=(?!RdDir).*"};
        QTest::newRow("debug lines apart, listings one entry a line")
            << QString() << QStringList{"fs-debug:-1:10", "listing-lines:-1", "two-lines:-1:10=RdDir .*"};
        // Each transfer ends with the file's listing, its entry on a line of its own.
        QTest::newRow("no offsets named, the file's listing on two lines")
            << QString() << QStringList{"no-offset-echo:-1", "two-lines:-1:10=RdDir /sd/data\\.bin"};
    }
    void oddFileAnswersTaken()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, faults);
        fs().setSuccessWord(word);
        for (const QString &fault : faults)
            QVERIFY2(sim->armFault(fault), qPrintable(fault));
        openFilePage();
        if (QTest::currentTestFailed())
            return;
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        if (QTest::currentTestFailed())
            return;
        QByteArray bytes(3000, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 11);
        choosePcFile("data.bin", bytes);
        window->findChild<QPushButton *>("sendFileToDevice")->click();
        QTRY_COMPARE_WITH_TIMEOUT(fs().fileData("/sd/data.bin"), bytes, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(names().contains("data.bin") && state()->globalState() == STATE_READY, 5000);

        const QString back = dir->filePath("back");
        QVERIFY(QDir().mkpath(back));
        page()->setPcFilePath(page()->pcFsModel()->index(back));
        press("data.bin");
        window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000);
        QFile in(back + "/data.bin");
        QTRY_VERIFY_WITH_TIMEOUT(in.exists(), 5000);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), bytes);
        QCOMPARE(boxes.size(), 0);
        QVERIFY(fileCommands().filter("WrFile").size() == 3 && fileCommands().filter("RdFile").size() == 3);
    }

    // Folders listed one entry a line, with the modem's and the navigation
    // receiver's lines between the entries: the page shows every entry, also
    // those whose names start with a word of the protocol or are one of the
    // tracker's words; none of them logs in again or reads the tracker again.
    void everyEntryShown_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("listings in one line") << QStringList();
        QTest::newRow("one entry a line, lines between")
            << QStringList{"listing-lines:-1", "lines-between:-1"};
        QTest::newRow("entries apart, lines between, debug line before")
            << QStringList{"listing-lines:-1", "two-lines:-1:10=RdDir .*", "lines-between:-1:5", "fs-debug:-1:5"};
        // A tracker reading its card between entries.
        QTest::newRow("one entry a line, 60 ms apart") << QStringList{"listing-lines:-1", "two-lines:-1:60=RdDir .*"};
    }
    void everyEntryShown()
    {
        QFETCH(QStringList, faults);
        const QStringList card = {"syslog.txt", "fuel.csv",   "odm.log",       "track.log",  "canlog.bin", "pinout.txt",
                                  "output.log", "password.txt", "erase.me",    "period.cfg", "imei.txt",   "sn.txt",
                                  "reloading.txt", "server.cfg", "ID=1.txt",   "[old].log",  "rddir.txt",
                                  "Access denied!.txt", "Reloading....log", "Not supported!.txt", "PASS OK",
                                  "PASS FAIL", "ERR", "Wrong parameters!", "Access denied!", "Reloading..."};
        fs().makeDirectory("/sd/card");
        for (const QString &name : card)
            fs().putFile("/sd/card/" + name, name.toUtf8());
        for (const QString &fault : faults)
            QVERIFY2(sim->armFault(fault), qPrintable(fault));
        const auto sorted = [](QStringList list) {
            list.sort(Qt::CaseInsensitive);
            return list;
        };
        // Each step only once the one before showed its folder.
        openFilePage();
        if (QTest::currentTestFailed())
            return;
        enter("sd");
        waitForNames({"card", "empty.txt", "log.txt"});
        if (QTest::currentTestFailed())
            return;
        enter("card");
        QTRY_COMPARE_WITH_TIMEOUT(sorted(names()), sorted(card), 5000);
        // Listed again, still every entry; and a file among them read whole.
        page()->refreshFs();
        QTRY_COMPARE_WITH_TIMEOUT(fileCommands().count("RdDir /sd/card/"), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(state()->globalState() == STATE_READY, 5000);
        QCOMPARE(sorted(names()), sorted(card));
        const QString back = dir->filePath("back");
        QVERIFY(QDir().mkpath(back));
        page()->setPcFilePath(page()->pcFsModel()->index(back));
        press("rddir.txt");
        window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        QTRY_COMPARE_WITH_TIMEOUT(QFile(back + "/rddir.txt").size(), qint64(9), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
        QCOMPARE(boxes.size(), 0);
        QCOMPARE(sim->receivedCommands().filter(QRegularExpression("^(WHO|USB )")), QStringList());
    }

    // A listing whose entries go on after it ended (the tracker paused far
    // longer than a card read takes) is told cut, in the window's language,
    // never shown as the whole folder.
    void cutListingTold_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("ru") << "ru" << "Ошибка ФС"
                            << "Трекер прислал содержимое каталога /sd/card/ не полностью: часть записей пришла после "
                               "конца списка. Показан неполный список; обновите каталог.";
        QTest::newRow("en") << "en" << "File system error"
                            << "The tracker sent the contents of the folder /sd/card/ in part: some entries came after "
                               "the end of the list. The list shown is incomplete; refresh the folder.";
    }
    void cutListingTold()
    {
        QFETCH(QString, lang);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (lang != QLatin1String("ru")) {
            QVERIFY(QDir(dir->path()).mkpath("translations"));
            QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", dir->filePath("translations/en.qm")));
            QVERIFY(QMetaObject::invokeMethod(window.get(), "changeLanguage", Q_ARG(QString, lang)));
        }
        fs().makeDirectory("/sd/card");
        for (const QString &name : {"a.txt", "b.txt", "c.txt"})
            fs().putFile(QStringLiteral("/sd/card/") + name, "x");
        openFilePage();
        enter("sd");
        waitForNames({"card", "empty.txt", "log.txt"});
        QVERIFY(sim->armFault("listing-lines:1=RdDir /sd/card/"));
        QVERIFY(sim->armFault("two-lines:1:700=RdDir /sd/card/"));
        enter("card");
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        QCOMPARE(boxes.at(0).title, title);
        QCOMPARE(boxes.at(0).text, text);
        QCOMPARE(names().size(), 1);   // the entry that came before the pause
    }

    // A file upload cut off by the tracker's port going is told: which file,
    // and how much of it went. Once every byte is acknowledged, only the
    // check after the write was under way: the file is not told incomplete.
    void uploadBrokenOffTold_data()
    {
        QTest::addColumn<bool>("checking");
        QTest::addColumn<QString>("text");
        QTest::newRow("a chunk unanswered")
            << false
            << "Связь с трекером прервалась во время записи файла /sd/data.bin: передано 2048 из 5000 байт. На "
               "трекере может остаться неполный файл.";
        QTest::newRow("the closing check unanswered")
            << true
            << "Связь с трекером прервалась во время проверки файла /sd/data.bin после записи: трекер подтвердил "
               "все 5000 байт, но проверить файл не удалось.";
    }
    void uploadBrokenOffTold()
    {
        QFETCH(bool, checking);
        QFETCH(QString, text);
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        choosePcFile("data.bin", QByteArray(5000, 'd'));
        if (checking) {
            // A tracker naming no offsets; the file's listing after the last chunk is lost.
            sim->setFault(SimulatedTracker::Fault::NoOffsetEcho, "WrFile .*", -1);
            connect(sim, &SimulatedTracker::commandReceived, this, [this](const QString &command) {
                if (command.startsWith("WrFile /sd/data.bin,4096,"))
                    sim->armFault("lose:1=RdDir /sd/data\\.bin");
            });
        } else {
            fs().setTransferFault(TrackerFileSystem::TransferFault::Silent, 2);
        }
        window->findChild<QPushButton *>("sendFileToDevice")->click();
        if (checking)
            QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter("RdDir /sd/data.bin").size(), 2, 10000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter("WrFile").size(), 3, 10000);
        sim->stop();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Запись файла"));
        QCOMPARE(boxes.at(0).text, text);
        QCoreApplication::processEvents();
        QCOMPARE(boxes.size(), 1);
    }

    // Send and Get that cannot be used look so.
    void disabledTransferButtonsLookDisabled()
    {
        openFilePage();
        enter("sd");
        waitForNames({"empty.txt", "log.txt"});
        auto *send = window->findChild<QPushButton *>("sendFileToDevice");
        auto *get = window->findChild<QPushButton *>("reciveFileFromDevice");
        QVERIFY(!send->isEnabled() && !get->isEnabled());
        const QImage sendOff = send->grab().toImage();
        const QImage getOff = get->grab().toImage();
        choosePcFile("data.bin", "x");
        page()->setPcFilePath(page()->pcFsModel()->index(dir->filePath("pc")));
        page()->setPcFilePath(page()->pcFsModel()->index(dir->filePath("pc/data.bin")));
        press("log.txt");
        QVERIFY(send->isEnabled() && get->isEnabled());
        // The text stays readable, on another ground.
        const QImage sendOn = send->grab().toImage();
        const QImage getOn = get->grab().toImage();
        QVERIFY(sendOff != sendOn);
        QVERIFY(getOff != getOn);
        const QPoint corner(2, 2);
        QVERIFY(sendOff.pixelColor(corner) != sendOn.pixelColor(corner));
        QVERIFY(getOff.pixelColor(corner) != getOn.pixelColor(corner));
    }

    // A block file (listed with size zero) is read to its end, however long;
    // a PC disk that fills up ends the read with a clear word, and nothing
    // of it is left on the PC.
    void blockFileReadBoundedByTheDisk_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk takes it") << false;
        QTest::newRow("disk full") << true;
    }
    void blockFileReadBoundedByTheDisk()
    {
        QFETCH(bool, diskFull);
        QByteArray block(40 * 1024, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 7 + i / 1024);
        fs().putFile("/flash/journal.bin", block, "brw-rw-rw-");
        openFilePage();
        enter("flash");
        QTRY_VERIFY_WITH_TIMEOUT(names().contains("journal.bin"), 5000);
        // The tracker lists a block file with size zero.
        sim->addAnswer("RdDir /flash/journal.bin", "RDDIR=0;journal.bin,brw-rw-rw-,0;");
        const QString pcFolder = dir->filePath("pc");
        QVERIFY(QDir().mkpath(pcFolder));
        page()->setPcFilePath(page()->pcFsModel()->index(pcFolder));
        press("journal.bin");
        std::unique_ptr<FileSizeLimit> full(diskFull ? new FileSizeLimit(16 * 1024) : nullptr);
        window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        if (!diskFull) {
            // The file takes its name only whole.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pcFolder + "/journal.bin"), 20000);
            QFile in(pcFolder + "/journal.bin");
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), block);
            QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
            QCOMPARE(boxes.size(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 20000);
        full.reset();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 5000);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Чтение файла"));
        QVERIFY2(boxes.at(0).text.startsWith(QStringLiteral("Файл /flash/journal.bin не удалось записать на компьютер (")),
                 qPrintable(boxes.at(0).text));
        QVERIFY(boxes.at(0).text.endsWith(QStringLiteral("Возможно, диск заполнен. Неполный файл удалён.")));
        QCOMPARE(QDir(pcFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The tracker was not asked on after the disk said no.
        QVERIFY(fileCommands().filter("RdFile").size() <= 17);
    }

    // A block file's read broken off by the tracker's port going: the read
    // ends with the link, and the bar shows no transfer under way.
    void readEndsWithTheLink()
    {
        openFilePage();
        enter("flash");
        QTRY_VERIFY_WITH_TIMEOUT(names().contains("settings.bin"), 5000);
        const QString pcFolder = dir->filePath("pc");
        QVERIFY(QDir().mkpath(pcFolder));
        page()->setPcFilePath(page()->pcFsModel()->index(pcFolder));
        fs().setTransferFault(TrackerFileSystem::TransferFault::Silent, 0);
        press("settings.bin");
        auto *bar = window->findChild<QProgressBar *>("progressBar");
        window->findChild<QPushButton *>("reciveFileFromDevice")->click();
        QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter("RdFile").size(), 1, 5000);
        QCOMPARE(bar->maximum(), 0);   // busy: a block file's size is not known
        sim->stop();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 0);
        QVERIFY(!window->findChild<QPushButton *>("reciveFileFromDevice")->isEnabled());
        QVERIFY(!QFile::exists(pcFolder + "/settings.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
        QCOMPARE(boxes.at(0).text, QStringLiteral("Связь с трекером прервалась во время чтения файла "
                                                  "/flash/settings.bin: получено 0 из 256 байт, файл не сохранён."));
        QCOMPARE(QDir(pcFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The firmware button writes the newest image of the firmware folder as
    // /flash/update.bin, replacing an old one by that exact name, and restarts
    // the tracker only then.
    void firmwareUploadChain_data()
    {
        QTest::addColumn<bool>("oldImage");
        QTest::newRow("new image") << false;
        QTest::newRow("replaces the old one") << true;
    }
    void firmwareUploadChain()
    {
        QFETCH(bool, oldImage);
        const QByteArray image = firmwareBytes(2600);
        QVERIFY(QDir(dir->path()).mkpath("firmware"));
        QFile f(dir->filePath("firmware/fw.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
        f.close();
        // A name that only holds "update.bin" is no old image.
        fs().putFile("/flash/update.bin.old", "x");
        if (oldImage)
            fs().putFile("/flash/update.bin", "old image");
        QString serial = window->findChild<QLabel *>("snLabel")->text();
        QVERIFY(!serial.isEmpty());
        std::reverse(serial.begin(), serial.end());
        sim->setParameter("fs_code", serial);

        answers = {QMessageBox::Yes};
        QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdateFirmware"));
        QTRY_VERIFY_WITH_TIMEOUT(fileCommands().contains("RELOAD"), 10000);
        QCOMPARE(fs().fileData("/flash/update.bin"), image);
        QStringList expected{"FsLogin " + serial, "RdDir /flash/"};
        if (oldImage)
            expected << "RmFile /flash/update.bin";
        expected << "MkFile /flash/update.bin" << "WrFile /flash/update.bin,0,1024"
                 << "WrFile /flash/update.bin,1024,1024" << "WrFile /flash/update.bin,2048,552" << "RELOAD";
        QCOMPARE(fileCommands().join("\n"), expected.join("\n"));
        // The upload ends with the restart's answer, after the tracker took the command.
        QTRY_VERIFY_WITH_TIMEOUT(!state()->fwUpdateInProgress(), 10000);
    }

    // A firmware write stopped by the user never restarts the tracker; what
    // got through is removed and both update flags are cleared.
    void stoppedFirmwareWrite()
    {
        prepareImage(5000);
        fs().setTransferFault(TrackerFileSystem::TransferFault::Silent, 1);

        KeptLog log;
        answers = {QMessageBox::Yes};
        QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdateFirmware"));
        QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter("WrFile").size(), 2, 10000);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "on_abortFSOperate_clicked"));
        QVERIFY(!state()->fwUpdateInProgress());
        QTRY_VERIFY_WITH_TIMEOUT(!fs().exists("/flash/update.bin"), 5000);
        QVERIFY(std::any_of(boxes.cbegin(), boxes.cend(), [](const Box &b) {
            return b.text.startsWith(QStringLiteral("Ошибка обновления прошивки"));
        }));
        QTest::qWait(200);
        QVERIFY(!fileCommands().contains("RELOAD"));
        QCOMPARE(fileCommands().filter("RmFile"), QStringList({"RmFile /flash/update.bin"}));
    }

    // The image write's own end decides the upload: a write refused part-way,
    // the tracker's port going mid-write, or a tracker that names no chunk
    // offsets listing the image shorter than it acknowledged, gives the
    // firmware error once, no general file error beside it, and no restart.
    void imageWriteBrokenOff_data()
    {
        QTest::addColumn<bool>("portGone");
        QTest::addColumn<QString>("why");   // in the log
        QTest::newRow("write refused") << false << "кодом ошибки 1";
        QTest::newRow("port gone") << true << "the link is gone";
        QTest::newRow("listed shorter") << false << "размером 1000 байт";
    }
    void imageWriteBrokenOff()
    {
        QFETCH(bool, portGone);
        QFETCH(QString, why);
        prepareImage(5000);
        if (portGone) {
            fs().setTransferFault(TrackerFileSystem::TransferFault::Silent, 1);
        } else if (QTest::currentDataTag() == QLatin1String("write refused")) {
            sim->addAnswer("WrFile .*,1024,.*", "WRFILE=1,0,0");
        } else {
            sim->setFault(SimulatedTracker::Fault::NoOffsetEcho, "WrFile .*", -1);
            sim->addAnswer("RdDir /flash/update.bin", "RDDIR=0;update.bin,-rw-rw-rw-,1000;");
        }

        KeptLog log;
        answers = {QMessageBox::Yes};
        QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdateFirmware"));
        QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter("WrFile").size(), 2, 10000);
        if (portGone) {
            sim->stop();
            QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!state()->fwUpdateInProgress(), 5000);
        const auto shown = [this](const QString &text) {
            return std::count_if(boxes.cbegin(), boxes.cend(), [&](const Box &b) { return b.text.startsWith(text); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("Ошибка обновления прошивки")), 1, 5000);
        // Boxes open from the event loop: one more turn shows any second one.
        QCoreApplication::processEvents();
        QCOMPARE(shown(QStringLiteral("Ошибка обновления прошивки")), 1);
        QCOMPARE(shown(QStringLiteral("Ошибка файловой системы")), 0);
        QVERIFY(!fileCommands().contains("RELOAD"));
        // Nobody stopped it: the log says why it ended.
        QVERIFY(log.lines().filter("stopped by the user").isEmpty());
        QVERIFY(!log.lines().filter(why).isEmpty());
        // The part written goes on the write's own failure; with the port
        // gone it goes in the next session.
        if (!portGone) {
            QTRY_VERIFY_WITH_TIMEOUT(!fs().exists("/flash/update.bin"), 5000);
            QCOMPARE(fileCommands().filter("RmFile /flash/update.bin").size(), 1);
        }
    }

    // A refused or unanswered step ends the upload with the firmware error and
    // both update flags cleared; the tracker is not restarted.
    void failedUploadStep_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("answer");
        QTest::newRow("login refused") << "FsLogin .*" << "FSLOGIN=1";
        QTest::newRow("MkFile refused") << "MkFile .*" << "MKFILE=1";
        QTest::newRow("MkFile letters") << "MkFile .*" << "MKFILE=done";
        QTest::newRow("RmFile refused") << "RmFile .*" << "RMFILE=1";
        QTest::newRow("write refused") << "WrFile .*" << "WRFILE=1,0,0";
        QTest::newRow("MkFile silent") << "MkFile .*" << "";
    }
    void failedUploadStep()
    {
        QFETCH(QString, rule);
        QFETCH(QString, answer);
        prepareImage(3000);
        fs().putFile("/flash/update.bin", "old image");
        if (answer.isEmpty())
            sim->addAnswer(rule, QString());
        else
            sim->addAnswer(rule, answer);
        QSignalSpy flags(state(), &DeviceStateController::fwUpdateInProgressChanged);
        KeptLog log;

        answers = {QMessageBox::Yes};
        QVERIFY(QMetaObject::invokeMethod(window.get(), "startUpdateFirmware"));
        QVERIFY(state()->fwUpdateInProgress());
        QTRY_VERIFY_WITH_TIMEOUT(!state()->fwUpdateInProgress(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(boxes.cbegin(), boxes.cend(),
                                             [](const Box &b) {
                                                 return b.text.startsWith(QStringLiteral("Ошибка обновления прошивки"));
                                             }),
                                 5000);
        QTest::qWait(200);
        QVERIFY(!fileCommands().contains("RELOAD"));
        QVERIFY(!fileCommands().filter(QRegularExpression("^WrFile /flash/[^u]")).size());
        QVERIFY(log.lines().filter("stopped by the user").isEmpty());
    }
};

QTEST_MAIN(TstWindowFiles)
#include "tst_windowfiles.moc"

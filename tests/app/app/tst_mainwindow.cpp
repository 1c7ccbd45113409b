// The main window's construction, shutdown, wiring by name, language, help,
// navigation, clearing and validators, against a temporary program folder.
#include "app/configactions.h"
#include "app/devicestatecontroller.h"
#include "app/form/mainform.h"
#include "app/inputpatterns.h"
#include "config/parametertable.h"
#include "app/loghandler.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/statuspoller.h"
#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "dialogs/statuscalc.h"
#include "platform/appdir.h"
#include "platform/desktop.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QToolTip>
#include <QProcess>
#include <QRegExpValidator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QImage>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {
// The record kept for a message box: the handler set in init() copies both strings out of the box,
// so they can still be read after the box itself is gone.
struct Box
{
    QString title;
    QString text;
};
} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of a
// data-driven one. Every run therefore starts with a new folder, a fresh copy of the catalogue and
// empty records. A test makes its window as a local variable, so the window is destroyed, and can
// still write its settings and history, before cleanup() removes the folder.
class TstMainWindow : public QObject
{
    Q_OBJECT
private:
    // Owned here: made by init() and deleted by cleanup(). path() uses it without a null check, so
    // path() and stored() are usable only between the two.
    QTemporaryDir *dir = nullptr;
    // Message boxes in the order they were raised, gathered over the whole test. A later size
    // check counts the earlier boxes too: in debugModeQuestionOnLeavingConsole() the second size
    // of 2 means that no third box came.
    QList<Box> boxes;
    // Addresses the program asked to open. The opener set in init() adds them here and opens
    // nothing.
    QList<QUrl> openedUrls;
    // What the handler returns for a box. It is read when the box is raised, so a test sets it
    // just before the action that asks; init() puts it back to Ok.
    int answer = QMessageBox::Ok;

    QString path(const QString &name) const { return dir->filePath(name); }
    // Opens the settings file anew for each read, in the INI format the window's file has. A key
    // that was not written gives an invalid QVariant, for which isNull() is true;
    // firstStartWritesDefaults() relies on that to show that a key is absent.
    QVariant stored(const QString &key) const
    {
        QSettings s(path("settings.conf"), QSettings::IniFormat);
        return s.value(key);
    }
    // Calls the window's slot with the index of the row and does not move the list's current row,
    // so a test that cares about the marked row sets it itself. A QVERIFY that fails in here
    // records the failure but returns from this helper only; the calling test goes on.
    static void select(MainWindow &w, int row)
    {
        auto *menu = w.findChild<QListWidget *>("terminalMenu");
        QVERIFY(QMetaObject::invokeMethod(&w, "itemSelected", Q_ARG(QModelIndex, menu->model()->index(row, 0))));
    }
    // Names the page by its object name and not by its index, so a page sitting at the wrong index
    // is noticed.
    static QString currentPage(MainWindow &w)
    {
        return w.findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName();
    }

private slots:
    // Prepares the surroundings before the test body builds a window. The catalogue must lie in
    // the folder and the folder must be set as the program's by then, since the window reads the
    // catalogue while it starts.
    void init()
    {
        dir = new QTemporaryDir;
        // QFile::copy returns false when the source is missing or the target exists, so a bad
        // fixture path fails here and not later as a puzzling start error.
        QVERIFY(QFile::copy(ORVO_FIXTURE_DB, path("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        boxes.clear();
        openedUrls.clear();
        answer = QMessageBox::Ok;
        // The handler does not run the box: it notes the title and text and returns the prepared
        // answer at once, so a test never waits for a click. It captures this, which is why
        // cleanup() has to take it away again.
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text()});
            return answer;
        });
        Platform::setUrlOpener([this](const QUrl &url) {
            openedUrls.append(url);
            return true;
        });
    }
    // The handlers and the folder override are set for the whole process, so they are taken back
    // before the folder they refer to is deleted. Deleting the QTemporaryDir removes the folder
    // with all its files.
    void cleanup()
    {
        Platform::setMessageBoxHandler(nullptr);
        Platform::setUrlOpener(nullptr);
        Platform::setApplicationDirOverride(QString());
        delete dir;
    }

    // Pages the first frame does not show go into the window later, each
    // whole and at its place, with their widgets known to the form from the start.
    void pagesGoInAfterTheFirstFrame()
    {
        // buildAllPages() is left out on purpose here: that call would put the pages in at once,
        // and this test is about the state before and after they arrive by themselves.
        MainWindow w;
        auto *stack = w.findChild<QStackedWidget *>("stackedWidget");
        // The stack already has its full count although gpsPage cannot be found below. Each index
        // is taken from the start, so the page numbers of MainForm hold before the pages are in.
        QCOMPARE(stack->count(), int(MainForm::PageCount));
        QVERIFY(w.findChild<QWidget *>("statusPage"));
        QVERIFY(!w.findChild<QWidget *>("gpsPage"));
        // Shown by any road, a page is there before it is painted.
        stack->setCurrentIndex(MainForm::GpsPage);
        // No event loop runs between setting the index and this check, so the page has to be put
        // in during the index change itself and not by a later event.
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("gpsPage"));
        QCOMPARE(stack->currentIndex(), int(MainForm::GpsPage));
        QVERIFY(w.findChild<QWidget *>("gpsPage"));
        // Goes back to the status page, so that the rest of the test starts from the page a user
        // sees first and can check that loading does not change it.
        stack->setCurrentIndex(MainForm::StatusPage);

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The remaining pages arrive while events are handled, so the check is repeated until
        // fsPage turns up or the default wait runs out. The loop below then makes sure that the
        // others are in as well.
        QTRY_VERIFY(w.findChild<QWidget *>("fsPage"));
        QCOMPARE(stack->count(), int(MainForm::PageCount));
        // Putting a page in must replace what held its index. If it were added beside it, the
        // count would grow and the pages after it would move up, so that a navigation row would
        // open the wrong page.
        for (int i = 0; i < MainForm::PageCount; ++i)
            QCOMPARE(stack->widget(i)->objectName(), MainForm::pageObjectName(i));
        // Taking a widget out of a QStackedWidget or inserting one can change which one is
        // current, so the visible page is checked again after loading.
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("statusPage"));
        // Pictures of the pages and of the navigation rows are there once the pages are in.
        auto *attention = w.findChild<QLabel *>("label_b9");
        // Two QPixmap objects cannot be compared by content, so both are turned into images and
        // compared pixel by pixel.
        QCOMPARE(attention->pixmap(Qt::ReturnByValue).toImage(),
                 QPixmap(QStringLiteral(":/pict/svg/attention.svg")).toImage());
        QVERIFY(!w.findChild<QAbstractButton *>("addNumberButton")->icon().isNull());
        auto *menu = w.findChild<QListWidget *>("terminalMenu");
        // An icon renders its picture for a requested size, so both sides are asked for the same
        // 20 by 20 size; otherwise equal pictures could differ.
        QCOMPARE(menu->item(MainForm::GpsPage)->icon().pixmap(QSize(20, 20)).toImage(),
                 QIcon(QStringLiteral(":/pict/svg/satellite.svg")).pixmap(QSize(20, 20)).toImage());
    }

    // Lines for a hidden console arrive together and in order; lines waiting
    // when the console is emptied go with the rest.
    void consoleLinesWhileHidden()
    {
        // The status page is the current one here, so the console is hidden while lines come in.
        MainWindow w;
        w.buildAllPages();
        auto *console = w.findChild<QTextEdit *>("terminalEdit");
        auto *stack = w.findChild<QStackedWidget *>("stackedWidget");
        for (const char *line : {"<b>&gt;&gt;</b> STATUS", "<font color=red>no answer</font>"})
            QVERIFY(QMetaObject::invokeMethod(&w, "printToTerminal", Q_ARG(QString, QString::fromLatin1(line))));
        // The waiting lines are added later, from the event loop, hence the repeated check. Both
        // are read as HTML: the first loses its bold tag and its two entities become ">>". One
        // line break between them shows that each line is a paragraph of its own and that no empty
        // one is added.
        QTRY_COMPARE(console->toPlainText(), QStringLiteral(">> STATUS\nno answer"));
        // The plain text cannot show that the font colour got through, so it is looked for in the
        // HTML, where Qt writes red as #ff0000.
        QVERIFY(console->toHtml().contains("color:#ff0000"));

        // No events are handled between this call and clear(), so this line is still waiting when
        // the console is emptied. If clearing touched only the visible text, "late" would appear
        // as soon as the page is shown.
        QVERIFY(QMetaObject::invokeMethod(&w, "printToTerminal", Q_ARG(QString, QStringLiteral("late"))));
        console->clear();
        stack->setCurrentIndex(MainForm::TerminalPage);   // shown: every waiting line is in
        QVERIFY(console->toPlainText().isEmpty());
        // Printed while the console is on screen. Leaving the page and coming back must neither
        // lose the line nor add it again, which the exact comparison below shows.
        QVERIFY(QMetaObject::invokeMethod(&w, "printToTerminal", Q_ARG(QString, QStringLiteral("next"))));
        stack->setCurrentIndex(MainForm::StatusPage);
        stack->setCurrentIndex(MainForm::TerminalPage);
        QCOMPARE(console->toPlainText(), QStringLiteral("next"));
    }

    void frameAndStartState()
    {
        MainWindow w;
        w.buildAllPages();
        QVERIFY(w.startedUp());
        QVERIFY(boxes.isEmpty());
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        // Equal minimum and maximum sizes fix the window at 960 by 600; the positions checked in
        // other tests depend on this size.
        QCOMPARE(w.minimumSize(), QSize(960, 600));
        QCOMPARE(w.maximumSize(), QSize(960, 600));
        QCOMPARE(currentPage(w), QStringLiteral("statusPage"));
        QCOMPARE(w.findChild<QLabel *>("globalStatusText")->text(), QStringLiteral("Ожидание подключения терминала"));

        // Only these tool buttons can be used before a tracker is connected.
        for (const char *name : {"openFileButton", "refreshButton", "remCfgButton"})
            QVERIFY2(w.findChild<QAbstractButton *>(name)->isEnabled(), name);
        // These act on a tracker or on its configuration, so they stay disabled until one is
        // connected. The button's name is the failure message, since the line number alone would
        // not tell which pass of the loop failed.
        for (const char *name : {"saveFileButton", "readConfigButton", "writeConfigButton", "restartButton",
                                 "eraseMemButton", "updateFwButton"})
            QVERIFY2(!w.findChild<QAbstractButton *>(name)->isEnabled(), name);

        // Cleared at start: the status and terminal rows only, readings empty.
        auto *menu = w.findChild<QListWidget *>("terminalMenu");
        QVERIFY(!menu->item(0)->isHidden());
        QVERIFY(!menu->item(19)->isHidden());
        // isHidden() tells whether the row itself was hidden, so it can be used although the
        // window is never shown in this test.
        for (int row = 1; row <= 18; ++row)
            QVERIFY(menu->item(row)->isHidden());
        QVERIFY(menu->item(20)->isHidden());
        QCOMPARE(w.findChild<QLabel *>("input0")->text(), QStringLiteral("-"));
        // Clearing leaves a tooltip on the signal level: it gives the lowest level, while input0
        // above goes back to a dash.
        QCOMPARE(w.findChild<QLabel *>("sigLevelDbm")->toolTip(), QStringLiteral("-113 dBm"));
        QVERIFY(!w.findChild<QGroupBox *>("inputsSettingsGroupBox")->isEnabled());
        // Presets end with the custom entry.
        auto *provider = w.findChild<QComboBox *>("provider0Box");
        QCOMPARE(provider->itemText(provider->count() - 1), QStringLiteral("Другой"));

        // Row 20, the file page, stays hidden until it is asked for; this call is the direct way,
        // and fileRowShortcut() tests the switch a user has.
        w.setFsItemVisible(true);
        QVERIFY(!menu->item(20)->isHidden());
    }

    // Replaces the operator presets with four rows, one for each kind of picture entry: a file
    // beside the program, a built-in resource, none at all, and a file that does not exist.
    void presetIcons()
    {
        QDir(dir->path()).mkdir("pics");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path("pics/operator.png")));
        {
            // The inner block ends the life of the database handle and the query before
            // removeDatabase() is called, because Qt warns about a connection still in use
            // otherwise. The connection has its own name, so it does not become the default one.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "presets");
            db.setDatabaseName(path("devices.db"));
            QVERIFY(db.open());
            QSqlQuery query(db);
            // The fixture's own presets go first, so that the count of 5 below is exact: the four
            // rows inserted next and the custom entry the program adds.
            QVERIFY(query.exec("DELETE FROM gprsList"));
            QVERIFY(query.exec("INSERT INTO gprsList VALUES ('Relative', 'a', '', '', 'pics/operator.png'),"
                               " ('Resource', 'b', '', '', ':/pict/svg/gray.svg'), ('None', 'c', '', '', ''),"
                               " ('Missing', 'd', '', '', 'pics/absent.png')"));
            db.close();
        }
        QSqlDatabase::removeDatabase("presets");
        MainWindow w;
        w.buildAllPages();
        // Both SIM boxes are filled from the same table, so the same checks have to hold for each.
        for (const char *name : {"provider0Box", "provider1Box"}) {
            auto *box = w.findChild<QComboBox *>(name);
            QCOMPARE(box->count(), 5);
            auto icon = [box](const char *text) { return box->itemIcon(box->findText(text)); };
            QVERIFY(!icon("Relative").isNull());   // beside the program
            QVERIFY(!icon("Resource").isNull());   // from the program's resources
            QVERIFY(icon("None").isNull());
            // A QIcon can be non-null merely because it was given a file name. A null icon here
            // therefore means that the absent file was noticed and no empty picture was attached.
            QVERIFY(icon("Missing").isNull());
            QCOMPARE(box->itemText(4), QStringLiteral("Другой"));
            QVERIFY(box->itemIcon(4).isNull());
            // The entry carries a text and an icon but no user data, so the picture's path is not
            // left behind in the item.
            QVERIFY(!box->itemData(box->findText("Relative")).isValid());
        }
    }

    // Values are compared as strings, the way an INI file gives them back, hence "false" and "0".
    // The language follows the system: the locale ru_RU gives "ru" and every other name gives
    // "en", another Russian-speaking region included.
    void firstStartWritesDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("lang") << "Language/lang"
                              << (QLocale::system().name() == "ru_RU" ? QStringLiteral("ru") : QStringLiteral("en"));
        QTest::newRow("auto enable") << "TankCalibration/AutoContinuationEnable" << "false";
        QTest::newRow("auto time") << "TankCalibration/AutoContinuationTime" << "0";
        QTest::newRow("status poll") << "Survey/Status" << "true";
        QTest::newRow("fls poll") << "Survey/FLS" << "true";
    }
    void firstStartWritesDefaults()
    {
        QFETCH(QString, key);
        // Guards the test itself: with a settings file already there, the values found later would
        // not show what a first start writes.
        QVERIFY(!QFile::exists(path("settings.conf")));
        {
            // The window is destroyed at the end of this block, so the reads below see what was
            // written at the start and at shutdown alike.
            MainWindow w;
            w.buildAllPages();
        }
        QTEST(stored(key).toString(), "value");
        // No tracker or remote session was used, so these two keys must be absent and not stored
        // as empty defaults.
        QVERIFY(stored("Device/VID").isNull());
        QVERIFY(stored("RemConf/lastImei").isNull());
    }

    // Two columns choose the damage. Bytes starting with "DROP " are run as SQL on the copied
    // catalogue, other bytes replace the file, and no bytes mean either no file or, with emptyFile
    // true, a file of zero length.
    void catalogueFailureStopsTheStart_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file at all
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString ru = QStringLiteral("Невозможно запустить конфигуратор");
        QTest::newRow("missing") << QByteArray() << false << "ru" << "Ошибка" << ru;
        QTest::newRow("damaged") << QByteArray("this is not an SQLite database, just some bytes") << false << "ru"
                                 << "Ошибка" << ru;
        // Sound SQLite without the tables the program reads.
        QTest::newRow("empty file") << QByteArray() << true << "ru" << "Ошибка" << ru;
        // The shipped catalogue with a statement applied: one model's table gone.
        QTest::newRow("a model's table dropped") << QByteArray("DROP TABLE orvo501") << false << "ru" << "Ошибка" << ru;
        QTest::newRow("missing, English") << QByteArray() << false << "en" << "Error"
                                          << "The configurator cannot start";
    }
    // A window that cannot read its catalogue must say so once, report that it has not started,
    // and leave the user's files as they were.
    void catalogueFailureStopsTheStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, emptyFile);
        QFETCH(QString, lang);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (content.startsWith("DROP ")) {
            {
                // As in presetIcons(), the handle lives in an inner block so that the connection
                // can be removed afterwards. The temporary query is gone at the end of its own
                // statement.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
                db.setDatabaseName(path("devices.db"));
                // The copied file has the fixture's permissions. Where the fixture is read-only
                // the statement below could not change the table, so the owner is given write
                // access first.
                QVERIFY(QFile::setPermissions(path("devices.db"), QFile::ReadOwner | QFile::WriteOwner));
                QVERIFY(db.open() && QSqlQuery(db).exec(QString::fromLatin1(content)));
                db.close();
            }
            QSqlDatabase::removeDatabase("damage");
        } else {
            QFile::remove(path("devices.db"));
        }
        // Followed for the rows: "missing" has no bytes and emptyFile false, so no file is
        // written; "empty file" passes because of the flag and writes zero bytes; "damaged" passes
        // because of its bytes. For the DROP row the changed catalogue is kept.
        if (!content.startsWith("DROP ") && (!content.isEmpty() || emptyFile)) {
            QFile db(path("devices.db"));
            QVERIFY(db.open(QIODevice::WriteOnly));
            db.write(content);
        }
        QVERIFY(QDir(dir->path()).mkpath("translations"));
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", path("translations/en.qm")));
        // The settings object is a temporary: it is destroyed at the end of the statement and so
        // writes the language to disk before the window reads it.
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", lang);
        QFile history(path("cmd_history.txt"));
        QVERIFY(history.open(QIODevice::WriteOnly));
        // Begins with a line break, as the history file does in commandHistoryRoundTrip(). It is
        // closed straight after, so the text is in the file before the window starts.
        history.write("\nkeep me");
        history.close();
        {
            // buildAllPages() is called after the failed start too: it must return normally and
            // must raise no second box, which the count below would show.
            MainWindow w;
            w.buildAllPages();
            QVERIFY(!w.startedUp());
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, title);
        // Only the beginning is compared, since the message may go on with details of the failure.
        QVERIFY2(boxes.at(0).text.startsWith(text), qPrintable(boxes.at(0).text));
        // The command history is left as it was.
        QVERIFY(history.open(QIODevice::ReadOnly));
        // Read after the window has been destroyed. A window that never loaded the history would
        // write an empty one over it if it saved at shutdown as usual.
        QCOMPARE(history.readAll(), QByteArray("\nkeep me"));
    }

    // A log folder the program cannot write to is said on screen, once a run.
    void unwritableLogIsSaidOnce()
    {
        // A folder with the log file's name makes opening the file fail for any user. Taking away
        // write permission would not do so for an administrator.
        QVERIFY(QDir(dir->path()).mkdir("orvo500.log"));   // a folder where the file should be
        LogHandler::install();
        {
            // Two windows live in one run, and the count of one box below shows that the message
            // belongs to the run and not to the window.
            MainWindow first;
            MainWindow second;
        }
        // Taken out before the checks, because a failing check leaves the function at once and the
        // handler would stay installed for the tests that follow.
        LogHandler::uninstall();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.at(0).text.contains("файл журнала") && boxes.at(0).text.contains("orvo500.log"),
                 qPrintable(boxes.at(0).text));
    }

    // Runs the real program, since its exit code can be seen only from outside. The overrides set
    // in init() do not reach another process, so the folder goes in through the environment.
    void catalogueFailureEndsTheProgramWithAnError()
    {
        QFile::remove(path("devices.db"));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVO_APP_DIR", dir->path());
        env.insert("ORVO_NONINTERACTIVE", "1");
        // The offscreen platform needs no display, so the child process can also run on a build
        // machine without one.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORVO_CONFIGURATOR), QStringList());
        QVERIFY(program.waitForFinished(30000));
        // Checked before the code: a crash can also leave a code other than zero, and only a
        // normal exit shows that the program ended by its own decision.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains("нарушена целосность файлов"));
    }

    void logSwitchWritesAFreshLogFile()
    {
        // The same QFile object first writes the old log and is opened again below to read the new
        // one, which works because it is closed in between.
        QFile old(path("orvo500.log"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("LogDebug[01.01.2020 00:00:00.000]: an earlier run\n");
        old.close();
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVO_APP_DIR", dir->path());
        env.insert("ORVO_NONINTERACTIVE", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORVO_CONFIGURATOR), QStringList{"-log", "-Console"});
        QVERIFY(program.waitForStarted());
        QByteArray log;
        // Each attempt opens the log, takes its whole content and closes it again; without the
        // close the next open would fail. The assignment is inside the condition, so log holds the
        // last content read when the wait ends. A log that does not exist yet counts as not ready.
        QTRY_VERIFY_WITH_TIMEOUT((old.open(QIODevice::ReadOnly) ? (log = old.readAll(), old.close(), true) : false)
                                     && log.contains("build date:"),
                                 20000);
        // With a sound catalogue the program keeps running until it is closed, so it is ended here
        // once its log has been read.
        program.kill();
        program.waitForFinished();
        QVERIFY(!log.contains("earlier run"));
        // The start anchor shows that nothing comes before the first entry. The twelve characters
        // after the date are the time with milliseconds: 00:00:00.000 has eight for the time, one
        // point and three digits. The entry's text begins with a line break, so the banner stands
        // on a line of its own.
        QVERIFY2(QRegularExpression(R"(^LogDebug\[\d\d\.\d\d\.\d{4} [\d:.]{12}\]: \n-----------------Configurator started)")
                     .match(QString::fromLocal8Bit(log)).hasMatch(), log.constData());
        QVERIFY(log.contains("Version:  1.3.5  build date:  " + buildDate().toLatin1()));
    }

    // Qt can connect slots named on_<object>_<signal> by itself. If the code also connected one by
    // hand, a click would run it twice; if the button's name did not match, it would never run.
    // Each such slot is therefore traced to its button and the connections are counted.
    void namedSlotsConnectedOnce()
    {
        // receivers() is protected; this view of a QObject only makes it callable.
        struct Peek : QObject
        {
            using QObject::receivers;
        };
        MainWindow w;
        w.buildAllPages();
        const QMetaObject *meta = w.metaObject();
        int checked = 0;
        // Starting at methodOffset() leaves out the methods inherited from Qt's classes, so only
        // the window's own slots are walked through.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QString name = QString::fromLatin1(meta->method(i).name());
            if (!name.startsWith("on_") || !name.endsWith("_clicked"))
                continue;
            // Cuts three characters, "on_", from the front and eight, "_clicked", from the end.
            // on_debugModeButton_clicked has 26 characters, so the middle 15 remain:
            // debugModeButton.
            const QString object = name.mid(3, name.size() - 3 - 8);
            auto *button = w.findChild<QAbstractButton *>(object);
            QVERIFY2(button, qPrintable(name));
            QVERIFY2(reinterpret_cast<Peek *>(static_cast<QObject *>(button))->receivers(SIGNAL(clicked())) == 1,
                     qPrintable(name));
            ++checked;
        }
        // Without a lower bound the loop would pass even if it had found no slot, for instance
        // after a change in the way they are named.
        QVERIFY(checked >= 20);
    }

    // The file page's requests go to the link, which sends nothing and asks
    // nothing while no tracker is linked; the page stays.
    void fileRequestsWithoutATracker()
    {
        MainWindow w;
        w.buildAllPages();
        w.setFsItemVisible(true);
        select(w, MainForm::FsPage);
        // The view of the computer's own files has its model already, as it needs no tracker.
        QVERIFY(w.findChild<QTreeView *>("pcFs_view")->model());
        QVERIFY(QMetaObject::invokeMethod(&w, "refreshFs"));
        QVERIFY(boxes.isEmpty());
        QCOMPARE(currentPage(w), QStringLiteral("fsPage"));
    }

    // Uses a translation made for the tests, put in place under the name en.qm. There is no
    // Russian file in the folder, so the switch back has to work without one.
    void languageSwitch()
    {
        QDir(dir->path()).mkdir("translations");
        QVERIFY(QFile::copy(ORVO_TEST_QM, path("translations/en.qm")));
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "ru");
        MainWindow w;
        w.buildAllPages();
        auto *menu = w.findChild<QListWidget *>("terminalMenu");
        QCOMPARE(menu->item(0)->text(), QStringLiteral("Состояние"));

        QVERIFY(QMetaObject::invokeMethod(&w, "changeLanguage", Q_ARG(QString, "en")));
        QCOMPARE(menu->item(0)->text(), QStringLiteral("Status"));
        // Read at once after the switch while the window is still open: the choice is stored at
        // the change and not only at shutdown.
        QCOMPARE(stored("Language/lang").toString(), QStringLiteral("en"));

        QVERIFY(QMetaObject::invokeMethod(&w, "changeLanguage", Q_ARG(QString, "ru")));
        QCOMPARE(menu->item(0)->text(), QStringLiteral("Состояние"));
        QCOMPARE(stored("Language/lang").toString(), QStringLiteral("ru"));
    }

    // A group of an opened file that is not taken is named as the person
    // sees it, the page and the field's caption, in the program's language;
    // never by the file's own tags. Its page may not be in the window yet.
    void refusalsNamePageAndCaption_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("named");
        // The file's own element and attribute names, which must not appear in the message.
        QTest::addColumn<QStringList>("tags");
        // The same group opened in each language.
        const auto rows = [](const char *name, const char *group, const char *ru, const char *en,
                             const QStringList &tags) {
            // The texts are UTF-8 literals, so they are converted explicitly. Each call adds a
            // Russian row, and an English one only where an English name is given.
            QTest::addRow("%s ru", name) << "ru" << group << QString::fromUtf8(ru) << tags;
            if (en)
                QTest::addRow("%s en", name) << "en" << group << QString::fromUtf8(en) << tags;
        };
        rows("not a number", "<quality_track speed_min='abc' angle='5'/>", "Навигация: Минимальная скрость, км/ч",
             "Navigation: Minimum speed, km/h", {"quality_track", "speed_min"});
        rows("not a whole number", "<charge_settings enabled='1' capasity='5k'/>", "Система: Ёмкость АКБ, mA",
             "System: Battery, mAh", {"charge_settings", "capasity"});
        rows("separator", "<gprs_settings_1 apn='a,b' user='' pass=''/>", "SIM-карты: SIM 1, APN",
             "SIM cards: SIM 1, APN", {"gprs_settings_1", "apn"});
        // A server's two values by the server they belong to.
        rows("server", "<server_params ip='a' port='1' dn='b' dn_port=''/>",
             "«Сервера: Альтернативный сервер, Адрес сервера» и «Сервера: Альтернативный сервер, Порт»",
             "“Servers: Alternative server, Server address” and “Servers: Alternative server, Port”",
             {"server_params", "dn_port"});
        // The value number_5 is refused here although it is a plain digit; the message names the
        // whole list, since the single numbers in it have no captions of their own.
        rows("list", "<phones number_0='1' number_5='6'/>", "Телефоны: Список телефонов для управления", nullptr,
             {"phones", "number_5"});
        // A slider by the caption above it, not the box around it.
        rows("slider", "<voice_param loudness='80' mic_gain='2O'/>", "Голосовая связь: Усиление микрофона, dB", nullptr,
             {"voice_param", "mic_gain"});
        // Every refused field of a group, not the first one only.
        rows("two fields", "<quality_track speed_min='abc' angle='5-' distance='1' speed_change='1'/>",
             "Навигация: Угол в градусах", nullptr, {"quality_track", "speed_min", "angle"});
    }
    // Writes a small configuration around the group, opens it through the button as a user would,
    // and reads the one message that follows.
    void refusalsNamePageAndCaption()
    {
        QFETCH(QString, lang);
        QFETCH(QString, group);
        QFETCH(QString, named);
        QFETCH(QStringList, tags);
        QDir(dir->path()).mkdir("translations");
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", path("translations/en.qm")));
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", lang);
        QFile file(path("opened.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version='1.0'?><configuration>" + group.toUtf8() + "</configuration>");
        file.close();
        // Answers the file dialog with the prepared file. cleanup() does not reset this handler,
        // so it is removed right after the click and before any check that could leave the
        // function early.
        Platform::setFileDialogHandler([this](const Platform::FileDialogRequest &) { return path("opened.xml"); });
        // The pages are not built here, so a field may have to be named while its page is still
        // outside the window.
        MainWindow w;
        w.findChild<QAbstractButton *>("openFileButton")->click();
        Platform::setFileDialogHandler(nullptr);
        QCOMPARE(boxes.size(), 1);
        const QString text = boxes.at(0).text;
        QVERIFY2(text.contains(named), qPrintable(text));
        // One message box covers the whole file, so this looks at the full text. The check after
        // the loop works both ways: Cyrillic letters must be there in Russian and must be absent
        // in English. Ё and ё are listed separately because they lie outside the ranges А-Я and
        // а-я.
        for (const QString &tag : tags)
            QVERIFY2(!text.contains(tag), qPrintable(text));
        // The English program says it in English.
        QCOMPARE(text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))), lang == QLatin1String("ru"));
    }

    // Each value is named by its own field's caption, never by a neighbour's
    // or the box's; where two fields of a page share a caption the name says
    // which one (the box of each server, the row of each input). Pages still
    // held out of the window are named the same.
    void valuesNamedByTheirOwnCaption_data()
    {
        // An empty attribute asks for the name of the group as a whole; otherwise the name is that
        // of one field.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("named");
        const auto row = [](const char *lang, const char *tag, const char *attribute, const char *named) {
            QTest::addRow("%s %s %s", lang, tag, attribute)
                << lang << tag << attribute << QString::fromUtf8(named);
        };
        // A caption whose box reaches under its field.
        row("ru", "period", "min", "Навигация: В движении, сек");
        row("ru", "period", "max", "Навигация: На стоянке, сек");
        // The group has no single field here, so it takes the caption of the box around its two
        // values.
        row("ru", "period", "", "Навигация: Установка периода записи в память");
        row("ru", "server_params", "ip", "Сервера: Основной сервер, Адрес сервера");
        // The attributes port and dn_port share one caption on the page, and so do ip and dn. The
        // box of the server is what tells them apart.
        row("ru", "server_params", "port", "Сервера: Основной сервер, Порт");
        row("ru", "server_params", "dn", "Сервера: Альтернативный сервер, Адрес сервера");
        // A group in several boxes goes by its own captions.
        row("ru", "server_params", "", "Сервера: Адрес сервера; Порт");
        row("ru", "protocol", "main", "Сервера: Основной сервер, Протокол");
        row("ru", "protocol", "alt", "Сервера: Альтернативный сервер, Протокол");
        row("ru", "protocol", "third", "Сервера: Дополнительный сервер, Протокол");
        row("ru", "input_limits_0", "log0", "Входы/Выходы: Режим входа IN0 (AIN0), Логический 0");
        // Both inputs have a field with the caption "Логический 0", so the caption of the row, IN0
        // or IN1, has to be part of the name.
        row("ru", "input_limits_1", "log0", "Входы/Выходы: Режим входа IN1 (AIN1), Логический 0");
        row("ru", "input_limits_1", "log1", "Входы/Выходы: Режим входа IN1 (AIN1), Логическая 1");
        // Groups as a whole by their box; groups sharing a box by their own
        // captions too, and the instance where the box does not tell it.
        row("ru", "input_limits_0", "", "Входы/Выходы: Настройка входов, IN0 (AIN0) — Логический 0; Логическая 1");
        row("ru", "input_limits_1", "", "Входы/Выходы: Настройка входов, IN1 (AIN1) — Логический 0; Логическая 1");
        row("ru", "gprs_settings_1", "", "SIM-карты: SIM 1 — APN; Логин; Пароль");
        row("ru", "pin1", "", "SIM-карты: SIM 1 — Использовать PIN код");
        // The page's name stands alone before the dash, without the colon and box that the other
        // groups have.
        row("ru", "statusMask", "", "Калькулятор статуса — Событие; Приоритет");
        row("en", "input_limits_0", "", "Inputs/Outputs: Input settings, IN0 (AIN0) — Logical 0; Logical 1");
        row("en", "statusMask", "", "Status calculator — Event; Priority");
        row("ru", "voice_param", "mic_gain", "Голосовая связь: Усиление микрофона, dB");
        row("ru", "charge_settings", "capasity", "Система: Ёмкость АКБ, mA");
        row("en", "period", "min", "Navigation: In motion, s");
        row("en", "protocol", "alt", "Servers: Alternative server, Protocol");
        row("en", "input_limits_0", "log1", "Inputs/Outputs: Input mode IN0 (AIN0), Logical 1");
    }
    void valuesNamedByTheirOwnCaption()
    {
        QFETCH(QString, lang);
        QFETCH(QString, tag);
        QFETCH(QString, attribute);
        QFETCH(QString, named);
        QDir(dir->path()).mkdir("translations");
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", path("translations/en.qm")));
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", lang);
        MainWindow w;
        // shownName() takes no window, so it answers from what the living window has made known to
        // it; the window must exist by this line. It is asked twice, before and after the pages
        // are built, because the name must not depend on whether the page is in the window.
        QCOMPARE(ParameterTable::shownName(tag, attribute), named);
        w.buildAllPages();
        QCOMPARE(ParameterTable::shownName(tag, attribute), named);
    }

    // Entries the catalogue gives and the program builds follow the language,
    // also when it is switched with a tracker's profile already applied.
    void catalogueTextsFollowTheLanguage()
    {
        QDir(dir->path()).mkdir("translations");
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", path("translations/en.qm")));
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "en");
        MainWindow w;
        w.buildAllPages();
        // A second-series firmware without the RS-232 option: the RS-232 mode is the built-in "off".
        QVERIFY(QMetaObject::invokeMethod(&w, "setCurrentFwVer", Q_ARG(QString, "1.5.0"), Q_ARG(QString, "SDCARD"),
                                          Q_ARG(QString, "500"), Q_ARG(QString, "Orvo500")));
        // The power label is written from a status word. Word 0 means normal voltage, which gives
        // the label a catalogue text to be compared below.
        QVERIFY(QMetaObject::invokeMethod(&w, "updateStatusLabels", Q_ARG(uint, 0u)));
        auto item = [&w](const char *combo, int i) { return w.findChild<QComboBox *>(combo)->itemText(i); };
        auto *upload = w.findChild<QComboBox *>("uploadPriorityBox");
        // Any entry other than the first will do: if the list were filled again without restoring
        // the choice, it would fall back and the check after the switch would notice.
        upload->setCurrentIndex(1);
        // The index is the position in the list, so each row also checks the order of the entries.
        // The protocol name reads the same in both languages and must come through a switch
        // unchanged.
        const struct
        {
            const char *combo;
            int index;
            const char *english;
            const char *russian;
        } entries[] = {
            {"uploadPriorityBox", 1, "Newest records first", "Сначала новые записи"},
            {"rs485ComboBox", 0, "LLS fuel sensor", "ДУТ по LLS"},
            {"rs232ComboBox", 0, "Disabled", "Отключен"},
            {"aIn0comboBox", 1, "Analog", "Аналоговый"},
            {"storgeComboBox", 1, "SD card", "SD-карта"},
            {"provider0Box", 0, "Operator Alpha", "Оператор Альфа"},
            {"mainGpsServiceComboBox", 4, "Other", "Другой"},
            {"mainServProtoComboBox", 0, "Orvo Binary", "Orvo Binary"},
        };
        for (const auto &e : entries)
            QCOMPARE(item(e.combo, e.index), QString::fromUtf8(e.english));
        QCOMPARE(w.findChild<QLabel *>("powerStat_lbl")->text(), QStringLiteral("Normal"));
        QCOMPARE(w.findChild<QLabel *>("powerStatusLabel")->toolTip(), QStringLiteral("Supply voltage: Normal"));
        // The status calculator's bit texts and the debug mode's lists come from the catalogue too.
        QVERIFY(QMetaObject::invokeMethod(&w, "runStatusCalc", Q_ARG(QString, "0x3")));
        auto *calc = w.findChild<QDialog *>("StatusCalc");
        QVERIFY(calc);
        auto *table = calc->findChild<QTableWidget *>("tableWidget");
        QVERIFY(table->rowCount() > 0);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Motion"));
        // The debug dialog becomes a child of the window, so it can be found by its object name as
        // soon as the slot has returned.
        QVERIFY(QMetaObject::invokeMethod(&w, "on_debugModeButton_clicked"));
        auto *debug = w.findChild<QDialog *>("DebugForm");
        QVERIFY(debug);
        QCOMPARE(debug->findChild<QComboBox *>("levelDbgcomboBox")->itemText(0), QStringLiteral("Off"));
        QCOMPARE(debug->findChild<QComboBox *>("sourceDbgComboBox")->itemText(0), QStringLiteral("All"));

        QVERIFY(QMetaObject::invokeMethod(&w, "changeLanguage", Q_ARG(QString, "ru")));
        for (const auto &e : entries)
            QCOMPARE(item(e.combo, e.index), QString::fromUtf8(e.russian));
        QCOMPARE(upload->currentIndex(), 1);
        // The data behind the entry is the fixed protocol word and must not be translated along
        // with the visible text.
        QCOMPARE(w.findChild<QComboBox *>("mainServProtoComboBox")->itemData(0).toString(), QStringLiteral("ORVO"));
        // Sent once more so that the label is written in the language now chosen.
        QVERIFY(QMetaObject::invokeMethod(&w, "updateStatusLabels", Q_ARG(uint, 0u)));
        QCOMPARE(w.findChild<QLabel *>("powerStat_lbl")->text(), QStringLiteral("Норма"));
    }

    // Message box buttons are Qt's own texts: they follow the chosen language.
    void qtOwnTextsFollowTheLanguage()
    {
        // No translation file is put into the folder, so the Russian button texts have to come
        // from somewhere other than the translations folder beside the program.
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "ru");
        MainWindow w;
        w.buildAllPages();
        const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Open | QMessageBox::Cancel;
        {
            // This box is gone before the language changes, and another is made after it, so each
            // takes its button texts from the language in force when it is created. The ampersand
            // marks the shortcut letter.
            QMessageBox box(QMessageBox::Question, "?", "?", buttons, &w);
            QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
            QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Нет"));
            QCOMPARE(box.button(QMessageBox::Open)->text(), QStringLiteral("Открыть"));
            QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        }
        QVERIFY(QMetaObject::invokeMethod(&w, "changeLanguage", Q_ARG(QString, "en")));
        QMessageBox box(QMessageBox::Question, "?", "?", buttons, &w);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    }

    void aboutBoxShowsVersionAndLanguage()
    {
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "en");
        MainWindow w;
        w.buildAllPages();
        QVERIFY(QMetaObject::invokeMethod(&w, "aboutShow"));
        auto *about = w.findChild<QDialog *>("AboutForm");
        QVERIFY(about);
        // section() with start 1 drops the first line and compares the rest. The language is set
        // to English but no en.qm is in the folder, so the text stays Russian while the list below
        // still shows the stored choice.
        QCOMPARE(about->findChild<QLabel *>("aboutText")->text().section('\n', 1),
                 "Версия 1.3.5 (" + buildDate() + ")");
        QCOMPARE(about->findChild<QComboBox *>("languageComboBox")->currentData().toString(), QStringLiteral("en"));
    }

    // Switching the language while running: the title keeps naming the
    // tracker, the open about box follows, and readings stay as they were.
    void languageSwitchKeepsWhatIsShown()
    {
        QVERIFY(QDir(dir->path()).mkpath("translations"));
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", path("translations/en.qm")));
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "ru");
        MainWindow w;
        w.buildAllPages();
        // The serial number and the profile are put in place first, because setTitle() builds the
        // title from what is known at the moment it is called.
        w.findChild<QLabel *>("snLabel")->setText("AVL00012345");
        w.findChild<ConfigActions *>()->setFirmwareProfile("500", true);
        w.findChild<ConfigActions *>()->setTitle();
        auto *title = w.findChild<QLabel *>("mainTitleWindow");
        // Only the end is compared: the beginning is the program's name, which changes with the
        // language.
        QVERIFY2(title->text().endsWith("500 SN: AVL00012345"), qPrintable(title->text()));
        QList<QLabel *> rfid;
        for (int i = 0; i < 4; ++i)
            rfid << w.findChild<QLabel *>(QStringLiteral("rfidN%1_lbl").arg(i));
        // One label gets a reading and three stay empty. A switch that wrote the form's design
        // texts back would replace the "0" or fill the empty ones, and the checks after the switch
        // cover both.
        rfid.at(0)->setText("0");   // one reader reported
        // Opened before the switch, since the point is that a dialog already on screen changes its
        // language too.
        QVERIFY(QMetaObject::invokeMethod(&w, "aboutShow"));
        auto *about = w.findChild<QDialog *>("AboutForm");
        QVERIFY(about);

        QVERIFY(QMetaObject::invokeMethod(&w, "changeLanguage", Q_ARG(QString, "en")));
        QVERIFY2(title->text().startsWith("Configurator") && title->text().endsWith("500 SN: AVL00012345"),
                 qPrintable(title->text()));
        QCOMPARE(w.findChild<QLabel *>("snLabel")->text(), QStringLiteral("AVL00012345"));
        QCOMPARE(rfid.at(0)->text(), QStringLiteral("0"));
        for (int i = 1; i < 4; ++i)
            QVERIFY2(rfid.at(i)->text().isEmpty(), qPrintable(rfid.at(i)->text()));
        // The language change reaches the open box as an event.
        QTRY_VERIFY2(about->findChild<QLabel *>("aboutText")->text().startsWith("Orvo5XX tracker configurator"),
                     qPrintable(about->findChild<QLabel *>("aboutText")->text()));
    }

    // With no tracker the status page shows no reading, before a language
    // switch and after it: no fuel sensor numbers, no placeholder texts.
    void languageSwitchWithNoTrackerShowsNoReadings()
    {
        QVERIFY(QDir(dir->path()).mkpath("translations"));
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", path("translations/en.qm")));
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "ru");
        MainWindow w;
        w.buildAllPages();
        // Remembers the exact text for each label, so an empty label that turned into a dash would
        // be noticed as well.
        QMap<QLabel *, QString> readings;   // the labels that show nothing, or "-"
        for (QLabel *label : w.findChild<QWidget *>("statusPage")->findChildren<QLabel *>()) {
            if (label->text().isEmpty() || label->text() == QLatin1String("-"))
                readings.insert(label, label->text());
        }
        // Shows that the fuel sensor label is among those collected; otherwise the loop below
        // could pass without looking at it.
        QVERIFY(readings.contains(w.findChild<QLabel *>("dutN0_lbl")));
        // Switches there and back, as going back to the form's own language could bring its
        // placeholder texts back.
        for (const char *code : {"en", "ru"}) {
            QVERIFY(QMetaObject::invokeMethod(&w, "changeLanguage", Q_ARG(QString, code)));
            for (auto it = readings.begin(); it != readings.end(); ++it)
                QVERIFY2(it.key()->text() == it.value(),
                         qPrintable(it.key()->objectName() + QStringLiteral(": ") + it.key()->text()));
        }
    }

    // The form's texts put back by a language switch, from the about box or
    // not, leave the status line saying the state, in the language chosen.
    void statusLineSaysTheStateAfterALanguageSwitch()
    {
        QVERIFY(QDir(dir->path()).mkpath("translations"));
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", path("translations/en.qm")));
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "ru");
        MainWindow w;
        w.buildAllPages();
        auto *line = w.findChild<QLabel *>("globalStatusText");
        // Takes the tooltip when there is one and the label's text otherwise, so a line kept in
        // full only in its tooltip is still read whole.
        auto says = [line] { return line->toolTip().isEmpty() ? line->text() : line->toolTip(); };
        QCOMPARE(says(), QStringLiteral("Ожидание подключения терминала"));

        QVERIFY(QMetaObject::invokeMethod(&w, "aboutShow"));
        auto *about = w.findChild<QDialog *>("AboutForm");
        QVERIFY(about);
        auto *languages = about->findChild<QComboBox *>("languageComboBox");
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex(), so the
        // signal is emitted by hand. Choosing the present language again must not disturb the line
        // either.
        emit languages->activated(languages->currentIndex());   // the language it has
        QCOMPARE(says(), QStringLiteral("Ожидание подключения терминала"));
        const int english = languages->findData(QStringLiteral("en"));
        languages->setCurrentIndex(english);
        emit languages->activated(english);
        QCOMPARE(says(), QStringLiteral("Waiting for the tracker to connect"));

        // A state's line, and a note over it: the switch ends the note.
        auto *state = w.findChild<DeviceStateController *>();
        state->setGlobalState(STATE_CONNECTED);
        QCOMPARE(says(), QStringLiteral("Tracker connected"));
        // The note would last 60000 ms, a full minute, so it cannot run out during the test; when
        // it disappears below, the language switch has ended it.
        state->showNote(QStringLiteral("note"), 60000);
        QVERIFY(QMetaObject::invokeMethod(&w, "changeLanguage", Q_ARG(QString, "ru")));
        QCOMPARE(says(), QStringLiteral("Терминал подключен"));
    }

    void helpOpensNewestDocumentOfTheLanguage()
    {
        QSettings(path("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "ru");
        // Remembered to check at the end that the search for documents has not moved the process
        // to another folder.
        const QString cwd = QDir::currentPath();
        MainWindow w;
        w.buildAllPages();
        QVERIFY(QMetaObject::invokeMethod(&w, "helpShow"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Справка"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("Отсутствует файл справки."));

        QDir(dir->path()).mkdir("help");
        const QDateTime now = QDateTime::currentDateTime();
        const struct
        {
            // Only the name's ending decides the language. new doc_ru.pdf, 10 seconds old, wins
            // over old_ru.pdf with 100; the English file and the one without a language are newer
            // but must not be taken. The blank in the name checks that the path is turned into a
            // URL correctly.
            const char *name;
            int ageSeconds;
        } files[] = {{"old_ru.pdf", 100}, {"new doc_ru.pdf", 10}, {"newest_en.pdf", 1}, {"nosuffix.pdf", 0}};
        for (const auto &f : files) {
            QFile file(path(QStringLiteral("help/") + f.name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF");
            // The time can be set only while the file is open. Given times keep the order certain,
            // since files written one after another could get the same time stamp.
            QVERIFY(file.setFileTime(now.addSecs(-f.ageSeconds), QFileDevice::FileModificationTime));
        }
        QVERIFY(QMetaObject::invokeMethod(&w, "helpShow"));
        QCOMPARE(openedUrls.size(), 1);
        QCOMPARE(openedUrls.at(0), QUrl::fromLocalFile(path("help/new doc_ru.pdf")));
        QCOMPARE(QDir::currentPath(), cwd);
    }

    void navigationShowsPages_data()
    {
        QTest::addColumn<int>("row");
        // Rows 8 to 12 are the calibration group, which opens and closes its own rows;
        // calibrationGroup() covers them.
        for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 18, 19, 20})
            QTest::newRow(qPrintable(MainForm::pageObjectName(row))) << row;
    }
    void navigationShowsPages()
    {
        QFETCH(int, row);
        MainWindow w;
        w.buildAllPages();
        select(w, row);
        QCOMPARE(currentPage(w), MainForm::pageObjectName(row));
        // The status strip gives way on the console and file pages.
        const bool wide = row == MainForm::TerminalPage || row == MainForm::FsPage;
        // isHidden() looks at the widget's own flag. isVisible() would be false for everything
        // here, because the window is never shown.
        QCOMPARE(w.findChild<QWidget *>("deviceStatus")->isHidden(), wide);
        // With the strip hidden the pages begin at 64, directly below the title area; otherwise
        // they begin at 195, under the strip.
        QCOMPARE(w.findChild<QStackedWidget *>("stackedWidget")->y(), wide ? 64 : 195);
    }

    void debugModeQuestionOnLeavingConsole()
    {
        MainWindow w;
        w.buildAllPages();
        auto *menu = w.findChild<QListWidget *>("terminalMenu");
        select(w, 19);
        // A real click moves the mark before the slot runs, and select() does not, so this sets
        // the mark as a click on row 2 would. The check for row 19 below then shows that it was
        // moved back.
        menu->setCurrentRow(2);
        QVERIFY(QMetaObject::invokeMethod(&w, "setTerminalDebugMode", Q_ARG(bool, true)));
        QSignalSpy sent(&w, SIGNAL(sendTerminalCommand(QString)));

        answer = QMessageBox::No;   // stays on the console, its row marked again
        select(w, 2);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Режим отладки"));
        QCOMPARE(currentPage(w), QStringLiteral("terminalPage"));
        QCOMPARE(menu->currentRow(), 19);
        // After "no" the tracker goes on sending debug output, so no command may have left.
        QCOMPARE(sent.size(), 0);

        answer = QMessageBox::Yes;
        select(w, 2);
        QCOMPARE(sent.size(), 1);
        // The command that stops the debug output goes out before the page changes, and exactly
        // once.
        QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("SYSLOG LEVEL=ALL,F"));
        QCOMPARE(currentPage(w), QStringLiteral("IOpage"));
        select(w, 3);   // debug output is off now: no further question
        QCOMPARE(boxes.size(), 2);
    }

    void calibrationGroup()
    {
        MainWindow w;
        w.buildAllPages();
        auto *menu = w.findChild<QListWidget *>("terminalMenu");
        // Row 8 is the head of the group: it shows its first page and uncovers rows 9 to 12, of
        // which the open one is set in bold.
        select(w, 8);
        QCOMPARE(currentPage(w), QStringLiteral("generalInfoPage"));
        for (int row = 9; row <= 12; ++row)
            QVERIFY(!menu->item(row)->isHidden());
        QVERIFY(menu->item(9)->font().bold());
        QVERIFY(!menu->item(10)->font().bold());

        QVERIFY(QMetaObject::invokeMethod(&w, "setSelectedSubItem", Q_ARG(int, 12)));
        QVERIFY(menu->item(12)->font().bold());
        QVERIFY(!menu->item(9)->font().bold());
        // 5 lies outside the group's rows 9 to 12, so the call is ignored and row 12 keeps its
        // mark.
        QVERIFY(QMetaObject::invokeMethod(&w, "setSelectedSubItem", Q_ARG(int, 5)));
        QVERIFY(menu->item(12)->font().bold());

        // Open group: row 8 again does nothing; another row closes the group.
        w.findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(11);
        select(w, 8);
        QCOMPARE(currentPage(w), QStringLiteral("tankCalibrationPage"));
        select(w, 13);
        QCOMPARE(currentPage(w), QStringLiteral("rs232Page"));
        for (int row = 9; row <= 12; ++row)
            QVERIFY(menu->item(row)->isHidden());
    }

    void consoleAndBackRestoresStrip()
    {
        MainWindow w;
        w.buildAllPages();
        auto *pages = w.findChild<QStackedWidget *>("stackedWidget");
        const QRect start = pages->geometry();
        select(w, 19);
        // The page area moves up to 64 and grows by 160, while its left edge and width stay.
        QCOMPARE(pages->geometry(), QRect(start.x(), 64, start.width(), start.height() + 160));
        // Going from one wide page to the other must not enlarge the area a second time.
        select(w, 20);   // still hidden; the page area keeps its size
        QCOMPARE(pages->geometry(), QRect(start.x(), 64, start.width(), start.height() + 160));
        select(w, 0);
        // The full rectangle is compared, so any rest of the enlargement would show after the
        // round trip.
        QCOMPARE(pages->geometry(), start);
        QVERIFY(!w.findChild<QWidget *>("line")->isHidden());
    }

    void windowDrag()
    {
        MainWindow w;
        w.buildAllPages();
        w.move(100, 100);
        const QPoint start = w.pos();
        // y = 63 is the last line of the band by which the window can be dragged; the second
        // press, at 64, is the first one below it.
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(300, 63));
        // QTest::mouseMove() cannot hold a button down, so the event is made by hand with the left
        // button pressed. From (300, 63) to (330, 50) is 30 to the right and 13 up, so the window
        // goes from (100, 100) to (130, 87).
        QMouseEvent move(QEvent::MouseMove, QPoint(330, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        QCOMPARE(w.pos(), start + QPoint(30, -13));
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(330, 50));

        // A press below the top band disables dragging until the next left release.
        const QPoint second = w.pos();
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(300, 64));
        QMouseEvent move2(QEvent::MouseMove, QPoint(310, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move2);
        // The move itself ends inside the band at y = 40, yet the window stays: what counts is
        // where the button was pressed.
        QCOMPARE(w.pos(), second);
    }

    void clearingEmitsFlagWords()
    {
        MainWindow w;
        w.buildAllPages();
        QSignalSpy s(&w, SIGNAL(updateSflags(QString)));
        QSignalSpy wa(&w, SIGNAL(updateWAflags(QString)));
        // A reading is put in first; otherwise the dash after clearing could be the one from the
        // start.
        w.findChild<QLabel *>("input0")->setText("12");
        QVERIFY(QMetaObject::invokeMethod(&w, "clearLabels"));
        QCOMPARE(s.size(), 1);
        // The cleared words keep their full width, eight and sixteen zeros, and are not shortened
        // to one.
        QCOMPARE(s.at(0).at(0).toString(), QStringLiteral("00000000"));
        QCOMPARE(wa.at(0).at(0).toString(), QStringLiteral("0000000000000000"));
        QCOMPARE(w.findChild<QLabel *>("input0")->text(), QStringLiteral("-"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Конфигуратор"));
    }

    void closeWithoutChangesCloses()
    {
        MainWindow w;
        w.buildAllPages();
        // The window has to be shown first, or the check that it is no longer visible would pass
        // without any closing.
        w.show();
        QSignalSpy closing(&w, SIGNAL(closeDebugLog()));
        QSignalSpy logout(&w, SIGNAL(fsLogout()));
        w.findChild<QAbstractButton *>("closeMainWindow")->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(closing.size(), 1);
        QCOMPARE(logout.size(), 1);
        QVERIFY(boxes.isEmpty());
    }

    void validators_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        // The states are held as int because the column has that type; validators() converts the
        // result in the same way.
        const int ok = QValidator::Acceptable, partial = QValidator::Intermediate, bad = QValidator::Invalid;
        const QString name = InputPatterns::name, digits = InputPatterns::digits, dec = InputPatterns::decimal;
        QTest::newRow("name latin") << name << "Truck_07" << ok;
        // Empty input is not refused but unfinished, because more typing can still make it valid.
        // In the same way "1." may become "1.5", while "05" cannot become a valid number by adding
        // to it.
        QTest::newRow("name empty") << name << "" << partial;
        QTest::newRow("name cyrillic") << name << "Машина" << bad;
        QTest::newRow("name blank") << name << "a b" << bad;
        QTest::newRow("name hyphen") << name << "a-b" << bad;
        QTest::newRow("digits") << digits << "0123" << ok;
        QTest::newRow("digits empty") << digits << "" << partial;
        QTest::newRow("digits minus") << digits << "-1" << bad;
        QTest::newRow("digits point") << digits << "1.5" << bad;
        QTest::newRow("digits letter") << digits << "12a" << bad;
        QTest::newRow("decimal 0") << dec << "0" << ok;
        QTest::newRow("decimal 12") << dec << "12" << ok;
        QTest::newRow("decimal 1.5") << dec << "1.5" << ok;
        QTest::newRow("decimal .5") << dec << ".5" << ok;
        QTest::newRow("decimal 05") << dec << "05" << bad;
        QTest::newRow("decimal 1.") << dec << "1." << partial;
        QTest::newRow("decimal two points") << dec << "1.2.3" << bad;
    }
    void validators()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, input);
        // QRegExpValidator matches the pattern against the whole input, so a valid beginning such
        // as the "12" of "12a" is not enough.
        QRegExpValidator validator{QRegExp(pattern)};
        int pos = 0;
        QTEST(int(validator.validate(input, pos)), "state");
    }

    void validatedFieldsAndHints()
    {
        const auto fields = InputPatterns::validatedFields();
        MainWindow w;
        w.buildAllPages();
        int lines = 0;
        for (const auto &field : fields) {
            // Searched as QLineEdit, so a name that belongs to another kind of widget gives null
            // and is passed over.
            auto *line = w.findChild<QLineEdit *>(field.lineEdit);
            if (!line)
                continue;   // a check box or list of the row takes no validator
            ++lines;
            auto *validator = qobject_cast<const QRegExpValidator *>(line->validator());
            QVERIFY2(validator, qPrintable(field.lineEdit));
            QCOMPARE(validator->regExp().pattern(), field.pattern);
        }
        // Makes sure that at least one line edit was checked and the loop did not pass over every
        // entry.
        QVERIFY(lines > 0);
        // Typed as a file or the tracker is judged: the name by its row's rule.
        const ParameterTable::Attribute *name
            = ParameterTable::groupForElement("device_name")->field("name");
        // The field must use the pattern of the parameter table itself, so that what can be typed
        // and what is taken from a file cannot drift apart.
        QCOMPARE(qobject_cast<const QRegExpValidator *>(w.findChild<QLineEdit *>("nameLine")->validator())
                     ->regExp().pattern(),
                 name->pattern);
        // Each slider step is 1.5 dB: 3 steps give 4.5 and 15 give 22.5. Zero is written without
        // decimals. The volume hint is the bare position.
        QCOMPARE(InputPatterns::micGainHint(3), QStringLiteral("4.5dB"));
        QCOMPARE(InputPatterns::micGainHint(15), QStringLiteral("22.5dB"));
        QCOMPARE(InputPatterns::micGainHint(0), QStringLiteral("0dB"));
        QCOMPARE(InputPatterns::volumeHint(70), QStringLiteral("70"));
    }

    void closeWithPendingChangesAsks()
    {
        MainWindow w;
        w.buildAllPages();
        w.show();
        auto *documents = w.findChild<ConfigDocuments *>();
        QVERIFY(documents);
        // Changing an element through the documents leaves a change the tracker does not have,
        // which is what the window looks for when it is closed.
        QVERIFY(documents->replaceElement("period", {"min", "30", "max", "120"}));
        auto *actions = w.findChild<ConfigActions *>();
        QSignalSpy write(actions, &ConfigActions::startWriteConfiguration);

        // Ready tracker and unwritten changes: the user is asked first.
        w.findChild<DeviceStateController *>()->setGlobalState(2);
        answer = QMessageBox::Cancel;
        w.findChild<QAbstractButton *>("closeMainWindow")->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Предупреждение"));
        QVERIFY(w.isVisible());
        // Cancelling leaves all as it was: the window stays open and no write is started.
        QCOMPARE(write.size(), 0);

        answer = QMessageBox::Yes;
        w.findChild<QAbstractButton *>("closeMainWindow")->click();
        QVERIFY(w.isVisible());   // stays until the tracker has rebooted
        QCOMPARE(write.size(), 1);
        QBuffer *buffer = actions->xmlBuffer();
        // The buffer belongs to the actions object. It is left closed after being filled, so the
        // receiver can open it for reading from the start; data() can be read without opening it.
        QVERIFY(!buffer->isOpen());
        const QByteArray written = buffer->data();
        // Each attribute is looked for by itself, because their order within the element is not
        // fixed.
        QVERIFY2(written.contains("<period ") && written.contains("min=\"30\"") && written.contains("max=\"120\""),
                 written.constData());
        // Pending until the tracker has taken them (its restart after the write).
        QVERIFY(documents->hasPendingChanges());
    }

    void closeWhenDisconnectedDoesNotAsk()
    {
        MainWindow w;
        w.buildAllPages();
        w.show();
        auto *documents = w.findChild<ConfigDocuments *>();
        // The change is as pending as in the test above; the one difference is that no tracker
        // state is set, and without a tracker there is nothing to write to and so no question.
        QVERIFY(documents->replaceElement("period", {"min", "30"}));
        w.findChild<QAbstractButton *>("closeMainWindow")->click();
        QVERIFY(boxes.isEmpty());
        QVERIFY(!w.isVisible());
    }

    void calibrationSettings()
    {
        {
            // The block destroys the settings object, so both values are written before the window
            // starts.
            QSettings s(path("settings.conf"), QSettings::IniFormat);
            s.setValue("TankCalibration/AutoContinuationTime", 45);
            s.setValue("TankCalibration/AutoContinuationEnable", true);
        }
        MainWindow w;
        w.buildAllPages();
        auto *line = w.findChild<QLineEdit *>("autoContinuationTimeLine");
        auto *box = w.findChild<QCheckBox *>("autoContinuationcheckBox");
        QVERIFY(line && box);
        // A stored time of 45 is shown as 30, yet the stored value stays 45: limiting the display
        // at the start does not write anything back.
        QCOMPARE(line->text(), QStringLiteral("30"));
        QCOMPARE(stored("TankCalibration/AutoContinuationTime").toInt(), 45);
        QVERIFY(box->isChecked());
        // The operator's change is stored as the new state.
        box->setEnabled(true);
        // click() does nothing on a disabled widget, and a widget counts as disabled while any
        // parent is. With no tracker the page is locked, so the whole chain up to the window is
        // enabled.
        for (QWidget *p = box; p != &w; p = p->parentWidget())
            p->setEnabled(true);
        box->click();
        QCOMPARE(stored("TankCalibration/AutoContinuationEnable").toBool(), false);
        line->setText("12");
        // setText() does not send editingFinished, which comes when a user leaves the field or
        // presses Enter, so the signal is raised here by name.
        QMetaObject::invokeMethod(line, "editingFinished");
        QCOMPARE(stored("TankCalibration/AutoContinuationTime").toInt(), 12);
    }

    void fileRowShortcut()
    {
        MainWindow w;
        w.buildAllPages();
        auto *menu = w.findChild<QListWidget *>("terminalMenu");
        // The same slot switches both ways: the first call uncovers the file row and the second
        // hides it.
        QVERIFY(QMetaObject::invokeMethod(&w, "showFsItem"));
        QVERIFY(!menu->item(20)->isHidden());
        select(w, 20);
        QVERIFY(QMetaObject::invokeMethod(&w, "showFsItem"));
        QVERIFY(menu->item(20)->isHidden());
        // The file page was open when its row went away. The window falls back to the status page
        // and brings the strip back, so the user is not left on a page without a row.
        QCOMPARE(currentPage(w), QStringLiteral("statusPage"));
        QVERIFY(!w.findChild<QWidget *>("deviceStatus")->isHidden());
    }

    void consoleMenu()
    {
        MainWindow w;
        w.buildAllPages();
        w.show();
        auto *terminalEdit = w.findChild<QTextEdit *>("terminalEdit");
        terminalEdit->setPlainText("line");
        QStringList texts;
        QAction *binLog = nullptr;
        // The slot does not return until the menu is closed, so the timer is started first and
        // does its work from inside the menu's own event loop. By the time inspect() returns, the
        // menu has been read and closed.
        auto inspect = [&](bool clear) {
            QTimer::singleShot(50, [&, clear] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                texts.clear();
                for (QAction *a : menu->actions())
                    texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
                // value() gives null when the menu has fewer entries, where at() would stop the
                // program. The pointer is kept beyond the menu's life for the checks below.
                binLog = menu->actions().value(2);
                if (clear)
                    menu->actions().value(0)->trigger();
                // Ends the menu's loop; without it the call that opened the menu would never come
                // back.
                menu->close();
            });
            QVERIFY(QMetaObject::invokeMethod(&w, "showConsoleMenu", Q_ARG(QPoint, QPoint(1, 1))));
        };
        inspect(false);
        QCOMPARE(texts.mid(0, 4), (QStringList{"Очистить лог", "Сохранить в файл", "Писать лог в файл", "|"}));
        QVERIFY(texts.size() > 4);   // the text view's own entries follow
        QVERIFY(binLog->isCheckable());
        // Set while the menu is closed, then the menu is opened again: the state has to live in an
        // action that is kept and not made anew for each menu. The second opening also triggers
        // the first entry, which empties the console.
        binLog->setChecked(true);
        inspect(true);
        QVERIFY(binLog->isChecked());   // the action outlives the menu
        QVERIFY(terminalEdit->toPlainText().isEmpty());
    }

    void enterInCommandLineClicksSend()
    {
        MainWindow w;
        w.buildAllPages();
        auto *cmdLine = w.findChild<QComboBox *>("cmdLine");
        QSignalSpy clicks(w.findChild<QAbstractButton *>("sendCommand"), SIGNAL(clicked()));
        w.show();
        // Keyboard focus needs an active window, and nothing on the offscreen platform is sure to
        // activate one.
        QApplication::setActiveWindow(&w);
        cmdLine->setFocus();   // the key goes where the focus is: the combo box
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Exactly one click: if both the combo box and the line inside it reacted to the key, the
        // command would be sent twice.
        QCOMPARE(clicks.size(), 1);
    }

    void sliderHints_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("hint");
        // The slots are called by name through Qt's meta-object, so these strings have to match
        // their declared spelling letter for letter.
        QTest::newRow("speaker") << "speakerValueChanged" << 70 << "70";
        QTest::newRow("mic") << "micValueChanged" << 3 << "4.5dB";
        QTest::newRow("ring") << "ringVolValueCanged" << 0 << "0";
    }
    void sliderHints()
    {
        QFETCH(QString, slot);
        QFETCH(int, position);
        MainWindow w;
        w.buildAllPages();
        // A tooltip is shown in relation to a widget on screen, so the window has to be visible.
        w.show();
        QVERIFY(QMetaObject::invokeMethod(&w, qPrintable(slot), Q_ARG(int, position)));
        // A tooltip left by the previous row can still be on screen, so the expected text is
        // waited for before the final comparison with the table.
        QTRY_COMPARE(QToolTip::text(), QTest::currentDataTag() == QByteArray("mic") ? QStringLiteral("4.5dB")
                                                                                       : QString::number(position));
        QTEST(QToolTip::text(), "hint");
    }

    void statusIconRow_data()
    {
        QTest::addColumn<uint>("word");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("firmware");   // the firmware that reports which bits
        // The object name of the address field to leave empty; statusIconRow() fills the other
        // fields, since a server without an address is shown as not configured, whatever its bit
        // says.
        QTest::addColumn<QString>("emptyHost");
        const QString power = "powerStatusLabel";
        QTest::newRow("normal power") << 0u << power << "power_norma" << "Напряжение питания: Норма" << "" << "";
        // 0x880 is 0x800 and 0x80 together, so the high and the low voltage bits are both set. The
        // low one decides, while 0x800 alone in the next row gives the high picture.
        QTest::newRow("low wins over high") << 0x880u << power << "power_low" << "Напряжение питания: Пониженное"
                                            << "" << "";
        QTest::newRow("high") << 0x800u << power << "power_high" << "Напряжение питания: Повышенное" << "" << "";
        QTest::newRow("sim 1") << 0x2u << "simStatusLabel" << "sim1" << "SIM карта: SIM 1" << "" << "";
        QTest::newRow("battery low") << 0x10u << "batStatusLabel" << "battery_low" << "Аккумулятор: Разряжен" << ""
                                     << "";
        // The server bits count backwards: a clear bit means that the connection is up, and 0x4
        // set means that the main server is down.
        QTest::newRow("main server up") << 0u << "mainServerStatusLabel" << "server_main"
                                        << "Основной сервер: Соединение установлено" << "" << "";
        QTest::newRow("main server down") << 0x4u << "mainServerStatusLabel" << "server_main_error"
                                          << "Основной сервер: Нет соединения" << "" << "";
        // The firmware does not report the alternative server: never shown as up.
        QTest::newRow("alt server not reported") << 0u << "altServerStatusLabel" << "server_alt_noactive"
                                                 << "Альтернативный сервер: Не задано" << "" << "";
        // 0x60 is 0x40 and 0x20 together. 0x20 alone means coordinates that are not valid, as in
        // the next row, but with 0x40 the fixed position of a parked vehicle is shown.
        QTest::newRow("static fix wins") << 0x60u << "fixStatusLabel" << "route static"
                                         << "Координаты: стоянка, координаты зафиксированы" << "" << "";
        QTest::newRow("no valid fix") << 0x20u << "fixStatusLabel" << "route no valid" << "Координаты: недостоверны"
                                      << "" << "";
        // A firmware that reports bits 19 and 30 shows the alternative and third servers as up.
        QTest::newRow("alt server reported") << 0u << "altServerStatusLabel" << "server_alt"
                                             << "Альтернативный сервер: Соединение установлено" << "1.2.10" << "";
        QTest::newRow("third server reported") << 0u << "thirdServerStatusLabel" << "server_third"
                                               << "Дополнительный сервер: Соединение установлено" << "1.2.10" << "";
        // The word and firmware are those of the "alt server reported" row; only the empty address
        // differs, and it alone turns "up" into "not set".
        QTest::newRow("alt server without host") << 0u << "altServerStatusLabel" << "server_alt_noactive"
                                                 << "Альтернативный сервер: Не задано" << "1.2.10" << "url_line";
        QTest::newRow("main server without host") << 0u << "mainServerStatusLabel" << "server_main_noactive"
                                                  << "Основной сервер: Не задано" << "" << "host0_ip_line";
        QTest::newRow("config server") << 0x100000u << "remoteStatusLabel" << "server_config"
                                       << "Сервер конфигурации: Подключен" << "" << "";
        QTest::newRow("guest network") << 0x1000000u << "roamingStatusLabel" << "network_guest"
                                       << "GSM сеть: Роуминг" << "" << "";
    }

    void statusIconRow()
    {
        QFETCH(uint, word);
        QFETCH(QString, label);
        QFETCH(QString, picture);
        QFETCH(QString, tip);
        QFETCH(QString, firmware);
        QFETCH(QString, emptyHost);
        MainWindow w;
        w.buildAllPages();
        // Every server gets an address except the one the row names, so a picture for "not set"
        // can come only from that field or from the firmware.
        for (const char *host : {"host0_ip_line", "url_line", "url_line_3"})
            w.findChild<QLineEdit *>(host)->setText(host == emptyHost ? "" : "192.0.2.1");
        // Rows without a firmware keep the profile the window starts with, in which the
        // alternative server's bit is not reported.
        if (!firmware.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(&w, "setCurrentFwVer", Q_ARG(QString, firmware), Q_ARG(QString, ""),
                                              Q_ARG(QString, "500"), Q_ARG(QString, "Orvo500")));
        QVERIFY(QMetaObject::invokeMethod(&w, "updateStatusLabels", Q_ARG(uint, word)));
        auto *shown = w.findChild<QLabel *>(label);
        QCOMPARE(shown->toolTip(), tip);
        QCOMPARE(shown->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/pict/svg/" + picture + ".svg").toImage());
        // The text beside the picture is the part of the tooltip after the colon and blank:
        // "Напряжение питания: Норма" gives "Норма".
        if (label == "powerStatusLabel")
            QCOMPARE(w.findChild<QLabel *>("powerStat_lbl")->text(), tip.mid(tip.indexOf(": ") + 2));
    }

    // The word of a status answer as the poll hands it on: one that is no
    // hexadecimal number leaves every picture empty and says so.
    void statusWordText_data()
    {
        QTest::addColumn<QString>("stat");
        QTest::addColumn<bool>("known");
        QTest::newRow("zero") << "0x00000000" << true;
        QTest::newRow("some bits") << "0x1000090" << true;
        QTest::newRow("lower case") << "0xa0" << true;
        QTest::newRow("letters") << "0xZZZZ" << false;
        QTest::newRow("empty") << "" << false;
        // Nine digits need 33 bits. The word must be refused and not cut down to its lower 32
        // bits, which would show states the tracker never sent.
        QTest::newRow("over 32 bits") << "0x1FFFFFFFF" << false;
        QTest::newRow("sign") << "-1" << false;
    }
    void statusWordText()
    {
        QFETCH(QString, stat);
        QFETCH(bool, known);
        MainWindow w;
        w.buildAllPages();
        auto *poller = w.findChild<StatusPoller *>();
        // No tracker here: the poll's next request must not reach the link.
        QObject::disconnect(poller, &StatusPoller::getImeiStatus, nullptr, nullptr);
        const QStringList labels = {"powerStatusLabel", "batStatusLabel", "simStatusLabel", "roamingStatusLabel",
                                    "mainServerStatusLabel", "altServerStatusLabel", "thirdServerStatusLabel",
                                    "remoteStatusLabel", "updateStatusLabel", "fixStatusLabel"};
        // Fills the pictures first, so that an unreadable word has to remove them; otherwise they
        // might merely never have been set.
        QVERIFY(QMetaObject::invokeMethod(&w, "updateStatusLabels", Q_ARG(uint, 0x4u)));   // something shown before
        DEVICE_STATUS rec;
        rec.stat = stat;
        rec.rssi = "-70";
        // The record is a local variable passed by address, so it is valid only during this call.
        poller->statusUpdate(&rec);
        for (const QString &name : labels) {
            auto *label = w.findChild<QLabel *>(name);
            // Both directions are checked: an unreadable word empties every label, and a readable
            // one leaves none empty or marked as unknown.
            QCOMPARE(label->pixmap(Qt::ReturnByValue).isNull(), !known);
            QCOMPARE(label->toolTip() == QStringLiteral("Состояние неизвестно"), !known);
        }
        QCOMPARE(w.findChild<QLabel *>("powerStat_lbl")->text() == QStringLiteral("-"), !known);
        // The word itself is shown as a link only when it could be read.
        QCOMPARE(w.findChild<QLabel *>("status_lbl")->text().startsWith("<A HREF="), known);
    }

    // Without a tracker the calculator offers the bits of the newest Orvo500
    // firmware of the catalogue, and decodes only when asked.
    void statusCalcFromTheButton()
    {
        MainWindow w;
        w.buildAllPages();
        auto *button = w.findChild<QAbstractButton *>("statusCalcButton");
        // Emitted twice without closing in between: the second press must use the calculator
        // already open and not put another beside it.
        emit button->pressed();
        emit button->pressed();
        QCOMPARE(w.findChildren<StatusCalc *>().size(), 1);
        // A QPointer becomes null by itself when its object is destroyed, which is how the check
        // after close() sees that the dialog was really deleted and not just hidden.
        QPointer<StatusCalc> calc = w.findChild<StatusCalc *>();
        QVERIFY(calc->isVisible());
        QCOMPARE(calc->findChild<QLineEdit *>("statusCode")->text(), QStringLiteral("00000000"));
        auto *table = calc->findChild<QTableWidget *>("tableWidget");
        QCOMPARE(table->rowCount(), 0);
        // The table stays empty until this click, although the code field already holds a valid
        // word of zeros.
        calc->findChild<QAbstractButton *>("decryptButton")->click();
        QCOMPARE(table->rowCount(), 31);   // bits 0 to 30 of the newest firmware group
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("Не задано"));   // no main server address
        calc->close();
        // The dialog is deleted later from the event loop, so the check is repeated while events
        // are handled. A further press then has to make a new one.
        QTRY_VERIFY(!calc);
        emit button->pressed();
        QVERIFY(w.findChild<StatusCalc *>());
    }

    void serverBitWithoutHostKeepsThePicture()
    {
        MainWindow w;
        w.buildAllPages();
        auto *third = w.findChild<QLabel *>("thirdServerStatusLabel");
        QVERIFY(QMetaObject::invokeMethod(&w, "updateStatusLabels", Q_ARG(uint, 0u)));
        const QString before = third->toolTip();
        // 0x40000000 is bit 30, the third server's. While no address is entered it changes
        // nothing; once the field is filled below, the same word does change the tooltip.
        QVERIFY(QMetaObject::invokeMethod(&w, "updateStatusLabels", Q_ARG(uint, 0x40000000u)));
        QCOMPARE(third->toolTip(), before);
        w.findChild<QLineEdit *>("url_line_3")->setText("192.0.2.1");
        QVERIFY(QMetaObject::invokeMethod(&w, "updateStatusLabels", Q_ARG(uint, 0x40000000u)));
        QVERIFY(third->toolTip() != before);
    }

    void commandHistoryRoundTrip()
    {
        QFile history(path("cmd_history.txt"));
        QVERIFY(history.open(QIODevice::WriteOnly));
        // Three lines, the first of them empty, so the list holds three entries: the blank one,
        // STATUS and WHO.
        history.write("\nSTATUS\nWHO");
        history.close();
        {
            // The history is written back when the window goes, so the file is read again only
            // after this block. The bytes must be the same, with no line break added at the end;
            // otherwise the file would grow with every run.
            MainWindow w;
            w.buildAllPages();
            auto *cmdLine = w.findChild<QComboBox *>("cmdLine");
            if (!cmdLine)
                QSKIP("the console page is not in the form yet");
            QCOMPARE(cmdLine->count(), 3);
            QCOMPARE(cmdLine->itemText(0), QString());
            QCOMPARE(cmdLine->itemText(2), QStringLiteral("WHO"));
        }
        QVERIFY(history.open(QIODevice::ReadOnly));
        QCOMPARE(history.readAll(), QByteArray("\nSTATUS\nWHO"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the test class is declared in this source file and not in a header.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"

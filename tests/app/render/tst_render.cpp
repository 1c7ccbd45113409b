// What a person sees, in Russian and in English: the window as a simulated
// tracker fills it, page by page, and every dialog, rendered offscreen. No text
// may be wider than its widget shows it, every text is in the program's font,
// and on the English screen no Russian is left. Every navigation row can be
// reached without the mouse wheel.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "app/settings/settingsform.h"
#include "calibration/waitnextcalibrationform.h"
#include "device/devicetypes.h"
#include "dialogs/aboutform.h"
#include "dialogs/authenticationform.h"
#include "dialogs/eraseform.h"
#include "dialogs/filedialogform.h"
#include "dialogs/reloadform.h"
#include "dialogs/remoteconnectform.h"
#include "dialogs/selectdeviceform.h"
#include "dialogs/setuppinform.h"
#include "dialogs/teleditform.h"
#include "dialogs/viewfileform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "simulatedport.h"
#include "simulatedtracker.h"
#include "textcheck.h"
#include "windowsettings.h"

#include <QDirIterator>
#include <QListWidget>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Every finding on a line of its own: a failure message alone is cut short.
bool report(const QStringList &problems)
{
    for (const QString &line : problems)
        qWarning().noquote() << line;
    return problems.isEmpty();
}

QStringList looks(QWidget *root, bool english)
{
    QStringList problems = TextCheck::cutOffTexts(root);
    for (const QString &p : TextCheck::foreignFonts(root))
        problems << QStringLiteral("not in PT Sans: ") + p;
    if (english) {
        // The language list names each language in its own words.
        for (const QString &p : TextCheck::russianTexts(root, {QStringLiteral("Русский")}))
            problems << QStringLiteral("Russian: ") + p;
    }
    return problems;
}

// With ORVO_RENDER_DIR set, what was checked is also saved as a picture to look at.
void keepPicture(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVO_RENDER_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        w->grab().save(QDir(folder).filePath(name + QLatin1Char('_') + QTest::currentDataTag() + ".png"));
}

} // namespace

class TstRender : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;

    bool english() const { return QTest::currentDataTag() == QByteArray("en"); }
    void openWindow()
    {
        window.reset(new MainWindow);
        QSignalSpy states(window->findChild<DeviceStateController *>(), &DeviceStateController::stateChanged);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The first device search follows the first frame; what it finds is shown.
        QTRY_VERIFY(!states.isEmpty());
    }
    QListWidget *menu() const { return window->findChild<QListWidget *>("terminalMenu"); }
    QStackedWidget *stack() const { return window->findChild<QStackedWidget *>("stackedWidget"); }
    void showEveryRow()
    {
        window->setFsItemVisible(true);
        for (int row = 0; row < menu()->count(); ++row)
            menu()->item(row)->setHidden(false);
    }
    static void languages()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << "ru";
        QTest::newRow("en") << "en";
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        QVERIFY(QDir(dir->path()).mkdir("translations"));
        QVERIFY(QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"), dir->filePath("translations/en.qm")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        QSettings settings(dir->filePath("settings.conf"), QSettings::IniFormat);
        settings.setValue("Language/lang", QTest::currentDataTag());
        settings.sync();
        Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::Ok); });
        Platform::setSerialPortOverride({});
        Platform::setTimerScale(0.5);
    }
    void cleanup()
    {
        window.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    // The window as a tracker fills it: configuration read, status polled.
    void windowPages_data() { languages(); }
    void windowPages()
    {
        SimulatedTracker sim;
        QVERIFY(sim.loadProfile("fw500_2"));
        QVERIFY(sim.start());
        Platform::setSerialPortOverride({trackerPortEntry(sim)});
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window->findChild<DeviceStateController *>()->globalState(), int(STATE_READY),
                                  10000);
        auto *odometer = window->findChild<QLabel *>("odomValue");
        QTRY_VERIFY_WITH_TIMEOUT(odometer->text() != QLatin1String("-") && !odometer->text().isEmpty(), 10000);
        showEveryRow();

        QStringList problems;
        for (int i = 0; i < stack()->count(); ++i) {
            stack()->setCurrentIndex(i);
            QCoreApplication::processEvents();   // layouts of the page just shown
            keepPicture(window.get(), QStringLiteral("%1_%2").arg(i, 2, 10, QLatin1Char('0')).arg(stack()->widget(i)->objectName()));
            for (const QString &p : looks(window.get(), english()))
                problems << stack()->widget(i)->objectName() + QStringLiteral(": ") + p;
        }
        problems.removeDuplicates();   // the frame is seen with every page
        QVERIFY2(report(problems), qPrintable(QString::number(problems.size()) + " findings, listed above"));
    }

    // Every box the state reactions open (results of the password, PIN and
    // remote actions, the restart, file and firmware errors) is in English.
    void stateBoxesInEnglish()
    {
        QSettings(dir->filePath("settings.conf"), QSettings::IniFormat).setValue("Language/lang", "en");
        QStringList shown;
        Platform::setMessageBoxHandler([&shown](QMessageBox &box) {
            shown << box.windowTitle() + QStringLiteral(" | ") + box.text();
            return int(QMessageBox::Ok);
        });
        openWindow();
        auto *state = window->findChild<DeviceStateController *>();
        for (int code : {STATE_PASS_CHANGE_OK, STATE_PASS_CHANGE_ERROR, STATE_PIN_SET_OK, STATE_PIN_SET_ERROR,
                         STATE_PIN_DISABLE_OK, STATE_PIN_DISABLE_ERROR, STATE_REMOTE_NOT_REGISTERED,
                         STATE_REMOTE_BUSY, STATE_REMOTE_SERVER_UNAVAILABLE, STATE_REMOTE_EXCHANGE_ERROR,
                         STATE_REMCFG_ENABLE_OK, STATE_REMCFG_ENABLE_ERROR, STATE_REMCFG_DISABLE_OK,
                         STATE_REMCFG_DISABLE_ERROR, STATE_RELOAD})
            state->setGlobalState(code);
        // A file transfer's and a file step's failure are told on their own ends.
        for (const bool writing : {false, true})
            QVERIFY(QMetaObject::invokeMethod(window.get(), "fileTransferEnded", Q_ARG(bool, writing),
                                              Q_ARG(int, int(TransferEnd::Failed)), Q_ARG(QString, QString()),
                                              Q_ARG(qint64, 0), Q_ARG(qint64, -1)));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "fileStepEnded", Q_ARG(int, int(FileStep::Make)),
                                          Q_ARG(int, int(StepEnd::Refused)), Q_ARG(QString, QString())));
        QTRY_VERIFY(shown.size() >= 18);   // boxes open from the event loop
        QStringList russian;
        for (const QString &text : qAsConst(shown)) {
            if (TextCheck::hasCyrillic(text))
                russian << QStringLiteral("Russian: ") + text;
        }
        QVERIFY2(report(russian), qPrintable(QString::number(russian.size()) + " boxes in Russian, listed above"));
    }

    // Every dialog as the program makes it, and every other form of the sources
    // as its .ui file builds it, over the main window whose style sheet they take.
    void dialogs_data() { languages(); }
    void dialogs()
    {
        openWindow();
        const QList<QPair<QString, std::function<QWidget *(QWidget *)>>> made = {
            {"AboutForm", [](QWidget *p) { return new AboutForm(p, "1.3.5 (Sep 14 2018)"); }},
            {"AuthenticationForm", [](QWidget *p) { return new AuthenticationForm(p, 0); }},
            {"AuthenticationForm", [](QWidget *p) { return new AuthenticationForm(p, 1); }},
            {"EraseForm", [](QWidget *p) { return new EraseForm(p); }},
            {"ReloadForm", [](QWidget *p) { return new ReloadForm(p); }},
            {"SelectDeviceForm",
             [](QWidget *p) { return new SelectDeviceForm(p, {"AVL00012345", "AVL00012346"}); }},
            {"SetupPinForm", [](QWidget *p) { return new SetupPinForm(p, 1); }},
            {"TelEditForm", [](QWidget *p) { return new TelEditForm(p, "+7(912)345-67-89"); }},
            {"SettingsForm", [](QWidget *p) { return new SettingsForm(p); }},
            {"FileDialogForm",
             [](QWidget *p) {
                 return new FileDialogForm(p, QCoreApplication::translate("FileManagerPage", "Новый каталог"),
                                           QCoreApplication::translate("FileManagerPage", "Введите имя каталога"),
                                           QString(), FileDialogForm::NewFolder);
             }},
            {"RemoteConnectForm", [](QWidget *p) { return new RemoteConnectForm(p); }},
            {"ViewFileForm", [](QWidget *p) { return new ViewFileForm(p); }},
            {"WaitNextCalibrationForm",
             [](QWidget *p) {
                 auto *form = new WaitNextCalibrationForm(p);
                 form->startCalibration(true);
                 form->setFlsValueAndState("512", "4095", ":/pict/svg/green_booble_large.svg");
                 return form;
             }},
            {"WaitNextCalibrationForm",
             [](QWidget *p) {
                 auto *form = new WaitNextCalibrationForm(p);
                 form->setAutoContinuationParams(true, "5");
                 form->levelMultiStableOk("12", "1024", "4095");
                 return form;
             }},
            {"QMessageBox",
             [](QWidget *p) {
                 return new QMessageBox(QMessageBox::Question, MainWindow::tr("Предупреждение"),
                                        MainWindow::tr("Имеются не записанные в терминал изменения.\n"
                                                       "Записать изменения в терминал?"),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Open | QMessageBox::Cancel, p);
             }},
        };
        QStringList problems;
        QSet<QString> seen;
        auto check = [&](QWidget *form, const QString &name) {
            form->setWindowFlags(form->windowFlags() | Qt::Window);
            form->show();
            QCoreApplication::processEvents();
            keepPicture(form, QStringLiteral("form_") + name);
            for (const QString &p : looks(form, english()))
                problems << name + QStringLiteral(": ") + p;
            // The title a task bar or window list shows says what the window is for.
            const QString title = form->windowTitle();
            if (title.trimmed().isEmpty() || title == QLatin1String("Dialog") || title == QLatin1String("Form"))
                problems << name + QStringLiteral(": window title \"") + title + QStringLiteral("\" says nothing");
            delete form;
        };
        for (const auto &entry : made) {
            seen.insert(entry.first);
            check(entry.second(window.get()), entry.first);
        }

        QUiLoader loader;
        QDirIterator it(qEnvironmentVariable("ORVO_SOURCE_DIR") + "/src", {QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int forms = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.fileName().endsWith(QLatin1String("/mainwindow.ui")))
                continue;
            QVERIFY(file.open(QIODevice::ReadOnly));
            QWidget *form = loader.load(&file, window.get());
            QVERIFY2(form, qPrintable(file.fileName() + ": " + loader.errorString()));
            ++forms;
            if (seen.contains(form->objectName())) {
                delete form;
                continue;
            }
            check(form, QFileInfo(file.fileName()).fileName());
        }
        QVERIFY2(forms > 0, "no .ui form found below ORVO_SOURCE_DIR/src");
        QVERIFY2(report(problems), qPrintable(QString::number(problems.size()) + " findings, listed above"));
    }

    // With every row shown the list is taller than its place: a scroll bar
    // appears and every row can be brought into view; with few rows there is none.
    void everyNavigationRowReachable_data() { languages(); }
    void everyNavigationRowReachable()
    {
        openWindow();
        QListWidget *list = menu();
        QCoreApplication::processEvents();
        QVERIFY(!list->verticalScrollBar()->isVisible());

        showEveryRow();
        QCoreApplication::processEvents();
        QVERIFY(list->verticalScrollBar()->isVisible());
        // The slim bar of the window's style sheet, not the desktop style's.
        QCOMPARE(list->verticalScrollBar()->width(), 8);
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            list->scrollToItem(item);
            const QRect shown = list->visualItemRect(item);
            QVERIFY2(list->viewport()->rect().contains(shown), qPrintable(item->text()));
            const int needed = list->fontMetrics().horizontalAdvance(item->text()) + list->iconSize().width() + 12;
            QVERIFY2(needed <= shown.width(), qPrintable(item->text()));
        }
    }
};

QTEST_MAIN(TstRender)
#include "tst_render.moc"

// What the window says after a fault, in Russian and in English, against a
// simulated tracker: the notes of a lost session whole on the status line,
// the question about an unanswered command naming the group it is about, and
// each language's own quote marks in the boxes.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000)

class TstWindowTexts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TrackerFixture> tracker;
    std::unique_ptr<MainWindow> window;
    QStringList boxes;   // "title|text" of each box and question, in order

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    static bool english() { return QByteArray(QTest::currentDataTag()).startsWith("en"); }
    static QString inLanguage(const char *russian, const char *inEnglish)
    {
        return QString::fromUtf8(english() ? inEnglish : russian);
    }
    static void languages(const QStringList &cases)
    {
        QTest::addColumn<QString>("kind");
        for (const char *language : {"ru", "en"}) {
            for (const QString &c : cases)
                QTest::newRow(qPrintable(QLatin1String(language) + ' ' + c)) << c;
        }
    }
    // The tracker set up by `prepare`, found and read by a shown window in the
    // language of the row.
    bool open(const std::function<void(SimulatedTracker &)> &prepare = {})
    {
        QSettings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Language/lang"), QLatin1String(english() ? "en" : "ru"));
        tracker = std::make_unique<TrackerFixture>();
        if (!tracker->sim.loadProfile(QStringLiteral("fw500_2")))
            return false;
        if (prepare)
            prepare(tracker->sim);
        if (!tracker->start())
            return false;
        window.reset(new MainWindow);
        window->buildAllPages();
        window->show();   // the status line has its width only when shown
        return QTest::qWaitForWindowExposed(window.get());
    }
    bool sawBox(const QString &part) const
    {
        return std::any_of(boxes.cbegin(), boxes.cend(), [&part](const QString &b) { return b.contains(part); });
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("translations")));
        QVERIFY(QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"), dir->filePath("translations/en.qm")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        boxes.clear();
        // Every question is answered Yes (go on), every notice Ok.
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append(box.windowTitle() + QLatin1Char('|') + box.text());
            return int(box.standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
        });
        Platform::setSerialPortOverride({});
        Platform::setTimerScale(0.1);
    }
    void cleanup()
    {
        window.reset();
        tracker.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    // The tracker asks for its password again, or restarts under an open
    // port: the note says so whole on the status line at the window's own
    // width, with nothing left for a tool tip.
    void sessionNotesFitTheStatusLine_data() { languages({QStringLiteral("password"), QStringLiteral("restart")}); }
    void sessionNotesFitTheStatusLine()
    {
        QFETCH(QString, kind);
        const bool restart = kind == QLatin1String("restart");
        QVERIFY(open([](SimulatedTracker &sim) { sim.setSessionLogin(true); }));
        WAIT_READY();
        QSignalSpy lost(window->deviceLink(), &DeviceInterface::sessionLost);
        if (restart)
            tracker->sim.setFault(SimulatedTracker::Fault::Reboot, QStringLiteral("^STATUS$"));
        else
            tracker->sim.endSession();   // the next poll is refused until a new login
        QVERIFY(lost.wait(10000));
        const QString note = restart ? inLanguage("Терминал перезапустился: вход и чтение заново",
                                                  "The tracker restarted: logging in and reading again")
                                     : inLanguage("Терминал запросил пароль: вход и повтор команды",
                                                  "Password asked: logging in again, repeating the command");
        QCOMPARE(lost.first().first().toString(), note);
        auto *line = window->findChild<QLabel *>(QStringLiteral("globalStatusText"));
        QCOMPARE(line->text(), note);
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(note) <= line->contentsRect().width(),
                 qPrintable(QString::number(QFontMetrics(line->font()).horizontalAdvance(note))));
        QCOMPARE(line->toolTip(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(tracker->sim.isLoggedIn(), 10000);
        WAIT_READY();
    }

    // A command of the read or the write goes unanswered: the question names
    // the group it is about by its page and caption; going on, the write's
    // report names it again, in the quote marks of the window's language.
    void unansweredCommandNamesItsGroup_data() { languages({QStringLiteral("read"), QStringLiteral("write")}); }
    void unansweredCommandNamesItsGroup()
    {
        QFETCH(QString, kind);
        const bool writing = kind == QLatin1String("write");
        QVERIFY(open([writing](SimulatedTracker &sim) {
            sim.addAnswer(writing ? QStringLiteral("^SETGPRS1 .*") : QStringLiteral("^VOICE$"), QString());
        }));
        const QString group = writing ? inLanguage("SIM-карты: SIM 1", "SIM cards: SIM 1")
                                      : inLanguage("Голосовая связь: Параметры тангенты",
                                                   "Voice communication: Push-to-talk settings");
        const QString asked = inLanguage("Терминал не отвечает на команду «%1».",
                                         "The tracker does not answer the command for “%1”.")
                                  .arg(group)
                              + QLatin1Char('\n')
                              + (writing ? inLanguage("Продолжить запись конфигурации?",
                                                      "Continue writing the configuration?")
                                         : inLanguage("Продолжить чтение конфигурации?",
                                                      "Continue reading the configuration?"));
        if (writing) {
            WAIT_READY();
            typeOver(window->findChild<QLineEdit *>(QStringLiteral("gprs1_login_line")), QStringLiteral("user2"));
            boxes.clear();
            window->findChild<QAbstractButton *>(QStringLiteral("writeConfigButton"))->click();
        }
        QTRY_VERIFY2_WITH_TIMEOUT(sawBox(asked), qPrintable(boxes.join(QStringLiteral("\n--\n"))), 20000);
        if (!writing)
            return;
        // Gone on, the write ends without that group and names it.
        QTRY_VERIFY_WITH_TIMEOUT(sawBox(inLanguage("«%1»", "“%1”").arg(group)) && boxes.size() > 2, 20000);
        for (const QString &box : qAsConst(boxes)) {
            QVERIFY2(english() ? !box.contains(QChar(0xAB)) && !box.contains(QChar(0xBB))
                               : !box.contains(QChar(0x201C)) && !box.contains(QChar(0x201D)),
                     qPrintable(box));
        }
    }
};

QTEST_MAIN(TstWindowTexts)
#include "tst_windowtexts.moc"

// Groups a read missed, edited in the window against a simulated tracker: a
// write reads such a group again and writes the edit over what the tracker
// holds; a group still unreadable is not written and stays pending; a save
// keeps only the fields the person chose, and the file opens again with no
// tracker and on another tracker.
#include "app/devicestatecontroller.h"
#include "app/fieldnames.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000)

class TstWindowUnread : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    QStringList boxes;
    QString dialogAnswer;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TrackerFixture> tracker;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    ConfigDocuments *documents() const { return window->findChild<ConfigDocuments *>(); }
    template<class T>
    T *widget(const char *name) const
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }

    // A tracker holding SIM 1 user "u1", password "p1", microphone
    // gain 7. Its getters of SIM 1 and of the voice settings answer "ERR"
    // `refusals` times (-1: always); a read asks each twice.
    bool openOn(int gprsRefusals, int voiceRefusals, const QString &user = QStringLiteral("u1"),
                const QString &gain = QStringLiteral("7"))
    {
        window.reset();
        tracker = std::make_unique<TrackerFixture>();
        SimulatedTracker &sim = tracker->sim;
        if (!sim.loadProfile(QStringLiteral("fw500_2")))
            return false;
        sim.setParameter(QStringLiteral("gprs_settings_1.apn"), QStringLiteral("old.apn"));
        sim.setParameter(QStringLiteral("gprs_settings_1.user"), user);
        sim.setParameter(QStringLiteral("gprs_settings_1.pass"), QString(user).replace('u', 'p'));
        sim.setParameter(QStringLiteral("voice_param"), QStringLiteral("80,") + gain);
        if (gprsRefusals != 0)
            sim.setFault(SimulatedTracker::Fault::Err, QStringLiteral("^SETGPRS1$"), gprsRefusals);
        if (voiceRefusals != 0)
            sim.setFault(SimulatedTracker::Fault::Err, QStringLiteral("^VOICE$"), voiceRefusals);
        if (!tracker->start())
            return false;
        openWindow();
        return true;
    }
    void openWindow()
    {
        window.reset(new MainWindow);
        window->buildAllPages();
    }
    // Two edits: an APN typed, the speaker slider moved.
    void editBoth()
    {
        typeOver(widget<QLineEdit>("gprs1_apn_line"), QStringLiteral("apn.one"));
        widget<QSlider>("speakerVolumeSlider")->setValue(3);
    }
    // Writes what is pending; the commands the tracker got up to its restart.
    QStringList write()
    {
        tracker->sim.clearReceived();
        widget<QAbstractButton>("writeConfigButton")->click();
        boxes.removeAll(QStringLiteral("Записать конфигурацию в трекер?"));
        if (!QTest::qWaitFor([this] { return tracker->sim.receivedCommands().contains(QStringLiteral("RELOAD")); },
                             15000))
            return {QStringLiteral("no restart")};
        const QStringList got = tracker->sim.receivedCommands();
        return got.mid(0, got.indexOf(QStringLiteral("RELOAD")));
    }
    QDomElement pending(const QString &tag) const
    {
        return documents()->changesDoc()->documentElement().firstChildElement(tag);
    }
    static bool notRead(QWidget *w) { return w->property("notRead").isValid(); }
    QByteArray save()
    {
        dialogAnswer = dir->filePath(QStringLiteral("saved.xml"));
        widget<QAbstractButton>("saveFileButton")->click();
        QFile saved(dialogAnswer);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(answerForThePerson(*dir, QStringLiteral(ORVO_FIXTURE_DB), &boxes, &dialogAnswer));
        QSettings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Survey/Status"), false);
    }
    void cleanup()
    {
        window.reset();
        tracker.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    // The read missed both groups; one field of each is edited. The write
    // reads each again by its own getter and writes the edit over what the
    // tracker holds: its other fields stay as they were.
    void missedGroupsReadAgainBeforeTheirWrite()
    {
        QVERIFY(openOn(2, 2));
        WAIT_READY();
        QVERIFY(notRead(widget<QWidget>("gprs1_login_line")));
        QVERIFY(notRead(widget<QWidget>("micGainSlider")));
        editBoth();

        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("SETGPRS1")) && commands.contains(QStringLiteral("VOICE")),
                 qPrintable(commands.join(" | ")));
        QVERIFY2(commands.indexOf(QStringLiteral("SETGPRS1")) < commands.indexOf(QStringLiteral("SETGPRS1 apn.one,u1,p1")),
                 qPrintable(commands.join(" | ")));
        QVERIFY2(commands.contains(QStringLiteral("VOICE 3,7")), qPrintable(commands.join(" | ")));
        // Read again, the groups show the tracker's values, marked read.
        QCOMPARE(widget<QLineEdit>("gprs1_login_line")->text(), QStringLiteral("u1"));
        QCOMPARE(widget<QSlider>("micGainSlider")->value(), 7);
        QVERIFY(!notRead(widget<QWidget>("gprs1_login_line")));
        QVERIFY(!notRead(widget<QWidget>("micGainSlider")));

        SimulatedTracker &sim = tracker->sim;
        QTRY_COMPARE_WITH_TIMEOUT(sim.parameter("voice_param"), QStringLiteral("3,7"), 5000);
        QCOMPARE(sim.parameter("gprs_settings_1.apn"), QStringLiteral("apn.one"));
        QCOMPARE(sim.parameter("gprs_settings_1.user"), QStringLiteral("u1"));
        QCOMPARE(sim.parameter("gprs_settings_1.pass"), QStringLiteral("p1"));
        WAIT_READY();
        QTRY_VERIFY(!documents()->hasPendingChanges());
    }

    // SIM 1 cannot be read at write time either: it is not written, the
    // person is told with the group named, its edit stays pending with its
    // mark, and the rest of the write is done.
    void groupStillUnreadableIsNotWritten_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("told");
        QTest::newRow("ru") << "ru" << "Эти параметры не удалось прочитать из терминала перед записью";
        QTest::newRow("en") << "en" << "These settings could not be read from the tracker before the write";
    }
    void groupStillUnreadableIsNotWritten()
    {
        QFETCH(QString, lang);
        QFETCH(QString, told);
        QSettings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Language/lang"), lang);
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("translations")));
        QVERIFY(QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"), dir->filePath("translations/en.qm")));
        QVERIFY(openOn(-1, 2));
        WAIT_READY();
        editBoth();
        boxes.clear();

        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("VOICE 3,7")), qPrintable(commands.join(" | ")));
        QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^SETGPRS1 "))), QStringList());
        QCOMPARE(tracker->sim.parameter("gprs_settings_1.user"), QStringLiteral("u1"));
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.filter(told).isEmpty(), 5000);
        const QString report = boxes.filter(told).first();
        QVERIFY2(report.contains(FieldNames::quotedGroups({QStringLiteral("gprs_settings_1")})), qPrintable(report));
        QVERIFY2(!report.contains(QStringLiteral("gprs_settings")), qPrintable(report));

        // Read again after the restart, still without SIM 1: the edit waits, marked.
        WAIT_READY();
        const QDomElement edit = pending(QStringLiteral("gprs_settings_1"));
        QCOMPARE(edit.attribute(QStringLiteral("apn")), QStringLiteral("apn.one"));
        QVERIFY(!edit.hasAttribute(QStringLiteral("user")) && !edit.hasAttribute(QStringLiteral("pass")));
        QVERIFY(pending(QStringLiteral("voice_param")).isNull());
        QCOMPARE(widget<QLineEdit>("gprs1_apn_line")->text(), QStringLiteral("apn.one"));
        QVERIFY(notRead(widget<QWidget>("gprs1_login_line")));
    }

    // A save between the edit and the write holds the fields chosen and none
    // of those never read; the file opens with no tracker, and on another
    // tracker writes the choice over what that tracker holds.
    void saveKeepsOnlyWhatWasReadOrChosen()
    {
        QVERIFY(openOn(2, 2));
        WAIT_READY();
        editBoth();
        const QByteArray file = save();
        QVERIFY2(file.contains("<gprs_settings_1 apn=\"apn.one\"/>"), file.constData());
        QVERIFY2(file.contains("<voice_param loudness=\"3\"/>"), file.constData());
        QVERIFY2(!file.contains("mic_gain"), file.constData());

        // No tracker: the file opens whole, both groups pending as saved.
        tracker.reset();
        Platform::setSerialPortOverride({});
        openWindow();
        boxes.clear();
        widget<QAbstractButton>("openFileButton")->click();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(pending(QStringLiteral("gprs_settings_1")).attributes().count(), 1);
        QCOMPARE(widget<QLineEdit>("gprs1_apn_line")->text(), QStringLiteral("apn.one"));
        // What the file leaves out is known to nobody: marked, and an edit beside it records only itself.
        QVERIFY(notRead(widget<QWidget>("gprs1_login_line")));
        QVERIFY(!notRead(widget<QWidget>("gprs1_apn_line")));
        typeOver(widget<QLineEdit>("gprs1_apn_line"), QStringLiteral("apn.two"));
        QCOMPARE(pending(QStringLiteral("gprs_settings_1")).attributes().count(), 1);
        typeOver(widget<QLineEdit>("gprs1_apn_line"), QStringLiteral("apn.one"));

        // Another tracker, read whole: its own user and gain stay.
        QVERIFY(openOn(0, 0, QStringLiteral("u2"), QStringLiteral("9")));
        WAIT_READY();
        boxes.clear();
        widget<QAbstractButton>("openFileButton")->click();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("SETGPRS1 apn.one,u2,p2")), qPrintable(commands.join(" | ")));
        QVERIFY2(commands.contains(QStringLiteral("VOICE 3,9")), qPrintable(commands.join(" | ")));
    }
};

QTEST_MAIN(TstWindowUnread)
#include "tst_windowunread.moc"

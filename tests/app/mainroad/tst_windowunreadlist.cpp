// A phone list the read missed, added to in the window against a simulated
// tracker: the write reads the list again and puts the numbers added in its
// free places, the tracker's numbers kept; with no free place the list is not
// written, the person is told and the numbers stay pending. A save keeps the
// numbers added as such.
#include "app/devicestatecontroller.h"
#include "app/fieldnames.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "dialogs/teleditform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "toplevel.h"
#include "trackerfixture.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000)

class TstWindowUnreadList : public QObject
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
    // A tracker holding these management numbers, whose getter of them
    // answers "ERR" twice: the read misses them, the write's read gets them.
    bool openOn(const QStringList &held)
    {
        window.reset();
        tracker = std::make_unique<TrackerFixture>();
        SimulatedTracker &sim = tracker->sim;
        if (!sim.loadProfile(QStringLiteral("fw500_2")))
            return false;
        for (int i = 0; i < 5; ++i)
            sim.setParameter(QStringLiteral("phones.%1").arg(i), held.value(i));
        sim.setFault(SimulatedTracker::Fault::Err, QStringLiteral("^PHONES \\S*$"), 2);
        if (!tracker->start())
            return false;
        window.reset(new MainWindow);
        window->buildAllPages();
        return true;
    }
    QStringList trackerNumbers() const
    {
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << tracker->sim.parameter(QStringLiteral("phones.%1").arg(i));
        return out;
    }
    // The person adds a number, typing its digits after the +7 the mask gives.
    void addNumber(const QString &digits)
    {
        widget<QAbstractButton>("addNumberButton")->click();
        TelEditForm *editor = nullptr;
        QVERIFY(QTest::qWaitFor([&editor] { return (editor = topLevel<TelEditForm>()) != nullptr; }, 2000));
        QTest::keyClicks(editor->findChild<QLineEdit *>(QStringLiteral("lineEdit")), digits);
        editor->findChild<QAbstractButton *>(QStringLiteral("ok_pushButton"))->click();
    }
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
    QDomElement pending() const
    {
        return documents()->changesDoc()->documentElement().firstChildElement(QStringLiteral("phones"));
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

    // The person saw none of the tracker's two numbers and added one: the
    // tracker ends with its two and the new one after them.
    void numberAddedJoinsTheTrackersList()
    {
        QVERIFY(openOn({QStringLiteral("+79001112233"), QStringLiteral("+79002223344")}));
        WAIT_READY();
        auto *list = widget<QListWidget>("managementTelList");
        QVERIFY(list->property("notRead").isValid());
        QCOMPARE(list->count(), 0);
        addNumber(QStringLiteral("9005556677"));
        QCOMPARE(list->count(), 1);

        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("PHONES 1234 (0)=+79001112233 (1)=+79002223344 (2)=+79005556677 (3)= (4)=")),
                 qPrintable(commands.join(" | ")));
        QCOMPARE(trackerNumbers(), (QStringList{"+79001112233", "+79002223344", "+79005556677", "", ""}));
        WAIT_READY();
        QTRY_VERIFY(!documents()->hasPendingChanges());
        QVERIFY(!list->property("notRead").isValid());
        QCOMPARE(list->count(), 3);
    }

    // The tracker's list has no free place: it is not written, the person is
    // told with the list named, and the number added stays pending; the rest
    // of the write is done.
    void numberAddedToAFullListIsNotWritten_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("told");
        QTest::newRow("ru") << "ru" << "Добавленные номера не помещаются в список терминала";
        QTest::newRow("en") << "en" << "The numbers added do not fit in the tracker's list";
    }
    void numberAddedToAFullListIsNotWritten()
    {
        QFETCH(QString, lang);
        QFETCH(QString, told);
        QSettings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Language/lang"), lang);
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("translations")));
        QVERIFY(QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"), dir->filePath("translations/en.qm")));
        const QStringList held{"+79001112233", "+79002223344", "+79003334455", "+79004445566", "+79005556677"};
        QVERIFY(openOn(held));
        WAIT_READY();
        addNumber(QStringLiteral("9006667788"));
        // Beside it, a value that is written, so the write ends with a restart.
        widget<QSlider>("speakerVolumeSlider")->setValue(3);
        boxes.clear();

        const QStringList commands = write();
        QVERIFY2(!commands.filter(QRegularExpression(QStringLiteral("^VOICE 3,"))).isEmpty(),
                 qPrintable(commands.join(" | ")));
        QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^PHONES \\S+ "))), QStringList());
        QCOMPARE(trackerNumbers(), held);
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.filter(told).isEmpty(), 5000);
        QVERIFY2(boxes.filter(told).first().contains(FieldNames::quotedGroups({QStringLiteral("phones")})),
                 qPrintable(boxes.join('\n')));
        WAIT_READY();
        QCOMPARE(pending().attribute(QStringLiteral("number_0")), QStringLiteral("+79006667788"));
    }

    // A save holds the number added alone; the file opened where the read
    // missed the list again adds it to that tracker's list.
    void savedAdditionStaysAnAddition()
    {
        QVERIFY(openOn({QStringLiteral("+79001112233")}));
        WAIT_READY();
        addNumber(QStringLiteral("9005556677"));
        dialogAnswer = dir->filePath(QStringLiteral("saved.xml"));
        widget<QAbstractButton>("saveFileButton")->click();
        QFile saved(dialogAnswer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray file = saved.readAll();
        QVERIFY2(file.contains("<phones number_0=\"+79005556677\"/>"), file.constData());

        QVERIFY(openOn({QStringLiteral("+79003334455"), QString(), QStringLiteral("+79004445566")}));
        WAIT_READY();
        boxes.clear();
        widget<QAbstractButton>("openFileButton")->click();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("PHONES 1234 (0)=+79003334455 (1)=+79005556677 (2)=+79004445566 (3)= (4)=")),
                 qPrintable(commands.join(" | ")));
    }
};

QTEST_MAIN(TstWindowUnreadList)
#include "tst_windowunreadlist.moc"

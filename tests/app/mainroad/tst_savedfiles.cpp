// Files this program saved open again: a configuration read from a tracker
// in each of the simulated tracker's profiles and in awkward states (a
// factory state, an empty port, a short answer, values outside the form's
// ranges, numbers with blanks and brackets, a name with a blank or a quote
// inside it or at an end, phone numbers beyond 32 bits or with a dialler's
// wait, blanks after commas, choice and flag codes the form does not offer,
// address lists with an empty place, call lists longer than the form's)
// is saved,
// opened with no tracker, on the same tracker and on another one, and
// written. Nothing is refused, and the tracker then holds every value of the
// file; what the file leaves out stays as the tracker held it.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "config/parametertable.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000)

namespace {

// The state keys of a tracker, "key=value" a line each.
QMap<QString, QString> stateOf(const QString &lines)
{
    QMap<QString, QString> state;
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        state.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return state;
}

// A saved configuration's groups that a write may carry: tag -> attributes.
QMap<QString, QMap<QString, QString>> writableGroupsOf(const QString &path)
{
    QMap<QString, QMap<QString, QString>> out;
    QFile file(path);
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return out;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const ParameterTable::Group *g = ParameterTable::groupForElement(e.tagName());
        if (!g || g->writeMark == ParameterTable::WriteMark::None)
            continue;
        const QDomNamedNodeMap attributes = e.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            out[e.tagName()].insert(attributes.item(i).nodeName(), attributes.item(i).nodeValue());
    }
    return out;
}

} // namespace

class TstSavedFiles : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    QStringList boxes;
    QString dialogAnswer;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TrackerFixture> tracker;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    template<class T>
    T *widget(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    // Writes what is pending; the commands the tracker got up to its restart.
    QStringList write()
    {
        tracker->sim.clearReceived();
        widget<QAbstractButton>(QStringLiteral("writeConfigButton"))->click();
        boxes.removeAll(QStringLiteral("Записать конфигурацию в трекер?"));
        if (!QTest::qWaitFor([this] { return tracker->sim.receivedCommands().contains(QStringLiteral("RELOAD")); },
                             10000))
            return {QStringLiteral("no restart")};
        const QStringList got = tracker->sim.receivedCommands();
        return got.mid(0, got.indexOf(QStringLiteral("RELOAD")));
    }
    // The configuration shown, saved to a file of the temporary folder.
    QString save(const QString &name)
    {
        dialogAnswer = dir->filePath(name);
        widget<QAbstractButton>(QStringLiteral("saveFileButton"))->click();
        return QFile::exists(dialogAnswer) ? dialogAnswer : QString();
    }
    bool openSaved(const QString &path)
    {
        dialogAnswer = path;
        widget<QAbstractButton>(QStringLiteral("openFileButton"))->click();
        return true;
    }
    // The tracker restarted after a write, found and read again.
    bool readAgainAfterRestart()
    {
        return QTest::qWaitFor(
                   [this] {
                       const QStringList got = tracker->sim.receivedCommands();
                       return got.mid(got.indexOf(QStringLiteral("RELOAD"))).contains(QStringLiteral("WHO"));
                   },
                   10000)
               && QTest::qWaitFor([this] { return state()->globalState() == int(STATE_READY); }, 10000);
    }

    // Files saved from tracker states open again with no tracker, on the same
    // tracker and on another one: nothing is refused, and after the write the
    // tracker holds every value of the file; what the file leaves out stays
    // as the tracker holds it.
    static void trackerStates()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("held");
        const struct
        {
            const char *name;
            const char *profile;
            const char *held;
        } states[] = {
            {"fw500_1", "fw500_1", ""},
            {"fw500_2", "fw500_2", ""},
            {"fw501_1", "fw501_1", ""},
            {"fw501_2", "fw501_2", ""},
            {"fw510_1", "fw510_1", ""},
            {"fw510_2", "fw510_2", ""},
            {"factory state", "fw500_2", "device_name=Orvo500 demo\ncharge_settings=0,1200\nprotocol=1"},
            {"empty port", "fw500_2", "server_params=192.0.2.10:"},
            {"short answer", "fw500_2", "quality_track=5,15"},
            {"outside form ranges", "fw500_2",
             "period.min=600\nperiod.max=300\ninput_limits_0=50000,9000\ntraffic=10,120,1500\n"
             "discharge_settings=90000,600\nrings_param=3,70,9"},
            {"numbers with blanks and brackets", "fw500_2",
             "phones.0=+7 (900) 111-22-33\nphones.1=8 900 222 33 44\nwhite_list=1,+7 (900) 111-22-33"},
            {"name with a blank", "fw500_2", "device_name=Bus 12"},
            {"name with a quote", "fw500_2", "device_name=a\"b"},
            {"name opening with a quote", "fw500_2", "device_name=\"ab"},
            {"name ending with a quote", "fw500_2", "device_name=ab\""},
            {"long phone numbers", "fw500_2",
             "phones.0=89001234567\nwhite_list=1,89001234567,+79001112233\ndial_list=1,89001234567"},
            {"phone number with a wait", "fw500_2", "phones.1=+79001234567w123\ndial_list=1,+79001234567w1"},
            {"blanks after commas", "fw500_2",
             "charge_settings=1, 500\ntraffic=10, 60, 1000\npowersave_settings=3600 ,60"},
            {"the tracker's own codes", "fw500_2", "rings_param=-1,70,2\nstorge_settings=SD\nodometr=Not supported."},
            {"lists with an empty place", "fw500_2", "lls_adreses=1,,3\nrfid=1,,3\now_adr_settings=A1,,B2"},
            {"lists from their second place", "fw500_2", "lls_adreses=,2\nrfid=,7\now_adr_settings=,C3"},
            {"call lists longer than the form's", "fw500_2",
             "dial_list=1,+79001110001,+79001110002,+79001110003,+79001110004,+79001110005,+79001110006\n"
             "white_list=1,101,102,103,104,105,106,107"},
        };
        for (const auto &s : states)
            QTest::newRow(s.name) << QString::fromLatin1(s.profile) << QString::fromUtf8(s.held);
    }
    // Saves the configuration read from a tracker in that state, opens the
    // file `where`, writes it and reads the tracker again.
    void savedFileOpensAgain(const QString &where)
    {
        QFETCH(QString, profile);
        QFETCH(QString, held);
        tracker = std::make_unique<TrackerFixture>();
        QVERIFY(tracker->sim.loadProfile(profile));
        const QMap<QString, QString> values = stateOf(held);
        for (auto it = values.begin(); it != values.end(); ++it)
            tracker->sim.setParameter(it.key(), it.value());
        QVERIFY(tracker->start());
        window.reset(new MainWindow);
        window->buildAllPages();
        WAIT_READY();
        const QString saved = save(QStringLiteral("saved.xml"));
        QVERIFY(!saved.isEmpty());
        const auto fileGroups = writableGroupsOf(saved);
        QVERIFY(fileGroups.size() > 10);
        boxes.clear();

        if (where != QLatin1String("the same tracker")) {
            // Another tracker of the same firmware, holding other values.
            window.reset();
            tracker = std::make_unique<TrackerFixture>();
            QVERIFY(tracker->sim.loadProfile(profile));
            const QMap<QString, QString> other = stateOf(QStringLiteral(
                "serial=AVL00054321\nimei=356938035643817\ndevice_name=Other_1\nquality_track=9,9,999,9\n"
                "period.min=40\nperiod.max=200\nserver_params=198.51.100.7:9000,alt.example.com:9001\n"
                "protocol=0,0\ncharge_settings=1,800\nphones.0=+79990000000\ntraffic=5,60,600"));
            for (auto it = other.begin(); it != other.end(); ++it)
                tracker->sim.setParameter(it.key(), it.value());
            tracker->sim.setSerialNumber(QStringLiteral("AVL00054321"));
            if (where == QLatin1String("no tracker")) {
                Platform::setSerialPortOverride({});
                window.reset(new MainWindow);
                window->buildAllPages();
                QVERIFY(openSaved(saved));
                QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
                QVERIFY(tracker->start());
                WAIT_READY();
            } else {
                QVERIFY(tracker->start());
                window.reset(new MainWindow);
                window->buildAllPages();
                WAIT_READY();
                QVERIFY(openSaved(saved));
            }
        } else {
            QVERIFY(openSaved(saved));
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        const QStringList commands = write();
        QVERIFY2(!commands.contains(QStringLiteral("no restart")), qPrintable(commands.join(" | ")));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QVERIFY(readAgainAfterRestart());
        const auto now = writableGroupsOf(save(QStringLiteral("after.xml")));
        for (auto g = fileGroups.begin(); g != fileGroups.end(); ++g) {
            for (auto a = g->begin(); a != g->end(); ++a) {
                QVERIFY2(now.value(g.key()).contains(a.key()) && now.value(g.key()).value(a.key()) == a.value(),
                         qPrintable(QStringLiteral("%1.%2: file \"%3\", tracker \"%4\"; sent: %5")
                                        .arg(g.key(), a.key(), a.value(), now.value(g.key()).value(a.key()),
                                             commands.join(QStringLiteral(" | ")))));
            }
        }
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(answerForThePerson(*dir, QStringLiteral(ORVO_FIXTURE_DB), &boxes, &dialogAnswer));
    }
    void cleanup()
    {
        window.reset();
        tracker.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    void openedWithNoTracker_data() { trackerStates(); }
    void openedWithNoTracker() { savedFileOpensAgain(QStringLiteral("no tracker")); }
    void openedOnTheSameTracker_data() { trackerStates(); }
    void openedOnTheSameTracker() { savedFileOpensAgain(QStringLiteral("the same tracker")); }
    void openedOnAnotherTracker_data() { trackerStates(); }
    void openedOnAnotherTracker() { savedFileOpensAgain(QStringLiteral("another tracker")); }
};

QTEST_MAIN(TstSavedFiles)
#include "tst_savedfiles.moc"

// The tracker's login session lost under the link: "Access denied!" logs in
// again and repeats the request, a refused new login asks the person, and a
// restart seen late (an answer nobody asked for) ends the session and reads
// the tracker again. Against an in-memory transport, then against the
// simulated tracker.
#include "linkquestions.h"
#include "readlink.h"
#include "trackerfixture.h"
#include "writesupport.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using ReadLink::kWho;
using ReadLink::startWrite;

QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log.append(msg); }
} // namespace

class TstRelogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_supported;
    QStringList m_boxes;

    // A link logged in and read (nothing supported beyond identification).
    void readDone(DeviceInterface &di, FakeTransport *t) { ReadLink::readDone(this, di, t, &m_supported); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(m_dir->path());
        SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
        m_supported = {};
        m_boxes.clear();
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            m_boxes << q.text;
            return int(Platform::No);
        });
        g_log.clear();
        qInstallMessageHandler(captureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        Platform::setTimerScale(1.0);
        Platform::setQuestionHandler({});
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
    }

    // "Access denied!" is the tracker asking for its login again: the link
    // logs in with the stored password and sends the refused request once
    // more, whatever the request (a poll, a write's group, the person's
    // command); a copy of the refusal is no answer of the login. Nothing is
    // read again and nothing ends.
    void accessDeniedLogsInAndRepeats_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("refusal");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray denied = "Access denied!\r\n";
        QTest::newRow("poll") << "poll" << denied << "STATUS" << QByteArray("ID=0001 Soft=1.2.5 GPS=A\r\n");
        QTest::newRow("write") << "write" << denied << "PERIOD 30,120" << QByteArray("PERIOD min=30, max=120\r\n");
        QTest::newRow("write, refusal doubled") << "write" << denied + denied << "PERIOD 30,120"
                                                << QByteArray("PERIOD min=30, max=120\r\n");
        QTest::newRow("output switch") << "output" << denied << "OUTPUT0 1" << QByteArray("OUTPUT0=1\r\n");
    }
    void accessDeniedLogsInAndRepeats()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, refusal);
        QFETCH(QString, request);
        QFETCH(QByteArray, answer);
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy lost(&di, &DeviceInterface::sessionLost);
        QSignalSpy written(&di, &DeviceInterface::configWriteEnded);
        QSignalSpy ended(&di, &DeviceInterface::commandEnded);
        QSignalSpy status(&di, &DeviceInterface::statusReaded);
        if (action == QLatin1String("poll"))
            di.getStatus();
        else if (action == QLatin1String("write"))
            startWrite(di, "<period min=\"30\" max=\"120\"/>");
        else
            di.changeOutputState(true);
        t->feed(refusal);
        QTRY_COMPARE(t->writtenLines(), QStringList({request, "USB 1234"}));
        t->feed("PASS OK\r\n");
        QCOMPARE(t->writtenLines(), QStringList({request, "USB 1234", request}));
        t->feed(answer);
        QCOMPARE(lost.count(), 1);
        QVERIFY(!t->writtenLines().contains(QStringLiteral("WHO")));
        if (action == QLatin1String("poll")) {
            QTRY_COMPARE(status.count(), 1);
        } else if (action == QLatin1String("write")) {
            QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
            t->feed("Reloading...\r\n");
            QCOMPARE(written.count(), 1);
            QCOMPARE(written.at(0).at(0).toBool(), true);
            QCOMPARE(written.at(0).at(1).toStringList(), QStringList());
        } else {
            QCOMPARE(ended.count(), 1);
            QCOMPARE(ended.at(0).at(1).toBool(), true);
        }
    }

    // The stored password refused: the person is asked and the link logs in
    // with theirs. A prompt cancelled (the window then disconnects) ends the
    // write as a refused login, not as a line lost mid-write, and tells the
    // group the tracker confirmed before apart from the rest.
    void refusedLoginAsksThePerson_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("password given") << false;
        QTest::newRow("prompt cancelled") << true;
    }
    void refusedLoginAsksThePerson()
    {
        QFETCH(bool, cancelled);
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy asked(&di, &DeviceInterface::authenticationFail);
        QSignalSpy written(&di, &DeviceInterface::configWriteEnded);
        startWrite(di, "<period min=\"30\" max=\"120\"/><device_name name=\"Bus 7\"/>");
        t->feed("PERIOD min=30, max=120\r\n");
        t->feed("Access denied!\r\n");
        const QStringList sent{"PERIOD 30,120", "NAME Bus 7", "USB 1234"};
        QTRY_COMPARE(t->writtenLines(), sent);
        t->feed("PASS FAIL\r\n");
        QCOMPARE(asked.count(), 1);
        QCOMPARE(t->writtenLines(), sent);
        // Nothing else takes the line while the person is asked.
        di.getStatus();
        QCOMPARE(t->writtenLines(), sent);
        if (cancelled) {
            di.disconnectDevice();
            QCOMPARE(written.count(), 1);
            QCOMPARE(written.at(0).at(0).toBool(), false);
            QCOMPARE(written.at(0).at(1).toStringList(), QStringList{"device_name"});
            QCOMPARE(written.at(0).at(3).toBool(), false);
            QCOMPARE(written.at(0).at(4).toStringList(), QStringList{"period"});
            return;
        }
        di.authenticationDevice(QStringLiteral("5678"));
        t->feed("PASS OK\r\n");
        QCOMPARE(t->writtenLines(), sent + QStringList({"USB 5678", "NAME Bus 7"}));
        t->feed("Device Name \"Bus 7\"\r\n");
        t->feed("Reloading...\r\n");
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toBool(), true);
        QCOMPARE(written.at(0).at(4).toStringList(), QStringList({"period", "device_name"}));
    }

    // An answer showing the tracker restarted unseen ("Reloading..." or an
    // identification nobody asked for) ends the session as a restart does:
    // the write is told what it really did and the tracker is read again. A
    // copy of the identification just taken is no restart.
    void unaskedRestartEndsTheSession_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("restartSent");
        QTest::newRow("reloading mid-write") << QByteArray("Reloading...\r\n") << false;
        QTest::newRow("identification mid-write") << kWho << false;
        // Every group went and the restart's answer was lost: the session
        // found over is that restart.
        QTest::newRow("restart refused for want of a login") << QByteArray("Access denied!\r\n") << true;
    }
    void unaskedRestartEndsTheSession()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, restartSent);
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy lost(&di, &DeviceInterface::sessionLost);
        QSignalSpy written(&di, &DeviceInterface::configWriteEnded);
        startWrite(di, "<period min=\"30\" max=\"120\"/><device_name name=\"Bus 7\"/>");
        t->feed("PERIOD min=30, max=120\r\n");
        QCOMPARE(t->writtenLines().size(), 2);
        if (restartSent) {
            t->feed("Device Name \"Bus 7\"\r\n");
            QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        }
        t->feed(line);
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("WHO"));
        QCOMPARE(lost.count(), 1);
        QCOMPARE(written.count(), 1);
        // The group the tracker confirmed is never told "not written".
        QCOMPARE(written.at(0).at(0).toBool(), restartSent);
        QCOMPARE(written.at(0).at(1).toStringList(), restartSent ? QStringList() : QStringList{"device_name"});
        t->feed(kWho);
        QCOMPARE(t->writtenLines().last(), QStringLiteral("USB 1234"));
    }

    void doubledIdentificationIsNoRestart()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        QSignalSpy lost(&di, &DeviceInterface::sessionLost);
        QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
        connect(&di, &DeviceInterface::getSupportedCommands, this, [] { return QList<int>{}; });
        t->setName(QStringLiteral("ttyFAKE"));
        di.readConfiguration();
        t->feed(kWho + kWho);
        QCOMPARE(t->writtenLines(), QStringList({"WHO", "USB 1234"}));
        t->feed("PASS OK\r\n");
        QCOMPARE(done.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(lost.count(), 0);
        QCOMPARE(t->writtenLines(), QStringList({"WHO", "USB 1234"}));
    }

    // The identification needs no login: an "Access denied!" while it is
    // awaited (a copy of one that went before) is not its answer, and the
    // read goes on with the identification that follows.
    void accessDeniedBeforeLoginIsNoLostSession()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        QSignalSpy lost(&di, &DeviceInterface::sessionLost);
        QSignalSpy ended(&di, &DeviceInterface::configReadEnded);
        connect(&di, &DeviceInterface::getSupportedCommands, this, [this] { return m_supported; });
        t->setName(QStringLiteral("ttyFAKE"));
        di.readConfiguration();
        t->feed("Access denied!\r\n");
        QCoreApplication::processEvents();
        QCOMPARE(lost.count(), 0);
        QCOMPARE(ended.count(), 0);
        QCOMPARE(di.awaitedCommand(), CommandNumber(Cmd::Who));
        t->feed(kWho);
        QCOMPARE(t->writtenLines(), QStringList({"WHO", "USB 1234"}));
        t->feed("Access denied!\r\nPASS OK\r\n");
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
    }

    void sessionFaultsEndWithTheTrackerReadAgain_data();
    void sessionFaultsEndWithTheTrackerReadAgain();
};

// A tracker that restarts or ends its login session under the write: the
// link logs in again or sees the restart, the write is told what really
// happened (a group the tracker confirmed is never "not written"), and the
// tracker is read again. On a slow line too.
void TstRelogin::sessionFaultsEndWithTheTrackerReadAgain_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("maxLatencyMs");
    for (int latency : {0, 700}) {
        const QByteArray slow = latency ? ", slow" : "";
        QTest::newRow("restart mid-write" + slow) << "reboot" << latency;
        QTest::newRow("access denied doubled" + slow) << "denied twice" << latency;
        QTest::newRow("reloading lost" + slow) << "reloading lost" << latency;
        QTest::newRow("password asked again" + slow) << "new password" << latency;
    }
}

void TstRelogin::sessionFaultsEndWithTheTrackerReadAgain()
{
    QFETCH(QString, fault);
    QFETCH(int, maxLatencyMs);
    Platform::setTimerScale(0.2);
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_2")));
    SimulatedTracker &sim = tracker.sim;
    sim.setSessionLogin(true);
    DeviceInterface *di = tracker.link(supportedFor(true));
    const QDomDocument doc = tracker.read(20000);
    QVERIFY(!doc.isNull());
    if (maxLatencyMs > 0)
        sim.setLatencyRange(300, maxLatencyMs, 7);

    const QDomElement root = doc.documentElement();
    QDomElement track = root.firstChildElement(QStringLiteral("quality_track")).cloneNode().toElement();
    track.setAttribute(QStringLiteral("distance"), QStringLiteral("777"));
    QDomElement name = root.firstChildElement(QStringLiteral("device_name")).cloneNode().toElement();
    name.setAttribute(QStringLiteral("name"), QStringLiteral("Truck7"));
    if (fault == QLatin1String("reboot")) {
        sim.setFault(SimulatedTracker::Fault::Reboot, QStringLiteral("TRACK.*"));
    } else if (fault == QLatin1String("denied twice")) {
        sim.endSession();
        sim.setFault(SimulatedTracker::Fault::AnswerTwice, QStringLiteral("TRACK.*"));
    } else if (fault == QLatin1String("reloading lost")) {
        sim.setRestart(SimulatedTracker::Restart::PortStays, 300);
        sim.setFault(SimulatedTracker::Fault::DropAnswer, QStringLiteral("RELOAD"));
    } else {
        sim.setParameter(QStringLiteral("password"), QStringLiteral("5678"));
        sim.endSession();
        connect(di, &DeviceInterface::authenticationFail, di,
                [di] { di->authenticationDevice(QStringLiteral("5678")); });
    }

    QBuffer buf;
    buf.setData(docText({track, name}));
    QSignalSpy ended(di, &DeviceInterface::configWriteEnded);
    QSignalSpy reads(di, &DeviceInterface::parceAnswerComplite);
    QSignalSpy readEnds(di, &DeviceInterface::configReadEnded);
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    di->writeConfiguration(&buf);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
    sim.setLatencyRange(0, 0);   // the read again need not be slow
    const QStringList notWritten = ended.first().at(1).toStringList();
    QVERIFY2(!notWritten.contains(QStringLiteral("quality_track")), qPrintable(notWritten.join(',')));
    QVERIFY(sim.parameter(QStringLiteral("quality_track")).contains(QStringLiteral("777")));
    if (fault != QLatin1String("reboot")) {
        // Only the restart nobody asked for may cut the last group off.
        QCOMPARE(ended.first().at(0).toBool(), true);
        QCOMPARE(notWritten, QStringList());
        QCOMPARE(sim.parameter(QStringLiteral("device_name")), QStringLiteral("Truck7"));
    }
    QVERIFY(!states.contains(QVariantList{int(STATE_WRITE_ERROR)}));

    // The tracker is read again: by the link itself after a restart it saw
    // coming, by the next search after the one it asked for.
    if (reads.isEmpty() && states.contains(QVariantList{int(STATE_RELOAD)}))
        QVERIFY(tracker.find(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!reads.isEmpty(), 20000);
    for (const QList<QVariant> &end : qAsConst(readEnds))
        QVERIFY(end.at(0).toBool());
    QVERIFY2(!g_log.join('\n').contains(QStringLiteral("no identification")), qPrintable(g_log.join('\n')));
    QCOMPARE(m_boxes, QStringList());
}

QTEST_MAIN(TstRelogin)
#include "tst_relogin.moc"

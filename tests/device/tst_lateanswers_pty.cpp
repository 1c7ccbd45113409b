// A tracker that answers one command after the link's time-out and then
// answers the re-send too: the late answer is taken for its own request, the
// one the re-send still owes is dropped, and no later request gets an answer
// that is not its own. Against the simulated tracker on a real port, with the
// time-outs scaled down (the delays with them).
#include "linktrials.h"
#include "trackerfixture.h"

#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace LinkTrials;

namespace {
constexpr double kScale = 0.2;

QByteArray changes(const QString &elements)
{
    return "<?xml version=\"1.0\"?><configuration>" + elements.toUtf8() + "</configuration>";
}

QByteArray pattern(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char((i / 1024) * 37 + i % 251);
    return out;
}
} // namespace

class TstLateAnswersPty : public QObject
{
    Q_OBJECT

    std::unique_ptr<Setting> m_trial;

private slots:
    void init()
    {
        m_trial = std::make_unique<Setting>(kScale);
    }
    void cleanup()
    {
        m_trial.reset();
    }

    // SETGPRS0 answered at 7 s (time-out 5 s), its re-send 300 ms later: SIM
    // 2's settings come from the GPRS1 answer, and every later command of
    // the read goes once.
    void readWithLateAnswer()
    {
        TrackerFixture tracker;
        QVERIFY(tracker.start(QStringLiteral("fw500_2")));
        SimulatedTracker &sim = tracker.sim;
        DeviceInterface *di = tracker.link({6, 205, 109, 107});
        QSignalSpy ended(di, &DeviceInterface::configReadEnded);
        // Each answer takes a moment, as a tracker's does.
        sim.setLatencyMs(Platform::scaledMs(100));
        sim.setLateAnswer(QStringLiteral("SETGPRS0"), Platform::scaledMs(7000), Platform::scaledMs(300));

        const QDomDocument doc = tracker.read(20000);
        QVERIFY(!doc.isNull());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        const QDomElement root = doc.documentElement();
        const QDomElement sim1 = root.firstChildElement(QStringLiteral("gprs_settings_0"));
        const QDomElement sim2 = root.firstChildElement(QStringLiteral("gprs_settings_1"));
        QCOMPARE(sim1.attribute(QStringLiteral("apn")), QStringLiteral("internet"));
        QCOMPARE(sim2.attribute(QStringLiteral("apn")), QStringLiteral("internet.mts.ru"));
        QCOMPARE(sim2.attribute(QStringLiteral("user")), QStringLiteral("mts"));
        QCOMPARE(sim2.attribute(QStringLiteral("pass")), QStringLiteral("mts"));
        QCOMPARE(root.elementsByTagName(QStringLiteral("gprs_settings_1")).count(), 1);
        QVERIFY(root.firstChildElement(QStringLiteral("server_params")).attribute(QStringLiteral("ip"))
                    .startsWith(QStringLiteral("193.0.2.10")));

        const QStringList sent = sim.receivedCommands();
        QCOMPARE(sent.count(QStringLiteral("SETGPRS0")), 2);   // sent once, re-sent once
        for (const char *command : {"WHO", "SETGPRS1", "SETSERV", "SN", "IMEI"})
            QCOMPARE(sent.count(QLatin1String(command)), 1);
        QVERIFY(m_trial->boxes.isEmpty());
        // The answer the re-send owed came and was dropped: nothing is still awaited.
        QTRY_VERIFY(!di->answerTimerActive());
    }

    // SETSERV held 17 s (write time-out 15 s), its re-send answered 300 ms
    // later: the write is told as written, OWIBUTTON gets its own answer, and
    // the restart follows.
    void writeWithLateAnswer()
    {
        TrackerFixture tracker;
        QVERIFY(tracker.start(QStringLiteral("fw500_2")));
        SimulatedTracker &sim = tracker.sim;
        DeviceInterface *di = tracker.link(everyGroup());
        QVERIFY(!tracker.read(20000).isNull());

        QSignalSpy writeEnded(di, &DeviceInterface::configWriteEnded);
        QSignalSpy failed(di, &DeviceInterface::writeElementsFailed);
        sim.clearReceived();
        sim.setLatencyMs(Platform::scaledMs(100));
        sim.setLateAnswer(QStringLiteral("SETSERV .*"), Platform::scaledMs(17000), Platform::scaledMs(300));
        QBuffer buffer;
        buffer.setData(changes(QStringLiteral("<server_params ip=\"193.0.2.11\" port=\"20500\" "
                                              "dn=\"track.example.com\" dn_port=\"20501\"/>"
                                              "<owbtn_upload param=\"0\"/>")));
        di->writeConfiguration(&buffer);
        QVERIFY(writeEnded.wait(20000));
        QCOMPARE(writeEnded.at(0).at(0).toBool(), true);              // written
        QCOMPARE(writeEnded.at(0).at(1).toStringList(), QStringList());  // nothing left pending
        QCOMPARE(failed.count(), 0);

        const QStringList sent = sim.receivedCommands();
        QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^SETSERV "))).size(), 2);
        QCOMPARE(sent.count(QStringLiteral("OWIBUTTON 0")), 1);
        QCOMPARE(sent.count(QStringLiteral("RELOAD")), 1);
        QCOMPARE(sent.last(), QStringLiteral("RELOAD"));
        QCOMPARE(sim.parameter(QStringLiteral("owbtn_upload")), QStringLiteral("0"));
        QVERIFY(sim.parameter(QStringLiteral("server_params")).startsWith(QStringLiteral("193.0.2.11:20500")));
        QVERIFY(m_trial->boxes.isEmpty());
    }

    // The answer to the second chunk request comes 20 s late (time-out 15 s),
    // in one read with the answer to its re-send: the file arrives whole.
    void fileReadWithLateChunk()
    {
        TrackerFixture tracker;
        QVERIFY(tracker.start(QStringLiteral("fw500_2")));
        SimulatedTracker &sim = tracker.sim;
        DeviceInterface *di = tracker.link();
        QVERIFY(tracker.find(20000));
        QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
        QSignalSpy transfers(di, &DeviceInterface::fileTransferEnded);
        di->loginFs(QStringLiteral("0000"));
        QTRY_VERIFY(!states.isEmpty() && states.last().at(0).toInt() == STATE_FS_LOGIN_OK);

        const QByteArray file = pattern(4 * 1024);
        sim.model().fileSystem().putFile(QStringLiteral("/sd/f.bin"), file);
        sim.clearReceived();
        sim.setLateAnswer(QStringLiteral("RdFile /sd/f\\.bin,1024,1024"), Platform::scaledMs(20000), 0);
        QVERIFY(QDir(m_trial->dir.path()).mkpath(QStringLiteral("in")));
        di->getFileProperties(QStringLiteral("/sd/f.bin"), m_trial->dir.filePath(QStringLiteral("in")));
        QVERIFY(transfers.wait(20000));
        QCOMPARE(transfers.at(0).at(1).toInt(), int(TransferEnd::Done));
        QFile in(m_trial->dir.filePath(QStringLiteral("in/f.bin")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), file);
        const QStringList reads = sim.receivedCommands().filter(QStringLiteral("RdFile"));
        QCOMPARE(reads, QStringList({"RdFile /sd/f.bin,0,1024", "RdFile /sd/f.bin,1024,1024",
                                     "RdFile /sd/f.bin,1024,1024", "RdFile /sd/f.bin,2048,1024",
                                     "RdFile /sd/f.bin,3072,1024"}));
    }

    // Read pressed while the status poll's answer is 11 s late (time-out
    // 5 s): the poll is sent three times, the read goes once the late answer
    // came, and the answers to the two re-sends that follow it are no
    // identification. The read ends with the tracker's own, and the link
    // comes back to a clean poll.
    void readWhileThePollIsLate()
    {
        TrackerFixture tracker;
        QVERIFY(tracker.start(QStringLiteral("fw500_2")));
        SimulatedTracker &sim = tracker.sim;
        DeviceInterface *di = tracker.link({6, 205, 109});
        QVERIFY(!tracker.read(20000).isNull());
        QSignalSpy ended(di, &DeviceInterface::configReadEnded);
        QSignalSpy status(di, &DeviceInterface::statusReaded);
        sim.clearReceived();
        // Each answer takes a moment, as a tracker's does.
        sim.setLatencyMs(Platform::scaledMs(100));
        sim.setLateAnswer(QStringLiteral("STATUS"), Platform::scaledMs(11000), Platform::scaledMs(300));
        di->getStatus();
        QTRY_COMPARE_WITH_TIMEOUT(sim.receivedCommands().count(QStringLiteral("STATUS")), 3, 20000);
        di->readConfiguration();
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(status.count(), 1);
        const QStringList sent = sim.receivedCommands();
        for (const char *command : {"WHO", "SETSERV", "SN", "IMEI"})
            QCOMPARE(sent.count(QLatin1String(command)), 1);
        QVERIFY(m_trial->boxes.isEmpty());
        QTRY_VERIFY(!di->answerTimerActive());
        di->getStatus();
        QTRY_COMPARE(status.count(), 2);
    }

    // A listing answer without its keyword ends the file's read at once, told
    // as failed; a listing line after it starts nothing.
    void getWithoutListingFails_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("not supported") << "Not supported!";
        QTest::newRow("garbled") << "R#D!R=0;f.bin,-rw-rw-rw-,12;";
    }
    void getWithoutListingFails()
    {
        QFETCH(QString, answer);
        TrackerFixture tracker;
        QVERIFY(tracker.start(QStringLiteral("fw500_2")));
        SimulatedTracker &sim = tracker.sim;
        DeviceInterface *di = tracker.link();
        QVERIFY(tracker.find(20000));
        sim.model().fileSystem().putFile(QStringLiteral("/sd/f.bin"), QByteArray("twelve bytes"));
        sim.addAnswer(QStringLiteral("RdDir /sd/f\\.bin"), answer);
        QSignalSpy transfers(di, &DeviceInterface::fileTransferEnded);
        QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
        di->getFileProperties(QStringLiteral("/sd/f.bin"), m_trial->dir.path());
        QVERIFY(transfers.count() || transfers.wait(5000));
        QCOMPARE(transfers.at(0).at(1).toInt(), int(TransferEnd::Failed));
        QVERIFY(!di->answerTimerActive());
        QVERIFY(states.last().at(0).toInt() == STATE_READ_FILE_ERROR);

        // A listing that comes after it is nobody's answer: once the console
        // shows it, it was handled.
        QSignalSpy console(di, &DeviceInterface::printToTerminal);
        sim.sendUnsolicited(QStringLiteral("RDDIR=0;f.bin,-rw-rw-rw-,12;"));
        QTRY_VERIFY(!console.isEmpty() && console.last().at(0).toString().contains(QStringLiteral("RDDIR=0")));
        QCOMPARE(transfers.count(), 1);
        QVERIFY(!sim.receivedCommands().join('\n').contains(QStringLiteral("RdFile")));
        QVERIFY(!QFile::exists(m_trial->dir.filePath(QStringLiteral("f.bin"))));
    }
};

QTEST_GUILESS_MAIN(TstLateAnswersPty)
#include "tst_lateanswers_pty.moc"

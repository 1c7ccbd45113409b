// The device link over a real serial port: a simulated tracker on a
// pseudo-terminal poses as the USB tracker.
#include "trackerfixture.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/hotplug.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Filled by captureLog() and cleared by init(), so the log checks in a test see only messages sent
// since that test began. It sits at file scope because qInstallMessageHandler() takes a plain
// function pointer, which cannot carry a test object.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log.append(msg); }

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each data row. Each test builds its own simulated tracker and link, then checks three sides: the
// commands the tracker received, the signals the link emitted, and the captured log.
class TstDeviceLinkPty : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void discoveryOpensTrackerAndReads();
    void severalTrackersOfferChoice();
    void noTrackerFound();
    void simPortsFromEnvironment();
    void hotPlugSignal();
    void pacedAndSplitAnswers_data();
    void pacedAndSplitAnswers();
    void silentTrackerAsksThenGivesUp();
    void unplugMidExchange();
    void injectionNeverReachesTracker();
    void secretsMaskedOnTheWire();
    void passwordChangeAgainstTracker();

private:
    QTemporaryDir *m_dir = nullptr;
    // Questions raised during the test, each stored as "title|text". An empty list proves that
    // nobody was asked.
    QStringList m_boxes;
    // The answer given to every question; init() resets it to No.
    int m_boxAnswer = Platform::No;
};

void TstDeviceLinkPty::init()
{
    m_dir = new QTemporaryDir;
    Platform::setApplicationDirOverride(m_dir->path());
    // Shrinks the link's waits: at 0.02 a 5 s time-out lasts 100 ms.
    Platform::setTimerScale(0.02);
    m_boxes.clear();
    m_boxAnswer = Platform::No;
    // Answers in place of a dialog, so a test never blocks on a user. The lambda holds this, which
    // is why cleanup() replaces it with an empty handler.
    Platform::setQuestionHandler([this](const Platform::Question &q) {
        m_boxes.append(q.title + QLatin1Char('|') + q.text);
        return m_boxAnswer;
    });
    // The password the link logs in with; the tests expect it on the wire as "USB 1234".
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    g_log.clear();
    qInstallMessageHandler(captureLog);
}

// Also runs when a failed check has returned early from a test, so the process-wide overrides do
// not leak into the next one.
void TstDeviceLinkPty::cleanup()
{
    qInstallMessageHandler(nullptr);
    Platform::setQuestionHandler({});
    Platform::clearSerialPortOverride();
    Platform::setApplicationDirOverride(QString());
    // Deleting the object also removes the directory from disk, so the override pointing to it is
    // lifted first.
    delete m_dir;
    m_dir = nullptr;
}

void TstDeviceLinkPty::discoveryOpensTrackerAndReads()
{
    TrackerFixture tracker;
    QVERIFY2(tracker.start(QStringLiteral("fw500_1")), qPrintable(tracker.sim.lastError()));
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link();
    // The spy must be attached before read(), because the version is announced during the read.
    QSignalSpy fw(di, &DeviceInterface::setCurrentFwVer);
    const QDomDocument doc = tracker.read();
    QVERIFY(!doc.isNull());
    // The whole list is compared, so an extra, repeated or reordered command fails the test too.
    QCOMPARE(sim.receivedCommands(), QStringList({"WHO", "USB 1234", "SN", "IMEI"}));
    QCOMPARE(fw.at(0).at(0).toString(), QStringLiteral("1.2.5"));

    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("configuration"));
    QCOMPARE(root.firstChildElement(QStringLiteral("fw_ver")).attribute(QStringLiteral("param")),
             QStringLiteral("1.2.5"));
    QCOMPARE(root.firstChildElement(QStringLiteral("serial_number")).attribute(QStringLiteral("param")),
             QStringLiteral("AVL00012345"));
    QCOMPARE(di->awaitedCommand(), CommandNumber(0));
    QVERIFY(g_log.join('\n').contains(QStringLiteral("Port open OK!")));

    // A second scan finds the same tracker on the port in use: no new read.
    QSignalSpy same(di, &DeviceInterface::checkGetStatusState);
    // Forgets the commands of the first read, so the emptiness check below covers the second scan
    // only.
    sim.clearReceived();
    di->enumerateDevices();
    QCOMPARE(same.count(), 1);
    QTest::qWait(50);
    QVERIFY(sim.receivedCommands().isEmpty());
}

void TstDeviceLinkPty::severalTrackersOfferChoice()
{
    SimulatedTracker a, b;
    QVERIFY(a.loadProfile(QStringLiteral("fw500_1")) && b.loadProfile(QStringLiteral("fw510_2")));
    b.setSerialNumber(QStringLiteral("AVL00099999"));
    QVERIFY(a.start() && b.start());
    // Only the link of this fixture is used; its own tracker is never started, and the port list
    // is set to a and b by hand.
    TrackerFixture tracker;
    Platform::setSerialPortOverride({trackerPortEntry(a), trackerPortEntry(b)});
    DeviceInterface *di = tracker.link();
    QSignalSpy select(di, &DeviceInterface::selectDevice);
    di->enumerateDevices();
    QCOMPARE(select.count(), 1);
    // The three-letter prefix is dropped from the label: AVL00099999 is offered as 00099999.
    QCOMPARE(select.at(0).at(0).toStringList(),
             QStringList({a.portName() + ", S\\N: 00012345", b.portName() + ", S\\N: 00099999"}));
    QSignalSpy fw(di, &DeviceInterface::setCurrentFwVer);
    // The index refers to the offered list, so 1 picks b. wait() counts only signals arriving
    // after it starts, so the version must come later than the return of setCurrentDevice().
    di->setCurrentDevice(1);
    QVERIFY(fw.wait(5000));
    QCOMPARE(fw.at(0).at(0).toString(), QStringLiteral("5.2.3"));
    // The first tracker got no command at all, so its label was built without talking to it.
    QVERIFY(a.receivedCommands().isEmpty());
}

void TstDeviceLinkPty::noTrackerFound()
{
    TrackerFixture tracker;
    SimulatedTracker &sim = tracker.sim;
    // The right ids but a lower-case serial prefix is no tracker.
    sim.setSerialNumber(QStringLiteral("avl00012345"));
    QVERIFY(tracker.start());
    DeviceInterface *di = tracker.link();
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    di->enumerateDevices();
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toInt(), int(STATE_DISCONNECTED));
    QVERIFY(g_log.join('\n').contains(QStringLiteral("No available devices.")));
    // Absence can only be shown by letting time pass: a stray WHO would arrive while the event
    // loop runs here.
    QTest::qWait(50);
    QVERIFY(sim.receivedCommands().isEmpty());
}

void TstDeviceLinkPty::simPortsFromEnvironment()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    Platform::clearSerialPortOverride();
    // Entries are separated by semicolons and have the form port=vendor:product:serial, with the
    // ids in hexadecimal. The second entry has no such form and must be skipped, so the simulator
    // stays last in the list.
    qputenv("ORVO_SIM_PORTS", (sim.portName() + "=0483:5740:" + sim.serialNumber() + ";broken").toUtf8());
    const QList<Platform::SerialPortEntry> ports = Platform::availableSerialPorts();
    // Unset before the first check, since a failing QVERIFY returns at once and would leave the
    // variable set for later tests.
    qunsetenv("ORVO_SIM_PORTS");
    QVERIFY(!ports.isEmpty());
    const Platform::SerialPortEntry &e = ports.last();
    QCOMPARE(e.portName, sim.portName());
    QCOMPARE(e.vendorId, quint16(0x0483));
    QCOMPARE(e.productId, quint16(0x5740));
    QCOMPARE(e.serialNumber, sim.serialNumber());
}

void TstDeviceLinkPty::hotPlugSignal()
{
    Platform::HotPlugNotifier notifier;
    QSignalSpy changed(&notifier, &Platform::HotPlugNotifier::devicesChanged);
    // A static call that must reach the existing notifier. The signal is counted right after it,
    // so delivery has to be immediate.
    Platform::HotPlugNotifier::simulateChange();
    QCOMPARE(changed.count(), 1);
}

void TstDeviceLinkPty::pacedAndSplitAnswers_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("paced") << int(SimulatedTracker::Mode::Paced);
    QTest::newRow("split") << int(SimulatedTracker::Mode::Split);
}

void TstDeviceLinkPty::pacedAndSplitAnswers()
{
    QFETCH(int, mode);
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_2")));
    QVERIFY(tracker.find());
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link();
    // A slow answer must finish before the (scaled) time-out re-sends.
    Platform::setTimerScale(0.2);
    sim.setMode(SimulatedTracker::Mode(mode));
    // The answer has 69 characters, so pieces of three make 23 writes with gaps of 2 ms, about 44
    // ms in all. That is well under the 1 s that a 5 s time-out lasts at scale 0.2.
    sim.setSplitChunk(3);
    sim.setSplitGapMs(2);
    sim.setBaud(115200);
    sim.addAnswer(QStringLiteral("STATUS"),
                  QStringLiteral("ID=7 Soft=1.2.10 GPS=1 Time=10:11:12 14.09.18 Nav=1 Lat=55.1 Lon=37.2"));
    QString lat;
    // The value is copied inside the slot, so the test does not depend on how long the status
    // structure lives.
    connect(di, &DeviceInterface::statusReaded, this, [&](DEVICE_STATUS *s) { lat = s->lat; });
    di->getStatus();
    QTRY_COMPARE_WITH_TIMEOUT(lat, QStringLiteral("55.1"), 5000);
    // A single request shows that the slow answer was put together without a re-send.
    QCOMPARE(sim.receivedCommands().count(QStringLiteral("STATUS")), 1);
}

void TstDeviceLinkPty::silentTrackerAsksThenGivesUp()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_1")));
    QVERIFY(tracker.find());
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link();

    // Silenced only after find(), so the login succeeds and the status request alone goes
    // unanswered.
    sim.setMode(SimulatedTracker::Mode::Silent);
    sim.clearReceived();
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    di->getStatus();
    // 4 x 5 s, scaled: the question comes after the third re-send.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 5000);
    // One request and three re-sends, each waiting 100 ms at scale 0.02, so the question is due
    // after about 400 ms.
    QCOMPARE(sim.receivedCommands(), QStringList({"STATUS", "STATUS", "STATUS", "STATUS"}));
    QVERIFY(m_boxes.at(0).contains(QStringLiteral("Терминал не отвечает на запрос состояния.")));
    // The handler answered No, which makes the link give up and close the port.
    QCOMPARE(states.last().at(0).toInt(), int(STATE_NOT_RESPOND));
    QVERIFY(g_log.join('\n').contains(QStringLiteral("Device not respond, port closed!")));
}

void TstDeviceLinkPty::unplugMidExchange()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_1")));
    QVERIFY(tracker.find());
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link();

    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    sim.setMode(SimulatedTracker::Mode::Dropped);
    di->getStatus();
    // The emptiness test comes first because last() must not be called on an empty spy.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_DISCONNECTED, 5000);
    QVERIFY(g_log.join('\n').contains(QStringLiteral("Port error: ")));
    // The port's name is forgotten, so the tracker plugged in again is read anew.
    QVERIFY(di->port()->name().isEmpty());
    // One report, no flood of errors, no question about an unplugged tracker.
    QTest::qWait(600);
    // The 600 ms wait stands for 30 s of link time at scale 0.02, longer than the 20 s after which
    // a silent tracker raises the question.
    QCOMPARE(g_log.filter(QStringLiteral("Port error: ResourceError")).size(), 1);
    QCOMPARE(states.count(), 2);   // the status request, then the loss
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!di->port()->isOpen());
}

void TstDeviceLinkPty::injectionNeverReachesTracker()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_1")));
    QVERIFY(tracker.find());
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link();
    sim.clearReceived();
    // A line break ends a command on the wire, so this text would arrive as two commands. It must
    // be refused whole: not even "Name x" may get through.
    di->sendTerminalCmd(QStringLiteral("Name x\r\nERASE ALL"));
    di->changePass(QStringLiteral("new\r\nERASE ALL"));
    // A harmless marker sent last. Once it has arrived as the only entry, the two earlier calls
    // are known to have put nothing ahead of it.
    di->sendTerminalCmd(QStringLiteral("SN"));
    QTRY_COMPARE_WITH_TIMEOUT(sim.receivedCommands(), QStringList{"SN"}, 3000);
}

void TstDeviceLinkPty::secretsMaskedOnTheWire()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_1")));
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link();
    const QString binPath = m_dir->filePath(QStringLiteral("exchange.log"));
    // Started before find(), so that the login with the password is recorded as well.
    di->startWriteBinLogFile(binPath);
    QStringList console;
    connect(di, &DeviceInterface::printToTerminal, this, [&](const QString &l) { console << l; });
    QVERIFY(tracker.find());
    di->sendTerminalCmd(QStringLiteral("PIN0 9090"));
    QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains(QStringLiteral("PIN0 9090")), 3000);
    // Leaves time for the tracker's answer to be logged before the file is closed.
    QTest::qWait(100);
    di->stopWriteBinLogFile();

    // Masking applies to the records only; the tracker itself must get the real password.
    QVERIFY(sim.receivedCommands().contains(QStringLiteral("USB 1234")));
    QFile f(binPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bin = f.readAll();
    QVERIFY(bin.contains("WHO\r\n"));
    QVERIFY(bin.contains("USB ****\r\n"));
    QVERIFY(bin.contains("PIN0 ****\r\n"));
    QVERIFY(bin.contains("PASS OK"));
    // The serial number 00012345 itself contains 1234, so finding those digits alone proves no
    // leak. The next check looks for the password together with its command.
    QVERIFY(!bin.contains("1234") || bin.contains("00012345"));
    QVERIFY(!bin.contains("USB 1234"));
    QVERIFY(!bin.contains("9090"));
    const QString all = console.join('\n') + g_log.join('\n');
    QVERIFY(!all.contains(QStringLiteral("USB 1234")));
    QVERIFY(!all.contains(QStringLiteral("9090")));
}

void TstDeviceLinkPty::passwordChangeAgainstTracker()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_1")));
    QVERIFY(tracker.find());
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link();
    // Attached after find(), so the states reported while connecting are not counted.
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    di->changePass(QStringLiteral("4321"));
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 3000);
    QCOMPARE(states.at(0).at(0).toInt(), int(STATE_PASS_CHANGE_OK));
    // Both ends must agree: the link keeps the new password for later logins, and the tracker has
    // stored it.
    QCOMPARE(di->devicePassword(), QStringLiteral("4321"));
    QCOMPARE(sim.parameter(QStringLiteral("password")), QStringLiteral("4321"));
}

// Supplies main() with the application object that the timed waits need for their event loop. The
// moc file is included below because the Q_OBJECT class is declared in this source file, not in a
// header.
QTEST_MAIN(TstDeviceLinkPty)
#include "tst_devicelink_pty.moc"

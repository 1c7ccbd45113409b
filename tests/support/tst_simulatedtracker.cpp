/*
 * Plays the client of a simulated tracker, over a pseudo-terminal opened with QSerialPort or by
 * asking the TrackerModel directly for its answer text. In the port tests the simulator is started
 * first, since the client opens the path that portName() then gives. Both ends share one thread,
 * so the helpers keep running the event loop instead of blocking; a blocking read would stop the
 * simulator from answering. exchange() returns once the bytes end in CR LF, while collect() goes
 * by an expected byte count and so can take answers of several lines. Timings are checked mainly
 * as lower bounds, because a loaded machine can delay an answer but not bring it early.
 */
#include "simulatedtracker.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A client port opened the way the configurator opens the tracker's port.
std::unique_ptr<QSerialPort> openClient(const QString &name)
{
    // Returns null when the port cannot be opened, after logging the reason, so callers verify the
    // pointer before they use it.
    auto port = std::make_unique<QSerialPort>(name);
    // The paced tests calculate with this rate. With eight data bits, no parity and one stop bit a
    // byte takes ten bits, so 11520 bytes fill a second.
    port->setBaudRate(115200);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        qWarning() << "cannot open" << name << port->error() << port->errorString();
        return nullptr;
    }
    return port;
}

// Collects bytes until the answer ends with CR LF (or the time is up), counting
// the reads it took.
struct Received {
    // Holds what had arrived when the exchange ended; after a timeout this may be empty or part of
    // a line.
    QByteArray bytes;
    int reads = 0;
    // Runs from just before the command is written until the line is complete or the time is up.
    qint64 elapsedMs = 0;
};

// Sends one command and waits for a complete line. A null command sends nothing and only listens,
// which fetches a second line or one that nobody asked for; an empty but non-null command would
// still send CR LF.
Received exchange(QSerialPort &port, const QByteArray &command, int timeoutMs = 2000)
{
    Received r;
    QElapsedTimer clock;
    clock.start();
    if (!command.isNull())
        port.write(command + "\r\n");
    // Lines that arrive in one read are returned together. A line that comes later stays for the
    // next call, and the echo and notice tests rely on that.
    while (clock.elapsed() < timeoutMs && !r.bytes.endsWith("\r\n")) {
        // Runs the simulator's side as well as the port's own notifications; without it neither
        // end would make progress.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (port.bytesAvailable() > 0) {
            r.bytes += port.readAll();
            ++r.reads;
        }
    }
    r.elapsedMs = clock.elapsed();
    return r;
}

// Collects what comes until `expected` has all arrived (nothing for a while
// when nothing is expected) or the time is up.
QByteArray collect(QSerialPort &port, const QByteArray &command, int expectedBytes, int timeoutMs = 3000)
{
    // The expected count includes every CR LF. Bytes beyond it are kept if they come in the same
    // read, so that the caller's comparison fails; later ones show up in the next call.
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    port.write(command + "\r\n");
    // With nothing expected no count can end the loop, so it listens for the full 200 ms and
    // returns anything that came, which shows up an answer that should have been lost.
    const int waitMs = expectedBytes == 0 ? 200 : timeoutMs;
    while (clock.elapsed() < waitMs && (expectedBytes == 0 || bytes.size() < expectedBytes)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bytes += port.readAll();
    }
    return bytes;
}

} // namespace

// A slot ending in _data fills the table for the slot it is named after, which QtTest then runs
// once for each row. Each test creates its own simulator or model, so parameters, files and armed
// faults do not leak between tests or rows.
class TestSimulatedTracker : public QObject
{
    Q_OBJECT
private slots:
    void instantAnswerAndReopen();
    void pacedTiming();
    void pacedChargesCommandBytes();
    void silentRecordsOnly();
    void splitArrivesWhole();
    void garbledDiffers();
    void unsolicitedLine();
    void echoPrecedesAnswer();
    void dropGivesPortError();
    void hangUpKeepsThePath();
    void setterThenGetter_data();
    void setterThenGetter();
    void answers_data();
    void answers();
    void profilesIdentify_data();
    void profilesIdentify();
    void addedAnswerWins();
    void fileSystemSession();
    void fileReadInChunksOverThePort();
    void fileRoundTrips_data();
    void fileRoundTrips();
    void transferFaults_data();
    void transferFaults();
    void commandFaults_data();
    void commandFaults();
    void latencyRange();
    void foreignLines_data();
    void foreignLines();
    void noticeBeforeTheAnswer();
    void faultSpecs();
    void noFuelSensors();
};

void TestSimulatedTracker::instantAnswerAndReopen()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
    // Attached before the client opens, so that the count covers everything the client sends.
    QSignalSpy commands(&sim, &SimulatedTracker::commandReceived);

    auto port = openClient(sim.portName());
    QVERIFY(port);
    const Received r = exchange(*port, "WHO");
    QCOMPARE(r.bytes, QByteArray("DEV: Orvo500 FW: 1.2.10 SN: AVL00012345 OPT: CAN,RS232,SDCARD IMEI: 861234567890123\r\n"));
    QCOMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0).at(0).toString(), QStringLiteral("WHO"));

    // The held slave keeps the pair alive while the client closes and reopens it.
    port->close();
    port = openClient(sim.portName());
    QVERIFY(port);
    // Expects the login answer alone, so nothing of the first session may be left over on the
    // reopened port.
    QCOMPARE(exchange(*port, "USB 1234").bytes, QByteArray("PASS OK\r\n"));
    // One log spans both openings of the port and keeps the commands without their CR LF.
    QCOMPARE(sim.receivedCommands(), (QStringList{ QStringLiteral("WHO"), QStringLiteral("USB 1234") }));
}

// Checks that the paced mode adds up latency and line time.
void TestSimulatedTracker::pacedTiming()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    const QString longAnswer(1150, QLatin1Char('x')); // 1152 bytes with CR LF: 100 ms at 115200 baud
    sim.addAnswer(QStringLiteral("LONG"), longAnswer);
    sim.setMode(SimulatedTracker::Mode::Paced);
    // Comes on top of the line time: 100 ms here and 100 ms for the 1152 answer bytes make the 200
    // ms required below. The 6 command bytes add about half a millisecond, which the check leaves
    // out.
    sim.setLatencyMs(100);
    auto port = openClient(sim.portName());
    QVERIFY(port);

    const Received r = exchange(*port, "LONG", 3000);
    QCOMPARE(r.bytes, longAnswer.toUtf8() + "\r\n");
    // Deadlines count from the command's arrival, so the answer is never early:
    // 6 command bytes, 100 ms latency, 1152 answer bytes.
    // How soon and in how many pieces it comes depends on the machine's load;
    // the benchmark measures that.
    QVERIFY2(r.elapsedMs >= 200, qPrintable(QString::number(r.elapsedMs)));
}

void TestSimulatedTracker::pacedChargesCommandBytes()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    // The key is a pattern, so this one rule answers a command of any number of C's. The reply is
    // short, so nearly all the line time falls on the command.
    sim.addAnswer(QStringLiteral("C+"), QStringLiteral("OK"));
    sim.setMode(SimulatedTracker::Mode::Paced);
    sim.setLatencyMs(20);
    auto port = openClient(sim.portName());
    QVERIFY(port);

    // 1150 bytes and CR LF take 100 ms on the line before the tracker has the
    // command; then the latency and the 4 answer bytes.
    const Received r = exchange(*port, QByteArray(1150, 'C'), 3000);
    QCOMPARE(r.bytes, QByteArray("OK\r\n"));
    // 1152 command bytes at ten bits each take 100 ms, and the latency adds 20. An answer timed
    // from the first command byte would come too early.
    QVERIFY2(r.elapsedMs >= 120, qPrintable(QString::number(r.elapsedMs)));
    // A loose upper bound that leaves room for a loaded machine and still lies well below the 3000
    // ms limit.
    QVERIFY2(r.elapsedMs < 1500, qPrintable(QString::number(r.elapsedMs)));
}

void TestSimulatedTracker::silentRecordsOnly()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    sim.setMode(SimulatedTracker::Mode::Silent);
    auto port = openClient(sim.portName());
    QVERIFY(port);

    // The whole 300 ms pass, since no line comes to end the wait; the limit is kept short for that
    // reason.
    const Received r = exchange(*port, "STATUS", 300);
    QVERIFY(r.bytes.isEmpty());
    QCOMPARE(sim.receivedCommands(), QStringList{ QStringLiteral("STATUS") });
}

void TestSimulatedTracker::splitArrivesWhole()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    sim.setMode(SimulatedTracker::Mode::Split);
    // The answer has 43 bytes, so chunks of 5 make nine pieces, the last with 3 bytes. CR LF comes
    // in that last piece, so exchange() cannot stop early.
    sim.setSplitChunk(5);
    sim.setSplitGapMs(20);
    auto port = openClient(sim.portName());
    QVERIFY(port);

    const Received r = exchange(*port, "SETGPRS0");
    // Whole, however many pieces a loaded machine's reader takes at once.
    QCOMPARE(r.bytes, QByteArray("GPRS0: APN=internet,user=gdata,pass=gdata\r\n"));
}

// A garbled answer keeps its length and its line end while each byte of its text differs.
void TestSimulatedTracker::garbledDiffers()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    sim.setMode(SimulatedTracker::Mode::Garbled);
    auto port = openClient(sim.portName());
    QVERIFY(port);

    const QByteArray clean("PASS OK\r\n");
    const Received r = exchange(*port, "USB 1234");
    QCOMPARE(r.bytes.size(), clean.size());
    QVERIFY(r.bytes.endsWith("\r\n")); // complete, so the client takes it as an answer
    // Leaves out the last two bytes, the CR LF, which have to stay intact.
    for (int i = 0; i < clean.size() - 2; ++i)
        QVERIFY(r.bytes.at(i) != clean.at(i));
    // The loop above would accept a mere change of case, such as "pass ok"; comparing in upper
    // case rules that out.
    QVERIFY(!r.bytes.toUpper().contains("PASS"));
}

void TestSimulatedTracker::unsolicitedLine()
{
    SimulatedTracker sim;
    QVERIFY(sim.start());
    auto port = openClient(sim.portName());
    QVERIFY(port);
    // Sent once the client is open. The null command below then only listens, so the line can come
    // from nothing but this call.
    sim.sendUnsolicited(QStringLiteral("RING"));
    QCOMPARE(exchange(*port, QByteArray()).bytes, QByteArray("RING\r\n"));
    // A line sent by the tracker itself is not entered as a received command.
    QVERIFY(sim.receivedCommands().isEmpty());
}

void TestSimulatedTracker::echoPrecedesAnswer()
{
    SimulatedTracker sim; // the default profile answers at once
    QVERIFY(sim.start());
    sim.setEcho(true);
    sim.setLatencyMs(100); // the echo is not delayed, so it arrives alone, as a complete line
    auto port = openClient(sim.portName());
    QVERIFY(port);
    // Ends at the echo's own CR LF, as the answer is still 100 ms away. Without that gap both
    // lines could arrive in one read and this comparison would fail.
    QCOMPARE(exchange(*port, "USB 1234").bytes, QByteArray("USB 1234\r\n"));
    QCOMPARE(exchange(*port, QByteArray()).bytes, QByteArray("PASS OK\r\n"));
}

void TestSimulatedTracker::dropGivesPortError()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    // Kept, because the simulator gives up this pair when the line drops and the name is compared
    // again further down.
    const QString firstName = sim.portName();
    auto port = openClient(firstName);
    QVERIFY(port);
    QSignalSpy dropped(&sim, &SimulatedTracker::lineDropped);

    sim.setMode(SimulatedTracker::Mode::Dropped);
    // Written directly, since no answer will come that exchange() could wait for.
    port->write("STATUS\r\n");
    // Keeps the event loop running until the simulator has read the command and dropped the line.
    QTRY_COMPARE(dropped.count(), 1);
    // The same error a pulled USB cable gives.
    QTRY_COMPARE(port->error(), QSerialPort::ResourceError);
    QVERIFY(!sim.isRunning());
    // The command that triggers the drop is still recorded.
    QCOMPARE(sim.receivedCommands(), QStringList{ QStringLiteral("STATUS") });

    // A second tracker works while the first client still holds its dead port.
    SimulatedTracker other;
    QVERIFY(other.start());
    // The first client has not closed its end yet, so the system cannot hand out the same device
    // name again.
    QVERIFY(other.portName() != firstName);
    QVERIFY(openClient(other.portName()));

    // The hung-up pair is gone; a new start gives a new pair that answers again.
    port->close();
    // Left in the dropped mode, the next command would end the new line as well.
    sim.setMode(SimulatedTracker::Mode::Instant);
    QVERIFY(sim.start());
    // The name is asked for again, since a new start makes a new pair.
    port = openClient(sim.portName());
    QVERIFY(port);
    const QByteArray status = exchange(*port, "STATUS").bytes;
    QVERIFY2(status.startsWith("ID=00012345 Soft=1.2.10 GPS=1 "), status.constData());
}

// Unlike a drop, a hang-up leaves the simulator running under the same name, so the client
// recovers by closing and reopening the same path.
void TestSimulatedTracker::hangUpKeepsThePath()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    const QString name = sim.portName();
    auto port = openClient(name);
    QVERIFY(port);
    QCOMPARE(exchange(*port, "USB 1234").bytes, QByteArray("PASS OK\r\n"));

    sim.hangUp();
    QTRY_COMPARE(port->error(), QSerialPort::ResourceError);
    // No second start() is needed, and the name saved at the beginning stays valid.
    QVERIFY(sim.isRunning());
    QCOMPARE(sim.portName(), name);

    // The port object has to be closed first: its open handle belongs to the line that was hung
    // up.
    port->close();
    port = openClient(name);
    QVERIFY(port);
    QCOMPARE(exchange(*port, "USB 1234").bytes, QByteArray("PASS OK\r\n"));
}

// Each row gives a setter, its exact confirmation, a getter, and the parameter in which the new
// value must be found.
void TestSimulatedTracker::setterThenGetter_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Setter and getter share one word; the argument after it makes the command a setter.
    QTest::newRow("gprs sim 1") << "SETGPRS1 apn.example,u1,p1" << "GPRS1: APN=apn.example,user=u1,pass=p1"
                                << "SETGPRS1" << "gprs_settings_1.apn" << "apn.example";
    // An empty value has to be stored as such and come back as an empty pair of quotes, not count
    // as a missing argument.
    QTest::newRow("empty name") << "NAME \"\"" << "Device Name \"\"" << "Name" << "device_name" << "";
    // The text looks like a placeholder for the password parameter. It has to be stored and
    // returned as typed, not replaced by the password.
    QTest::newRow("name with braces") << "NAME {password}" << "Device Name \"{password}\"" << "Name" << "device_name" << "{password}";
    // One setter fills several parameters; the row checks the second of them, period.max.
    QTest::newRow("period") << "PERIOD 10,600" << "PERIOD min=10,max=600" << "PERIOD" << "period.max" << "600";
    QTest::newRow("server") << "SETSERV 10.0.0.1:5000,host.example:5001" << "SERVER=10.0.0.1:5000,host.example:5001"
                            << "SETSERV" << "server_params" << "10.0.0.1:5000,host.example:5001";
    QTest::newRow("roaming") << "ROAMING1 1" << "ROAMING1=1" << "ROAMING1" << "roaming_sim1" << "1";
    QTest::newRow("second series") << "RINGS 5,40,1" << "RINGS=5,40,1" << "RINGS" << "rings_param" << "5,40,1";
    // The tracker keeps the list's fields: trailing empty ones are not kept, empty ones between are.
    QTest::newRow("white list") << "WHITELIST 1,+7911,,,," << "WHITELIST=1,+7911" << "WHITELIST" << "white_list" << "1,+7911";
    QTest::newRow("white list gap") << "WHITELIST 1,,+7912,," << "WHITELIST=1,,+7912" << "WHITELIST" << "white_list" << "1,,+7912";
    // Without an index the setter acts on output 0, and the confirmation names it.
    QTest::newRow("output") << "OUTPUT 1" << "OUTPUT0=1" << "OUTPUT0" << "digital_output" << "1";
    // The answers do not repeat the PIN; the getter only tells that one is set.
    QTest::newRow("pin set") << "PIN1 4321" << "PIN1 OK" << "PIN1" << "pin1.status" << "SET";
    // The password comes first in both setter and getter, and neither answer repeats it. Empty
    // entries keep their index, so the fifth number is stored under phones.4.
    QTest::newRow("phones") << "PHONES 1234 (0)=+7901 (1)= (2)= (3)= (4)=+7905" << "PHONES (0)=+7901 (1)= (2)= (3)= (4)=+7905"
                            << "PHONES 1234" << "phones.4" << "+7905";
    // The getter is a login with the new password, which proves that the change already applies to
    // the next command.
    QTest::newRow("password change") << "PASS 1234,5678" << "PASS OK" << "USB 5678" << "password" << "5678";
    QTest::newRow("remote config") << "REMCFG ENABLE" << "REMCFG=OK" << "REMCFG STATUS" << "remote_config" << "1";
}

void TestSimulatedTracker::setterThenGetter()
{
    QFETCH(QString, setter);
    QFETCH(QString, confirmation);
    QFETCH(QString, getter);
    QFETCH(QString, key);
    QFETCH(QString, value);

    SimulatedTracker sim;
    // A second-series profile, because rows such as RINGS use commands that a first-series one
    // does not support.
    QVERIFY(sim.loadProfile(QStringLiteral("fw501_2")));
    QVERIFY(sim.start());
    auto port = openClient(sim.portName());
    QVERIFY(port);

    QCOMPARE(QString::fromUtf8(exchange(*port, setter.toUtf8()).bytes), confirmation + QStringLiteral("\r\n"));
    // Looks past the wording of the confirmation at what was really stored.
    QCOMPARE(sim.parameter(key), value);
    const QString read = QString::fromUtf8(exchange(*port, getter.toUtf8()).bytes);
    // For these three parameters the getter answers in other words than the setter's confirmation;
    // for the rest the two are the same line.
    if (key == QLatin1String("password"))
        QCOMPARE(read, QStringLiteral("PASS OK\r\n"));
    else if (key == QLatin1String("remote_config"))
        QCOMPARE(read, QStringLiteral("REMCFG=1,Enabled\r\n"));
    else if (key == QLatin1String("pin1.status"))
        QCOMPARE(read, QStringLiteral("PIN1 SET\r\n"));
    else
        QCOMPARE(read, confirmation + QStringLiteral("\r\n"));
}

// Answers straight from the profile, without the pseudo-terminal.
void TestSimulatedTracker::answers_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");

    // The profiles ending in _1 are the first series and those ending in _2 the second. A
    // second-series command gets the same refusal on a first-series profile as an unknown one.
    QTest::newRow("second series outside group") << "fw500_1" << "SERIAL" << "Not supported!";
    QTest::newRow("second series setter outside group") << "fw510_1" << "OWFIXED 1,2,3,4" << "Not supported!";
    QTest::newRow("remote status outside group") << "fw501_1" << "REMCFG STATUS" << "Not supported!";
    QTest::newRow("first series in first group") << "fw500_1" << "TRACK" << "TRACK 5,15,300,20";
    QTest::newRow("second series in second group") << "fw510_2" << "SERIAL" << "SERIAL=0";
    QTest::newRow("unknown command") << "fw500_2" << "FOO" << "Not supported!";
    // A wrong password is answered with a failure, which keeps it apart from a command that is not
    // supported.
    QTest::newRow("wrong login") << "fw500_2" << "USB 0000" << "PASS FAIL";
    QTest::newRow("remote login") << "fw500_2" << "REMOTE 1234" << "PASS OK";
    QTest::newRow("wrong old password") << "fw500_2" << "PASS 9999,1111" << "PASS FAIL";
    QTest::newRow("phones wrong password") << "fw500_2" << "PHONES 9999" << "PASS FAIL";
    QTest::newRow("reload") << "fw500_1" << "RELOAD" << "Reloading...";
    QTest::newRow("erase") << "fw500_1" << "ERASE ALL" << "ERASE ALL OK";
    // A dash in place of the number clears the PIN and is confirmed just like setting one.
    QTest::newRow("pin clear") << "fw500_1" << "PIN0 -" << "PIN0 OK";
    QTest::newRow("remote disable") << "fw500_1" << "REMCFG DISABLE" << "REMCFG=OK";
    QTest::newRow("debug level before target") << "fw500_2" << "SYSLOG LEVEL=GSM,3" << "SYSLOG=0";
    QTest::newRow("fuel") << "fw500_2" << "FUEL" << "FUEL F1=512,T1=21;F2=?,T2=?;";
    QTest::newRow("one wire") << "fw500_2" << "OWSTATUS" << "OWSTATUS=ib=00000A1B2C3D,ow1=21.5,ow2=22.0,ow3=,ow4=";
    QTest::newRow("imei") << "fw500_2" << "IMEI" << "IMEI 861234567890123";
    // Commands are matched without regard to case, while the answer keeps its own spelling.
    QTest::newRow("lower-case getter") << "fw500_2" << "setserv" << "SERVER=193.0.2.10:20500,track.example.com:20501";
}

void TestSimulatedTracker::answers()
{
    QFETCH(QString, profile);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    // The model is asked by a plain function call, so its answer is there at once and has no CR
    // LF; the simulator adds that on the line.
    TrackerModel model;
    QString error;
    QVERIFY2(model.load(profile, &error), qPrintable(error));
    QCOMPARE(model.answer(command), answer);
}

void TestSimulatedTracker::profilesIdentify_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("secondSeries");
    // The last column tells whether the profile answers second-series commands: false for each
    // name ending in _1, true for each ending in _2.
    QTest::newRow("fw500_1") << "fw500_1" << "Orvo500" << "1.2.5" << false;
    QTest::newRow("fw500_2") << "fw500_2" << "Orvo500" << "1.2.10" << true;
    QTest::newRow("fw501_1") << "fw501_1" << "Orvo501" << "3.1.0" << false;
    QTest::newRow("fw501_2") << "fw501_2" << "Orvo501" << "3.5.2" << true;
    QTest::newRow("fw510_1") << "fw510_1" << "Orvo510" << "5.1.0" << false;
    QTest::newRow("fw510_2") << "fw510_2" << "Orvo510" << "5.2.3" << true;
}

void TestSimulatedTracker::profilesIdentify()
{
    QFETCH(QString, profile);
    QFETCH(QString, model);
    QFETCH(QString, version);
    QFETCH(bool, secondSeries);
    TrackerModel m;
    QString error;
    QVERIFY2(m.load(profile, &error), qPrintable(error));
    // Replaces the profile's serial number, so that the comparison below proves WHO is built from
    // the current parameters.
    m.setParameter(QStringLiteral("serial"), QStringLiteral("AVL00000007"));
    // The configurator splits this answer at " ?[A-Z]{0,4}: ": model, version, serial, options, IMEI.
    const QStringList pieces = m.answer(QStringLiteral("WHO")).split(QRegularExpression(QStringLiteral(" ?[A-Z]{0,4}: ")));
    // The text starts with a separator, "DEV: ", which leaves an empty piece in front. Five
    // separators thus make six pieces, and the model stands at index 1.
    QCOMPARE(pieces.size(), 6);
    QCOMPARE(pieces.at(1), model);
    QCOMPARE(pieces.at(2), version);
    QCOMPARE(pieces.at(3), QStringLiteral("AVL00000007"));
    QCOMPARE(pieces.at(5), QStringLiteral("861234567890123"));
    // SDLOG serves as the probe for the second series: only those profiles may answer it with
    // something other than the refusal.
    QCOMPARE(m.answer(QStringLiteral("SDLOG")) != TrackerModel::notSupported(), secondSeries);
    QVERIFY(m.answer(QStringLiteral("STATUS")).startsWith(QStringLiteral("ID=")));
}

void TestSimulatedTracker::addedAnswerWins()
{
    TrackerModel m;
    QVERIFY(m.load(QStringLiteral("fw500_2")));
    // The new rule is tried before the profile's own. For SETLIM1 the group captures 1, which
    // gives "SETLIM1=1,2" and a second line. The pattern has to match the whole command, so
    // "SETLIM1 5,6" passes it by and reaches the profile's setter.
    m.prependRule(QStringLiteral("SETLIM(\\d)"), QStringLiteral("SETLIM\\1=1,2\nOK"));
    QCOMPARE(m.answer(QStringLiteral("SETLIM1")), QStringLiteral("SETLIM1=1,2\nOK"));
    QCOMPARE(m.answer(QStringLiteral("SETLIM1 5,6")), QStringLiteral("SETLIM1=5,6"));
}

void TestSimulatedTracker::fileSystemSession()
{
    TrackerModel m;
    QVERIFY(m.load(QStringLiteral("fw500_1")));
    // Read from the model, so that the listing expected below follows the log's real size.
    const QString logSize = QString::number(m.fileSystem().fileData(QStringLiteral("/sd/log.txt")).size());
    // The steps run in order on one model and build on each other. Status 3 answers file commands
    // outside a login, before it and after logout. A write fails with status 1 when its data
    // cannot be decoded or does not match the stated length, as with 4 stated for the data that
    // counted as 5 before. Failed writes leave the file alone: the next read still finds 5 bytes.
    // A directory with content cannot be removed, but it can be moved and takes its files along.
    const QList<QPair<QString, QString>> session = {
        { "RdDir /", "RDDIR=3" },
        { "RdFile /sd/log.txt,0,10", "RDFILE=3,0,0;" },
        { "WrFile /sd/log.txt,0,5;aGVsbG8=", "WRFILE=3,0,0" },
        { "MkFile /sd/x,drw-rw-rw-,0", "MKFILE=3" },
        { "RmFile /sd/log.txt", "RMFILE=3" },
        { "MvFile /sd/log.txt,/sd/y.txt", "MVFILE=3" },
        { "FsLogin 1111", "FSLOGIN=1" },
        { "RdDir /", "RDDIR=3" },
        { "FsLogin 0000", "FSLOGIN=0" },
        { "RdDir /", "RDDIR=0;flash,drw-rw-rw-,0;sd,drw-rw-rw-,0;" },
        { "RdDir /sd/log.txt", "RDDIR=0;log.txt,-rw-rw-rw-," + logSize + ";" },
        { "MkFile /sd/new.txt,-rw-rw-rw-,0", "MKFILE=0" },
        { "WrFile /sd/new.txt,0,5;aGVsbG8=", "WRFILE=0,0,5" },
        { "WrFile /sd/new.txt,5,3;!!!!", "WRFILE=1,5,0" },
        { "WrFile /sd/new.txt,5,4;aGVsbG8=", "WRFILE=1,5,0" },
        { "RdFile /sd/new.txt,0,1024", "RDFILE=0,0,5;aGVsbG8=" },
        { "MkFile /sd/logs,drw-rw-rw-,0", "MKFILE=0" },
        { "MvFile /sd/new.txt,/sd/logs/old.txt", "MVFILE=0" },
        { "RmFile /sd/logs", "RMFILE=1" },
        { "MvFile /sd/logs,/flash/logs", "MVFILE=0" },
        { "RdDir /flash/logs/", "RDDIR=0;old.txt,-rw-rw-rw-,5;" },
        { "RmFile /flash/logs/old.txt", "RMFILE=0" },
        { "RmFile /flash/logs", "RMFILE=0" },
        { "RmFile /nothing", "RMFILE=1" },
        { "FsLogout", "FSLOGOUT=0" },
        { "RdDir /", "RDDIR=3" },
    };
    // The first mismatch ends the test, since the later steps depend on what the earlier ones did.
    for (const auto &step : session)
        QCOMPARE(m.answer(step.first), step.second);
}

void TestSimulatedTracker::fileReadInChunksOverThePort()
{
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw510_2")));
    QVERIFY(sim.start());
    auto port = openClient(sim.portName());
    QVERIFY(port);
    // The file system has its own login; without it the reads below would be refused.
    QCOMPARE(exchange(*port, "FsLogin 0000").bytes, QByteArray("FSLOGIN=0\r\n"));

    // The reference comes straight from the model and bypasses the chunked protocol under test.
    const QByteArray expected = sim.model().fileSystem().fileData(QStringLiteral("/sd/log.txt"));
    // More than two full chunks, so the loop reads at least three times and meets offsets other
    // than zero.
    QVERIFY(expected.size() > 2048);
    QByteArray got;
    for (int offset = 0; offset < expected.size(); offset += 1024) {
        const QByteArray answer = exchange(*port, "RdFile /sd/log.txt," + QByteArray::number(offset) + ",1024").bytes.trimmed();
        // The status must be 0 and the offset the one asked for, so an answer to another chunk
        // cannot be taken for this one.
        QVERIFY2(answer.startsWith("RDFILE=0," + QByteArray::number(offset) + ","), answer.left(40).constData());
        // The data is all that follows the semicolon; the last chunk may be shorter than 1024
        // bytes.
        got += QByteArray::fromBase64(answer.mid(answer.indexOf(';') + 1));
    }
    QCOMPARE(got, expected);
}

void TestSimulatedTracker::fileRoundTrips_data()
{
    QTest::addColumn<int>("size");
    // Covers the empty file, a single byte, one byte less than a chunk, exactly one chunk, two and
    // a half chunks, and a large file whose last chunk has 17 bytes.
    for (int size : {0, 1, 1023, 1024, 2560, 300 * 1024 + 17})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

// Bytes written in 1024-byte chunks come back the same, read in chunks.
void TestSimulatedTracker::fileRoundTrips()
{
    QFETCH(int, size);
    TrackerModel m;
    QVERIFY(m.load(QStringLiteral("fw500_2")));
    QCOMPARE(m.answer(QStringLiteral("FsLogin 0000")), QStringLiteral("FSLOGIN=0"));
    QByteArray bytes(size, Qt::Uninitialized);
    // The product alone would repeat every 256 bytes. The shifted index makes neighbouring blocks
    // differ: byte 0 is 0, byte 256 is 1 and byte 1024 is 4, so a chunk written to its neighbour's
    // place would be noticed.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131) ^ (i >> 8));
    QCOMPARE(m.answer(QStringLiteral("MkFile /sd/r.bin,-rw-rw-rw-,0")), QStringLiteral("MKFILE=0"));
    // The second condition gives the empty file one pass: a write of length 0 at offset 0, which
    // must succeed. For 2560 bytes the offsets are 0, 1024 and 2048.
    for (int done = 0; done < size || done == 0; done += 1024) {
        const QByteArray part = bytes.mid(done, 1024);
        QCOMPARE(m.answer(QStringLiteral("WrFile /sd/r.bin,%1,%2;").arg(done).arg(part.size())
                          + QString::fromLatin1(part.toBase64())),
                 QStringLiteral("WRFILE=0,%1,%2").arg(done).arg(part.size()));
        if (part.isEmpty())
            break;
    }
    // The listed size shows that the chunks neither overlapped nor left bytes behind.
    QCOMPARE(m.answer(QStringLiteral("RdDir /sd/r.bin")), QStringLiteral("RDDIR=0;r.bin,-rw-rw-rw-,%1;").arg(size));
    QByteArray read;
    for (;;) {
        // The bytes read so far are the next offset, so a chunk of the wrong size would shift all
        // that follow.
        const QString answer = m.answer(QStringLiteral("RdFile /sd/r.bin,%1,1024").arg(read.size()));
        QVERIFY(answer.startsWith(QStringLiteral("RDFILE=0,%1,").arg(read.size())));
        const QByteArray part = QByteArray::fromBase64(answer.section(QLatin1Char(';'), 1).toLatin1());
        // The third comma-separated field is the length, followed by a semicolon and the data. It
        // has to equal the number of bytes the data decodes to.
        QCOMPARE(answer.section(QLatin1Char(','), 2).section(QLatin1Char(';'), 0, 0).toInt(), part.size());
        read += part;
        // A chunk that is not full marks the end. A file of exactly 1024 bytes therefore takes a
        // second read, at offset 1024, which returns nothing.
        if (part.size() < 1024)
            break;
    }
    QCOMPARE(read, bytes);
}

void TestSimulatedTracker::transferFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("readAnswer");   // second chunk of /sd/t.bin, 4 of its 8 bytes
    QTest::addColumn<QString>("writeAnswer");  // second chunk written, 4 bytes at 4
    QTest::addColumn<QByteArray>("kept");      // the file after the write
    // On the read side the faults short, over and zero send this data whole; only the length
    // stated before it is wrong.
    const QString chunk = QString::fromLatin1(QByteArray("4567").toBase64());
    QTest::newRow("none") << "none" << "RDFILE=0,4,4;" + chunk << "WRFILE=0,4,4" << QByteArray("0123ABCD");
    // The write states 3 bytes and keeps 3: "ABC" replaces "456", and the old 7 stays.
    QTest::newRow("short") << "short" << "RDFILE=0,4,3;" + chunk << "WRFILE=0,4,3" << QByteArray("0123ABC7");
    // States one byte more than was sent, yet the file receives just the four that came.
    QTest::newRow("over") << "over" << "RDFILE=0,4,5;" + chunk << "WRFILE=0,4,5" << QByteArray("0123ABCD");
    // A success status with length 0: the write keeps nothing, so the file is unchanged.
    QTest::newRow("zero") << "zero" << "RDFILE=0,4,0;" + chunk << "WRFILE=0,4,0" << QByteArray("01234567");
    QTest::newRow("error") << "error" << "RDFILE=1,4,0;" << "WRFILE=1,4,0" << QByteArray("01234567");
    // An empty answer stands for none at all, and the write is dropped as well.
    QTest::newRow("silent") << "silent" << "" << "" << QByteArray("01234567");
}

// Each fault spares the chunks before the one it was set for.
void TestSimulatedTracker::transferFaults()
{
    QFETCH(QString, fault);
    TrackerModel m;
    QVERIFY(m.load(QStringLiteral("fw500_2")));
    TrackerFileSystem &fs = m.fileSystem();
    fs.putFile(QStringLiteral("/sd/t.bin"), "01234567");
    TrackerFileSystem::TransferFault kind;
    QVERIFY(TrackerFileSystem::parseTransferFault(fault, &kind));
    QCOMPARE(m.answer(QStringLiteral("FsLogin 0000")), QStringLiteral("FSLOGIN=0"));

    // The 1 is the number of chunks to let through first, so the read at offset 0 is normal and
    // the one at offset 4 is hit.
    fs.setTransferFault(kind, 1);
    QCOMPARE(m.answer(QStringLiteral("RdFile /sd/t.bin,0,4")), "RDFILE=0,0,4;" + QString::fromLatin1(QByteArray("0123").toBase64()));
    QTEST(m.answer(QStringLiteral("RdFile /sd/t.bin,4,4")), "readAnswer");

    // Set again so that the count starts over and the first write is spared too.
    fs.setTransferFault(kind, 1);
    const QString head = QString::fromLatin1(QByteArray("0123").toBase64());
    const QString tail = QString::fromLatin1(QByteArray("ABCD").toBase64());
    // Writes the bytes that are already there, so what is kept in the end depends on the second
    // chunk alone.
    QCOMPARE(m.answer("WrFile /sd/t.bin,0,4;" + head), QStringLiteral("WRFILE=0,0,4"));
    QTEST(m.answer("WrFile /sd/t.bin,4,4;" + tail), "writeAnswer");
    QTEST(fs.fileData(QStringLiteral("/sd/t.bin")), "kept");

    // Clearing the fault brings normal answers back in the same login.
    fs.setTransferFault(TrackerFileSystem::TransferFault::None);
    QCOMPARE(m.answer(QStringLiteral("RdFile /sd/t.bin,0,2")), "RDFILE=0,0,2;" + QString::fromLatin1(QByteArray("01").toBase64()));
}

void TestSimulatedTracker::commandFaults_data()
{
    using F = SimulatedTracker::Fault;
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("pattern");
    // A positive number is used up by matching commands; -1 stays armed for all of them.
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArrayList>("answers");   // what each command gets, CR LF and all
    const QByteArray sn = "SN AVL00012345\r\n";
    // The gap of 0 sends both copies in one write. The fault is armed once, so the second SN gets
    // a single answer.
    QTest::newRow("twice in one write") << int(F::AnswerTwice) << "SN" << 1 << 0 << QByteArrayList{"SN", "SN"}
                                        << QByteArrayList{sn + sn, sn};
    QTest::newRow("twice apart, every time") << int(F::AnswerTwice) << "SN" << -1 << 30
                                             << QByteArrayList{"SN", "SN"} << QByteArrayList{sn + sn, sn + sn};
    // Broken where the lines run together give the one-line answer again.
    QTest::newRow("listing in two lines")
        << int(F::TwoLines) << "LIST" << 1 << 30 << QByteArrayList{"LIST", "LIST"}
        << QByteArrayList{"RDDIR=0;a,-rw-rw-rw-,1;\r\nb,-rw-rw-rw-,2;c,-rw-rw-rw-,3;\r\n",
                          "RDDIR=0;a,-rw-rw-rw-,1;b,-rw-rw-rw-,2;c,-rw-rw-rw-,3;\r\n"};
    // The blank stays at the end of the first line and is not swallowed by the break.
    QTest::newRow("line broken at a blank") << int(F::TwoLines) << "SN" << 1 << 30 << QByteArrayList{"SN"}
                                            << QByteArrayList{"SN \r\nAVL00012345\r\n"};
    // This answer already has two lines, so it is parted there and gets no further break.
    QTest::newRow("lines of a multi-line answer") << int(F::TwoLines) << "LINES" << 1 << 30
                                                  << QByteArrayList{"LINES"} << QByteArrayList{"ONE\r\nTWO\r\n"};
    // A lost setter changes nothing; its re-send is answered and takes effect.
    QTest::newRow("lost command")
        << int(F::Lose) << "NAME .*" << 2 << 0
        << QByteArrayList{"NAME \"a\"", "NAME \"b\"", "Name", "NAME \"c\"", "Name"}
        << QByteArrayList{"", "", "Device Name \"old\"\r\n", "Device Name \"c\"\r\n", "Device Name \"c\"\r\n"};
    // The second half of the file as the first command reads it, before the write changes it.
    const QByteArray tail = QByteArray("4567").toBase64();
    // The whole file after the second command. It proves that "ABCD" went to offset 4 although the
    // answer to that write said 0.
    const QByteArray written = QByteArray("0123ABCD").toBase64();
    QTest::newRow("no offset echo")
        << int(F::NoOffsetEcho) << "(RdFile|WrFile) .*" << -1 << 0
        << QByteArrayList{"RdFile /sd/t.bin,4,4", "WrFile /sd/t.bin,4,4;" + QByteArray("ABCD").toBase64(),
                          "RdFile /sd/t.bin,0,8"}
        << QByteArrayList{"RDFILE=0,0,4;" + tail + "\r\n", "WRFILE=0,0,4\r\n", "RDFILE=0,0,8;" + written + "\r\n"};
}

// Each fault hits the commands it was armed for, as often as it was armed.
void TestSimulatedTracker::commandFaults()
{
    QFETCH(int, fault);
    QFETCH(QString, pattern);
    QFETCH(int, times);
    QFETCH(int, gapMs);
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArrayList, answers);
    SimulatedTracker sim;
    QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
    QVERIFY(sim.start());
    // A known name for the lost-command row: after two lost setters the getter still has to give
    // this one.
    sim.setParameter(QStringLiteral("device_name"), QStringLiteral("old"));
    sim.addAnswer(QStringLiteral("LIST"), QStringLiteral("RDDIR=0;a,-rw-rw-rw-,1;b,-rw-rw-rw-,2;c,-rw-rw-rw-,3;"));
    sim.addAnswer(QStringLiteral("LINES"), QStringLiteral("ONE\nTWO"));
    sim.model().fileSystem().putFile(QStringLiteral("/sd/t.bin"), "01234567");
    auto port = openClient(sim.portName());
    QVERIFY(port);
    // Logged in before the fault is armed, so a pattern cannot catch the login or use up its count
    // on it.
    QCOMPARE(exchange(*port, "FsLogin 0000").bytes, QByteArray("FSLOGIN=0\r\n"));
    // Takes the login out of the log, which then has to match the row's commands in number.
    sim.clearReceived();

    sim.setFault(SimulatedTracker::Fault(fault), pattern, times, gapMs);
    // Collected by size, because one answer may hold several lines and exchange() could stop at
    // the first. An empty expectation checks for silence.
    for (int i = 0; i < commands.size(); ++i)
        QCOMPARE(collect(*port, commands.at(i), answers.at(i).size()), answers.at(i));
    // Commands whose answers were lost are still recorded as received.
    QCOMPARE(sim.receivedCommands().size(), commands.size());
    // A counted fault has to be used up exactly, while one armed with -1 still reads -1
    // afterwards.
    QCOMPARE(sim.faultRemaining(SimulatedTracker::Fault(fault), pattern), times < 0 ? -1 : 0);
}

// A seeded latency of its own for every answer, within the range; the same
// seed draws the same latencies.
void TestSimulatedTracker::latencyRange()
{
    QList<int> drawn[2];
    // Taken by reference, so each pass fills its own list from a fresh simulator with the same
    // seed.
    for (QList<int> &latencies : drawn) {
        SimulatedTracker sim;
        QVERIFY(sim.start());
        sim.setLatencyRange(30, 60, 7);
        auto port = openClient(sim.portName());
        QVERIFY(port);
        for (int i = 0; i < 6; ++i) {
            const Received r = exchange(*port, "SN");
            QCOMPARE(r.bytes, QByteArray("SN AVL00012345\r\n"));
            // The answer may come later than the latency drawn for it, but not sooner.
            QVERIFY2(r.elapsedMs >= sim.latenciesDrawn().last(), qPrintable(QString::number(r.elapsedMs)));
        }
        latencies = sim.latenciesDrawn();
    }
    QCOMPARE(drawn[0].size(), 6);
    QCOMPARE(drawn[0], drawn[1]);
    for (int ms : drawn[0])
        QVERIFY(ms >= 30 && ms <= 60);
    // Looks for the first pair of neighbours that differ. Reaching the end would mean six equal
    // latencies, that is, one value for the whole run.
    QVERIFY(std::adjacent_find(drawn[0].cbegin(), drawn[0].cend(), std::not_equal_to<int>()) != drawn[0].cend());
}

void TestSimulatedTracker::foreignLines_data()
{
    // A spec is a fault name, a count, a gap in milliseconds and the text to break before, parted
    // by colons, then "=" and the command pattern. "two-lines:1:30:IMEI=WHO" breaks the next
    // answer to WHO before IMEI, with 30 ms between the parts. The gap, the text and the pattern
    // can be left out.
    QTest::addColumn<QStringList>("faults");          // as simtracker --fault takes them
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArrayList>("answers");      // what each command gets, CR LF and all
    const QByteArray list = "RDDIR=0;a.txt,-rw-rw-rw-,1;syslog.txt,-rw-rw-rw-,2;z.txt,-rw-rw-rw-,3;";
    // Carries its own CR LF, because it goes between two parts of an answer as a complete line.
    const QByteArray gga = "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n";
    // Only successful listings with entries are spread over lines; the empty listing and the error
    // answer stay as they are.
    QTest::newRow("listing one entry a line")
        << QStringList{"listing-lines:-1"} << QByteArrayList{"LIST", "EMPTY", "RdDir /nowhere"}
        << QByteArrayList{"RDDIR=0;a.txt,-rw-rw-rw-,1;\r\nsyslog.txt,-rw-rw-rw-,2;\r\nz.txt,-rw-rw-rw-,3;\r\n",
                          "RDDIR=0;\r\n", "RDDIR=1\r\n"};
    // Three faults work on one answer. The foreign lines are taken in turn and the turn carries
    // over to the next command: the listing uses the first two and SN gets the third.
    QTest::newRow("listing lines apart, a modem and an NMEA line between")
        << QStringList{"listing-lines:-1", "two-lines:-1:20", "lines-between:-1:10"}
        << QByteArrayList{"LIST", "SN"}
        << QByteArrayList{"RDDIR=0;a.txt,-rw-rw-rw-,1;\r\n+CREG: 1,5\r\nsyslog.txt,-rw-rw-rw-,2;\r\n" + gga
                              + "z.txt,-rw-rw-rw-,3;\r\n",
                          "SN \r\n[ALL/I] GPS: fix 3D\r\nAVL00012345\r\n"};
    // A line end in place of the blank before the IMEI; the comma stays.
    QTest::newRow("identification broken before its IMEI")
        << QStringList{"two-lines:1:30:IMEI=WHO"} << QByteArrayList{"WHO", "WHO"}
        << QByteArrayList{"DEV: Orvo500 FW: 1.2.10 SN: AVL00012345 OPT: CAN,RS232,SDCARD\r\nIMEI: 861234567890123\r\n",
                          "DEV: Orvo500 FW: 1.2.10 SN: AVL00012345 OPT: CAN,RS232,SDCARD IMEI: 861234567890123\r\n"};
    // The break comes after the comma, which stays on the first line. The foreign line is armed
    // once, so the second answer is broken in the same place with nothing between.
    QTest::newRow("mobile data broken before its password, a line between")
        << QStringList{"two-lines:-1:0:pass=SETGPRS0", "lines-between:1=SETGPRS0"}
        << QByteArrayList{"SETGPRS0", "SETGPRS0"}
        << QByteArrayList{"GPRS0: APN=internet,user=gdata,\r\n+CREG: 1,5\r\npass=gdata\r\n",
                          "GPRS0: APN=internet,user=gdata,\r\npass=gdata\r\n"};
    // Notices before and after share one rotation of three texts. Two commands draw four notices,
    // so the last one is the first text again.
    QTest::newRow("notices before and after every answer, in turn")
        << QStringList{"notice-before:-1:10", "notice-after:-1:10"} << QByteArrayList{"SN", "SN"}
        << QByteArrayList{"+CREG: 1\r\nSN AVL00012345\r\nRING\r\n", "+EVT: GPS fix lost\r\nSN AVL00012345\r\n+CREG: 1\r\n"};
    // The debug line precedes the answer. For the write it repeats path, offset and length but
    // leaves out the data, and SN gets no such line.
    QTest::newRow("debug lines naming the file command, file commands only")
        << QStringList{"fs-debug:-1:10"}
        << QByteArrayList{"RdDir /sd/t.bin", "RdFile /sd/t.bin,0,4", "WrFile /sd/t.bin,4,4;" + QByteArray("ABCD").toBase64(),
                          "FsLogin 0000", "SN"}
        << QByteArrayList{"[FS/D] RdDir /sd/t.bin start\r\nRDDIR=0;t.bin,-rw-rw-rw-,8;\r\n",
                          "[FS/D] RdFile /sd/t.bin,0,4 from SD\r\nRDFILE=0,0,4;" + QByteArray("0123").toBase64() + "\r\n",
                          "[FS/D] WrFile /sd/t.bin,4,4 to SD\r\nWRFILE=0,4,4\r\n", "[FS/D] FsLogin start\r\nFSLOGIN=0\r\n",
                          "SN AVL00012345\r\n"};
}

// Lines of the modem, the navigation receiver and the debug output where a
// tracker puts them, and answers broken where a tracker breaks them.
void TestSimulatedTracker::foreignLines()
{
    QFETCH(QStringList, faults);
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArrayList, answers);
    SimulatedTracker sim;
    QVERIFY(sim.start());
    sim.addAnswer(QStringLiteral("LIST"), QStringLiteral("RDDIR=0;a.txt,-rw-rw-rw-,1;syslog.txt,-rw-rw-rw-,2;z.txt,-rw-rw-rw-,3;"));
    sim.addAnswer(QStringLiteral("EMPTY"), QStringLiteral("RDDIR=0;"));
    sim.model().fileSystem().putFile(QStringLiteral("/sd/t.bin"), "01234567");
    auto port = openClient(sim.portName());
    QVERIFY(port);
    // Done before the faults are armed, so the login is answered plainly and uses up no count.
    QCOMPARE(exchange(*port, "FsLogin 0000").bytes, QByteArray("FSLOGIN=0\r\n"));
    // Several faults can be armed together; a spec that is not understood gives false and ends the
    // row here.
    for (const QString &fault : faults)
        QVERIFY2(sim.armFault(fault), qPrintable(fault));
    for (int i = 0; i < commands.size(); ++i)
        QCOMPARE(collect(*port, commands.at(i), answers.at(i).size()), answers.at(i));
    // The log was not cleared, so the extra one is the login.
    QCOMPARE(sim.receivedCommands().size(), commands.size() + 1);
    // The commands acted as ever.
    QCOMPARE(sim.model().fileSystem().fileData(QStringLiteral("/sd/t.bin")),
             commands.join().contains("WrFile") ? QByteArray("0123ABCD") : QByteArray("01234567"));
}

// A notice between a command and its answer arrives on its own, on a slow
// tracker too; the answer keeps its latency.
void TestSimulatedTracker::noticeBeforeTheAnswer()
{
    SimulatedTracker sim;
    QVERIFY(sim.start());
    // The shortest latency is 300 ms, far beyond the notice's 20, so the notice arrives as a line
    // of its own.
    sim.setLatencyRange(300, 700, 3);
    QVERIFY(sim.armFault(QStringLiteral("notice-before:-1:20")));
    auto port = openClient(sim.portName());
    QVERIFY(port);
    // The two rounds draw two different notices, since each one takes the next text in turn.
    for (const QByteArray &notice : {QByteArray("+CREG: 1\r\n"), QByteArray("RING\r\n")}) {
        // Ends at the notice's CR LF and leaves the answer for the listening call below.
        const Received first = exchange(*port, "SN");
        QCOMPARE(first.bytes, notice);
        // Each elapsed time drops its fraction of a millisecond, so the sum can fall short by
        // almost 2. A latency of 400 could be measured as 20 and 379, which is 399 and still
        // passes.
        const Received answer = exchange(*port, QByteArray());
        QCOMPARE(answer.bytes, QByteArray("SN AVL00012345\r\n"));
        // Two timers, each to the millisecond.
        QVERIFY2(first.elapsedMs + answer.elapsedMs >= sim.latenciesDrawn().last() - 2,
                 qPrintable(QString::number(first.elapsedMs + answer.elapsedMs)));
    }
}

void TestSimulatedTracker::faultSpecs()
{
    SimulatedTracker sim;
    // In turn: an unknown name, a count that is not a number, a negative gap, an empty break text,
    // and a break text for a fault that does not break lines. Specs are judged when they are
    // armed, so no line has to be started.
    for (const char *bad : {"nonsense", "lose:x", "twice:1:-5", "two-lines:1:0:", "lose:1:0:IMEI=WHO"})
        QVERIFY2(!sim.armFault(QLatin1String(bad)), bad);
    // The break text may itself contain a colon: all between the third colon and the equals sign
    // belongs to it.
    QVERIFY(sim.armFault(QStringLiteral("two-lines:2:20:IMEI:=WHO")));
    QCOMPARE(sim.faultRemaining(SimulatedTracker::Fault::TwoLines, QStringLiteral("WHO")), 2);
    QVERIFY(sim.armFault(QStringLiteral("notice-after:-1")));
    // Without a pattern the fault is entered under ".*", which matches any command.
    QCOMPARE(sim.faultRemaining(SimulatedTracker::Fault::NoticeAfter, QStringLiteral(".*")), -1);
}

void TestSimulatedTracker::noFuelSensors()
{
    SimulatedTracker sim;
    QVERIFY(sim.start());
    // Takes effect on a simulator that is already running.
    sim.removeFuelSensors();
    auto port = openClient(sim.portName());
    QVERIFY(port);
    // With no sensors left, the command word and its blank remain, so the client still gets a
    // complete line.
    QCOMPARE(exchange(*port, "FUEL").bytes, QByteArray("FUEL \r\n"));
    // The temperature answer comes from its own parameter and does not change when the fuel
    // sensors go.
    QCOMPARE(exchange(*port, "TEMP").bytes, (sim.parameter(QStringLiteral("live.temp")) + "\r\n").toUtf8());
}

// Runs the tests with a QCoreApplication, which gives them an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestSimulatedTracker)
#include "tst_simulatedtracker.moc"

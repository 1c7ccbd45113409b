// The configuration read and write sequences against the simulated tracker.
#include "awkwardconfiguration.h"
#include "trackerfixture.h"
#include "writesupport.h"

#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Held at file level because a Qt message handler is a plain function and cannot capture the test
// object.
QStringList g_log;
// Drops type and context, so messages of every level end up in one list and the checks search by
// text alone.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log.append(msg); }
} // namespace

// Each test drives a DeviceInterface against its own simulated tracker and checks both ends: the
// signals and document on the program's side, the received commands and stored values on the
// tracker's side. QtTest calls init() and cleanup() around each test function and each data row,
// so the log, the questions and the application directory start fresh every time.
class TstDeviceSequencesPty : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fullRead_data();
    void fullRead();
    void secondReadStartsEmpty();
    void writeChangesThenReload();
    void notSupportedDuringWriteIsReported();
    void writeEdgeCases();
    void unansweredElementSkippedOnYes();
    void readThenWriteBackLeavesTrackerUnchanged_data();
    void readThenWriteBackLeavesTrackerUnchanged();
    void linesBeforeTheAnswerPassedOver();

private:
    // Stands in as the application directory for one test row; made in init(), deleted in
    // cleanup().
    QTemporaryDir *m_dir = nullptr;
    // Texts of the questions asked during the current test, in order. An empty list means the
    // sequence ran through without asking.
    QStringList m_boxes;
    QDomDocument m_scratch;   // owns elements made by the tests
};

void TstDeviceSequencesPty::init()
{
    m_dir = new QTemporaryDir;
    Platform::setApplicationDirOverride(m_dir->path());
    // Shortens the waits: at 0.2 a 15 s time-out lasts 3 s. Setting it here for every row also
    // undoes the much smaller scale that unansweredElementSkippedOnYes() leaves behind.
    Platform::setTimerScale(0.2);
    m_boxes.clear();
    // No is the default answer, and the text is kept so a test can tell that a question came up at
    // all. A test that needs another answer installs its own handler after this one.
    Platform::setQuestionHandler([this](const Platform::Question &q) {
        m_boxes.append(q.text);
        return int(Platform::No);
    });
    // fullRead() looks for this value in the command sent to the tracker and makes sure it is in
    // no log line.
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    g_log.clear();
    qInstallMessageHandler(captureLog);
}

// Runs after a failed check too, so nothing installed by one row reaches the next. The question
// handler holds a pointer to this object, and the directory override is emptied before the
// directory itself is removed.
void TstDeviceSequencesPty::cleanup()
{
    qInstallMessageHandler(nullptr);
    Platform::setQuestionHandler({});
    Platform::clearSerialPortOverride();
    Platform::setApplicationDirOverride(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TstDeviceSequencesPty::fullRead_data()
{
    QTest::addColumn<QString>("profile");
    // Tells whether the groups of the second series are expected as well; it selects both the
    // numbers given to link() and the rows expected from the table.
    QTest::addColumn<bool>("second");
    QTest::newRow("fw500_1") << "fw500_1" << false;
    QTest::newRow("fw500_2") << "fw500_2" << true;
    QTest::newRow("fw510_2") << "fw510_2" << true;
}

// Builds the expected element names from the ParameterGroups table rather than a fixed list, so a
// row added there is expected here without a change to this test.
void TstDeviceSequencesPty::fullRead()
{
    QFETCH(QString, profile);
    QFETCH(bool, second);
    TrackerFixture tracker;
    QVERIFY(tracker.start(profile));
    SimulatedTracker &sim = tracker.sim;
    // A known value, set before the read, so that the log can be searched for exactly this text
    // afterwards.
    sim.setParameter(QStringLiteral("gprs_settings_0.pass"), QStringLiteral("s3cretApn"));
    DeviceInterface *di = tracker.link(supportedFor(second));
    // A spy records only what is emitted after it is made, so it has to exist before the read
    // begins.
    QSignalSpy progress(di, &DeviceInterface::setProgress);
    const QDomDocument doc = tracker.read(20000);
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("configuration"));

    // One element per group of the series (both instances where there are two).
    QStringList expected{QStringLiteral("fw_ver"), QStringLiteral("serial_number"), QStringLiteral("imei")};
    for (const ParameterGroups::Row &r : ParameterGroups::rows()) {
        if (!(firstSeries(r.readNumber) || second) || r.element == QLatin1String("digital_output"))
            continue;
        // A group with two instances gives two elements, its name followed by 0 and by 1; both
        // must be present.
        if (r.twoInstances)
            expected << r.element + "0" << r.element + "1";
        else
            expected << r.element;
    }
    QStringList got;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        got << e.tagName();
    for (const QString &tag : expected)
        QVERIFY2(got.contains(tag), qPrintable(tag + " missing; got " + got.join(',')));
    // The loop above accepts extra elements and any order; this adds that no tag occurs twice.
    // removeDuplicates() returns how many entries it took out, so 0 means all were distinct.
    QCOMPARE(got.removeDuplicates(), 0);

    // No request was refused or repeated; the walk ends at the list's start.
    QVERIFY(!g_log.join('\n').contains(QStringLiteral("Not supported!")));
    QVERIFY(!g_log.join('\n').contains(QStringLiteral("Data IO Error")));
    QCOMPARE(di->awaitedCommand(), CommandNumber(0));
    // The last two progress values are 999 and then 0, hence the index size() - 2.
    QCOMPARE(progress.at(progress.size() - 2).at(0).toInt(), 999);
    QCOMPARE(progress.last().at(0).toInt(), 0);
    // The mobile network password is in the document but in no log line.
    const QDomElement gprs = root.firstChildElement(QStringLiteral("gprs_settings_0"));
    const QString apnPass = gprs.attribute(QStringLiteral("pass"));
    // Comparing the value first makes the log search below meaningful: it looks for the password
    // that was really read.
    QCOMPARE(apnPass, QStringLiteral("s3cretApn"));
    QVERIFY(!g_log.join('\n').contains(apnPass));
    // The password never shows, the phone-list read included.
    QVERIFY(sim.receivedCommands().contains(QStringLiteral("USB 1234")));
    // The check above shows that the command did go out, so its absence here means it was kept out
    // of the log, not that it was never sent.
    QVERIFY(!g_log.join('\n').contains(QStringLiteral("USB 1234")));
    QVERIFY(!g_log.join('\n').contains(QStringLiteral("PHONES 1234")));
}

// Checks the raw text of the configuration buffer instead of a parsed document, because leftovers
// of an earlier sequence show up as repeated or misplaced text.
void TstDeviceSequencesPty::secondReadStartsEmpty()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_1")));
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link({101, 109});
    QSignalSpy done(di, &DeviceInterface::parceAnswerComplite);
    di->enumerateDevices();
    // wait() needs a signal emitted after the call, so the same spy serves the second read below
    // without being cleared.
    QVERIFY(done.wait(5000));
    const QString first = QString::fromUtf8(di->configBuffer()->data());
    QVERIFY(first.contains(QStringLiteral("<!DOCTYPE Configuration>")));

    // A write in between adds its answers' elements; the next read does not
    // hand them over as read.
    QBuffer buf;
    buf.setData(docText({m_scratch.createElement(QStringLiteral("device_name"))}));
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    di->writeConfiguration(&buf);
    QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains(QStringLiteral("RELOAD")), 5000);
    // The tracker has received RELOAD before the interface has dealt with its answer, so both are
    // awaited before the next discovery. The isEmpty() test comes first because last() must not be
    // called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_RELOAD, 5000);

    // Plugged in again: read anew.
    di->enumerateDevices();
    QVERIFY(done.wait(5000));
    const QString second = QString::fromUtf8(di->configBuffer()->data());
    QVERIFY(!second.contains(QStringLiteral("DOCTYPE")));
    // An element left over from the write would make this 2, or would put device_name ahead of
    // fw_ver, which the next check covers.
    QCOMPARE(second.count(QStringLiteral("<device_name")), 1);
    QVERIFY(second.indexOf(QStringLiteral("<fw_ver")) < second.indexOf(QStringLiteral("<device_name")));
}

// Mixes elements that must be sent with ones that must not, in one document: of six elements only
// three become commands, followed by RELOAD.
void TstDeviceSequencesPty::writeChangesThenReload()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_2")));
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link(supportedFor(true));
    const QDomDocument doc = tracker.read(20000);
    QVERIFY(!doc.isNull());

    const QDomElement root = doc.documentElement();
    // A QDomElement refers to shared data, so changing it directly would change the document that
    // was read. The clone keeps the edit apart.
    QDomElement track = root.firstChildElement(QStringLiteral("quality_track")).cloneNode().toElement();
    track.setAttribute(QStringLiteral("distance"), QStringLiteral("777"));
    QDomElement name = root.firstChildElement(QStringLiteral("device_name")).cloneNode().toElement();
    name.setAttribute(QStringLiteral("name"), QStringLiteral("Truck 7"));
    QDomElement output = m_scratch.createElement(QStringLiteral("digital_output"));
    output.setAttribute(QStringLiteral("param"), QStringLiteral("1"));
    QDomElement fw = root.firstChildElement(QStringLiteral("fw_ver"));
    // Cloned again so that the valid name element keeps "Truck 7".
    QDomElement evil = name.cloneNode().toElement();
    // The line break would end the NAME command early and turn the rest into a command of its own,
    // so the element must be refused as a whole.
    evil.setAttribute(QStringLiteral("name"), QStringLiteral("x\r\nERASE ALL"));
    // Differs from a known element only in the capital letter, which shows that tag names are
    // matched by case.
    QDomElement unknown = m_scratch.createElement(QStringLiteral("Device_name"));

    QBuffer buf;
    // The valid name comes last, after the refused and the unknown element, so its arrival proves
    // that the write goes on past them.
    buf.setData(docText({fw, track, output, evil, unknown, name}));
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy failed(di, &DeviceInterface::writeElementsFailed);
    QSignalSpy outputState(di, &DeviceInterface::setOutputState);
    QSignalSpy progress(di, &DeviceInterface::setProgress);
    // Forgets the commands of the read, so the positions checked below count from the first
    // command of the write.
    sim.clearReceived();
    di->writeConfiguration(&buf);
    // Checked without waiting: the state changes inside the writeConfiguration() call.
    QCOMPARE(states.first().at(0).toInt(), int(STATE_WRITE_CONFIG));
    QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains(QStringLiteral("RELOAD")), 10000);

    const QStringList sent = sim.receivedCommands();
    QCOMPARE(sent.size(), 4);       // track, output, name, RELOAD
    QVERIFY(sent.at(0).startsWith(QStringLiteral("TRACK")));
    QVERIFY(sent.at(1).startsWith(QStringLiteral("OUTPUT")));
    QCOMPARE(sent.at(2), QStringLiteral("NAME Truck 7"));
    QCOMPARE(sent.last(), QStringLiteral("RELOAD"));
    QVERIFY(!sent.join('\n').contains(QStringLiteral("ERASE")));
    // Looks at what the tracker now holds, not just at what was sent to it.
    QVERIFY(sim.parameter(QStringLiteral("quality_track")).contains(QStringLiteral("777")));
    QCOMPARE(outputState.count(), 1);

    // The refused and the unknown element did not go, and say so.
    QCOMPARE(failed.count(), 1);
    // Names follow the document's order. device_name is listed for its refused element even though
    // a later one with the same tag was written. fw_ver is not listed, since identification
    // elements are passed over.
    QCOMPARE(failed.at(0).at(0).toStringList(), QStringList({"device_name", "Device_name"}));
    QVERIFY(!g_log.join('\n').contains(QStringLiteral("Write config done!")));
    // Progress: one step per element, then 999 and 0.
    QCOMPARE(progress.at(0).at(0).toInt(), 24);
    QCOMPARE(progress.at(progress.size() - 2).at(0).toInt(), 999);
    QVERIFY(!di->isWriteMode());
}

// Runs two writes: one with a setting the tracker answers as not supported, then one in which
// everything is confirmed, to show that the first leaves no trace in the second's report.
void TstDeviceSequencesPty::notSupportedDuringWriteIsReported()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_2")));
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link(supportedFor(true));
    QVERIFY(!tracker.read(20000).isNull());

    // The pattern needs a space and values after the word, so it answers the write command.
    sim.addAnswer(QStringLiteral("PERIOD .*"), QStringLiteral("Not supported!"));
    QDomDocument d;
    QDomElement period = d.createElement(QStringLiteral("period"));
    period.setAttribute(QStringLiteral("min"), QStringLiteral("10"));
    period.setAttribute(QStringLiteral("max"), QStringLiteral("60"));
    QDomElement name = d.createElement(QStringLiteral("device_name"));
    name.setAttribute(QStringLiteral("name"), QStringLiteral("N"));
    QBuffer buf;
    buf.setData(docText({period, name}));
    QSignalSpy failed(di, &DeviceInterface::writeElementsFailed);
    QSignalSpy unsupported(di, &DeviceInterface::writeElementsUnsupported);
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    sim.clearReceived();
    di->writeConfiguration(&buf);
    QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains(QStringLiteral("RELOAD")), 5000);
    // PERIOD, NAME and RELOAD, once each: a "Not supported!" answer is final and the command is
    // not repeated, unlike one that gets no answer.
    QCOMPARE(sim.receivedCommands().size(), 3);
    // The firmware has no such setting: reported apart from what failed.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(unsupported.count(), 1);
    QCOMPARE(unsupported.at(0).at(0).toStringList(), QStringList{"period"});

    // All sent and confirmed: done, nothing failed.
    QBuffer ok;
    ok.setData(docText({name}));
    failed.clear();
    unsupported.clear();
    // With the log and both spies emptied, the final checks can be met only by the second write.
    g_log.clear();
    // After RELOAD the port was closed; a new discovery opens it again. The
    // restart's answer is taken first: a read started before it would take
    // it as the answer to its identification.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_RELOAD, 5000);
    QVERIFY(!tracker.read(20000).isNull());
    sim.clearReceived();
    di->writeConfiguration(&ok);
    QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains(QStringLiteral("RELOAD")), 5000);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(unsupported.count(), 0);
    QVERIFY(g_log.join('\n').contains(QStringLiteral("Write config done!")));
}

// Covers two documents that give no command at all; they end differently, the first in the ready
// state and the second in a write error.
void TstDeviceSequencesPty::writeEdgeCases()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_1")));
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link(supportedFor(false));
    QVERIFY(!tracker.read(20000).isNull());

    // Not XML: nothing sent, the ready state again.
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    QBuffer junk;
    junk.setData("this is not xml");
    sim.clearReceived();
    di->writeConfiguration(&junk);
    // Read straight after the call, since unreadable input is turned down before
    // writeConfiguration() returns.
    QCOMPARE(states.last().at(0).toInt(), int(STATE_READY));
    QVERIFY(!di->isWriteMode());

    // Only identification elements: rejected, so nothing was written: the
    // write fails at once, and the tracker is not restarted for nothing.
    QDomDocument d;
    QDomElement fw = d.createElement(QStringLiteral("fw_ver"));
    QDomElement sn = d.createElement(QStringLiteral("serial_number"));
    QDomElement imei = d.createElement(QStringLiteral("imei"));
    QBuffer ids;
    ids.setData(docText({fw, sn, imei}));
    QSignalSpy failed(di, &DeviceInterface::writeElementsFailed);
    QSignalSpy ended(di, &DeviceInterface::configWriteEnded);
    di->writeConfiguration(&ids);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
    QCOMPARE(ended.first().at(0).toBool(), false);
    QCOMPARE(states.last().at(0).toInt(), int(STATE_WRITE_ERROR));
    // The list was last cleared before the first of the two writes, so this holds for both.
    QCOMPARE(sim.receivedCommands(), QStringList());
    QCOMPARE(g_log.filter(QStringLiteral("The item is not recorded. Item rejected.")).size(), 3);
    // Passed over, not failed: none of them is named.
    for (const QList<QVariant> &named : qAsConst(failed))
        QCOMPARE(named.first().toStringList(), QStringList());
}

// A command without an answer is repeated, then the user is asked; on Yes the element is skipped,
// reported as failed, and the write carries on.
void TstDeviceSequencesPty::unansweredElementSkippedOnYes()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_2")));
    SimulatedTracker &sim = tracker.sim;
    DeviceInterface *di = tracker.link(supportedFor(true));
    QVERIFY(!tracker.read(20000).isNull());

    // Lowered only after the read, which thus ran with the scale from init(). Four sends at 75 ms
    // each take about 0.3 s, well inside the 5 s limit below.
    Platform::setTimerScale(0.005);   // 15 s write time-out -> 75 ms
    Platform::setQuestionHandler([this](const Platform::Question &q) {
        m_boxes.append(q.text);
        return int(Platform::Yes);
    });
    sim.addAnswer(QStringLiteral("PERIOD .*"), QString());   // never answered
    QDomElement period = m_scratch.createElement(QStringLiteral("period"));
    period.setAttribute(QStringLiteral("min"), QStringLiteral("10"));
    period.setAttribute(QStringLiteral("max"), QStringLiteral("60"));
    QDomElement name = m_scratch.createElement(QStringLiteral("device_name"));
    name.setAttribute(QStringLiteral("name"), QStringLiteral("N"));
    QBuffer buf;
    buf.setData(docText({period, name}));
    QSignalSpy failed(di, &DeviceInterface::writeElementsFailed);
    sim.clearReceived();
    di->writeConfiguration(&buf);
    QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains(QStringLiteral("RELOAD")), 5000);
    // One question for the element, not one for each time-out.
    QCOMPARE(m_boxes.size(), 1);
    // The closing words ask whether to go on writing the configuration; the text before them is
    // not checked.
    QVERIFY(m_boxes.at(0).endsWith(QStringLiteral("Продолжить запись конфигурации?")));
    const QStringList sent = sim.receivedCommands();
    QCOMPARE(sent.count(QStringLiteral("PERIOD 10,60")), 4);   // sent once, re-sent three times
    // Positions 0 to 3 hold the four PERIOD commands, so the next element must be at 4.
    QCOMPARE(sent.at(4), QStringLiteral("NAME N"));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toStringList(), QStringList{"period"});
}

void TstDeviceSequencesPty::readThenWriteBackLeavesTrackerUnchanged_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("variant");
    const char *const profiles[] = {"fw500_1", "fw500_2", "fw501_1", "fw501_2", "fw510_1", "fw510_2"};
    for (int i = 0; i < 6; ++i) {
        // Six profiles with two sets of values give twelve rows, named like "fw500_1 values 0".
        for (int variant : {0, 1})
            QTest::addRow("%s values %d", profiles[i], variant) << QString::fromLatin1(profiles[i]) << variant;
    }
}

// Every group read and written back as it was read: the tracker must hold
// exactly what it held, also where its values carry the protocol's own words.
void TstDeviceSequencesPty::readThenWriteBackLeavesTrackerUnchanged()
{
    QFETCH(QString, profile);
    QFETCH(int, variant);
    TrackerFixture tracker;
    SimulatedTracker &sim = tracker.sim;
    QVERIFY(sim.loadProfile(profile));
    // Loaded after the profile, which it alters, and before start(), so that the tracker holds
    // these values from the first command on.
    loadAwkwardConfiguration(sim.model(), variant);
    QVERIFY(tracker.start());
    const bool second = sim.model().series().contains(2);
    DeviceInterface *di = tracker.link(supportedFor(second));
    const QDomDocument read = tracker.read(20000);
    QVERIFY(!read.isNull());
    // Shows that the awkward name survived the read, so a later difference can be put down to the
    // write.
    QCOMPARE(read.documentElement().firstChildElement(QStringLiteral("device_name")).attribute(QStringLiteral("name")),
             sim.parameter(QStringLiteral("device_name")));
    // Taken after the read and before the write, so only changes made by the write count.
    const QMap<QString, QString> before = sim.model().state();

    QBuffer buf;
    // The whole document goes back, identification elements included, not a selection made by the
    // test.
    buf.setData(read.toByteArray(1));
    QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
    sim.clearReceived();
    di->writeConfiguration(&buf);
    // Waiting for the final state, not just for the RELOAD command, ensures that every element has
    // been dealt with before the states are compared.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_RELOAD, 10000);
    // A question here would mean that the write did not run through on its own; its text becomes
    // the failure message.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));

    const QStringList sent = sim.receivedCommands();
    QVERIFY(sent.contains(QStringLiteral("NAME ") + before.value(QStringLiteral("device_name"))));
    QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^SETRSSI "))).size(), second ? 1 : 0);
    if (variant == 0) {
        // A value no command carries as it is: not written at all. An empty
        // place of an address list goes back as one.
        QVERIFY(sent.filter(QRegularExpression(QStringLiteral("^SETGPRS1 "))).isEmpty());
        // "A1,,B2," has four places, the second and the fourth empty. Dropping the empty ones
        // would move B2 to another place in the tracker's list.
        if (second)
            QVERIFY2(sent.contains(QStringLiteral("OWFIXED A1,,B2,")), qPrintable(sent.join(" | ")));
    }
    // Comparing the full state also catches a group that was changed as a side effect of another
    // group's command.
    const QStringList changed = stateDifferences(before, sim.model().state());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
}

// The class is declared in this source file, so the moc output has to be included here. A test
// body may still follow, because moc needs only the declaration.
QTEST_MAIN(TstDeviceSequencesPty)
#include "tst_devicesequences_pty.moc"

// An echo of the getter, a blank line or a line of other text before a
// group's answer: the answer is taken at once, nothing is asked again.
void TstDeviceSequencesPty::linesBeforeTheAnswerPassedOver()
{
    TrackerFixture tracker;
    QVERIFY(tracker.start(QStringLiteral("fw500_2")));
    SimulatedTracker &sim = tracker.sim;
    // Anchored at both ends, so that only the bare getter gets this answer. The echo comes first
    // and must not be taken for the value.
    sim.addAnswer(QStringLiteral("^Name$"), QStringLiteral("Name\nDevice Name \"Truck 7\""));
    // A blank line and a line of other text come before the answer; its third value, 200, is the
    // distance expected below.
    sim.addAnswer(QStringLiteral("^TRACK$"), QStringLiteral("\nOK\nTRACK 10,15,200,20"));
    // The echo is also the beginning of the real answer, so matching on the first word alone would
    // stop at the wrong line.
    sim.addAnswer(QStringLiteral("^CHARGE$"), QStringLiteral("CHARGE\nCHARGE=1,2000"));
    tracker.link({6, 205, 101, 144, 258});
    const QDomElement root = tracker.read(20000).documentElement();
    QCOMPARE(root.firstChildElement(QStringLiteral("device_name")).attribute(QStringLiteral("name")),
             QStringLiteral("Truck 7"));
    QCOMPARE(root.firstChildElement(QStringLiteral("quality_track")).attribute(QStringLiteral("distance")),
             QStringLiteral("200"));
    QCOMPARE(root.firstChildElement(QStringLiteral("charge_settings")).attribute(QStringLiteral("capasity")),
             QStringLiteral("2000"));
    // Exactly one request for each getter: a 2 would mean that a leading line was taken as a bad
    // answer and the group was asked for again.
    for (const QString &getter : {QStringLiteral("Name"), QStringLiteral("TRACK"), QStringLiteral("CHARGE")})
        QCOMPARE(sim.receivedCommands().count(getter), 1);
}

// The window's state, poll and write logic with the real device link and a
// simulated tracker on a pseudo-terminal.
#include "statefixture.h"

#include "app/settings/settingsform.h"
#include "device/devicetypes.h"
#include "trackerfixture.h"

#include <QtTest>

namespace {

// Connects a fixture to the tracker the way the main window does: the
// firmware group from the identification answer, the supported commands
// from the catalogue.
void joinCatalogue(StateFixture &f)
{
    QObject::connect(f.link.get(), &DeviceInterface::getSupportedCommands, f.db, &DB_Worker::getCommandList);
    QObject::connect(f.link.get(), &DeviceInterface::setCurrentFwVer, f.db,
                     [&f](QString fw, QString, QString devId, QString) {
                         const QString group = f.db->getFwGroup(fw, devId);
                         f.db->setCurrentFwGroup(group);
                         f.poller->setFwSupported(!group.isEmpty());
                         f.actions->setFirmwareProfile(QStringLiteral("500"), !group.isEmpty());
                     });
}

// The first `length` commands from the first STATUS on, a re-sent command
// (the same one again) counted once.
QStringList firstCycle(const QStringList &all, int length)
{
    QStringList cycle;
    for (int i = all.indexOf(QStringLiteral("STATUS")); i >= 0 && i < all.size() && cycle.size() < length; ++i) {
        if (cycle.isEmpty() || cycle.constLast() != all.at(i))
            cycle << all.at(i);
    }
    return cycle;
}
} // namespace

class TestStatePty : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Platform::setTimerScale(0.02);
    }
    void cleanup() { Platform::setTimerScale(1.0); }

    void readThenPollCycle_data();
    void readThenPollCycle();
    void writeKeptOnDropAndClearedAfterRestart();
};

void TestStatePty::readThenPollCycle_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("first series") << "fw500_1";
    QTest::newRow("second series") << "fw510_2";
}

void TestStatePty::readThenPollCycle()
{
    QFETCH(QString, profile);
    StateFixture f(true, nullptr, QStringLiteral("1234"));
    TrackerFixture tracker;
    QVERIFY2(tracker.start(profile), qPrintable(tracker.sim.lastError()));
    SimulatedTracker &sim = tracker.sim;
    joinCatalogue(f);

    f.state->startEnumeration();
    QTRY_COMPARE_WITH_TIMEOUT(f.state->globalState(), int(STATE_READY), 10000);
    QVERIFY(f.docs.configDoc()->documentElement().firstChildElement(QStringLiteral("fw_ver")).hasAttribute(
        QStringLiteral("param")));
    QVERIFY(f.ui.writeConfigButton->isEnabled());

    // The first whole cycle after the read: the chain follows the firmware
    // group. Later cycles may already run; a re-send repeats its command.
    const QStringList expected{"STATUS", "IMEI", "FUEL", "INPUTS", "OWSTATUS", "TEMP", "ACC", "RFID", "ODM"};
    QTRY_COMPARE_WITH_TIMEOUT(firstCycle(sim.receivedCommands(), expected.size()).size(), expected.size(), 10000);
    QCOMPARE(firstCycle(sim.receivedCommands(), expected.size()), expected);
    QTRY_COMPARE_WITH_TIMEOUT(f.state->globalState(), int(STATE_READY), 5000);
    QVERIFY(!f.ui.imei_lbl->text().isEmpty());
    f.poller->statusPollTimer()->stop();
}

void TestStatePty::writeKeptOnDropAndClearedAfterRestart()
{
    StateFixture f(true, nullptr, QStringLiteral("1234"));
    TrackerFixture tracker;
    QVERIFY2(tracker.start(QStringLiteral("fw500_2")), qPrintable(tracker.sim.lastError()));
    SimulatedTracker &sim = tracker.sim;
    joinCatalogue(f);
    SettingsForm settings(&f.window);
    settings.statusSurvey = false;   // keep the line quiet apart from the write
    f.poller->setSettingsForm(&settings);

    f.state->startEnumeration();
    QTRY_COMPARE_WITH_TIMEOUT(f.state->globalState(), int(STATE_READY), 10000);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("Truck7")}));
    const QString pending = f.docs.changesText();

    // The line drops at the first write command: the change stays pending.
    sim.setMode(SimulatedTracker::Mode::Dropped);
    f.boxAnswers = {QMessageBox::Yes};
    f.actions->writeConfig();
    QTRY_VERIFY_WITH_TIMEOUT(!f.actions->writeInFlight(), 10000);
    QCOMPARE(f.docs.changesText(), pending);
    QVERIFY(f.state->globalState() != STATE_RELOAD);

    // Back on the line, read again: what the tracker holds is known, the
    // change is still pending and shown, and a write that the tracker takes
    // leaves nothing pending.
    const QString held = sim.parameter(QStringLiteral("device_name"));
    sim.setMode(SimulatedTracker::Mode::Instant);
    QVERIFY(tracker.start());
    f.state->setGlobalState(STATE_DISCONNECTED);
    f.state->enumerateTimer()->start(1);
    QTRY_COMPARE_WITH_TIMEOUT(f.state->globalState(), int(STATE_READY), 10000);
    QCOMPARE(f.docs.trackerDoc().documentElement().firstChildElement(QStringLiteral("device_name"))
                 .attribute(QStringLiteral("name")),
             held);
    QCOMPARE(f.docs.configDoc()->documentElement().firstChildElement(QStringLiteral("device_name"))
                 .attribute(QStringLiteral("name")),
             QStringLiteral("Truck7"));
    QCOMPARE(f.docs.changesText(), pending);

    sim.clearReceived();
    f.boxAnswers = {QMessageBox::Yes};
    f.actions->writeConfig();
    QTRY_VERIFY_WITH_TIMEOUT(!f.actions->writeInFlight(), 10000);
    QVERIFY(!f.docs.hasPendingChanges());
    QVERIFY(sim.receivedCommands().contains(QStringLiteral("RELOAD")));
    QCOMPARE(sim.parameter(QStringLiteral("device_name")), QStringLiteral("Truck7"));
    f.poller->setSettingsForm(nullptr);
}

QTEST_MAIN(TestStatePty)
#include "tst_state_pty.moc"

// The whole window against a tracker that misbehaves. Each mode runs in
// rounds (a new window and a new tracker each) until its time is up
// (ORVO_FAULT_SECONDS, one round when unset); every round must end where a
// person would expect: "not responding" for a tracker that stops answering,
// "disconnected" for a line that goes away, a ready window for answers that
// only come in pieces or come wrong but recoverably (late, lost, twice, in
// two lines, among a modem's notices, broken before a field), a tracker with
// no fuel sensors included. A stall, a crash or a sanitizer report fails it.
#include "app/configactions.h"
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

namespace {

enum class Fault {
    Silent, Split, Garbled, DroppedLine, KilledMidRead, KilledMidWrite, Misbehaving,
    // A slow tracker whose modem's notices come before and after every
    // answer; one whose identification and mobile-data answers come broken
    // before a field, a modem line between; one with no fuel sensors.
    ModemNotices, BrokenAnswers, NoFuelSensors
};

// How long a round may take before it counts as a stall.
constexpr int kRoundMs = 30000;

} // namespace

Q_DECLARE_METATYPE(Fault)

class TstFaultModes : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;
    QList<int> states;   // every state the window went through, in order
    int boxes = 0;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    ConfigActions *actions() const { return window->findChild<ConfigActions *>(); }

    void openWindow()
    {
        states.clear();
        window.reset(new MainWindow);
        window->buildAllPages();   // as the first frame would
        connect(state(), &DeviceStateController::stateChanged, this, [this](int code) { states << code; });
    }
    bool reached(int code) const { return states.contains(code); }

    // One round: a tracker, a window, the fault, the end state.
    void round(Fault fault)
    {
        boxes = 0;
        TrackerFixture tracker;
        QVERIFY2(tracker.start(QStringLiteral("fw500_2")), qPrintable(tracker.sim.lastError()));
        SimulatedTracker &sim = tracker.sim;
        sim.setParameter(QStringLiteral("device_name"), QStringLiteral("Bus12"));
        int received = 0;
        connect(&sim, &SimulatedTracker::commandReceived, &sim, [&](const QString &) {
            ++received;
            // The line goes while the configuration is being read: a few
            // getters in, the identification and the login behind it.
            if (fault == Fault::KilledMidRead && received == 6)
                sim.dropLine();
        });
        switch (fault) {
        case Fault::Split:
            // Pieces of a few bytes, each a moment after the last: an answer
            // takes a while, though well within its time-out.
            sim.setMode(SimulatedTracker::Mode::Split);
            sim.setSplitChunk(5);
            sim.setSplitGapMs(1);
            Platform::setTimerScale(0.5);
            break;
        case Fault::Garbled:
            sim.setMode(SimulatedTracker::Mode::Garbled);
            break;
        case Fault::Misbehaving:
            // A slow tracker that loses a getter, doubles a group's answer and
            // answers its identification and status in two lines each.
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 5);
            sim.setFault(SimulatedTracker::Fault::Lose, QStringLiteral("SETGPRS1"));
            sim.setFault(SimulatedTracker::Fault::AnswerTwice, QStringLiteral("SETSERV"), 1, 20);
            sim.setFault(SimulatedTracker::Fault::TwoLines, QStringLiteral("WHO|STATUS"), -1, 20);
            break;
        case Fault::ModemNotices:
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 5);
            QVERIFY(sim.armFault(QStringLiteral("notice-before:-1:40")));
            QVERIFY(sim.armFault(QStringLiteral("notice-after:-1:20")));
            break;
        case Fault::BrokenAnswers:
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 5);
            QVERIFY(sim.armFault(QStringLiteral("two-lines:-1:20:IMEI=WHO")));
            QVERIFY(sim.armFault(QStringLiteral("two-lines:-1:20:pass=SETGPRS[01]")));
            QVERIFY(sim.armFault(QStringLiteral("lines-between:-1:10=WHO|SETGPRS[01]")));
            break;
        case Fault::NoFuelSensors:
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 5);
            sim.removeFuelSensors();
            break;
        default:
            break;
        }
        openWindow();

        switch (fault) {
        case Fault::Split:
            // Answers in pieces are answers all the same.
            QTRY_VERIFY_WITH_TIMEOUT(state()->globalState() == STATE_READY, kRoundMs);
            break;
        case Fault::Misbehaving:
        case Fault::ModemNotices:
        case Fault::BrokenAnswers:
        case Fault::NoFuelSensors: {
            // The read ends with the tracker's values and the polls go on.
            QTRY_VERIFY_WITH_TIMEOUT(state()->globalState() == STATE_READY, kRoundMs);
            auto *name = window->findChild<QLineEdit *>(QStringLiteral("nameLine"));
            QVERIFY(name);
            QCOMPARE(name->text(), QStringLiteral("Bus12"));
            const int polls = sim.receivedCommands().count(QStringLiteral("STATUS"));
            QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().count(QStringLiteral("STATUS")) >= polls + 3, kRoundMs);
            QVERIFY(state()->globalState() == STATE_READY || state()->globalState() == STATE_STATUS_REQUEST);
            QVERIFY(!reached(STATE_NOT_RESPOND) && !reached(STATE_READ_ERROR));
            if (fault == Fault::Misbehaving)
                break;
            // Nothing missed, nothing asked; every value and reading there.
            QCOMPARE(boxes, 0);
            QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("gprs0_pass_line"))->text(),
                     sim.parameter(QStringLiteral("gprs_settings_0.pass")));
            QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QLabel *>(QStringLiteral("odomValue"))->text(),
                                      QStringLiteral("12345.6"), kRoundMs);
            break;
        }
        case Fault::Garbled:
            // Complete lines that carry no keyword: the read gives up, the
            // window does not hang on them.
            QTRY_VERIFY_WITH_TIMEOUT(reached(STATE_NOT_RESPOND) || reached(STATE_READ_ERROR)
                                         || reached(STATE_AUTH_ERROR) || reached(STATE_DISCONNECTED),
                                     kRoundMs);
            break;
        case Fault::Silent:
            QTRY_VERIFY_WITH_TIMEOUT(state()->globalState() == STATE_READY, kRoundMs);
            sim.setMode(SimulatedTracker::Mode::Silent);
            QTRY_VERIFY_WITH_TIMEOUT(reached(STATE_NOT_RESPOND), kRoundMs);
            break;
        case Fault::DroppedLine:
            QTRY_VERIFY_WITH_TIMEOUT(state()->globalState() == STATE_READY, kRoundMs);
            sim.setMode(SimulatedTracker::Mode::Dropped);
            QTRY_VERIFY_WITH_TIMEOUT(reached(STATE_DISCONNECTED), kRoundMs);
            break;
        case Fault::KilledMidRead:
            QTRY_VERIFY_WITH_TIMEOUT(reached(STATE_DISCONNECTED), kRoundMs);
            QVERIFY(!reached(STATE_READY));
            break;
        case Fault::KilledMidWrite: {
            QTRY_VERIFY_WITH_TIMEOUT(state()->globalState() == STATE_READY, kRoundMs);
            auto *name = window->findChild<QLineEdit *>(QStringLiteral("nameLine"));
            QVERIFY(name);
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Delete);
            QTest::keyClicks(name, QStringLiteral("Truck7"));
            QTest::keyClick(name, Qt::Key_Return);
            auto *write = window->findChild<QAbstractButton *>(QStringLiteral("writeConfigButton"));
            QTRY_VERIFY_WITH_TIMEOUT(write->isEnabled(), kRoundMs);
            const int before = received;
            connect(&sim, &SimulatedTracker::commandReceived, &sim, [&sim, &received, before](const QString &) {
                if (received == before + 1)
                    sim.dropLine();
            });
            write->click();
            QTRY_VERIFY_WITH_TIMEOUT(reached(STATE_DISCONNECTED), kRoundMs);
            QTRY_VERIFY_WITH_TIMEOUT(!actions()->writeInFlight(), kRoundMs);
            break;
        }
        }
        window.reset();
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        boxes = 0;
        // Nobody is there: a box counts as closed without a choice, which
        // is neither Yes nor No.
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            ++boxes;
            return int(box.escapeButton() ? box.standardButton(box.escapeButton()) : QMessageBox::Ok);
        });
        Platform::setFileDialogHandler([](const Platform::FileDialogRequest &) { return QString(); });
        Platform::setSerialPortOverride({});
        Platform::setTimerScale(0.05);
    }
    void cleanup()
    {
        window.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    void faultMode_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("silent") << Fault::Silent;
        QTest::newRow("split") << Fault::Split;
        QTest::newRow("garbled") << Fault::Garbled;
        QTest::newRow("dropped line") << Fault::DroppedLine;
        QTest::newRow("killed mid-read") << Fault::KilledMidRead;
        QTest::newRow("killed mid-write") << Fault::KilledMidWrite;
        QTest::newRow("misbehaving answers") << Fault::Misbehaving;
        QTest::newRow("modem notices") << Fault::ModemNotices;
        QTest::newRow("broken answers") << Fault::BrokenAnswers;
        QTest::newRow("no fuel sensors") << Fault::NoFuelSensors;
    }
    void faultMode()
    {
        QFETCH(Fault, fault);
        const qint64 budgetMs = qEnvironmentVariableIntValue("ORVO_FAULT_SECONDS") * 1000LL;
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        do {
            round(fault);
            if (QTest::currentTestFailed())
                return;
            ++rounds;
        } while (clock.elapsed() < budgetMs);
        // The window's log handler takes Qt's messages; this goes straight out.
        std::printf("%d round(s) in %lld ms\n", rounds, clock.elapsed());
        std::fflush(stdout);
    }
};

QTEST_MAIN(TstFaultModes)
#include "tst_faultmodes.moc"

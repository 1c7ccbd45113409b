// Seeded schedules of the person's actions (read, write, output switch,
// console command, file listing, refresh, replug onto another
// tracker, tracker restart) fired inside one another's exchanges against
// simulated trackers with latency, on the serial port and through the
// remote-configuration server (there a refresh is the server's "PING" and a
// replug is a session with the other tracker). Actions are fired when a tracker receives
// a command, or when everything fired so far has ended, never on a timer.
// After each schedule: every answer the link took was the tracker's answer
// to the request the link awaited; every action ended once with its own
// signal; a write reported written is what its tracker holds; nothing asked
// of one tracker reached the other.
#include "actionschedule.h"
#include "device/deviceinterface.h"
#include "device/exchangeengine.h"
#include "linkquestions.h"
#include "remoteconfigserver.h"
#include "simulatedport.h"
#include "simulatedtracker.h"

#include "platform/appdir.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace ActionSchedule;

namespace {
const QString kImeis[] = {QStringLiteral("356938035643809"), QStringLiteral("356938035643817")};
} // namespace

class TstInterleaving : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Platform::setTimerScale(0.2); }
    void cleanupTestCase()
    {
        Platform::setTimerScale(1.0);
        Platform::clearSerialPortOverride();
    }

    void schedules_data()
    {
        QTest::addColumn<int>("firstSeed");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("remote");
        for (int shard = 0; shard < 4; ++shard)
            QTest::addRow("shard %d", shard + 1) << 1000 + shard * 50 << 50 << false;
        for (int shard = 0; shard < 2; ++shard)
            QTest::addRow("shard server %d", shard + 1) << 5000 + shard * 50 << 50 << true;
    }
    void schedules()
    {
        QFETCH(int, firstSeed);
        QFETCH(int, count);
        QFETCH(bool, remote);
        // ORVO_SCHEDULE_SEED=n runs schedule n alone, to look into one that failed.
        if (qEnvironmentVariableIsSet("ORVO_SCHEDULE_SEED")) {
            firstSeed = qEnvironmentVariableIntValue("ORVO_SCHEDULE_SEED");
            count = 1;
        }
        for (int seed = firstSeed; seed < firstSeed + count; ++seed) {
            runSchedule(quint32(seed), remote);
            if (QTest::currentTestFailed()) {
                qWarning("schedule %d failed", seed);
                return;
            }
        }
    }

private:
    void runSchedule(quint32 seed, bool remote)
    {
        QRandomGenerator rng(seed);
        SimulatedTracker trackers[2];
        QList<Sent> sent;
        QStringList received[2];
        for (int i = 0; i < 2; ++i) {
            SimulatedTracker &sim = trackers[i];
            QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
            sim.setSerialNumber(i == 0 ? QStringLiteral("AVL000111") : QStringLiteral("AVL000222"));
            sim.setParameter(QStringLiteral("imei"), kImeis[i]);
            sim.setParameter(QStringLiteral("password"), DeviceInterface::defaultPassword());
            sim.setLatencyMs(20 + int(rng.bounded(40)));
            connect(&sim, &SimulatedTracker::answerSent, this,
                    [&sent, i](const QString &command, const QString &answer) { sent.append({i, command, answer}); });
        }
        int current = 0;
        QVERIFY(trackers[0].start());
        QTemporaryDir settingsDir;
        Platform::setApplicationDirOverride(settingsDir.path());
        std::unique_ptr<RemoteConfigServer> server;
        if (remote) {
            QVERIFY(trackers[1].start());
            server = std::make_unique<RemoteConfigServer>(SettingsStore::defaultScramblingKey());
            for (int i = 0; i < 2; ++i)
                server->addTracker(kImeis[i], &trackers[i]);
            QVERIFY2(server->listen(), qPrintable(server->lastError()));
            // Notices are answers of no request: the answer check skips them.
            connect(server.get(), &RemoteConfigServer::noticeSent, this,
                    [&sent](const QString &notice) { sent.append({-1, QString(), notice}); });
            SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
            SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), server->port());
            Platform::setSerialPortOverride({});
        } else {
            Platform::setSerialPortOverride({trackerPortEntry(trackers[0])});
        }

        DeviceInterface link;
        answerLinkQuestions(&link);
        connect(&link, &DeviceInterface::getSupportedCommands, &link,
                [] { return QList<int>{Cmd::Name, Cmd::Period}; });
        auto *engine = link.findChild<ExchangeEngine *>();
        QVERIFY(engine);
        // However the schedule ends, nothing of it runs on in the next one.
        struct Finally {
            std::function<void()> run;
            ~Finally() { run(); }
        } quiet{[&] {
            link.disconnect(this);
            engine->disconnect(this);
            for (SimulatedTracker &sim : trackers)
                sim.disconnect(this);
            if (server)
                server->disconnect(this);
            Platform::setApplicationDirOverride(QString());
        }};
        Taken taken;
        connect(engine, &ExchangeEngine::answerReceived, this,
                [&taken](CommandNumber cmd, const QString &answer) { taken.append({cmd, answer}); });

        {
            QSignalSpy first(&link, &DeviceInterface::configReadEnded);
            if (remote)
                link.connectToServer(kImeis[0], DeviceInterface::defaultPassword());
            else
                link.enumerateDevices();
            QVERIFY(first.wait(10000));
            QCOMPARE(first.first().first().toBool(), true);
        }

        // What was fired, and how each kind ended.
        int fired[ActionCount] = {};
        int ended[ActionCount] = {};
        QList<WriteAsked> writes;
        QStringList problems;
        int nextValue = 40;

        connect(&link, &DeviceInterface::configReadEnded, this, [&](bool) { ++ended[Read]; });
        connect(&link, &DeviceInterface::configWriteEnded, this,
                [&](bool written, QStringList, QStringList, bool) {
                    const int done = ended[Write]++;
                    if (!written || done >= writes.size())
                        return;
                    const WriteAsked w = writes.at(done);
                    const QString held = trackers[w.tracker].parameter(QStringLiteral("period.min"));
                    if (held != QString::number(w.value))
                        problems << QStringLiteral("write %1 reported written, the tracker holds %2").arg(w.value).arg(held);
                });
        connect(&link, &DeviceInterface::commandEnded, this, [&](int cmd, bool) {
            if (cmd == Cmd::OutputState)
                ++ended[Output];
            else if (cmd == Cmd::Console)
                ++ended[Console];
            else if (cmd == Cmd::Reload)
                ++ended[Restart];
        });
        connect(&link, &DeviceInterface::listingEnded, this, [&](bool) { ++ended[Listing]; });

        auto fire = [&](int action) {
            // Through the server, a restart ends the session: the person
            // connects again before anything else.
            if (remote && !link.isRemote())
                action = Replug;
            ++fired[action];
            switch (action) {
            case Read:
            case Refresh:
                if (action == Refresh) {
                    // A refresh searches again; when it finds the linked tracker
                    // only the poll resumes, so it ends at once. Through the
                    // server the tracker's "PING" makes the link read again.
                    ++ended[Refresh];
                    if (remote)
                        server->sendNotice(QStringLiteral("PING"));
                    else
                        link.enumerateDevices();
                } else {
                    link.readConfiguration();
                }
                break;
            case Write: {
                const int value = nextValue++;
                writes.append({value, current});
                QBuffer changes;
                changes.setData(QStringLiteral("<?xml version=\"1.0\"?><configuration><period min=\"%1\" max=\"120\"/>"
                                               "</configuration>")
                                    .arg(value)
                                    .toUtf8());
                link.writeConfiguration(&changes);
                break;
            }
            case Output:
                link.changeOutputState(rng.bounded(2) == 1);
                break;
            case Console:
                link.sendTerminalCmd(QStringLiteral("HELP"));
                break;
            case Listing:
                link.getRootDirectories();
                break;
            case Replug: {
                ++ended[Replug];
                if (remote) {
                    if (link.isRemote())
                        current = 1 - current;
                    link.connectToServer(kImeis[current], DeviceInterface::defaultPassword());
                    break;
                }
                trackers[current].dropLine();
                current = 1 - current;
                if (!trackers[current].isRunning())
                    QVERIFY(trackers[current].start());
                Platform::setSerialPortOverride({trackerPortEntry(trackers[current])});
                link.enumerateDevices();
                break;
            }
            case Restart:
                link.reloadDevice();
                break;
            default:
                break;
            }
        };
        const auto allEnded = [&] { return everyActionEnded(fired, ended); };

        Stepper schedule(this, rng, fire, allEnded);
        for (SimulatedTracker &sim : trackers) {
            connect(&sim, &SimulatedTracker::commandReceived, this, [&, tracker = &sim - trackers](const QString &c) {
                received[tracker] << c;
                schedule.commandReceived();
            });
        }
        schedule.followEnds(&link);
        const QString tag = QStringLiteral("seed %1 (%2): ").arg(seed).arg(schedule.names());
        schedule.start();
        QTRY_VERIFY2_WITH_TIMEOUT(schedule.done() && allEnded(),
                                  qPrintable(tag + QStringLiteral("not ended: ") + openActions(fired, ended)), 30000);
        if (QTest::currentTestFailed())
            return;

        // Every answer taken was the one sent for the request awaited.
        const QString mismatch = answerMismatch(taken, sent);
        QVERIFY2(mismatch.isEmpty(), qPrintable(tag + mismatch));
        QVERIFY2(problems.isEmpty(), qPrintable(tag + problems.join("; ")));
        // Nothing asked of one tracker reached the other.
        const QString crossed = crossedOver(received, writes);
        QVERIFY2(crossed.isEmpty(), qPrintable(tag + crossed));
    }
};

QTEST_MAIN(TstInterleaving)
#include "tst_interleaving.moc"

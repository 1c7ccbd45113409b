// Seeded schedules of the person's actions through the real window (read,
// write of an edit, output switch, console command, file listing, refresh,
// replug onto another tracker, tracker restart), each fired by the window's
// own controls while the live-status poll runs against slow simulated
// trackers. An action lands when the tracker in use has received a few more
// commands after the one before, or once everything fired has ended, never on
// a timer. A control the window rightly disables while a sequence holds the
// line is not offered; an enabled one must be honoured or refused with a box.
// After each schedule: every answer the link took was the tracker's answer to
// the request awaited; every action ended once with its own result and the
// window is back at ready; a write reported written is what the tracker
// holds, one reported failed leaves the change pending; nothing edited for
// one tracker reached the other; no box told of a failure that did not happen.
#include "actionschedule.h"
#include "app/configactions.h"
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "device/commands.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "device/exchangeengine.h"
#include "device/fscommands.h"
#include "device/parametergroups.h"
#include "dialogs/reloadform.h"
#include "files_updates/filemanagerpage.h"
#include "mainform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "simulatedport.h"
#include "simulatedtracker.h"
#include "trackerfilesystem.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QDomElement>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

using namespace ActionSchedule;

namespace {
const QString kWriteQuestion = QStringLiteral("Записать конфигурацию в трекер?");
const QString kNotWritten = QStringLiteral("Конфигурация не записана в терминал.");
const QString kSerials[2] = {QStringLiteral("AVL00000111"), QStringLiteral("AVL00000222")};
const QString kImeis[2] = {QStringLiteral("861234567800111"), QStringLiteral("861234567800222")};

struct Box {
    int icon;
    QString text;
};
} // namespace

class TstWindowInterleaving : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    ConfigActions *actions() const { return window->findChild<ConfigActions *>(); }
    ConfigDocuments *documents() const { return window->findChild<ConfigDocuments *>(); }
    FileManagerPage *filePage() const { return window->findChild<FileManagerPage *>(); }
    template<class T>
    T *widget(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        Platform::setTimerScale(0.2);
    }
    void cleanupTestCase()
    {
        window.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    void schedules_data()
    {
        QTest::addColumn<int>("firstSeed");
        QTest::addColumn<int>("count");
        for (int shard = 0; shard < kShards; ++shard)
            QTest::addRow("shard %d", shard + 1) << 5000 + shard * kPerShard << kPerShard;
    }
    void schedules()
    {
        QFETCH(int, firstSeed);
        QFETCH(int, count);
        for (int seed = firstSeed; seed < firstSeed + count; ++seed) {
            runSchedule(quint32(seed));
            Platform::clearSerialPortOverride();
            if (QTest::currentTestFailed()) {
                qWarning("schedule %d failed", seed);
                return;
            }
        }
    }
    // One schedule by its seed, for running a failing one alone.
    void oneSchedule()
    {
        const int seed = qEnvironmentVariableIntValue("WINDOW_SCHEDULE_SEED");
        if (seed <= 0)
            QSKIP("WINDOW_SCHEDULE_SEED names the schedule to run");
        runSchedule(quint32(seed));
        Platform::clearSerialPortOverride();
    }

private:
    static constexpr int kShards = 8;
    static constexpr int kPerShard = 25;

    void runSchedule(quint32 seed)
    {
        QRandomGenerator rng(seed);
        SimulatedTracker trackers[2];
        QList<Sent> sent;
        QStringList received[2];
        for (int i = 0; i < 2; ++i) {
            SimulatedTracker &sim = trackers[i];
            QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
            sim.setSerialNumber(kSerials[i]);
            sim.setParameter(QStringLiteral("imei"), kImeis[i]);
            sim.setParameter(QStringLiteral("device_name"), QStringLiteral("Bus%1").arg(i + 1));
            // The first read goes quickly; the schedule runs slow.
            sim.setLatencyMs(10);
            sim.setRestart(SimulatedTracker::Restart::PortStays, Platform::scaledMs(1000));
            connect(&sim, &SimulatedTracker::answerSent, this,
                    [&sent, i](const QString &command, const QString &answer) { sent.append({i, command, answer}); });
            // The file system's access code is not what these schedules try.
            connect(&sim, &SimulatedTracker::restarted, this,
                    [&sim] { sim.model().fileSystem().setLoggedIn(true); });
        }
        int current = 0;
        auto startTracker = [&](int i) {
            if (!trackers[i].isRunning() && !trackers[i].start())
                return false;
            trackers[i].model().fileSystem().setLoggedIn(true);
            Platform::setSerialPortOverride({trackerPortEntry(trackers[i])});
            return true;
        };
        QVERIFY(startTracker(0));

        QList<Box> boxes;
        Platform::setMessageBoxHandler([&boxes](QMessageBox &box) {
            boxes.append({int(box.icon()), box.text()});
            if (box.text() == kWriteQuestion)
                return int(QMessageBox::Yes);
            // Unwritten changes before a read or refresh: the read may drop them.
            if (box.standardButtons() & QMessageBox::No)
                return int(QMessageBox::No);
            if (box.standardButtons() & QMessageBox::Cancel)
                return int(QMessageBox::Cancel);
            return int(QMessageBox::Ok);
        });

        window.reset(new MainWindow);
        window->buildAllPages();
        window->setFsItemVisible(true);
        DeviceInterface *link = window->deviceLink();
        QVERIFY(link);
        auto *engine = link->findChild<ExchangeEngine *>();
        QVERIFY(engine);
        // However the schedule ends, nothing of it runs on in the next one.
        struct Finally {
            std::function<void()> run;
            ~Finally() { run(); }
        } quiet{[&] {
            link->disconnect(this);
            engine->disconnect(this);
            actions()->disconnect(this);
            for (SimulatedTracker &sim : trackers)
                sim.disconnect(this);
            Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::Ok); });
            // The window goes before the trackers its link holds open.
            window.reset();
        }};
        Taken taken;
        connect(engine, &ExchangeEngine::answerReceived, this,
                [&taken](CommandNumber cmd, const QString &answer) { taken.append({cmd, answer}); });

        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);
        QCOMPARE(widget<QLabel>("snLabel")->text(), kSerials[0]);
        // 300 to 700 ms of a real tracker, scaled as the window's timers are:
        // a status poll is in flight at most moments.
        for (SimulatedTracker &sim : trackers)
            sim.setLatencyMs(Platform::scaledMs(300 + int(rng.bounded(400))));

        // What was fired, how each kind ended, and what was not offered.
        int fired[ActionCount] = {};
        int ended[ActionCount] = {};
        int notOffered[ActionCount] = {};
        QList<WriteAsked> writes;      // handed to the link, in order
        QList<WriteAsked> edits;       // every edit typed, for whom it was made
        int writesFailed = 0;
        int failures = 0;              // results that said an action did not get done
        QStringList problems;
        int nextValue = 41;

        connect(link, &DeviceInterface::configReadEnded, this, [&](bool ok) {
            ++ended[Read];
            failures += ok ? 0 : 1;
        });
        connect(link, &DeviceInterface::configWriteEnded, this, [&](bool, QStringList, QStringList, bool) {
            ++ended[Write];
        });
        // The write clicked now; a write the link ends at once reports its
        // end inside its own hand-over, before a later receiver hears of it.
        WriteAsked pendingWrite{0, -1};
        auto noteHandedOver = [&] {
            if (pendingWrite.tracker >= 0)
                writes.append(std::exchange(pendingWrite, WriteAsked{0, -1}));
        };
        connect(actions(), &ConfigActions::startWriteConfiguration, this, noteHandedOver);
        int writesReported = 0;
        connect(actions(), &ConfigActions::writeFinished, this, [&](bool written) {
            noteHandedOver();
            const int done = writesReported++;
            if (done >= writes.size()) {
                problems << QStringLiteral("a write ended that was not asked for");
                return;
            }
            const WriteAsked w = writes.at(done);
            if (written) {
                const QString held = trackers[w.tracker].parameter(QStringLiteral("period.min"));
                if (held != QString::number(w.value))
                    problems << QStringLiteral("write %1 reported written, the tracker holds %2").arg(w.value).arg(held);
            } else {
                ++writesFailed;
                ++failures;
                // Pending still: this value, or one typed after it.
                const QString pending = documents()->changesDoc()->documentElement()
                                            .firstChildElement(QStringLiteral("period"))
                                            .attribute(QStringLiteral("min"));
                if (pending.toInt() < w.value)
                    problems << QStringLiteral("write %1 reported failed, pending is \"%2\"").arg(w.value).arg(pending);
            }
        });
        connect(link, &DeviceInterface::commandEnded, this, [&](int cmd, bool answered) {
            if (cmd == Cmd::OutputState)
                ++ended[Output];
            else if (cmd == Cmd::Console)
                ++ended[Console];
            else if (cmd == Cmd::Reload)
                ++ended[Restart];
            failures += answered ? 0 : 1;
        });
        connect(link, &DeviceInterface::listingEnded, this, [&](bool answered) {
            ++ended[Listing];
            failures += answered ? 0 : 1;
        });

        auto shownTracker = [&] {
            const QString sn = widget<QLabel>("snLabel")->text();
            return sn == kSerials[0] ? 0 : sn == kSerials[1] ? 1 : -1;
        };
        auto click = [&](Action action, const char *name) {
            auto *button = widget<QAbstractButton>(name);
            if (!button || !button->isEnabled()) {
                ++notOffered[action];
                return false;
            }
            ++fired[action];
            button->click();
            return true;
        };
        // An enabled control whose click went nowhere said so in a box.
        auto refusedWithBox = [&](Action action, int boxesBefore) {
            if (boxes.size() > boxesBefore) {
                --fired[action];
                ++notOffered[action];
            }
        };

        auto fire = [&](int action) {
            switch (action) {
            case Read: {
                // Unwritten changes are asked about first; the answer No lets the read go.
                click(Read, "readConfigButton");
                break;
            }
            case Write: {
                auto *write = widget<QAbstractButton>("writeConfigButton");
                const int owner = shownTracker();
                auto *line = widget<QLineEdit>("periodMinLine");
                if (owner < 0 || !line->isEnabled()) {
                    ++notOffered[Write];
                    break;
                }
                const int value = nextValue++;
                typeOver(line, QString::number(value));
                edits.append({value, owner});
                if (!write->isEnabled()) {
                    ++notOffered[Write];
                    break;
                }
                // Past the question, the write is handed to the link or
                // refused with a box of its own.
                const int before = boxes.size() + 1;
                const int handed = writes.size();
                pendingWrite = {value, owner};
                ++fired[Write];
                write->click();
                pendingWrite = {0, -1};
                if (writes.size() == handed)
                    refusedWithBox(Write, before);
                break;
            }
            case Output: {
                auto *box = widget<QCheckBox>("outputCheckBox");
                if (!box->isEnabled()) {
                    ++notOffered[Output];
                    break;
                }
                ++fired[Output];
                box->click();
                break;
            }
            case Console: {
                auto *line = widget<QComboBox>("cmdLine");
                if (!line->isEnabled() || !widget<QAbstractButton>("sendCommand")->isEnabled()) {
                    ++notOffered[Console];
                    break;
                }
                ++fired[Console];
                line->setEditText(QStringLiteral("HELP"));
                QTest::keyClick(line, Qt::Key_Return);
                break;
            }
            case Listing: {
                auto *menu = widget<QListWidget>("terminalMenu");
                auto *pages = widget<QStackedWidget>("stackedWidget");
                if (pages->currentIndex() == MainForm::FsPage) {
                    QAction *refresh = filePage()->refreshFsAction();
                    if (!refresh->isEnabled()) {
                        ++notOffered[Listing];
                        break;
                    }
                    ++fired[Listing];
                    refresh->trigger();
                    break;
                }
                if (!menu->isEnabled() || menu->item(MainForm::FsPage)->isHidden()) {
                    ++notOffered[Listing];
                    break;
                }
                ++fired[Listing];
                menu->setCurrentRow(MainForm::FsPage);
                QTest::keyClick(menu, Qt::Key_Return);
                break;
            }
            case Refresh:
                // Finding the linked tracker again only lets the poll go on:
                // it has nothing of its own to end.
                if (click(Refresh, "refreshButton"))
                    ++ended[Refresh];
                break;
            case Replug:
                ++fired[Replug];
                ++ended[Replug];
                trackers[current].dropLine();
                current = 1 - current;
                QVERIFY(startTracker(current));
                break;
            case Restart: {
                if (!click(Restart, "restartButton"))
                    break;
                // The prompt just opened; an earlier one answered may not be gone yet.
                QAbstractButton *confirm = nullptr;
                for (ReloadForm *form : window->findChildren<ReloadForm *>()) {
                    auto *button = form->findChild<QAbstractButton *>("fullReload");
                    if (button && button->isEnabled())
                        confirm = button;
                }
                QVERIFY(confirm);
                confirm->click();
                break;
            }
            default:
                break;
            }
        };
        const auto allEnded = [&] { return everyActionEnded(fired, ended); };

        Stepper schedule(this, rng, fire, allEnded);
        for (int i = 0; i < 2; ++i) {
            connect(&trackers[i], &SimulatedTracker::commandReceived, this, [&, i](const QString &c) {
                received[i] << c;
                schedule.commandReceived();
            });
        }
        schedule.followEnds(link);

        auto settled = [&] {
            return schedule.done() && allEnded() && state()->globalState() == STATE_READY
                   && shownTracker() == current && widget<QListWidget>("terminalMenu")->isEnabled()
                   && !actions()->writeInFlight();
        };
        const QString tag = QStringLiteral("seed %1 (%2): ").arg(seed).arg(schedule.names());
        schedule.start();
        QTRY_VERIFY2_WITH_TIMEOUT(settled(), qPrintable(tag + outcome(fired, ended, notOffered)), 60000);
        if (QTest::currentTestFailed())
            return;

        // Every answer taken was the one sent for the request awaited.
        const QString mismatch = answerMismatch(taken, sent);
        QVERIFY2(mismatch.isEmpty(), qPrintable(tag + mismatch));
        // Every action fired ended once with its own result.
        for (int a : {Write, Output, Console, Restart}) {
            QVERIFY2(ended[a] == fired[a], qPrintable(tag + QStringLiteral("%1 fired %2 times, ended %3 times")
                                                                .arg(actionName(a))
                                                                .arg(fired[a])
                                                                .arg(ended[a])));
        }
        QVERIFY2(writesReported == writes.size(),
                 qPrintable(tag + QStringLiteral("%1 writes handed over, %2 reported").arg(writes.size()).arg(writesReported)));
        QVERIFY2(problems.isEmpty(), qPrintable(tag + problems.join("; ")));
        // Nothing edited for one tracker reached the other.
        const QString crossed = crossedOver(received, edits);
        QVERIFY2(crossed.isEmpty(), qPrintable(tag + crossed));
        // No box told of a failure that did not happen.
        int notWrittenBoxes = 0;
        QStringList failureBoxes;
        for (const Box &b : qAsConst(boxes)) {
            if (b.text.startsWith(kNotWritten))
                ++notWrittenBoxes;
            if (b.icon == QMessageBox::Critical)
                failureBoxes << b.text;
        }
        QVERIFY2(notWrittenBoxes <= writesFailed,
                 qPrintable(tag + QStringLiteral("%1 boxes said a write failed, %2 did").arg(notWrittenBoxes).arg(writesFailed)));
        QVERIFY2(failureBoxes.isEmpty() || failures > 0,
                 qPrintable(tag + QStringLiteral("failure boxes with nothing failed: ") + failureBoxes.join(" | ")));
        if (qEnvironmentVariableIsSet("WINDOW_SCHEDULE_TRACE")) {
            QStringList shown;
            for (const Box &b : qAsConst(boxes))
                shown << b.text.left(60);
            qInfo().noquote() << tag + outcome(fired, ended, notOffered) << "boxes:" << shown
                              << "commands:" << received[0].size() << received[1].size();
        }
    }

    static QString outcome(const int *fired, const int *ended, const int *notOffered)
    {
        QStringList skipped;
        for (int a = 0; a < ActionCount; ++a) {
            if (notOffered[a])
                skipped << QStringLiteral("%1 %2").arg(actionName(a)).arg(notOffered[a]);
        }
        return QStringLiteral("not ended: %1; not offered: %2").arg(openActions(fired, ended), skipped.join(", "));
    }
};

QTEST_MAIN(TstWindowInterleaving)
#include "tst_windowinterleaving.moc"

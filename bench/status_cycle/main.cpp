// Measures one cycle of the live status poll of the main window against a
// simulated tracker that behaves like a 115200 baud line with a set latency
// per command. A cycle runs from the first request (STATUS) to the window
// being back in the ready state. The baseline is the cycle's wire time: the
// bytes of its commands and answers at ten bit times a byte, plus the
// latency of every answered command. Prints the medians of cycle and wire
// time, their ratio, and the program's CPU time per cycle as a share of the
// wire time (the simulator runs on its own thread and is not counted).
//
//   bench_status_cycle [cycles, default 20] [latency ms, default 5]
#include "benchfigures.h"
#include "simthread.h"
#include "spinuntil.h"
#include "simulatedtracker.h"
#include "simulatedport.h"

#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "app/settings/settingsform.h"
#include "app/statuspoller.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <vector>

namespace {
using BenchFigures::kBaud;
using BenchFigures::median;
using BenchFigures::threadCpuMs;
using BenchFigures::wireMs;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    const int latencyMs = argc > 2 ? qMax(0, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    if (!QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir.filePath(QStringLiteral("devices.db")))) {
        std::fprintf(stderr, "no device catalogue at %s\n", ORVO_FIXTURE_DB);
        return 1;
    }
    Platform::setApplicationDirOverride(dir.path());
    SettingsForm::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::Ok); });

    // The simulator on its own thread, so its work is neither in the way of
    // the window's event loop nor counted as the program's CPU time.
    QThread simThread;
    simThread.start();
    QObject simCtx;
    simCtx.moveToThread(&simThread);
    SimulatedTracker *sim = nullptr;
    bool started = false;
    Platform::SerialPortEntry entry;
    clockid_t simClock{};
    onSim(&simCtx, [&] {
        sim = new SimulatedTracker;
        started = sim->loadProfile(QStringLiteral("fw500_2"));
        sim->setParameter(QStringLiteral("device_name"), QStringLiteral("Bus12"));
        started = started && sim->start();
        entry = trackerPortEntry(*sim);
        pthread_getcpuclockid(pthread_self(), &simClock);
    });
    if (!started) {
        std::fprintf(stderr, "simulated tracker did not start\n");
        return 1;
    }
    Platform::setSerialPortOverride({entry});

    // Bytes both ways and answered commands, counted on the simulator's thread.
    std::atomic<qint64> commandBytes{0};
    std::atomic<qint64> answerBytes{0};
    std::atomic<int> answered{0};
    onSim(&simCtx, [&] {
        QObject::connect(sim, &SimulatedTracker::commandReceived, sim, [&](const QString &c) {
            commandBytes += c.toUtf8().size() + 2; // the link ends each command with CR LF
        }, Qt::DirectConnection);
        QObject::connect(sim, &SimulatedTracker::answerSent, sim, [&](const QString &, const QString &a) {
            qint64 n = 0;
            for (const QString &line : a.split(QLatin1Char('\n')))
                n += line.toUtf8().size() + 2;
            answerBytes += n;
            ++answered;
        }, Qt::DirectConnection);
    });

    auto window = std::make_unique<MainWindow>();
    auto *state = window->findChild<DeviceStateController *>();
    auto *poller = window->findChild<StatusPoller *>();
    if (!state || !poller) {
        std::fprintf(stderr, "the window has no state controller or status poller\n");
        return 1;
    }
    if (!spinUntil([&] { return state->globalState() == STATE_READY; }, 30000, 5)) {
        std::fprintf(stderr, "the tracker did not become ready\n");
        return 1;
    }
    onSim(&simCtx, [&] {
        sim->setBaud(kBaud);
        sim->setLatencyMs(latencyMs);
        sim->setMode(SimulatedTracker::Mode::Paced);
    });

    struct Mark {
        qint64 ns = 0;
        double cpu = 0;
        qint64 bytes = 0;
        int answered = 0;
    };
    auto mark = [&](const QElapsedTimer &clock) {
        return Mark{clock.nsecsElapsed(), threadCpuMs(CLOCK_PROCESS_CPUTIME_ID) - threadCpuMs(simClock),
                    commandBytes + answerBytes, answered};
    };
    QElapsedTimer clock;
    clock.start();
    bool inCycle = false;
    Mark begin;
    std::vector<double> cycleMs, wireMsList, cpuShare, cpuPerCycle, commands, bytes;
    // Only cycles that start after the line is paced are counted.
    QObject::connect(poller, &StatusPoller::getStatus, poller, [&] {
        if (inCycle || int(cycleMs.size()) >= cycles)
            return;
        inCycle = true;
        begin = mark(clock);
    }, Qt::DirectConnection);
    QObject::connect(state, &DeviceStateController::stateChanged, state, [&](int code) {
        if (!inCycle || code != STATE_READY)
            return;
        inCycle = false;
        const Mark end = mark(clock);
        const double wire = wireMs(end.bytes - begin.bytes) + double(end.answered - begin.answered) * latencyMs;
        const double cpu = end.cpu - begin.cpu;
        cycleMs.push_back((end.ns - begin.ns) / 1.0e6);
        wireMsList.push_back(wire);
        cpuPerCycle.push_back(cpu);
        cpuShare.push_back(wire > 0 ? cpu / wire : 0);
        commands.push_back(end.answered - begin.answered);
        bytes.push_back(double(end.bytes - begin.bytes));
    }, Qt::DirectConnection);

    const bool done = spinUntil([&] { return int(cycleMs.size()) >= cycles; }, cycles * 5000 + 10000, 5);
    poller->statusPollTimer()->stop();

    const double cycle = median(cycleMs);
    const double wire = median(wireMsList);
    std::printf("status poll cycle, %zu cycles%s, paced %d baud, latency %d ms\n", cycleMs.size(),
                done ? "" : " (TIMED OUT)", kBaud, latencyMs);
    std::printf("  answered commands    %.0f, %.0f bytes both ways (median)\n", median(commands), median(bytes));
    std::printf("  median cycle time    %.2f ms\n", cycle);
    std::printf("  median wire time     %.2f ms\n", wire);
    std::printf("  cycle / wire         %.3f\n", wire > 0 ? cycle / wire : 0.0);
    std::printf("  program CPU / cycle  %.3f ms  = %.2f%% of the wire time (median)\n", median(cpuPerCycle),
                100.0 * median(cpuShare));

    window.reset();
    onSim(&simCtx, [&] { delete sim; });
    simThread.quit();
    simThread.wait();
    Platform::clearSerialPortOverride();
    Platform::setApplicationDirOverride(QString());
    return done ? 0 : 1;
}

// Measures the device link against a simulated tracker that behaves like a
// 115200 baud line (ten bit times a byte, both ways) with a set latency per
// command. The baseline is what such a line needs at the least: the command's
// bytes, the latency and the answer's bytes, one exchange after the other.
// Prints measured / baseline, the same commands replayed over the bare
// transport without the link (the floor this machine and the pseudo-terminal
// set), link / bare, and the CPU time the link's thread spends as a share of
// the baseline (the simulator runs on its own thread, so it is not counted).
//
// Then a full configuration read and a full write of what was read, with the
// same ratios and the CPU time of the link per full read; between them the
// read again with one answer damaged on the line, against the clean read.
//
//   bench_device_roundtrip [round trips, default 200] [latency ms, default 5]
#include "barereplay.h"
#include "benchlink.h"
#include "simthread.h"
#include "simulatedport.h"
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "device/exchangeengine.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/settingsstore.h"
#include "platform/serialports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {
using BenchFigures::bareReplay;
using BenchFigures::Exchange;
using BenchFigures::kBaud;
using BenchFigures::Replay;
using BenchFigures::threadCpuMs;
using BenchFigures::wireMs;

// What the catalogue lists for a firmware of both series.
QList<int> supportedCommands()
{
    QList<int> list{6, 205, 2, 5, 14, 15};
    for (const ParameterGroups::Row &r : ParameterGroups::rows())
        for (int n : {int(r.readNumber), int(r.writeNumber)})
            if (n != 0 && !list.contains(n))
                list.append(n);
    return list;
}

bool waitFor(QObject *sender, const char *signal, int timeoutMs)
{
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    QObject::connect(sender, signal, &loop, SLOT(quit()));
    return loop.exec() == 0;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    const int latencyMs = argc > 2 ? qMax(0, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    BenchLink::quietProgram(dir.path());

    QThread simThread;
    simThread.start();
    QObject simCtx;
    simCtx.moveToThread(&simThread);
    SimulatedTracker *sim = nullptr;
    const QString statusAnswer =
        QStringLiteral("ID=861234567890123 Soft=1.2.10 GPS=1 Time=10:11:12 14.09.18 Nav=1 Lat=55.751244 "
                       "Lon=37.618423 Speed=0 SatCnt=9 RSSI=25 Stat=0x00001F Course=180");
    bool started = false;
    QString portName;
    Platform::SerialPortEntry portEntry;
    onSim(&simCtx, [&] {
        sim = new SimulatedTracker;
        started = sim->loadProfile(QStringLiteral("fw500_2")) && sim->start();
        sim->addAnswer(QStringLiteral("STATUS"), statusAnswer);
        portName = sim->portName();
        portEntry = trackerPortEntry(*sim);
    });
    if (!started) {
        std::fprintf(stderr, "simulated tracker did not start\n");
        return 1;
    }

    Platform::setSerialPortOverride({portEntry});

    auto *di = new DeviceInterface;
    QObject::connect(di, &DeviceInterface::getSupportedCommands, di, [] { return QList<int>(); });
    // Bytes both ways and the answered commands, counted on the simulator's thread
    // (the exchange list is only touched there, or through onSim).
    std::atomic<qint64> answerBytes{0};
    std::atomic<qint64> commandBytes{0};
    std::atomic<int> answers{0};
    QList<Exchange> exchanges;
    onSim(&simCtx, [&] {
        QObject::connect(sim, &SimulatedTracker::commandReceived, sim, [&](const QString &c) {
            commandBytes += c.toUtf8().size() + 2; // the link ends each command with CR LF
        }, Qt::DirectConnection);
        QObject::connect(sim, &SimulatedTracker::answerSent, sim, [&](const QString &c, const QString &a) {
            int n = 0;
            for (const QString &line : a.split(QLatin1Char('\n')))
                n += line.toUtf8().size() + 2;
            answerBytes += n;
            ++answers;
            exchanges.append({c, n});
        }, Qt::DirectConnection);
    });
    di->enumerateDevices();
    if (!waitFor(di, SIGNAL(parceAnswerComplite(QBuffer *)), 5000)) {
        std::fprintf(stderr, "the link did not come up\n");
        return 1;
    }

    onSim(&simCtx, [&] {
        sim->setBaud(kBaud);
        sim->setLatencyMs(latencyMs);
        sim->setMode(SimulatedTracker::Mode::Paced);
    });

    // The poll chain as the main window runs it: each answer sends the next.
    int done = 0;
    QEventLoop loop;
    QObject::connect(di, &DeviceInterface::statusReaded, di, [&](DEVICE_STATUS *) {
        if (++done >= rounds)
            loop.quit();
        else
            di->getStatus();
    });
    QTimer::singleShot(rounds * (latencyMs + 100) + 10000, &loop, [&loop] { loop.exit(1); });

    QElapsedTimer wall;
    const double cpu0 = threadCpuMs();
    wall.start();
    di->getStatus();
    const int rc = loop.exec();
    const double elapsedMs = wall.nsecsElapsed() / 1.0e6;
    const double cpuMs = threadCpuMs() - cpu0;

    const int statusBytes = statusAnswer.toUtf8().size() + 2;
    const int statusCommandBytes = 8; // "STATUS" CR LF
    const double perTrip = latencyMs + wireMs(statusCommandBytes + statusBytes);
    std::printf("device_roundtrip: %d round trips of STATUS at %d baud, latency %d ms%s\n", done, kBaud, latencyMs,
                rc == 0 ? "" : " (TIMED OUT)");
    std::printf("  measured            %10.1f ms  (%.3f ms per trip)\n", elapsedMs, elapsedMs / qMax(1, done));
    std::printf("  baseline            %10.1f ms  (%.3f ms per trip: %d command + %d answer bytes + latency)\n",
                perTrip * done, perTrip, statusCommandBytes, statusBytes);
    std::printf("  ratio measured / baseline              = %.3f  (goal <= 1.05)\n", elapsedMs / (perTrip * done));
    std::printf("  link CPU per command  %.3f ms  = %.2f%% of the baseline  (goal < 5%%)\n", cpuMs / qMax(1, done),
                100.0 * cpuMs / (perTrip * qMax(1, done)));

    di->closePort();
    const Replay bareTrips = bareReplay(portName, QVector<Exchange>(rounds, {QStringLiteral("STATUS"), statusBytes}).toList());
    if (bareTrips.ok) {
        std::printf("  bare transport      %10.1f ms  (%.3f ms per trip, CPU %.3f ms per trip)\n", bareTrips.ms,
                    bareTrips.ms / rounds, bareTrips.cpuMs / rounds);
        std::printf("  ratio bare / baseline                  = %.3f\n", bareTrips.ms / (perTrip * rounds));
        std::printf("  ratio link / bare transport            = %.3f\n", elapsedMs / bareTrips.ms);
    }

    // Full read and full write of a firmware with both series of groups.
    delete di;
    di = new DeviceInterface;
    QObject::connect(di, &DeviceInterface::getSupportedCommands, di, [] { return supportedCommands(); });
    auto resetCounts = [&] {
        answerBytes = 0;
        commandBytes = 0;
        answers = 0;
        onSim(&simCtx, [&] { exchanges.clear(); });
    };
    // Prints the figures of a sequence and hands back its exchanges for the
    // bare replay, which waits until the link is done: closing its port ends
    // the session, and a write needs the one the read logged in.
    auto report = [&](const char *what, double ms, double cpu) {
        const qint64 in = answerBytes, out = commandBytes;
        const int count = answers;
        const double baseline = count * double(latencyMs) + wireMs(int(in + out));
        std::printf("%s: %d exchanges, %lld command + %lld answer bytes\n", what, count,
                    static_cast<long long>(out), static_cast<long long>(in));
        std::printf("  measured %.1f ms, baseline %.1f ms, ratio measured / baseline = %.3f  (goal <= 1.05)\n", ms,
                    baseline, ms / baseline);
        std::printf("  link CPU %.1f ms = %.2f%% of the baseline  (goal < 5%%)\n", cpu, 100.0 * cpu / baseline);
        QList<Exchange> sent;
        onSim(&simCtx, [&] { sent = exchanges; exchanges.clear(); });
        // The last command of a write restarts the tracker; it is not replayed.
        sent.erase(std::remove_if(sent.begin(), sent.end(),
                                  [](const Exchange &e) { return e.command == QLatin1String("RELOAD"); }),
                   sent.end());
        return sent;
    };
    // The very exchanges over the bare transport, for the floor.
    auto reportBare = [&](const char *what, const QList<Exchange> &sent, double ms) {
        qint64 bytes = 0;
        for (const Exchange &e : sent)
            bytes += e.answerBytes + e.command.toUtf8().size() + 2;
        const double baseline = sent.size() * double(latencyMs) + wireMs(bytes);
        const Replay bare = bareReplay(portName, sent);
        onSim(&simCtx, [&] { exchanges.clear(); });
        if (bare.ok) {
            std::printf("%s over the bare transport %.1f ms (CPU %.1f ms): ratio bare / baseline = %.3f, "
                        "link / bare = %.3f\n",
                        what, bare.ms, bare.cpuMs, bare.ms / baseline, ms / bare.ms);
        }
    };

    resetCounts();
    QElapsedTimer readWall;
    double readCpu0 = threadCpuMs();
    readWall.start();
    di->enumerateDevices();
    const bool readOk = waitFor(di, SIGNAL(parceAnswerComplite(QBuffer *)), 60000);
    const double readMs = readWall.nsecsElapsed() / 1.0e6;
    const double readCpu = threadCpuMs() - readCpu0;
    const QList<Exchange> readSent = report(readOk ? "full read" : "full read (TIMED OUT)", readMs, readCpu);

    QBuffer changes;
    changes.setData(di->configBuffer()->data());

    // The same read with one answer damaged on the line: the group is asked
    // again at once, so it costs the hold for the own answer and one more
    // exchange, never a time-out.
    onSim(&simCtx, [&] { sim->armFault(QStringLiteral("garble=TRACK")); });
    resetCounts();
    QElapsedTimer damagedWall;
    damagedWall.start();
    di->readConfiguration();
    const bool damagedOk = waitFor(di, SIGNAL(parceAnswerComplite(QBuffer *)), 60000);
    const double damagedMs = damagedWall.nsecsElapsed() / 1.0e6;
    const double heldMs = ExchangeEngine::kOwnAnswerWaitMs + latencyMs + wireMs(QByteArray("TRACK\r\n").size() + 22);
    std::printf("read with one damaged answer%s: %.1f ms, clean read %.1f ms\n", damagedOk ? "" : " (TIMED OUT)",
                damagedMs, readMs);
    std::printf("  ratio damaged / clean = %.3f; ratio damaged / (clean + the %d ms hold + one exchange) = %.3f  "
                "(goal <= 1.05)\n",
                damagedMs / readMs, ExchangeEngine::kOwnAnswerWaitMs, damagedMs / (readMs + heldMs));
    onSim(&simCtx, [&] { exchanges.clear(); });
    resetCounts();
    QElapsedTimer writeWall;
    const double writeCpu0 = threadCpuMs();
    writeWall.start();
    di->writeConfiguration(&changes);
    QEventLoop writeLoop;
    QObject::connect(di, &DeviceInterface::changeDeviceStatus, &writeLoop, [&writeLoop](int s) {
        if (s == STATE_RELOAD)
            writeLoop.quit();
    });
    QTimer::singleShot(60000, &writeLoop, [&writeLoop] { writeLoop.exit(1); });
    const bool writeOk = writeLoop.exec() == 0;
    const double writeMs = writeWall.nsecsElapsed() / 1.0e6;
    const QList<Exchange> writeSent =
        report(writeOk ? "full write" : "full write (TIMED OUT)", writeMs, threadCpuMs() - writeCpu0);
    di->closePort();
    reportBare("full read", readSent, readMs);
    if (writeOk)
        reportBare("full write", writeSent, writeMs);

    delete di;
    onSim(&simCtx, [&] { delete sim; });
    simThread.quit();
    simThread.wait();
    return rc;
}

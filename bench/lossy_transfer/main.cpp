// A file read from and written to a tracker whose chunk answers do not echo
// the offset (every RDFILE=/WRFILE= answer says 0 there), with one chunk
// command lost on the way, against the same transfer with no fault. The
// simulated tracker is paced like a 115200-baud line and runs on a thread of
// its own; the link's time-outs are the real ones.
//
// The goal is wire time: the line bytes of every chunk exchange at ten bit
// times a byte, plus one time-out for the loss. Ratios are measured / goal
// (1.0 is the line's own limit).
// Prints, for each direction, the clean and the faulted time, and
// faulted / (wire + one time-out) and faulted / clean. A faulted transfer
// still running at kGiveUp times its goal is stopped and shown as such.
//
//   bench_lossy_transfer [file size in bytes, default 200 KB] [read|write|both, default both]
#include "benchfigures.h"
#include "benchlink.h"
#include "simthread.h"
#include "simulatedport.h"
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {
constexpr int kChunk = 1024;
constexpr int kChunkTimeoutMs = 15000;   // the link's wait for a chunk answer
constexpr int kLostChunk = 10;           // the chunk whose first command is lost
constexpr double kGiveUp = 2.0;          // a faulted run is stopped at this many times its goal
const QString kPath = QStringLiteral("/sd/bench.bin");

// Line bytes of one chunk's command and of its answer.
struct Exchange {
    qint64 command = 0;
    qint64 answer = 0;
};
Exchange chunkBytes(qint64 offset, qint64 count, bool writing, bool echoed)
{
    const qint64 base64 = (count + 2) / 3 * 4;
    const QString place = QStringLiteral(",%1,%2").arg(offset).arg(count);
    const QString answered = QStringLiteral(",%1,%2").arg(echoed ? offset : 0).arg(count);
    Exchange e;
    if (writing) {
        e.command = QStringLiteral("WrFile ").size() + kPath.size() + place.size() + 1 + base64 + 2;
        e.answer = QStringLiteral("WRFILE=0").size() + answered.size() + 2;
    } else {
        e.command = QStringLiteral("RdFile ").size() + kPath.size() + place.size() + 2;
        e.answer = QStringLiteral("RDFILE=0").size() + answered.size() + 1 + base64 + 2;
    }
    return e;
}

// Line bytes of the whole file's chunk exchanges. A lost command's own bytes
// are not counted: they go while its time-out runs.
qint64 lineBytes(qint64 size, bool writing, bool faulted)
{
    qint64 bytes = 0;
    for (qint64 offset = 0; offset < size; offset += kChunk) {
        const Exchange e = chunkBytes(offset, qMin<qint64>(kChunk, size - offset), writing, !faulted);
        bytes += e.command + e.answer;
    }
    return bytes;
}

struct Run {
    double ms = -1;      // from the transfer's first state to its end; -1: did not end done
    bool done = false;
    qint64 bytesDone = 0;
};

// Runs `start`, waits for the transfer's end (stopping it at `giveUpMs`).
Run timeTransfer(DeviceInterface *di, int first, double giveUpMs, const std::function<void()> &start)
{
    Run run;
    QEventLoop loop;
    QElapsedTimer clock;
    const auto s = QObject::connect(di, &DeviceInterface::changeDeviceStatus, &loop, [&](int state) {
        if (state == first && !clock.isValid())
            clock.start();
    });
    const auto e = QObject::connect(di, &DeviceInterface::fileTransferEnded, &loop,
                                    [&](bool, int end, QString, qint64 done, qint64) {
        run.done = end == int(TransferEnd::Done);
        run.bytesDone = done;
        run.ms = clock.isValid() ? clock.nsecsElapsed() / 1.0e6 : -1;
        loop.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, di, &DeviceInterface::abortReadOrWrite);
    giveUp.start(int(giveUpMs));
    start();
    loop.exec();
    QObject::disconnect(s);
    QObject::disconnect(e);
    return run;
}

// Lets the listing after a write (or anything else in flight) end.
void settle(DeviceInterface *di)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!di->answerTimerActive())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int size = argc > 1 ? qMax(kChunk * (kLostChunk + 2), atoi(argv[1])) : 200 * 1024;
    const char *which = argc > 2 ? argv[2] : "both";
    QList<bool> directions;
    if (std::strcmp(which, "write") != 0)
        directions << false;
    if (std::strcmp(which, "read") != 0)
        directions << true;

    BenchLink::TrackerBench bench;
    if (!bench.start())
        return 1;
    const QTemporaryDir &dir = bench.dir;
    QObject *simCtx = &bench.ctx;
    SimulatedTracker *sim = bench.sim;
    DeviceInterface *di = bench.link;
    settle(di);

    // Runs of four 0xFF blocks among the data, as in a flash image: without
    // the offset, neighbouring chunk answers are the same text.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = (i / kChunk) % 16 >= 12 ? char(0xFF) : char((i * 2654435761u) >> 24);
    const QString pcFile = dir.filePath(QStringLiteral("bench.bin"));
    {
        QFile f(pcFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != size)
            return 1;
    }
    onSim(simCtx, [&] {
        sim->model().fileSystem().setLoggedIn(true);
        sim->setBaud(BenchFigures::kBaud);
        sim->setLatencyMs(0);
        sim->setMode(SimulatedTracker::Mode::Paced);
    });

    std::printf("lossy_transfer: %d bytes, %d-byte chunks, %d baud; faulted: no offset echo, chunk %d's command lost "
                "(goal: wire time + one %d ms time-out)\n",
                size, kChunk, BenchFigures::kBaud, kLostChunk, kChunkTimeoutMs);
    for (bool writing : directions) {
        const char *name = writing ? "write" : "read";
        const QString lost = QStringLiteral("%1 %2,%3,.*")
                                 .arg(writing ? QStringLiteral("WrFile") : QStringLiteral("RdFile"),
                                      QRegularExpression::escape(kPath))
                                 .arg(kLostChunk * kChunk);
        double clean = -1;
        for (bool faulted : {false, true}) {
            onSim(simCtx, [&] {
                TrackerFileSystem &fs = sim->model().fileSystem();
                fs.putFile(kPath, writing ? QByteArray() : bytes);
                sim->clearFaults();
                if (faulted) {
                    sim->setFault(SimulatedTracker::Fault::NoOffsetEcho, QStringLiteral("(RdFile|WrFile) .*"), -1);
                    sim->setFault(SimulatedTracker::Fault::Lose, lost, 1);
                }
            });
            const double wireMs = BenchFigures::wireMs(lineBytes(size, writing, faulted));
            const double goalMs = wireMs + (faulted ? kChunkTimeoutMs : 0);
            const QString back = dir.filePath(QStringLiteral("back"));
            QDir(back).removeRecursively();
            QDir().mkpath(back);
            const Run run = timeTransfer(di, writing ? STATE_WRITE_FILE : STATE_READ_FILE, goalMs * kGiveUp,
                                         [&] {
                                             if (writing)
                                                 di->writeFileToDevice(QStringLiteral("/sd/"), pcFile);
                                             else
                                                 di->getFileProperties(kPath, back);
                                         });
            settle(di);
            QByteArray result;
            if (writing) {
                onSim(simCtx, [&] { result = sim->model().fileSystem().fileData(kPath); });
            } else {
                QFile f(back + QStringLiteral("/bench.bin"));
                if (f.open(QIODevice::ReadOnly))
                    result = f.readAll();
            }
            const bool same = run.done && result == bytes;
            if (!faulted)
                clean = same ? run.ms : -1;
            std::printf("  %-5s %-8s %10.1f ms  wire %9.1f ms%s%s\n", name, faulted ? "faulted" : "clean", run.ms,
                        wireMs, run.done ? "" : qPrintable(QStringLiteral("  (NOT DONE: %1 of %2 bytes)")
                                                                 .arg(run.bytesDone)
                                                                 .arg(size)),
                        run.done && !same ? "  (BYTES DIFFER)" : "");
            if (!faulted) {
                std::printf("        ratio clean / wire = %.3f\n", run.ms > 0 ? run.ms / wireMs : 0.0);
            } else if (same) {
                std::printf("        ratio faulted / (wire + one time-out) = %.3f  (goal close to 1)\n", run.ms / goalMs);
                if (clean > 0)
                    std::printf("        ratio faulted / clean = %.3f  (goal %.3f: the clean time and one time-out)\n",
                                run.ms / clean, (clean + kChunkTimeoutMs) / clean);
            } else {
                std::printf("        ratio faulted / (wire + one time-out) > %.1f  (stopped, or not whole)\n",
                            run.ms > 0 ? run.ms / goalMs : kGiveUp);
            }
            std::fflush(stdout);
        }
    }

    return 0;
}

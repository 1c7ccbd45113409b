// A file written to and read from the simulated tracker through the device
// link, the tracker paced like a 115200 baud line (ten bit times a byte, both
// ways, no latency). The ceiling is what the protocol itself needs on such a
// line: every chunk of at most 1024 bytes as a Base64 command and its answer,
// one after the other. Prints the time of each direction and ceiling /
// measured (1.0 would be the line's own limit).
//
//   bench_file_transfer [file size in bytes, default 1 MiB]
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
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kBaud = 115200;
constexpr int kChunk = 1024;
const QString kPath = QStringLiteral("/sd/bench.bin");

// Line bytes of the chunk exchanges of a whole file, both ways.
qint64 protocolBytes(qint64 size, bool writing)
{
    qint64 bytes = 0;
    for (qint64 offset = 0; offset < size; offset += kChunk) {
        const qint64 count = qMin<qint64>(kChunk, size - offset);
        const qint64 base64 = (count + 2) / 3 * 4;
        const QString place = QStringLiteral(",%1,%2").arg(offset).arg(count);
        if (writing) {
            bytes += QStringLiteral("WrFile ").size() + kPath.size() + place.size() + 1 + base64 + 2;
            bytes += QStringLiteral("WRFILE=0").size() + place.size() + 2;
        } else {
            bytes += QStringLiteral("RdFile ").size() + kPath.size() + place.size() + 2;
            bytes += QStringLiteral("RDFILE=0").size() + place.size() + 1 + base64 + 2;
        }
    }
    return bytes;
}

// Runs `start` and waits for the link to report `done` (or an error); the
// time from the transfer's first state to its end, or -1.
double timeTransfer(DeviceInterface *di, int first, int done, const std::function<void()> &start)
{
    QEventLoop loop;
    QElapsedTimer clock;
    const auto c = QObject::connect(di, &DeviceInterface::changeDeviceStatus, &loop, [&](int state) {
        if (state == first)
            clock.start();
        else if (state == done)
            loop.exit(0);
        else if (state == STATE_READ_FILE_ERROR || state == STATE_WRITE_FILE_ERROR)
            loop.exit(1);
    });
    QTimer::singleShot(600000, &loop, [&loop] { loop.exit(1); });
    start();
    const int rc = loop.exec();
    const double ms = clock.isValid() ? clock.nsecsElapsed() / 1.0e6 : -1;
    QObject::disconnect(c);
    return rc == 0 ? ms : -1;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int size = argc > 1 ? qMax(1, atoi(argv[1])) : 1 << 20;

    BenchLink::TrackerBench bench;
    if (!bench.start())
        return 1;
    const QTemporaryDir &dir = bench.dir;
    QObject *simCtx = &bench.ctx;
    SimulatedTracker *sim = bench.sim;
    DeviceInterface *di = bench.link;
    onSim(simCtx, [&] {
        sim->model().fileSystem().setLoggedIn(true);
        sim->model().fileSystem().putFile(kPath, QByteArray());
        sim->setBaud(kBaud);
        sim->setLatencyMs(0);
        sim->setMode(SimulatedTracker::Mode::Paced);
    });

    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 2654435761u) >> 24);
    const QString pcFile = dir.filePath(QStringLiteral("bench.bin"));
    QFile f(pcFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != size)
        return 1;
    f.close();

    std::printf("file_transfer: %d bytes each way, %d-byte chunks, %d baud\n", size, kChunk, kBaud);
    bool allOk = true;
    for (bool writing : {true, false}) {
        double ms = -1;
        if (writing) {
            ms = timeTransfer(di, STATE_WRITE_FILE, STATE_WRITE_FILE_DONE,
                              [&] { di->writeFileToDevice(QStringLiteral("/sd/"), pcFile); });
        } else {
            QDir(dir.path()).mkpath(QStringLiteral("back"));
            ms = timeTransfer(di, STATE_READ_FILE, STATE_READ_FILE_DONE,
                              [&] { di->getFileProperties(kPath, dir.filePath(QStringLiteral("back"))); });
        }
        QByteArray result;
        if (writing) {
            onSim(simCtx, [&] { result = sim->model().fileSystem().fileData(kPath); });
            // Let the listing after the write go before the next transfer starts.
            QEventLoop settle;
            QObject::connect(di, &DeviceInterface::setRootDirectories, &settle, [&settle] { settle.quit(); });
            QTimer::singleShot(5000, &settle, [&settle] { settle.quit(); });
            settle.exec();
        } else {
            QFile back(dir.filePath(QStringLiteral("back/bench.bin")));
            if (back.open(QIODevice::ReadOnly))
                result = back.readAll();
        }
        const qint64 lineBytes = protocolBytes(size, writing);
        const double ceilingMs = lineBytes * 10.0 * 1000.0 / kBaud;
        const bool same = result == bytes;
        allOk = allOk && ms > 0 && same;
        std::printf("  %-5s %10.1f ms, ceiling %10.1f ms (%lld line bytes)%s\n", writing ? "write" : "read", ms,
                    ceilingMs, static_cast<long long>(lineBytes), same ? "" : "  (BYTES DIFFER)");
        std::printf("        ratio ceiling / measured = %.3f  (goal >= 0.95)\n", ms > 0 ? ceilingMs / ms : 0.0);
    }

    return allOk ? 0 : 1;
}

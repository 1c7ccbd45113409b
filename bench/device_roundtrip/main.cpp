// Measures the device link against a simulated tracker that answers at the
// speed of a 115200 baud line after a set latency. Prints the ratio of the
// measured time to the time the wire and the latency alone need, and the CPU
// time the link's thread spends per command (the simulator runs on its own
// thread, so it is not counted).
//
//   bench_device_roundtrip [round trips, default 200] [latency ms, default 5]
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "device/serialtransport.h"
#include "app/settings/settingsform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {
constexpr int kBaud = 115200;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

// Time the line needs for `bytes` at the bench's speed (ten bit times a byte).
double wireMs(int bytes) { return bytes * 10.0 * 1000.0 / kBaud; }

template <typename F>
void onSim(QObject *ctx, F f)
{
    QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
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
    Platform::setApplicationDirOverride(dir.path());
    SettingsForm::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::No); });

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
    onSim(&simCtx, [&] {
        sim = new SimulatedTracker;
        started = sim->loadProfile(QStringLiteral("fw500_2")) && sim->start();
        sim->addAnswer(QStringLiteral("STATUS"), statusAnswer);
        portName = sim->portName();
    });
    if (!started) {
        std::fprintf(stderr, "simulated tracker did not start\n");
        return 1;
    }

    Platform::SerialPortEntry entry;
    entry.portName = portName;
    entry.systemLocation = portName;
    entry.hasIds = true;
    entry.vendorId = 0x0483;
    entry.productId = 0x5740;
    entry.serialNumber = QStringLiteral("AVL00012345");
    Platform::setSerialPortOverride({entry});

    auto *di = new DeviceInterface;
    QObject::connect(di, &DeviceInterface::changeDeviceStatus, di, [di](int s) {
        if (s == STATE_CONNECTED || s == STATE_READY)
            di->linkReady = true;
    });
    QObject::connect(di, &DeviceInterface::getSupportedCommands, di, [] { return QList<int>(); });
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

    const int answerBytes = statusAnswer.toUtf8().size() + 2;
    const int commandBytes = 8;   // "STATUS" CR LF
    const double perTrip = latencyMs + wireMs(answerBytes);
    const double perTripBothWays = perTrip + wireMs(commandBytes);
    std::printf("device_roundtrip: %d round trips of STATUS at %d baud, latency %d ms%s\n", done, kBaud, latencyMs,
                rc == 0 ? "" : " (TIMED OUT)");
    std::printf("  measured            %10.1f ms  (%.3f ms per trip)\n", elapsedMs, elapsedMs / qMax(1, done));
    std::printf("  wire + latency      %10.1f ms  (%.3f ms per trip: %d answer bytes)\n", perTrip * done, perTrip,
                answerBytes);
    std::printf("  ratio measured / wire+latency          = %.3f  (goal <= 1.05)\n", elapsedMs / (perTrip * done));
    std::printf("  ratio incl. command bytes on the wire  = %.3f\n", elapsedMs / (perTripBothWays * done));
    std::printf("  link CPU per command  %.3f ms  (%.2f%% of its wire time)\n", cpuMs / qMax(1, done),
                100.0 * cpuMs / (perTrip * qMax(1, done)));

    // The same trips over the bare transport, without the link: the floor that
    // the pseudo-terminal, the simulator's pacing and the scheduler set here.
    di->closePort();
    SerialTransport bare;
    bare.setName(portName);
    double bareMs = 0;
    if (bare.open()) {
        QByteArray buf;
        int bareDone = 0;
        QEventLoop bareLoop;
        QObject::connect(&bare, &Transport::readyRead, &bareLoop, [&] {
            buf += bare.readAll();
            if (!buf.endsWith("\r\n"))
                return;
            buf.clear();
            if (++bareDone >= rounds)
                bareLoop.quit();
            else
                bare.write("STATUS\r\n");
        });
        QTimer::singleShot(rounds * (latencyMs + 100) + 10000, &bareLoop, [&bareLoop] { bareLoop.exit(1); });
        QElapsedTimer bareWall;
        bareWall.start();
        bare.write("STATUS\r\n");
        bareLoop.exec();
        bareMs = bareWall.nsecsElapsed() / 1.0e6;
        std::printf("  bare transport      %10.1f ms  (%.3f ms per trip)\n", bareMs, bareMs / qMax(1, bareDone));
        std::printf("  ratio bare / wire+latency              = %.3f\n", bareMs / (perTrip * qMax(1, bareDone)));
        std::printf("  ratio link / bare transport            = %.3f\n", elapsedMs / qMax(1.0, bareMs));
    }

    delete di;
    onSim(&simCtx, [&] { delete sim; });
    simThread.quit();
    simThread.wait();
    return rc;
}

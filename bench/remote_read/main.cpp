// Measures one full configuration read through the remote-configuration
// server against the same read over the serial port. The simulated tracker
// behaves like a 115200 baud line with a set latency per command; the loopback
// server relays between the link's TCP connection and the tracker's
// pseudo-terminal, so the two reads differ only by the server's relay.
// Tracker and server run on a thread of their own, as they would on their
// own machines. Prints both times and the ratio remote / serial.
//
//   bench_remote_read [reads of each kind, default 3] [latency ms, default 5]
#include "benchlink.h"
#include "remoteconfigserver.h"
#include "simulatedport.h"
#include "simthread.h"
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstdio>

namespace {
const QString kImei = QStringLiteral("356938035643809");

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

// Runs `start` and waits for the read's document; the milliseconds, or -1.
double timedRead(DeviceInterface *di, const std::function<void()> &start)
{
    QEventLoop loop;
    QObject::connect(di, &DeviceInterface::parceAnswerComplite, &loop, [&loop] { loop.quit(); });
    QTimer::singleShot(120000, &loop, [&loop] { loop.exit(1); });
    QElapsedTimer wall;
    wall.start();
    start();
    const bool ok = loop.exec() == 0;
    QObject::disconnect(di, &DeviceInterface::parceAnswerComplite, &loop, nullptr);
    return ok ? wall.nsecsElapsed() / 1.0e6 : -1.0;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0.0 : v.at(v.size() / 2);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reads = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const int latencyMs = argc > 2 ? qMax(0, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    BenchLink::quietProgram(dir.path());

    QThread simThread;
    simThread.start();
    QObject simCtx;
    simCtx.moveToThread(&simThread);
    SimulatedTracker *sim = nullptr;
    RemoteConfigServer *server = nullptr;
    bool started = false;
    Platform::SerialPortEntry entry;
    quint16 port = 0;
    int exchanges = 0;
    onSim(&simCtx, [&] {
        sim = new SimulatedTracker;
        started = sim->loadProfile(QStringLiteral("fw500_2")) && sim->start();
        sim->setParameter(QStringLiteral("imei"), kImei);
        sim->setParameter(QStringLiteral("password"), QStringLiteral("1234"));
        sim->setBaud(115200);
        sim->setLatencyMs(latencyMs);
        sim->setMode(SimulatedTracker::Mode::Paced);
        QObject::connect(sim, &SimulatedTracker::answerSent, sim, [&exchanges] { ++exchanges; });
        entry = trackerPortEntry(*sim);
        server = new RemoteConfigServer(SettingsStore::scramblingKey());
        server->addTracker(kImei, sim);
        started = started && server->listen();
        port = server->port();
    });
    if (!started) {
        std::fprintf(stderr, "simulated tracker or server did not start\n");
        return 1;
    }
    SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), port);

    auto *di = new DeviceInterface;
    di->setConfiguratorVersion(QStringLiteral("1.3.5"));
    QObject::connect(di, &DeviceInterface::getSupportedCommands, di, [] { return supportedCommands(); });

    QList<double> serial;
    QList<double> remote;
    int serialExchanges = 0;
    int remoteExchanges = 0;
    for (int i = 0; i < reads; ++i) {
        // Serial: the port is found and read.
        Platform::setSerialPortOverride({entry});
        onSim(&simCtx, [&] { exchanges = 0; });
        const double s = timedRead(di, [di] { di->enumerateDevices(); });
        onSim(&simCtx, [&] { serialExchanges = exchanges; });
        di->closePort();
        di->port()->setName(QString());
        Platform::setSerialPortOverride({});

        // Remote: connection, login object, "PING" and the same read.
        onSim(&simCtx, [&] { exchanges = 0; });
        const double r = timedRead(di, [di] { di->connectToServer(kImei, QStringLiteral("1234")); });
        onSim(&simCtx, [&] { remoteExchanges = exchanges; });
        QEventLoop closed;
        QObject::connect(di, &DeviceInterface::changeDeviceStatus, &closed, [&closed](int state) {
            if (state == STATE_DISCONNECTED)
                closed.quit();
        });
        QTimer::singleShot(10000, &closed, [&closed] { closed.exit(1); });
        di->disconnectFromServer();
        closed.exec();
        if (s < 0 || r < 0) {
            std::fprintf(stderr, "read %d did not end (serial %.1f ms, remote %.1f ms)\n", i + 1, s, r);
            return 1;
        }
        serial << s;
        remote << r;
    }

    const double s = median(serial);
    const double r = median(remote);
    std::printf("remote_read: full read of fw500_2 at 115200 baud, latency %d ms, median of %d\n", latencyMs, reads);
    std::printf("  serial port          %10.1f ms  (%d exchanges)\n", s, serialExchanges);
    std::printf("  through the server   %10.1f ms  (%d exchanges, connection and login included)\n", r,
                remoteExchanges);
    std::printf("  ratio remote / serial                  = %.3f  (goal <= 1.05: the server adds only its relay)\n",
                r / s);

    delete di;
    onSim(&simCtx, [&] {
        delete server;
        delete sim;
    });
    simThread.quit();
    simThread.wait();
    return 0;
}

#pragma once
// What the link benchmarks start with: a quiet program whose settings live in
// a folder of its own, the simulated tracker on a thread of its own, and a
// link brought up to it. Header only: a user links orvo_device and
// orvo_testsupport.
#include "simthread.h"
#include "simulatedport.h"
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace BenchLink {

// Settings in `appDir`, the tracker's default password known, no log lines
// among the figures, and every question answered No.
inline void quietProgram(const QString &appDir)
{
    Platform::setApplicationDirOverride(appDir);
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Platform::setQuestionHandler([](const Platform::Question &) { return int(Platform::No); });
}

// The "fw500_2" tracker made and started on the thread of `ctx`, its port the
// one the port lister shows; null when it did not start.
inline SimulatedTracker *startTracker(QObject *ctx)
{
    SimulatedTracker *sim = nullptr;
    bool started = false;
    Platform::SerialPortEntry entry;
    onSim(ctx, [&] {
        sim = new SimulatedTracker;
        started = sim->loadProfile(QStringLiteral("fw500_2")) && sim->start();
        entry = trackerPortEntry(*sim);
        if (!started) {
            delete sim;
            sim = nullptr;
        }
    });
    if (sim)
        Platform::setSerialPortOverride({entry});
    return sim;
}

// A link (no groups supported) that has found the tracker and read it; null
// when that did not end within `timeoutMs`.
inline DeviceInterface *linkUp(int timeoutMs = 5000)
{
    auto *di = new DeviceInterface;
    QObject::connect(di, &DeviceInterface::getSupportedCommands, di, [] { return QList<int>(); });
    QEventLoop loop;
    QObject::connect(di, &DeviceInterface::parceAnswerComplite, &loop, [&loop] { loop.quit(); });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    di->enumerateDevices();
    if (loop.exec() != 0) {
        delete di;
        return nullptr;
    }
    return di;
}

// A quiet program with its settings in `dir`, the "fw500_2" tracker on a
// thread of its own (`ctx` lives there), and a link brought up to it; all
// taken down again in the end.
class TrackerBench
{
public:
    TrackerBench() = default;
    TrackerBench(const TrackerBench &) = delete;
    TrackerBench &operator=(const TrackerBench &) = delete;
    ~TrackerBench()
    {
        delete link;
        if (sim)
            onSim(&ctx, [this] { delete sim; });
        thread.quit();
        thread.wait();
    }

    // False, with what failed on stderr, when the tracker or the link did not
    // come up.
    bool start()
    {
        quietProgram(dir.path());
        thread.start();
        ctx.moveToThread(&thread);
        sim = startTracker(&ctx);
        if (!sim) {
            std::fprintf(stderr, "simulated tracker did not start\n");
            return false;
        }
        link = linkUp();
        if (!link) {
            std::fprintf(stderr, "the link did not come up\n");
            return false;
        }
        return true;
    }

    QTemporaryDir dir;
    QThread thread;
    QObject ctx;
    SimulatedTracker *sim = nullptr;
    DeviceInterface *link = nullptr;
};

} // namespace BenchLink

// Measures the device link as the user meets it: through the shown main
// window, against a simulated tracker that behaves like a 115200 baud line
// (ten bit times a byte, both ways) with a set latency per command.
//
//  - first identification: in a fresh process (cold catalogue, every page
//    filled and polished for the first time), from the tracker being plugged
//    in to the filled form, the window already up (its start-up to the first
//    frame has a bench of its own); every sample is a process of its own.
//    Beside it, for information, the same from the window's construction;
//  - full read (the refresh button) up to the filled form;
//  - full write of the whole configuration up to the tracker's restart answer;
//  - one live-status poll cycle.
//
// Each sample is set against its wire time (command and answer bytes at ten
// bit times a byte plus the latency of every answered command) and against
// the same exchanges replayed over the bare transport without the link or the
// window (the floor that the pseudo-terminal, the simulator's pacing and the
// scheduler set on this machine). CPU is the whole process's (getrusage),
// less the simulator's own thread. Printed as median, min and max.
//
//   bench_window_session [samples, default 5] [latency ms, default 5]
#include "simulatedport.h"
#include "barereplay.h"
#include "simthread.h"
#include "spinuntil.h"
#include "simulatedtracker.h"

#include "app/configactions.h"
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "app/settings/settingsform.h"
#include "app/statuspoller.h"
#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <vector>

namespace {
using BenchFigures::Exchange;
using BenchFigures::kBaud;
using BenchFigures::threadCpuMs;
using BenchFigures::wireMs;

double processCpuMs()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0
           + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
}

struct Sample {
    double ms = 0;
    double wire = 0;
    double cpu = 0;
    double bare = 0; // 0: the replay did not come through
    double bareCpu = 0;
    QList<Exchange> exchanges;
};

// The bare replay of a sample's exchanges: its time (0 when it did not come
// through) and its CPU time.
void replayBare(const QString &portName, Sample *s)
{
    const BenchFigures::Replay r = BenchFigures::bareReplay(portName, s->exchanges);
    s->bare = r.ok ? r.ms : 0;
    s->bareCpu = r.ok ? r.cpuMs : 0;
}

struct Stats {
    double median = 0, min = 0, max = 0;
    int n = 0;
};

Stats stats(std::vector<double> v)
{
    Stats s;
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return !(x > 0); }), v.end());
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = BenchFigures::median(v);
    s.min = v.front();
    s.max = v.back();
    s.n = int(v.size());
    return s;
}

void printRatio(const char *what, const std::vector<double> &v, const char *goal = "")
{
    const Stats s = stats(v);
    if (s.n == 0) {
        std::printf("  %-26s n/a\n", what);
        return;
    }
    std::printf("  %-26s %7.3f  (min %.3f, max %.3f, n %d)%s\n", what, s.median, s.min, s.max, s.n, goal);
}

void printSamples(const char *title, const std::vector<Sample> &samples, const char *linkGoal, const char *cpuGoal)
{
    std::vector<double> ms, wire, measuredWire, linkBare, bareWire, cpuShare, bareCpuShare;
    for (const Sample &s : samples) {
        ms.push_back(s.ms);
        wire.push_back(s.wire);
        measuredWire.push_back(s.wire > 0 ? s.ms / s.wire : 0);
        bareWire.push_back(s.wire > 0 && s.bare > 0 ? s.bare / s.wire : 0);
        linkBare.push_back(s.bare > 0 ? s.ms / s.bare : 0);
        cpuShare.push_back(s.wire > 0 ? 100.0 * s.cpu / s.wire : 0);
        bareCpuShare.push_back(s.wire > 0 && s.bare > 0 ? 100.0 * s.bareCpu / s.wire : 0);
    }
    const Stats t = stats(ms), w = stats(wire);
    const int commands = samples.empty() ? 0 : samples.front().exchanges.size();
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        for (const Sample &s : samples) {
            QStringList names;
            for (const Exchange &e : s.exchanges)
                names << e.command.left(12);
            std::printf("  [%.1f ms] %s\n", s.ms, qPrintable(names.join(QLatin1Char(' '))));
        }
    std::printf("%s: %zu samples, %d commands, median %.1f ms, wire %.1f ms\n", title, samples.size(), commands,
                t.median, w.median);
    printRatio("measured / wire", measuredWire);
    printRatio("bare transport / wire", bareWire);
    printRatio("link / bare transport", linkBare, linkGoal);
    printRatio("process CPU, % of wire", cpuShare, cpuGoal);
    // What only reading the paced line costs: the floor under the figure above.
    printRatio("bare transport CPU, % of wire", bareCpuShare);
}

// Everything a sample needs from the running simulator and window.
struct Bench {
    QObject simCtx;
    SimulatedTracker *sim = nullptr;
    clockid_t simClock{};
    QString portName;
    QList<Exchange> exchanges; // only touched on the simulator's thread, or through onSim
    int latencyMs = 5;

    Platform::SerialPortEntry entry;

    // With `plugged` false the tracker runs but no port lists it yet: plug() does.
    bool start(QThread *thread, bool plugged = true)
    {
        simCtx.moveToThread(thread);
        bool started = false;
        onSim(&simCtx, [&] {
            sim = new SimulatedTracker;
            started = sim->loadProfile(QStringLiteral("fw500_2"));
            sim->setParameter(QStringLiteral("device_name"), QStringLiteral("Bus12"));
            started = started && sim->start();
            entry = trackerPortEntry(*sim);
            portName = sim->portName();
            pthread_getcpuclockid(pthread_self(), &simClock);
            QObject::connect(sim, &SimulatedTracker::answerSent, sim, [this](const QString &c, const QString &a) {
                qint64 n = 0;
                for (const QString &line : a.split(QLatin1Char('\n')))
                    n += line.toUtf8().size() + 2;
                exchanges.append({c, n, c.toUtf8().size() + 2}); // the link ends each command with CR LF
            }, Qt::DirectConnection);
            sim->setBaud(kBaud);
            sim->setLatencyMs(latencyMs);
            sim->setMode(SimulatedTracker::Mode::Paced);
        });
        if (started)
            Platform::setSerialPortOverride(plugged ? QList<Platform::SerialPortEntry>{entry}
                                                    : QList<Platform::SerialPortEntry>{});
        return started;
    }

    void plug() const { Platform::setSerialPortOverride({entry}); }

    void stop(QThread *thread)
    {
        onSim(&simCtx, [&] { delete sim; });
        thread->quit();
        thread->wait();
    }

    double programCpu() const { return processCpuMs() - threadCpuMs(simClock); }

    void clearExchanges()
    {
        onSim(&simCtx, [&] { exchanges.clear(); });
    }

    // Measures from begin() until the end that `hook` reports (it connects
    // the given call to the window's signal that marks the end, once begin()
    // has made the window) and the window has acted on it.
    using Hook = std::function<QMetaObject::Connection(const std::function<void()> &)>;
    bool measure(Sample *s, const std::function<void()> &begin, const Hook &hook, int timeoutMs)
    {
        clearExchanges();
        const double cpu0 = programCpu();
        QElapsedTimer wall;
        wall.start();
        begin();
        // Woken by the end itself: a loop that looked every few milliseconds
        // would add its own wake-ups to the CPU time of the program.
        QEventLoop loop;
        bool ending = false;
        bool finished = false;
        const auto c = hook([&] {
            if (ending)
                return;
            ending = true;
            QTimer::singleShot(0, &loop, [&] {
                finished = true;
                s->ms = wall.nsecsElapsed() / 1.0e6;
                s->cpu = programCpu() - cpu0;
                loop.quit();
            });
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = finished;
        QObject::disconnect(c);
        onSim(&simCtx, [&] { s->exchanges = exchanges; exchanges.clear(); });
        qint64 bytes = 0;
        for (const Exchange &e : s->exchanges)
            bytes += e.commandBytes + e.answerBytes;
        s->wire = wireMs(bytes) + double(s->exchanges.size()) * latencyMs;
        return ok;
    }
};

void quiet()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

bool prepareDir(QTemporaryDir &dir)
{
    if (!QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir.filePath(QStringLiteral("devices.db")))) {
        std::fprintf(stderr, "no device catalogue at %s\n", ORVO_FIXTURE_DB);
        return false;
    }
    Platform::setApplicationDirOverride(dir.path());
    SettingsForm::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    return true;
}

// One cold identification in this process, the tracker found, read and put on
// the form. From the window's construction, or (`plugged`) from the moment
// the program looks for a tracker that was plugged in once the window was up
// and idle. Prints one line for the parent.
int coldChild(int latencyMs, bool plugged)
{
    QTemporaryDir dir;
    if (!prepareDir(dir))
        return 1;
    QThread simThread;
    simThread.start();
    Bench b;
    b.latencyMs = latencyMs;
    if (!b.start(&simThread, !plugged))
        return 1;
    std::unique_ptr<MainWindow> window;
    DeviceStateController *state = nullptr;
    auto makeWindow = [&] {
        window = std::make_unique<MainWindow>();
        state = window->findChild<DeviceStateController *>();
        window->show();
    };
    std::function<void()> begin = makeWindow;
    if (plugged) {
        makeWindow();
        // Up and idle: first frame out, every page put in (no stand-in left in
        // the stack), the first search over and nothing found.
        auto *stack = window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        auto idle = [&] {
            for (int i = 0; stack && i < stack->count(); ++i)
                if (stack->widget(i)->objectName().isEmpty())
                    return false;
            return stack && state && state->globalState() == STATE_DISCONNECTED
                   && !state->enumerateTimer()->isActive();
        };
        if (!spinUntil(idle, 30000, 10))
            return 1;
        state->enumerateTimer()->stop();
        // The tracker appears and the settle delay after a plug-in is over.
        begin = [&] {
            b.plug();
            state->enumerateTimer()->start(0);
        };
    }
    Sample s;
    const bool ok = b.measure(
        &s, begin,
        [&](const std::function<void()> &end) {
            return QObject::connect(state, &DeviceStateController::stateChanged, state, [end](int code) {
                if (code == STATE_READY)
                    end();
            }, Qt::DirectConnection);
        },
        60000);
    window.reset();
    if (ok)
        replayBare(b.portName, &s);
    b.stop(&simThread);
    if (!ok)
        return 1;
    std::printf("cold %.3f %.3f %.3f %.3f %d %.3f\n", s.ms, s.wire, s.cpu, s.bare, int(s.exchanges.size()),
                s.bareCpu);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quiet();
    Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::Yes); });
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--cold"))
        return coldChild(args.value(2).toInt(), args.value(3) == QLatin1String("plugged"));
    const int samples = qMax(1, args.value(1, QStringLiteral("5")).toInt());
    const int latencyMs = qMax(0, args.value(2, QStringLiteral("5")).toInt());

    std::printf("window session against the simulated tracker paced at %d baud, latency %d ms\n", kBaud, latencyMs);
    std::fflush(stdout);

    // Cold identifications, each in a fresh process.
    std::vector<Sample> cold, coldStart;
    for (int i = qEnvironmentVariableIsSet("BENCH_SKIP_COLD") ? 2 * samples : 0; i < 2 * samples; ++i) {
        const bool plugged = i % 2 == 0;
        QProcess child;
        child.start(app.applicationFilePath(), {QStringLiteral("--cold"), QString::number(latencyMs),
                                                plugged ? QStringLiteral("plugged") : QStringLiteral("start")});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "a cold identification did not finish\n");
            continue;
        }
        const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (f.value(0) != QLatin1String("cold"))
            continue;
        Sample s;
        s.ms = f.value(1).toDouble();
        s.wire = f.value(2).toDouble();
        s.cpu = f.value(3).toDouble();
        s.bare = f.value(4).toDouble();
        s.bareCpu = f.value(6).toDouble();
        for (int k = f.value(5).toInt(); k > 0; --k)
            s.exchanges.append(Exchange{});
        (plugged ? cold : coldStart).push_back(s);
    }
    printSamples("first identification (fresh process, from the plug-in to the filled form)", cold,
                 "  (goal <= 1.15)", "");
    printSamples("start-up and first identification (from the window's construction; no goal)", coldStart, "", "");
    std::fflush(stdout);

    // Warm: one window, then reads, writes and poll cycles.
    QTemporaryDir dir;
    if (!prepareDir(dir))
        return 1;
    QThread simThread;
    simThread.start();
    Bench b;
    b.latencyMs = latencyMs;
    if (!b.start(&simThread)) {
        std::fprintf(stderr, "simulated tracker did not start\n");
        return 1;
    }
    auto window = std::make_unique<MainWindow>();
    window->show();
    auto *state = window->findChild<DeviceStateController *>();
    auto *poller = window->findChild<StatusPoller *>();
    auto *docs = window->findChild<ConfigDocuments *>();
    auto *actions = window->findChild<ConfigActions *>();
    auto *read = window->findChild<QAbstractButton *>(QStringLiteral("readConfigButton"));
    auto *write = window->findChild<QAbstractButton *>(QStringLiteral("writeConfigButton"));
    if (!state || !poller || !docs || !actions || !read || !write) {
        std::fprintf(stderr, "the window lacks what the bench drives\n");
        return 1;
    }
    auto ready = [&] { return state->globalState() == STATE_READY; };
    if (!spinUntil(ready, 60000, 10)) {
        std::fprintf(stderr, "the tracker did not become ready\n");
        return 1;
    }

    // Poll cycles: from the request to the window being ready again.
    std::vector<Sample> polls;
    {
        QEventLoop pollLoop;
        bool inCycle = false;
        Sample current;
        double cpu0 = 0;
        QElapsedTimer wall;
        auto c1 = QObject::connect(poller, &StatusPoller::getStatus, poller, [&] {
            if (inCycle || int(polls.size()) >= samples * 4)
                return;
            inCycle = true;
            b.clearExchanges();
            cpu0 = b.programCpu();
            wall.start();
        }, Qt::DirectConnection);
        auto c2 = QObject::connect(state, &DeviceStateController::stateChanged, state, [&](int code) {
            if (!inCycle || code != STATE_READY)
                return;
            inCycle = false;
            Sample s;
            s.ms = wall.nsecsElapsed() / 1.0e6;
            s.cpu = b.programCpu() - cpu0;
            onSim(&b.simCtx, [&] { s.exchanges = b.exchanges; b.exchanges.clear(); });
            qint64 bytes = 0;
            for (const Exchange &e : s.exchanges)
                bytes += e.commandBytes + e.answerBytes;
            s.wire = wireMs(bytes) + double(s.exchanges.size()) * latencyMs;
            polls.push_back(s);
            if (int(polls.size()) >= samples * 4)
                pollLoop.quit();
        }, Qt::DirectConnection);
        QTimer::singleShot(samples * 4 * 5000 + 10000, &pollLoop, &QEventLoop::quit);
        pollLoop.exec();
        QObject::disconnect(c1);
        QObject::disconnect(c2);
    }

    // The poll is held between samples so that no cycle falls into a read or a write.
    auto quietLink = [&] {
        poller->statusPollTimer()->stop();
        spinUntil(ready, 10000, 10);
        QEventLoop settle;
        QTimer::singleShot(50, &settle, &QEventLoop::quit);
        settle.exec();
    };

    std::vector<Sample> reads;
    for (int i = 0; i < samples; ++i) {
        quietLink();
        Sample s;
        if (b.measure(&s, [&] { read->click(); },
                      [&](const std::function<void()> &end) {
                          return QObject::connect(actions, &ConfigActions::configurationLoaded, actions,
                                                  [end] { end(); }, Qt::DirectConnection);
                      },
                      60000))
            reads.push_back(s);
    }

    std::vector<Sample> writes;
    for (int i = 0; i < samples; ++i) {
        quietLink();
        // The whole configuration as pending changes: every group is written.
        const QDomDocument config = docs->configDoc()->cloneNode(true).toDocument();
        docs->takeOpenedConfiguration(config);
        write->setEnabled(true);
        Sample s;
        if (b.measure(&s, [&] { write->click(); },
                      [&](const std::function<void()> &end) {
                          return QObject::connect(state, &DeviceStateController::stateChanged, state, [end](int code) {
                              if (code == STATE_RELOAD)
                                  end();
                          }, Qt::DirectConnection);
                      },
                      60000))
            writes.push_back(s);
        // The simulated tracker is back at once: the window need not wait its restart out.
        if (state->rebootTimer()->isActive())
            state->rebootTimer()->start(0);
        auto *refresh = window->findChild<QAbstractButton *>(QStringLiteral("refreshButton"));
        if (!spinUntil(ready, 3000, 10) && refresh) {
            refresh->setEnabled(true);
            refresh->click();
        }
        if (!spinUntil(ready, 30000, 10))
            std::fprintf(stderr, "the window did not find the tracker again after its restart (state %d)\n",
                         state->globalState());
    }

    poller->statusPollTimer()->stop();
    window.reset();
    for (auto *list : {&polls, &reads, &writes})
        for (Sample &s : *list)
            replayBare(b.portName, &s);

    printSamples("full read (to the filled form)", reads, "  (goal <= 1.03)", "");
    printSamples("full write (to the restart answer)", writes, "  (goal <= 1.03)", "");
    printSamples("status poll cycle", polls, "  (goal <= 1.03)", "  (goal <= 5%)");
    b.stop(&simThread);
    Platform::clearSerialPortOverride();
    Platform::setApplicationDirOverride(QString());
    return 0;
}

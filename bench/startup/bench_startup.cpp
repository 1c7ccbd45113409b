// Prints the configurator's start-up time as a ratio to an empty QMainWindow
// program (goal <= 2) and its resident memory when idle (goal <= 80 MB).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {
QProcessEnvironment benchEnvironment(const QString &appDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVO_APP_DIR", appDir);
    env.insert("ORVO_NONINTERACTIVE", "1");
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

struct RunTimes
{
    double shown = -1;   // process start to its "shown" line: the window is up
    double whole = -1;   // process start to its exit, tearing the window down included
};

// Median wall times in ms over runs of a program that prints "shown" once its
// first window is shown and then ends.
RunTimes medianRunMs(const QString &program, const QProcessEnvironment &env, int runs)
{
    QVector<double> shown;
    QVector<double> whole;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        process.start(program, QStringList());
        double shownMs = -1;
        while (shownMs < 0 && process.waitForReadyRead(60000)) {
            if (process.readAll().contains("shown"))
                shownMs = clock.nsecsElapsed() / 1e6;
        }
        if (shownMs < 0 || !process.waitForFinished(60000) || process.exitCode() != 0) {
            fprintf(stderr, "%s failed\n", qPrintable(program));
            return RunTimes();
        }
        shown.append(shownMs);
        whole.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(whole.begin(), whole.end());
    RunTimes median;
    median.shown = shown.at(shown.size() / 2);
    median.whole = whole.at(whole.size() / 2);
    return median;
}

long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    QFile::copy(ORVO_DEVICES_DB, dir.filePath("devices.db"));
    const QProcessEnvironment env = benchEnvironment(dir.path());

    medianRunMs(ORVO_BENCH_EMPTY, env, 1);   // warm the caches for both
    medianRunMs(ORVO_BENCH_WINDOW, env, 1);
    const RunTimes empty = medianRunMs(ORVO_BENCH_EMPTY, env, runs);
    const RunTimes window = medianRunMs(ORVO_BENCH_WINDOW, env, runs);
    if (empty.shown <= 0 || window.shown <= 0)
        return 1;
    printf("start to first shown window: configurator %.1f ms, empty QMainWindow %.1f ms, ratio %.2f (goal <= 2)\n",
           window.shown, empty.shown, window.shown / empty.shown);
    printf("whole run, exit included: configurator %.1f ms, empty QMainWindow %.1f ms, ratio %.2f\n",
           window.whole, empty.whole, window.whole / empty.whole);

    QProcess configurator;
    configurator.setProcessEnvironment(env);
    configurator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    configurator.start(ORVO_CONFIGURATOR, QStringList());
    configurator.waitForStarted();
    QThread::sleep(3);   // past the first device search, idle
    const long kb = residentKb(configurator.processId());
    configurator.kill();
    configurator.waitForFinished();
    printf("resident memory when idle: %.1f MB, ratio to goal %.2f (goal <= 80 MB)\n", kb / 1024.0,
           kb / 1024.0 / 80.0);
    return 0;
}

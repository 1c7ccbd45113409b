// Prints the configurator's start-up time to its first painted frame as a
// ratio to an empty QMainWindow program of the same build (goal <= 2), each
// as median, min and max of interleaved runs, and its resident memory when
// idle after every page has been shown (goal <= 80 MB). Beside them the
// floor: a program that draws only what the first frame shows (the frame and
// the status page, same form, style sheet, pictures and font) and runs none of
// the configurator; no start-up of this window can be faster than it.
//   bench_startup [runs, default 9]
#include "benchfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Wall time in ms from the process start to its "shown" line (its first
// painted frame); -1 when it failed. With `out` the rest of its output.
double runToFirstPaint(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                       QByteArray *out = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    double shownMs = -1;
    QByteArray seen;
    while (shownMs < 0 && process.waitForReadyRead(60000)) {
        seen += process.readAll();
        if (seen.contains("shown"))
            shownMs = clock.nsecsElapsed() / 1e6;
    }
    const bool ended = process.waitForFinished(60000);
    seen += process.readAll();
    if (out)
        *out = seen;
    if (shownMs < 0 || !ended || process.exitCode() != 0) {
        fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return shownMs;
}

struct Spread
{
    double median = 0, min = 0, max = 0;
};

Spread spread(const std::vector<double> &v)
{
    const auto [min, max] = std::minmax_element(v.begin(), v.end());
    return {BenchFigures::median(v), *min, *max};
}

long valueAfter(const QByteArray &output, const QByteArray &key)
{
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(key + ' '))
            return line.mid(key.size() + 1).trimmed().toLong();
    }
    return -1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(7, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    QFile::copy(ORVO_DEVICES_DB, dir.filePath("devices.db"));
    const QProcessEnvironment env = benchEnvironment(dir.path());

    // One run of each warms the caches; then the two in turn, so that a
    // change of the machine's speed touches both alike.
    runToFirstPaint(ORVO_BENCH_EMPTY, {}, env);
    runToFirstPaint(ORVO_BENCH_FLOOR, {}, env);
    runToFirstPaint(ORVO_BENCH_WINDOW, {}, env);
    std::vector<double> empty, floor, window, ratio, floorRatio;
    for (int i = 0; i < runs; ++i) {
        const double e = runToFirstPaint(ORVO_BENCH_EMPTY, {}, env);
        const double f = runToFirstPaint(ORVO_BENCH_FLOOR, {}, env);
        const double w = runToFirstPaint(ORVO_BENCH_WINDOW, {}, env);
        if (e <= 0 || f <= 0 || w <= 0)
            return 1;
        empty.push_back(e);
        floor.push_back(f);
        window.push_back(w);
        ratio.push_back(w / e);
        floorRatio.push_back(f / e);
    }
    const Spread e = spread(empty), f = spread(floor), w = spread(window), r = spread(ratio),
                 fr = spread(floorRatio);
    printf("start to first painted frame, %d runs each (median, min, max):\n", runs);
    printf("  configurator        %7.1f ms  %7.1f  %7.1f\n", w.median, w.min, w.max);
    printf("  first frame alone   %7.1f ms  %7.1f  %7.1f\n", f.median, f.min, f.max);
    printf("  empty QMainWindow   %7.1f ms  %7.1f  %7.1f\n", e.median, e.min, e.max);
    printf("  ratio run by run    %7.2f     %7.2f  %7.2f   (goal <= 2)\n", r.median, r.min, r.max);
    printf("  floor run by run    %7.2f     %7.2f  %7.2f   (first frame alone / empty)\n", fr.median, fr.min,
           fr.max);

    QByteArray out;
    if (runToFirstPaint(ORVO_BENCH_WINDOW, {QStringLiteral("visit")}, env, &out) < 0)
        return 1;
    const long visited = valueAfter(out, "rss");
    const long idle = valueAfter(out, "idle rss");
    printf("resident memory after showing every page: %.1f MB, idle after it %.1f MB, ratio to goal %.2f "
           "(goal <= 80 MB)\n",
           visited / 1024.0, idle / 1024.0, std::max(visited, idle) / 1024.0 / 80.0);
    return 0;
}

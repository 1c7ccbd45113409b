#pragma once
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs the event loop until done() holds or `timeoutMs` pass, looking every
// `stepMs`. One loop and one timer for the whole wait: a loop and a timer made
// anew every few milliseconds cost the process more CPU time than some of
// what the benchmarks measure.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs, int stepMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QElapsedTimer t;
    t.start();
    bool ok = true;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        } else if (t.elapsed() > timeoutMs) {
            ok = false;
            loop.quit();
        }
    });
    check.start(stepMs);
    loop.exec();
    return ok;
}

#pragma once
#include <QMetaObject>
#include <QObject>

// Runs `f` on the thread of `ctx` (where a simulated tracker lives) and waits
// for it: the benchmarks keep the tracker on a thread of its own, so that its
// pacing is not held up by the program being measured.
template <typename F>
void onSim(QObject *ctx, F f)
{
    QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
}

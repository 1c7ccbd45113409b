#pragma once
// The floor of the link benchmarks: the same commands one after the other
// over the bare transport, without the link, as far as the pseudo-terminal,
// the simulator's pacing and the scheduler of this machine allow.
#include "benchfigures.h"

#include "device/serialtransport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QTimer>

namespace BenchFigures {

// One answered command as the simulator saw it.
struct Exchange {
    QString command;
    qint64 answerBytes = 0;
    qint64 commandBytes = 0;   // as sent, with the line end
};

struct Replay {
    double ms = 0;
    double cpuMs = 0;          // this thread's
    bool ok = false;
};

inline Replay bareReplay(const QString &portName, const QList<Exchange> &exchanges)
{
    Replay r;
    SerialTransport bare;
    bare.setName(portName);
    if (exchanges.isEmpty() || !bare.open())
        return r;
    // Each answer is awaited whole (by its length: a multi-line one may pause at a line end).
    qint64 received = 0;
    int next = 0;
    QEventLoop loop;
    QObject::connect(&bare, &Transport::readyRead, &loop, [&] {
        received += bare.readAll().size();
        if (received < exchanges.at(next).answerBytes)
            return;
        received = 0;
        if (++next >= exchanges.size())
            loop.quit();
        else
            bare.write(exchanges.at(next).command.toUtf8() + "\r\n");
    });
    QTimer::singleShot(120000, &loop, [&loop] { loop.exit(1); });
    QElapsedTimer wall;
    const double cpu0 = threadCpuMs();
    wall.start();
    bare.write(exchanges.first().command.toUtf8() + "\r\n");
    r.ok = loop.exec() == 0;
    r.ms = wall.nsecsElapsed() / 1.0e6;
    r.cpuMs = threadCpuMs() - cpu0;
    bare.close();
    return r;
}

} // namespace BenchFigures

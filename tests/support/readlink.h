#pragma once
// A device link over the in-memory transport, identified and logged in, for
// tests of what follows a read; a write started on it; and the device states
// a spy caught.
#include "faketransport.h"

#include "device/deviceinterface.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

namespace ReadLink {

const QByteArray kWho = "DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A IMEI: 861234567890123\r\n";

inline QList<int> states(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

// Reads the configuration of `di` over `t` (the catalogue supporting what
// `supported` holds when asked); nothing written afterwards.
inline void readDone(QObject *context, DeviceInterface &di, FakeTransport *t, const QList<int> *supported)
{
    QObject::connect(&di, &DeviceInterface::getSupportedCommands, context, [supported] { return *supported; });
    t->setName(QStringLiteral("ttyFAKE"));
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    di.readConfiguration();
    t->feed(kWho);
    t->feed("PASS OK\r\n");
    QCOMPARE(done.count(), 1);
    t->written.clear();
}

// Starts a write of `changes` (the groups of a configuration document).
inline void startWrite(DeviceInterface &di, const QByteArray &changes)
{
    QBuffer buffer;
    buffer.setData("<?xml version=\"1.0\"?><configuration>" + changes + "</configuration>");
    di.writeConfiguration(&buffer);
}

} // namespace ReadLink

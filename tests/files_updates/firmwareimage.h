#pragma once
// Firmware images for the tests: a sound header, then `size` bytes in all.
#include "files_updates/firmwarestore.h"

#include <QByteArray>
#include <QStringList>

inline QByteArray firmwareImage(quint16 type, const QString &version, int size = 2048)
{
    FirmwareHeader h;
    h.deviceType = type;
    const QStringList parts = version.split('.');
    h.major = quint8(parts.value(0).toUInt());
    h.minor = quint8(parts.value(1).toUInt());
    h.patch = quint8(parts.value(2).toUInt());
    QByteArray image = h.toBytes();
    for (int i = image.size(); i < size; ++i)
        image.append(char((i * 31 + type) & 0xff));
    return image.left(qMax(size, FirmwareHeader::kSize));
}

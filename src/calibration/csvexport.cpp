/*
 * Turns a calibration report into CSV bytes, one file per sensor, each led by a checksum of what
 * follows it. files picks the columns for the tank layout, content writes the lines from them, and
 * withCrcLine puts the checksum in front.
 */
#include "csvexport.h"
#include "calibrationreport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <zlib.h>

quint32 calculateCrc32FromDevice(QIODevice *device)
{
    // With a null buffer zlib returns the start value of the checksum; each chunk then continues
    // from the last result.
    uLong crc = crc32(0L, Z_NULL, 0);
    char chunk[256];
    qint64 n;
    while ((n = device->read(chunk, sizeof chunk)) > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk), uInt(n));
    return quint32(crc);
}

quint32 calculateCrc32(QByteArray &data)
{
    // QBuffer works on the caller's array through a pointer, hence the non-const parameter.
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    return calculateCrc32FromDevice(&buffer);
}

namespace CsvExport {
namespace {
const QByteArray kEnd = QByteArrayLiteral("\r\n");

// Tells content which table and which of its columns make up one sensor's file.
struct Pairs
{
    const CalibrationTable *table;
    int litres;
    int value;
    int skipWhenDash;   // -1: no row is left out
    int timeColumn;
};

QByteArray content(const CalibrationReport &r, const Pairs &p, const QString &sensorSerial)
{
    QByteArray out;
    // Header fields each end in ";", the last one too, while the pair lines below have it only
    // between their two values.
    auto field = [&out](const QString &text) { out += text.toUtf8() + ';'; };
    field(r.startStamp);
    field(r.endStamp);
    field(QString::number(p.table->totalSeconds(p.timeColumn)));
    field(r.trackerSerial);
    field(sensorSerial);
    field(r.fuelTemperature);
    out += kEnd;
    field(r.latitude);
    field(r.longitude);
    out += kEnd;
    for (int row = 0; row < p.table->rowCount(); ++row) {
        // A dash in this column leaves the whole row out of the file.
        if (p.skipWhenDash >= 0 && p.table->cell(row, p.skipWhenDash) == QLatin1String("-"))
            continue;
        out += p.table->cell(row, p.litres).toUtf8() + ';' + p.table->cell(row, p.value).toUtf8() + kEnd;
    }
    return out;
}
} // namespace

QByteArray withCrcLine(QByteArray content)
{
    // The checksum is taken before the prefix is added, so it covers the second line to the end,
    // line breaks included.
    return QByteArray::number(calculateCrc32(content)) + ';' + kEnd + content;
}

QList<CsvFile> files(const CalibrationReport &r)
{
    using C = CalibrationTable;
    const QString fls1 = QCoreApplication::translate("CsvExport", "ДУТ1");
    const QString fls2 = QCoreApplication::translate("CsvExport", "ДУТ2");
    QList<CsvFile> out;
    if (r.twoSensorLayout()) {
        // Each sensor with the litres credited to it, where it moved.
        out.append({fls1, withCrcLine(content(r, {&r.table1, C::Spill1, C::Value1, C::Value1, C::SpillTime1},
                                              r.setup.fls1.serial))});
        // Sensor 1 drops rows by a dash in its reading, sensor 2 by a dash in its litres; both
        // take their total time from the shared spill time column.
        out.append({fls2, withCrcLine(content(r, {&r.table1, C::Spill2, C::Value2, C::Spill2, C::SpillTime1},
                                              r.setup.fls2.serial))});
        return out;
    }
    out.append({fls1, withCrcLine(content(r, {&r.table1, C::Total, C::Value1, C::Value1, C::SpillTime1},
                                          r.setup.fls1.serial))});
    // Table 2 is exported only when the tanks were calibrated one after the other.
    if (r.tank2Shown && r.setup.mode() == TankMode::IndependentTanks)
        out.append({fls2, withCrcLine(content(r, {&r.table2, C::Total, C::Tank2Value, -1, C::SpillTime2},
                                              r.setup.fls2.serial))});
    return out;
}

} // namespace CsvExport

#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;
struct CalibrationReport;

// The CRC-32 of IEEE 802.3 (zlib's) of all bytes a device yields, read in
// chunks of up to 256 bytes; 0 for no bytes.
quint32 calculateCrc32FromDevice(QIODevice *device);
// The same of a byte array; 0 when it cannot be read.
quint32 calculateCrc32(QByteArray &data);

// The CSV files of a calibration, one per fuel level sensor: a CRC-32 line
// guarding the rest, the run's stamps, serial numbers, temperature and
// position, then the sensor's pairs of litres and readings. UTF-8, CR LF,
// fields separated by ";".
namespace CsvExport {

struct CsvFile
{
    QString sensorWord;   // "ДУТ1" or "ДУТ2", part of the file name
    QByteArray bytes;     // the whole file, CRC line first
};

// The files a report gives, in the order they are offered.
QList<CsvFile> files(const CalibrationReport &report);
// Lines 2 onward of one file prefixed with the CRC line.
QByteArray withCrcLine(QByteArray content);

} // namespace CsvExport

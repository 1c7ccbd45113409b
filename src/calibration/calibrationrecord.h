#pragma once
#include <QByteArray>
#include <QString>

struct CustomerData;

// The calibration record file "calibration" in the application folder: the
// customer page's seven required fields as indented JSON (keys in ascending
// order, a final line feed), then the bytes "crypt", then the 16-byte MD5 of
// the JSON text. It is written whenever the operator leaves the customer page.
namespace CalibrationRecord {

QString filePath();
QByteArray build(const CustomerData &customer);
// Replaces the whole file, or leaves the previous one when it cannot be written.
bool write(const QByteArray &record, QString *error = nullptr);

// A record read back: the text before the last line feed + "crypt" and the
// bytes after it. found is false when the file holds no such marker.
struct Parts
{
    bool found = false;
    QByteArray data;
    QByteArray hash;
};
Parts split(const QByteArray &file);
// True when the digest after the marker is the MD5 of the JSON text.
bool verify(const QByteArray &file);

} // namespace CalibrationRecord

/*
 * Builds the customer record as JSON text, a marker and a digest, replaces its file, and takes
 * such bytes apart again to check them. The line feed before the marker belongs to both the hashed
 * text and the search pattern, so build, split and verify must change together.
 */
#include "calibrationrecord.h"
#include "calibrationsetup.h"
#include "reportfiles.h"

#include "platform/appdir.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace CalibrationRecord {
namespace {
const QByteArray kMarker = QByteArrayLiteral("\ncrypt");
}

QString filePath()
{
    return Platform::applicationDir() + QStringLiteral("/calibration");
}

QByteArray build(const CustomerData &c)
{
    const QJsonObject fields{
        {QStringLiteral("contrAgentLine"), c.contrAgent},     {QStringLiteral("customerLine"), c.customer},
        {QStringLiteral("postCustomerLine"), c.postCustomer}, {QStringLiteral("installer1Line"), c.installer1},
        {QStringLiteral("vehicleBrandLine"), c.vehicleBrand}, {QStringLiteral("vehicleModelLine"), c.vehicleModel},
        {QStringLiteral("vehicleNumLine"), c.vehicleNum},
    };
    // Indented output ends in a line feed, which the digest covers and the marker search needs.
    const QByteArray json = QJsonDocument(fields).toJson(QJsonDocument::Indented);
    return json + QByteArrayLiteral("crypt") + QCryptographicHash::hash(json, QCryptographicHash::Md5);
}

bool write(const QByteArray &record, QString *error)
{
    return ReportFiles::writeAtomically(filePath(), record, error);
}

Parts split(const QByteArray &file)
{
    Parts parts;
    const int at = file.lastIndexOf(kMarker);
    if (at < 0)
        return parts;
    parts.found = true;
    parts.data = file.left(at);
    parts.hash = file.mid(at + kMarker.size());
    return parts;
}

bool verify(const QByteArray &file)
{
    const Parts parts = split(file);
    // split cut the line feed off with the marker, so it goes back before hashing.
    return parts.found
           && parts.hash == QCryptographicHash::hash(parts.data + '\n', QCryptographicHash::Md5);
}

} // namespace CalibrationRecord

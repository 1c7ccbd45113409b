/*
 * Reads and writes the 15-byte header of a firmware file and finds usable images in a local
 * folder. A scan parses the start of each file it can open, keeps those whose device type and size
 * fit, and maps the version text to the path; newest then picks from such a map with the caller's
 * comparison. Nothing is cached, so a scan reads the folder afresh.
 */
#include "firmwarestore.h"

#include "files_updates/fileslog.h"
#include "platform/appdir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {
// The terminating zero is part of the tag: all eight bytes are compared and written.
const char kTag[8] = {'V', 'E', 'R', 'S', 'I', 'O', 'N', '\0'};
} // namespace

std::optional<FirmwareHeader> FirmwareHeader::parse(const QByteArray &bytes)
{
    // Guards the fixed reads below: magic at 0, tag at 2 to 9, device type at 10, version at 12 to
    // 14, so 15 bytes are enough.
    if (bytes.size() < kSize)
        return std::nullopt;
    const auto *raw = reinterpret_cast<const uchar *>(bytes.constData());
    if (qFromLittleEndian<quint16>(raw) != kMagic || memcmp(raw + 2, kTag, sizeof kTag) != 0)
        return std::nullopt;
    FirmwareHeader h;
    h.deviceType = qFromLittleEndian<quint16>(raw + 10);
    h.major = raw[12];
    h.minor = raw[13];
    h.patch = raw[14];
    return h;
}

QByteArray FirmwareHeader::toBytes() const
{
    QByteArray out(kSize, '\0');
    auto *raw = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint16>(kMagic, raw);
    memcpy(raw + 2, kTag, sizeof kTag);
    qToLittleEndian<quint16>(deviceType, raw + 10);
    raw[12] = major;
    raw[13] = minor;
    raw[14] = patch;
    return out;
}

QString FirmwareHeader::version() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

QString FirmwareHeader::downloadFileName() const
{
    // The server's images for model 510 carry type 10.
    QString prefix;
    switch (deviceType) {
    case 1: prefix = QStringLiteral("Orvo500_v"); break;
    case 2: prefix = QStringLiteral("Orvo501_v"); break;
    case 10: prefix = QStringLiteral("Orvo510_v"); break;
    default: break;
    }
    // An unlisted type leaves the prefix empty, so version 2.1.7 gives 2.1.7_update.bin.
    return prefix + version() + QStringLiteral("_update.bin");
}

namespace FirmwareStore {

QString folder()
{
    return Platform::applicationDir() + QStringLiteral("/firmware");
}

quint16 deviceTypeOf(const QString &devId)
{
    // Text that is no number makes toInt return 0, which ends in the default case as well.
    switch (devId.toInt()) {
    case 500: return 1;
    case 501: return 2;
    case 510: return 3;
    default: return 0;
    }
}

QMap<QString, QString> scan(const QString &dir, quint16 deviceType)
{
    QMap<QString, QString> files;
    QDir store(dir);
    if (!store.exists()) {
        if (!QDir().mkpath(dir))
            qCWarning(lcFiles).noquote() << "Cannot create the firmware folder" << dir;
        return files;
    }
    // The sort order decides which file wins, as insert below replaces the path of an equal
    // version.
    const QStringList names =
        store.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        const QString path = store.absoluteFilePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto header = FirmwareHeader::parse(file.read(FirmwareHeader::kSize));
        if (!header || header->deviceType != deviceType)
            continue;
        if (!FirmwareHeader::holdsImage(file.size())) {
            qCWarning(lcFiles).noquote() << "Not a firmware image, its size is" << file.size() << "bytes:" << path;
            continue;
        }
        qCDebug(lcFiles).noquote() << "Found local FW Ver: " << header->version();
        files.insert(header->version(), path);
    }
    return files;
}

QString newest(const QMap<QString, QString> &files, const std::function<int(const QString &, const QString &)> &compare)
{
    if (files.isEmpty()) {
        qCDebug(lcFiles) << "Local firmware not found";
        return QStringLiteral("0.0.0");
    }
    QString best = files.firstKey();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Map keys are ordered as text, where 10.0.0 comes before 2.0.0, so the last key need not
        // be the newest. On a tie the earlier key stays.
        if (compare(it.key(), best) > 0)
            best = it.key();
    }
    qCDebug(lcFiles).noquote() << "Local actual FW: " << best;
    return best;
}

} // namespace FirmwareStore

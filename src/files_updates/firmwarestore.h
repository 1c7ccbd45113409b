#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// The start of every tracker firmware file: a magic word, the tag "VERSION",
// the model the image is for and its version. Little-endian.
struct FirmwareHeader
{
    static constexpr int kSize = 15;
    static constexpr quint16 kMagic = 0xAA55;

    quint16 deviceType = 0;
    quint8 major = 0;
    quint8 minor = 0;
    quint8 patch = 0;

    // The header at the start of `bytes`; none when the bytes are too short or
    // carry another magic or tag.
    static std::optional<FirmwareHeader> parse(const QByteArray &bytes);
    // The image follows the header. A tracker image is tens to hundreds of
    // kilobytes: a file of the header with a few bytes after it (or of many
    // megabytes) is no firmware, whatever its header says.
    static constexpr qint64 kMinImageBytes = 1024;
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    static bool holdsImage(qint64 fileSize) { return fileSize >= kSize + kMinImageBytes && fileSize <= kMaxFileBytes; }
    QByteArray toBytes() const;
    // "major.minor.patch" in decimal.
    QString version() const;
    // The name a firmware received from the update server is saved under:
    // "Orvo501_v2.1.7_update.bin" (models 500, 501 and 510 get their prefix).
    QString downloadFileName() const;
};

// The local firmware store: the folder "firmware" beside the executable, where
// the update client saves what it receives and where a person may put files by
// hand. File names do not matter; the header does.
namespace FirmwareStore {

QString folder();   // <application folder>/firmware
// The header device type the store looks for, by the tracker's model number
// ("500" -> 1, "501" -> 2, "510" -> 3, anything else -> 0).
quint16 deviceTypeOf(const QString &devId);
// Version -> full path of every readable firmware file of `deviceType` in
// `dir` (plain files only; when two carry one version, the later by name,
// ignoring case, wins). Foreign and unreadable files are skipped; a file
// with a sound header but a size no image has is skipped with a warning.
// The folder is created when missing; the process's current folder is
// never changed.
QMap<QString, QString> scan(const QString &dir, quint16 deviceType);
// The newest version among `files` by `compare` (positive when the first is
// newer); "0.0.0" for an empty store.
QString newest(const QMap<QString, QString> &files, const std::function<int(const QString &, const QString &)> &compare);

} // namespace FirmwareStore

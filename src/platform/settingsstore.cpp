/*
 * Keeps settings in an INI file, opening it anew for each read or write, so no QSettings object is
 * held between calls. The typed getters build on loadValue() and saveValue() in two ways: single
 * keys go through loadOrStoreDefault(), which makes a missing key appear in the file, while the
 * server address and the USB identifiers count only as complete pairs. Values out of range are
 * replaced on the way out, not in the file.
 */
#include "settingsstore.h"

#include "appdir.h"
#include "platformlog.h"

#include <QLocale>
#include <QSettings>

namespace SettingsStore {

QString filePath()
{
    return Platform::applicationDir() + QStringLiteral("/settings.conf");
}

QVariant loadValue(const QString &group, const QString &key)
{
    QSettings file(filePath(), QSettings::IniFormat);
    return file.value(group + QLatin1Char('/') + key);
}

void saveValue(const QString &group, const QString &key, const QVariant &value)
{
    QSettings file(filePath(), QSettings::IniFormat);
    file.setValue(group + QLatin1Char('/') + key, value);
    // Flushes the value to the file before the call returns, so a later read by another QSettings
    // object finds it.
    file.sync();
}

QVariant loadOrStoreDefault(const QString &group, const QString &key, const QVariant &defaultValue)
{
    const QVariant value = loadValue(group, key);
    // Only an absent value brings in the default; a stored false or 0 is not null and is returned.
    if (!value.isNull())
        return value;
    saveValue(group, key, defaultValue);
    return defaultValue;
}

QString defaultLanguage()
{
    // The whole locale name must match: "ru_BY" gives "en".
    return QLocale::system().name() == QLatin1String("ru_RU") ? QStringLiteral("ru") : QStringLiteral("en");
}

QString defaultUpdateServerHost()
{
    return QStringLiteral("update.orvo.example");
}

int defaultUpdateServerPort()
{
    return 12358;
}

void updateServer(QString *host, int *port)
{
    const QVariant storedHost = loadValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"));
    const QVariant storedPort = loadValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"));
    QString h = defaultUpdateServerHost();
    int p = defaultUpdateServerPort();
    // A lone host or port is overwritten along with the missing one, so a stored port is never
    // combined with the default host or the other way round.
    if (storedHost.isNull() || storedPort.isNull()) {
        saveValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"), h);
        saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), p);
    } else {
        h = storedHost.toString();
        p = storedPort.toInt();
    }
    // Either pointer may be null when the caller wants just the other value.
    if (host)
        *host = h;
    if (port)
        *port = p;
}

bool tankCalibrationDisabled()
{
    return loadOrStoreDefault(QStringLiteral("TankCalibration"), QStringLiteral("TankCalibrationDisable"), false)
        .toBool();
}

QString defaultDevicePassword()
{
    return loadOrStoreDefault(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("0"))
        .toString();
}

int maxPackSize()
{
    const int size = loadOrStoreDefault(QStringLiteral("Device"), QStringLiteral("MaxPackSize"), 1024).toInt();
    // Out of range means the default, not the nearest limit: 0 and 5000 both give 1024. Text that
    // is no number converts to 0 and ends up there too.
    return (size >= 1 && size <= 1024) ? size : 1024;
}

void usbIds(quint16 *vendorId, quint16 *productId)
{
    quint16 vid = 0x0483;
    quint16 pid = 0x5740;
    const QVariant storedVid = loadValue(QStringLiteral("Device"), QStringLiteral("VID"));
    const QVariant storedPid = loadValue(QStringLiteral("Device"), QStringLiteral("PID"));
    // Unlike updateServer(), an incomplete pair is ignored without writing anything.
    if (!storedVid.isNull() && !storedPid.isNull()) {
        // The stored text is hexadecimal without need of a prefix: "5740" means 0x5740, not the
        // decimal number.
        vid = quint16(storedVid.toString().toUInt(nullptr, 16));
        pid = quint16(storedPid.toString().toUInt(nullptr, 16));
    }
    if (vendorId)
        *vendorId = vid;
    if (productId)
        *productId = pid;
}

QByteArray defaultScramblingKey()
{
    return QByteArrayLiteral("Orvo5XX!");
}

QByteArray scramblingKey()
{
    const QString stored =
        loadOrStoreDefault(QStringLiteral("RemConf"), QStringLiteral("ScramblingKey"),
                           QString::fromLatin1(defaultScramblingKey()))
            .toString();
    // Checked before the conversion, because toLatin1() would put a substitute for each character
    // it can't represent and still return 8 bytes, only the wrong ones.
    bool latin1 = true;
    for (const QChar c : stored)
        latin1 = latin1 && c.unicode() < 0x100;
    if (stored.size() != 8 || !latin1) {
        qCWarning(lcPlatform).noquote() << "RemConf/ScramblingKey is not 8 Latin-1 characters; the built-in key is used";
        return defaultScramblingKey();
    }
    return stored.toLatin1();
}

} // namespace SettingsStore

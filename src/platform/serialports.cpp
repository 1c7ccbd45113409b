/*
 * Lists serial ports as plain entries and explains when one can't be opened for lack of rights. A
 * list comes from the override if one is active; otherwise the ports Qt finds come first and those
 * parsed from ORVO_SIM_PORTS follow. The permission check and its hint turn a port name into a
 * device path the same way, so the text names the path that was tested.
 */
#include "serialports.h"

#include "platform/platformlog.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QCoreApplication>
#include <QDebug>

#include <unistd.h>
#include <cerrno>

namespace Platform {
namespace {
struct Override {
    // Kept apart from the list, since an active override with an empty list means "no ports".
    bool active = false;
    QList<SerialPortEntry> ports;
};
Override &portOverride()
{
    static Override o;
    return o;
}

QString systemPath(const QString &portName)
{
    // "ttyACM0" becomes "/dev/ttyACM0"; a simulated port such as "/dev/pts/7" is a full path
    // already and stays as it is.
    return portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
}
} // namespace

QList<SerialPortEntry> parseSimPorts(const QString &spec)
{
    QList<SerialPortEntry> list;
    const QStringList entries = spec.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        // The last "=" divides path from identifiers, so the path may hold one itself. An entry
        // that starts with its only "=" has no path; eq is 0 then and the entry is dropped below.
        const int eq = entry.lastIndexOf(QLatin1Char('='));
        const QStringList ids = eq > 0 ? entry.mid(eq + 1).split(QLatin1Char(':')) : QStringList();
        bool okV = false, okP = false;
        // Read as hexadecimal: "0483:5740:AVL00012345" gives 0x0483, 0x5740 and the serial number
        // "AVL00012345". With fewer than two fields the flags stay false, and text that is not
        // hexadecimal or exceeds FFFF clears them, so one test catches every bad form.
        const quint16 vid = ids.size() >= 2 ? ids.at(0).toUShort(&okV, 16) : 0;
        const quint16 pid = ids.size() >= 2 ? ids.at(1).toUShort(&okP, 16) : 0;
        if (!okV || !okP) {
            qCWarning(lcPlatform).noquote() << "ORVO_SIM_PORTS: entry ignored:" << entry;
            continue;
        }
        SerialPortEntry e;
        e.systemLocation = entry.left(eq);
        e.portName = e.systemLocation;
        e.hasIds = true;
        e.vendorId = vid;
        e.productId = pid;
        // Joins the remaining fields again, so a serial number may contain colons: "0483:5740:A:B"
        // gives "A:B". Without a third field it is empty.
        e.serialNumber = ids.mid(2).join(QLatin1Char(':'));
        e.description = QStringLiteral("Simulated tracker");
        list.append(e);
    }
    return list;
}

QList<SerialPortEntry> availableSerialPorts()
{
    // An active override also hides the ORVO_SIM_PORTS entries.
    if (portOverride().active)
        return portOverride().ports;
    QList<SerialPortEntry> list;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        SerialPortEntry e;
        e.portName = info.portName();
        e.systemLocation = info.systemLocation();
        e.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        e.vendorId = info.vendorIdentifier();
        e.productId = info.productIdentifier();
        e.serialNumber = info.serialNumber();
        e.description = info.description();
        list.append(e);
    }
    const QString sim = qEnvironmentVariable("ORVO_SIM_PORTS");
    if (!sim.isEmpty())
        list += parseSimPorts(sim);
    return list;
}

void setSerialPortOverride(const QList<SerialPortEntry> &ports)
{
    portOverride().active = true;
    portOverride().ports = ports;
}

void clearSerialPortOverride()
{
    // A fresh Override clears the flag and the list together.
    portOverride() = Override();
}

bool serialPortLacksPermission(const QString &portName)
{
    // An empty name would turn into "/dev/", a directory that exists, and the test would be about
    // that instead of a port.
    if (portName.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(systemPath(portName));
    if (::access(path.constData(), F_OK) != 0)
        return false;
    // errno is read only after access() has failed, as it means nothing after a success. Only
    // EACCES counts, so another cause of failure does not bring up advice about rights.
    return ::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

QString serialPortPermissionHint(const QString &portName)
{
    // The context "DeviceInterface" and the Russian source text together are the key of the
    // translation; changing either one loses it.
    return QCoreApplication::translate(
               "DeviceInterface",
               "Нет прав доступа к порту %1.\nУстановите правила udev 60-orvo5xx.rules "
               "(scripts/install-udev-rules.sh) и переподключите терминал.\nЛибо добавьте "
               "пользователя в группу dialout (sudo usermod -aG dialout $USER), затем войдите в "
               "систему заново.")
        .arg(systemPath(portName));
}

} // namespace Platform

#pragma once
#include <QList>
#include <QString>

namespace Platform {

// One serial port as the system reports it, with its USB identifiers.
struct SerialPortEntry {
    QString portName;
    QString systemLocation;
    bool hasIds = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    QString description;
};

// The serial ports of the system, in the system's order. Entries of the
// environment variable ORVO_SIM_PORTS ("/dev/pts/7=0483:5740:AVL00012345;...")
// follow them, so a simulated tracker can pose as a real one.
QList<SerialPortEntry> availableSerialPorts();

// Tests replace the whole list (an empty list means "no ports at all").
void setSerialPortOverride(const QList<SerialPortEntry> &ports);
void clearSerialPortOverride();

// Parses the ORVO_SIM_PORTS form; bad entries are skipped with a warning.
QList<SerialPortEntry> parseSimPorts(const QString &spec);

// True when the port's device file exists but this user may not open it
// read-write (on Linux: neither given the port by udev nor in the group that
// owns serial ports).
bool serialPortLacksPermission(const QString &portName);
// The user text for that case: install the udev rules, or else join the group.
QString serialPortPermissionHint(const QString &portName);

} // namespace Platform

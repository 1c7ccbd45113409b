/*
 * Turns the arrival and removal of serial devices into devicesChanged(). Real devices come from a
 * udev monitor whose socket is read in the event loop; simulated ports named in ORVO_SIM_PORTS
 * come from watching their folders. The signal does not say which port changed. A shared list of
 * live notifiers lets simulateChange() fire them all.
 */
#include "hotplug.h"

#include "platform/platformlog.h"
#include "platform/serialports.h"

#include <QDebug>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QList>
#include <QSocketNotifier>

#include <libudev.h>

namespace Platform {
namespace {
// Not locked, so notifiers must be created, destroyed and triggered in one thread.
QList<HotPlugNotifier *> &liveNotifiers()
{
    static QList<HotPlugNotifier *> list;
    return list;
}
} // namespace

HotPlugNotifier::HotPlugNotifier(QObject *parent) : QObject(parent)
{
    liveNotifiers().append(this);
    // Comes before udev, whose failures return early, so simulated ports work without it.
    watchSimulatedPorts();
    m_udev = udev_new();
    if (!m_udev) {
        qCWarning(lcPlatform) << "Device change monitor unavailable (udev)";
        return;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // The filter is set before receiving starts, so events of other subsystems never reach the
    // queue.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        qCWarning(lcPlatform) << "Device change monitor unavailable (udev monitor)";
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HotPlugNotifier::readEvents);
}

HotPlugNotifier::~HotPlugNotifier()
{
    liveNotifiers().removeAll(this);
    // The notifier goes first because it watches the descriptor that releasing the monitor closes.
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

// Tells of udev alone; simulated ports may be watched while this is false.
bool HotPlugNotifier::isMonitoring() const { return m_notifier != nullptr; }

void HotPlugNotifier::simulateChange()
{
    // A copy, so a slot that creates a notifier does not disturb the loop.
    const QList<HotPlugNotifier *> list = liveNotifiers();
    for (HotPlugNotifier *n : list)
        emit n->devicesChanged();
}

void HotPlugNotifier::watchSimulatedPorts()
{
    const QString spec = qEnvironmentVariable("ORVO_SIM_PORTS");
    if (spec.isEmpty())
        return;
    QStringList dirs;
    for (const SerialPortEntry &e : parseSimPorts(spec)) {
        const QFileInfo info(e.systemLocation);
        m_simPaths << info.absoluteFilePath();
        // Kept index for index with m_simPaths, as the state later changes are compared with.
        m_simPresent << info.exists();
        if (!dirs.contains(info.absolutePath()))
            dirs << info.absolutePath();
    }
    if (dirs.isEmpty())
        return;
    // Folders are watched because a port that does not exist yet cannot be. Ports /tmp/s/a and
    // /tmp/s/b need one watch, on /tmp/s.
    m_simWatcher = new QFileSystemWatcher(this);
    m_simWatcher->addPaths(dirs);
    connect(m_simWatcher, &QFileSystemWatcher::directoryChanged, this, &HotPlugNotifier::simulatedPortsChanged);
}

void HotPlugNotifier::simulatedPortsChanged()
{
    bool changed = false;
    for (int i = 0; i < m_simPaths.size(); ++i) {
        const bool present = QFileInfo::exists(m_simPaths.at(i));
        // Unrelated files in the folder also wake this, so only a port that appeared or vanished
        // counts.
        if (present != m_simPresent.at(i)) {
            m_simPresent[i] = present;
            changed = true;
        }
    }
    if (changed)
        emit devicesChanged();
}

void HotPlugNotifier::readEvents()
{
    bool changed = false;
    // Drains the queue, so a burst of events gives one signal. Actions other than add and remove,
    // such as "change", are read and dropped.
    while (udev_device *dev = udev_monitor_receive_device(m_monitor)) {
        const char *action = udev_device_get_action(dev);
        if (action && (qstrcmp(action, "add") == 0 || qstrcmp(action, "remove") == 0))
            changed = true;
        // The action string belongs to the device, so it is compared before this release.
        udev_device_unref(dev);
    }
    if (changed)
        emit devicesChanged();
}

} // namespace Platform

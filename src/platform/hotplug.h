#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace Platform {

// Reports that serial devices came or went (USB trackers plugged in or out).
// On Linux it listens to udev events of the "tty" subsystem. The simulated
// ports of ORVO_SIM_PORTS send no such events: their paths are watched, so a
// simulated tracker that restarts is noticed like a real one.
class HotPlugNotifier : public QObject
{
    Q_OBJECT
public:
    explicit HotPlugNotifier(QObject *parent = nullptr);
    ~HotPlugNotifier() override;

    bool isMonitoring() const;
    // Fires devicesChanged() on every live notifier (tests, manual rescans).
    static void simulateChange();

signals:
    void devicesChanged();

private:
    void readEvents();
    void watchSimulatedPorts();
    void simulatedPortsChanged();

    struct udev *m_udev = nullptr;
    struct udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QFileSystemWatcher *m_simWatcher = nullptr;
    QStringList m_simPaths;
    QList<bool> m_simPresent;
};

} // namespace Platform

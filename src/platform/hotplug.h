#pragma once
#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace Platform {

// Reports that serial devices came or went (USB trackers plugged in or out).
// On Linux it listens to udev events of the "tty" subsystem.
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

    struct udev *m_udev = nullptr;
    struct udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Platform

// Discovery of trackers among the serial ports, the choice among several,
// and the serial port's errors.
#include "deviceinterface.h"

#include "devicelog.h"
#include "exchangeengine.h"

#include "platform/serialports.h"
#include "platform/settingsstore.h"

#include <QFileInfo>

namespace {
bool isTrackerPort(const Platform::SerialPortEntry &p, quint16 vid, quint16 pid)
{
    return (p.vendorId == vid && p.productId == pid && p.serialNumber.left(3) == QLatin1String("AVL"))
        || (p.vendorId == 0x0E8D && p.productId == 0x0003);
}
} // namespace


void DeviceInterface::enumerateDevices()
{
    qCDebug(lcDevice).noquote() << "\n-----------------Start device enumeration-----------------\n";
    qCDebug(lcDevice).noquote() << "Remote config flag is: " << (isRemote() ? "true" : "false");
    m_portList.clear();
    m_serialList.clear();
    m_deviceList.clear();

    quint16 vid = 0;
    quint16 pid = 0;
    SettingsStore::usbIds(&vid, &pid);

    const QList<Platform::SerialPortEntry> ports = Platform::availableSerialPorts();
    if (ports.isEmpty()) {
        m_port->close();
        m_port->clearError();
        qCDebug(lcDevice).noquote() << "No avabable COM ports!" << "/C:12";
        m_port->setName(QString());
    } else {
        for (const Platform::SerialPortEntry &p : ports) {
            const QString name = p.portName;
            if (p.vendorId == vid && p.productId == pid && p.serialNumber.left(3) == QLatin1String("AVL")) {
                const QString sn = QString(p.serialNumber).remove(QStringLiteral("AVL"));
                qCDebug(lcDevice).noquote() << "Found available device on: " << name;
                qCDebug(lcDevice).noquote() << "SN: " << sn;
                qCDebug(lcDevice).noquote() << "Vendor ID: 0x" + QString::number(p.vendorId, 16);
                qCDebug(lcDevice).noquote() << "Product ID: 0x" + QString::number(p.productId, 16);
                m_portList.append(name);
                m_serialList.append(sn);
            }
            if (p.vendorId == 0x0E8D && p.productId == 0x0003) {
                qCDebug(lcDevice).noquote() << "Found available SIM868 on: " << name;
                m_portList.append(name);
                m_serialList.append(p.serialNumber);
            }
        }

        if (isRemote() && !m_portList.isEmpty()) {
            askUser(BackToLocal, Platform::QuestionIcon::Question, tr("Чтение конфигурации"),
                    tr("Конфигуратор подключен к серверу конфигурирования,\n"
                       "переключиться в режим локального конфигурирования?"),
                    Platform::Yes | Platform::No);
            return;
        }

        if (m_portList.size() == 1) {
            if (m_portList.first() == m_port->name()) {
                emit checkGetStatusState();
            } else {
                // Another port is another link: its read takes the line at once.
                m_port->close();
                m_port->setName(m_portList.first());
                startRead();
            }
        } else if (m_portList.size() > 1) {
            for (int i = 0; i < m_portList.size(); ++i)
                m_deviceList.append(m_portList.at(i) + QStringLiteral(", S\\N: ") + m_serialList.value(i));
            emit selectDevice(m_deviceList);
        } else {
            m_port->setName(QString());
            m_port->close();
            m_port->clearError();
            qCDebug(lcDevice).noquote() << "No available devices." << "/C:16";
        }
        if (!m_portList.isEmpty())
            return;
    }
    if (!isRemote())
        emit changeDeviceStatus(STATE_DISCONNECTED);
}

void DeviceInterface::searchIfTrackerPresent()
{
    if (isRemote() || m_port->isOpen())
        return;
    quint16 vid = 0;
    quint16 pid = 0;
    SettingsStore::usbIds(&vid, &pid);
    QStringList present;
    const QList<Platform::SerialPortEntry> ports = Platform::availableSerialPorts();
    for (const Platform::SerialPortEntry &p : ports) {
        if (!isTrackerPort(p, vid, pid))
            continue;
        // A port whose device node has gone cannot be opened: no search for it.
        const QString path = p.systemLocation.isEmpty() ? p.portName : p.systemLocation;
        if (path.startsWith(QLatin1Char('/')) && !QFileInfo::exists(path))
            continue;
        present << p.portName;
    }
    // Only what is new is searched: a choice the person cancelled, or a port
    // that would not open, is not offered or tried again and again.
    if (present == m_quietSearchPorts)
        return;
    m_quietSearchPorts = present;
    if (!present.isEmpty())
        enumerateDevices();
}

void DeviceInterface::setCurrentDevice(int index)
{
    m_port->close();
    m_port->setName(m_portList.value(index));
    qCDebug(lcDevice).noquote() << "Selected device port: " << m_port->name();
    startRead();
}

void DeviceInterface::disconnectDevice()
{
    qCDebug(lcDevice).noquote() << "Disconnecting device after error..." << "/C:16";
    endLink(LinkEnd::HandOff);
    if (isRemote())
        leaveServerNow();
    m_port->clearError();
    m_port->close();
    setLinkReady(false);
    m_port->setName(QString());
    emit changeDeviceStatus(STATE_DISCONNECTED);
}

// The tracker's port is handed to something else (the tracker became an
// interface converter): the link ends here, and the quiet search leaves the
// port alone until the ports change.
void DeviceInterface::closePort()
{
    // Never queued: the port belongs to the tracker's converter from now on,
    // and the typed command that asked for it may never be answered.
    const QString name = m_port->name();
    endLink(LinkEnd::HandOff);
    m_port->close();
    setLinkReady(false);
    m_port->setName(QString());
    m_quietSearchPorts = QStringList{name};
    emit changeDeviceStatus(STATE_DISCONNECTED);
}

// The port is gone or unusable: it loses its name, so the next scan opens the
// tracker anew, and the window hears of the lost link.
void DeviceInterface::dropPort()
{
    endLink(LinkEnd::PortLost);
    m_port->setName(QString());
    emit changeDeviceStatus(STATE_DISCONNECTED);
}

void DeviceInterface::errorHandler(int error, const QString &)
{
    const QString line = QStringLiteral("Port error: ") + Transport::errorName(error);
    switch (error) {
    case Transport::DeviceNotFoundError:
        qCDebug(lcDevice).noquote() << line;
        disconnectDevice();
        break;
    case Transport::PermissionError: {
        qCDebug(lcDevice).noquote() << line;
        const QString name = m_port->name();
        m_port->setName(QString());
        // A port we may not open for lack of rights is not "busy": say which
        // group the user must join.
        const QString text = Platform::serialPortLacksPermission(name)
                                 ? Platform::serialPortPermissionHint(name)
                                 : tr("Терминал занят другой программой.\n"
                                      "Закройте программу использующую терминал и повторите подключение.");
        askUser(NoticeOnly, Platform::QuestionIcon::Critical, tr("Ошибка"), text, Platform::Ok);
        emit changeDeviceStatus(STATE_DISCONNECTED);
        break;
    }
    case Transport::OpenError:
    case Transport::UnsupportedOperationError:
    case Transport::TimeoutError:
    case Transport::NotOpenError:
        qCDebug(lcDevice).noquote() << line;
        break;
    case Transport::WriteError:
        qCDebug(lcDevice).noquote() << line;
        m_port->close();
        m_port->setName(QString());
        if (isLinkReady())
            askUser(NoticeOnly, Platform::QuestionIcon::Critical, tr("Ошибка"),
                    tr("Ошибка обмена данными с терминалом:\nтерминал отключен от ПК"), Platform::Ok);
        setLinkReady(false);
        dropPort();
        break;
    case Transport::ReadError:
        qCDebug(lcDevice).noquote() << line;
        m_port->close();
        m_port->clearError();
        dropPort();
        break;
    case Transport::ResourceError:
        qCDebug(lcDevice).noquote() << line;
        // The device is gone (unplugged). Left open, the port reports this
        // error again on every event-loop pass, and the pending request would
        // end in a "not responding" question about a tracker that is no longer
        // there; so the port is closed and the link ends here, the request in
        // flight with it.
        m_port->close();
        m_port->clearError();
        dropPort();
        break;
    default:
        break;
    }
}

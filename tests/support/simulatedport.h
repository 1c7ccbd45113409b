#pragma once
// The serial-port entry under which discovery sees a simulated tracker's
// pseudo-terminal: the tracker's USB ids and its serial number.
#include "platform/serialports.h"
#include "simulatedtracker.h"

inline Platform::SerialPortEntry trackerPortEntry(const SimulatedTracker &sim, quint16 vid = 0x0483,
                                                  quint16 pid = 0x5740)
{
    Platform::SerialPortEntry e;
    e.portName = sim.portName();
    e.systemLocation = sim.portName();
    e.hasIds = true;
    e.vendorId = vid;
    e.productId = pid;
    e.serialNumber = sim.serialNumber();
    return e;
}

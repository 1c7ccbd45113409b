#pragma once
// One simulated tracker on a pseudo-terminal that the port lister shows as a
// USB tracker, and a device link that finds it: the set-up of every test that
// talks to a tracker over a real port. Header only: a user links orvo_device
// (or the app) and orvo_testsupport.
#include "linkquestions.h"
#include "simulatedport.h"
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "platform/serialports.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <memory>

class TrackerFixture
{
public:
    TrackerFixture() = default;
    TrackerFixture(const TrackerFixture &) = delete;
    TrackerFixture &operator=(const TrackerFixture &) = delete;
    ~TrackerFixture()
    {
        m_link.reset();
        Platform::clearSerialPortOverride();
    }

    // Starts the tracker (with `profile` unless empty) and makes its port the
    // one the port lister reports. Why it failed is in sim.lastError().
    bool start(const QString &profile = QString())
    {
        if (!profile.isEmpty() && !sim.loadProfile(profile))
            return false;
        if (!sim.start())
            return false;
        Platform::setSerialPortOverride({trackerPortEntry(sim)});
        return true;
    }

    // The link, made on first use; the catalogue's answer about the supported
    // commands is `supported`.
    DeviceInterface *link(const QList<int> &supported = {6, 205})
    {
        if (!m_link) {
            m_link = std::make_unique<DeviceInterface>();
            answerLinkQuestions(m_link.get());
            QObject::connect(m_link.get(), &DeviceInterface::getSupportedCommands, m_link.get(),
                             [supported] { return supported; });
        }
        return m_link.get();
    }

    // Discovery finds the tracker and the link reads its configuration (a new
    // read when the port is known already); the document read, or a null one
    // when the read did not end in time.
    QDomDocument read(int timeoutMs = 5000)
    {
        DeviceInterface *di = link();
        QSignalSpy done(di, &DeviceInterface::parceAnswerComplite);
        if (di->port()->name().isEmpty())
            di->enumerateDevices();
        else
            di->readConfiguration();
        QDomDocument doc;
        if (done.wait(timeoutMs))
            doc.setContent(di->configBuffer()->data());
        return doc;
    }
    bool find(int timeoutMs = 5000) { return !read(timeoutMs).isNull(); }

    SimulatedTracker sim;

private:
    std::unique_ptr<DeviceInterface> m_link;
};

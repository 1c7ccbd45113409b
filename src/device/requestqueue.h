#pragma once
#include <QList>

#include <functional>

// The link's work waiting for the line: the person's requests (a read, a
// write, a command, a file step) that came while a live-status poll was in
// flight. They run in order as soon as that poll is answered; the poll itself
// is the lowest-priority work and goes only while nothing here waits.
class RequestQueue
{
public:
    using Job = std::function<void()>;

    void post(Job job) { m_jobs.append(std::move(job)); }
    bool isEmpty() const { return m_jobs.isEmpty(); }
    Job take() { return m_jobs.takeFirst(); }
    // The link ended: what waited is for a tracker that is gone.
    void clear() { m_jobs.clear(); }

private:
    QList<Job> m_jobs;
};

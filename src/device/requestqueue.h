#pragma once
#include <QList>

#include <functional>

// The link's work waiting for the line: the person's requests (a read, a
// write, a command, a file step) that came while another request was in
// flight or a sequence held the line. They run in order as soon as the line
// is free; the poll itself is the lowest-priority work and goes only while
// nothing here waits.
class RequestQueue
{
public:
    using Job = std::function<void()>;

    // `dropped` runs instead of `job` when the link ends before its turn, so
    // an action that never went still reports its end.
    void post(Job job, Job dropped = {}) { m_jobs.append({std::move(job), std::move(dropped)}); }
    bool isEmpty() const { return m_jobs.isEmpty(); }
    Job take() { return m_jobs.takeFirst().run; }
    // The link ended: what waited is for a tracker that is gone.
    void clear()
    {
        const QList<Entry> gone = m_jobs;
        m_jobs.clear();
        for (const Entry &entry : gone) {
            if (entry.dropped)
                entry.dropped();
        }
    }

private:
    struct Entry {
        Job run;
        Job dropped;
    };
    QList<Entry> m_jobs;
};

#pragma once
// Shared by both programs the start-up bench compares: says "shown" on
// standard output once the window has painted its first frame, then ends the
// event loop (or calls `then` instead).
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

class FirstPaintReporter : public QObject
{
public:
    explicit FirstPaintReporter(QWidget *window, std::function<void()> then = {})
        : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            // The window's whole tree paints within this one event; the
            // report follows right after it.
            QTimer::singleShot(0, this, [this] {
                fputs("shown\n", stdout);
                fflush(stdout);
                if (m_then)
                    m_then();
                else
                    QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_seen = false;
};

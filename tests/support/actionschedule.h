#pragma once
// Seeded schedules of the person's actions fired inside one another's
// exchanges with simulated trackers: the actions, the stepping from one to
// the next, and the check that every answer the link took was the tracker's
// answer to the request it awaited. Header only; link `orvo_device`.
#include "device/commands.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "device/fscommands.h"
#include "device/parametergroups.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace ActionSchedule {

enum Action { Read, Write, Output, Console, Listing, Refresh, Replug, Restart, ActionCount };

inline QString actionName(int action)
{
    static const char *const names[] = {"read", "write", "output", "console", "listing", "refresh", "replug", "restart"};
    return QLatin1String(names[action]);
}

// One exchange as the tracker saw it (`tracker` -1: a notice of the server).
struct Sent {
    int tracker;
    QString command;
    QString answer;
};

// An answer as the link took it, with the number of the request it took it for.
using Taken = QList<QPair<CommandNumber, QString>>;

// Whether `command`, as the tracker received it, is the request numbered `cmd`.
inline bool isRequest(CommandNumber cmd, const QString &command)
{
    const QString word = command.section(QLatin1Char(' '), 0, 0);
    switch (cmd) {
    case Cmd::Who:
        return command == QLatin1String("WHO");
    case Cmd::Login:
        return word == QLatin1String("USB") || word == QLatin1String("REMOTE");
    case Cmd::OutputState:
        return word == QLatin1String("OUTPUT0") && command.contains(QLatin1Char(' '));
    case Cmd::Console:
        return command == QLatin1String("HELP");
    case Cmd::Reload:
        return command == QLatin1String("RELOAD");
    case FsCmd::RootDir:
        return command == QLatin1String("RdDir /");
    case FsCmd::ReadDir:
        return word == QLatin1String("RdDir");
    default:
        break;
    }
    if (Commands::isGetter(cmd) || Commands::isPoll(cmd)) {
        for (int index : {0, 1}) {
            if (command.compare(Commands::getterText(cmd, index, QStringLiteral("1234")), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    if (const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd))
        return word.compare(row->readText.section(QLatin1Char(' '), 0, 0), Qt::CaseInsensitive) == 0;
    return false;
}

// Empty when every answer taken was, in order, one the trackers sent for the
// request the link awaited; else what went wrong. Answers of no request pass,
// and so does a late answer of an ended session that the link did not take
// for an identification.
inline QString answerMismatch(const Taken &taken, const QList<Sent> &sent)
{
    int cursor = 0;
    for (const auto &t : taken) {
        int found = -1;
        for (int i = cursor; i < sent.size(); ++i) {
            if (QString(sent.at(i).answer).remove(QLatin1Char('\n')) == t.second) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return QStringLiteral("taken \"%1\" for %2, never sent as one answer").arg(t.second).arg(t.first);
        cursor = found + 1;
        if (t.first == 0 || (t.first == Cmd::Who && !t.second.contains(QLatin1String("FW"))))
            continue;
        if (!isRequest(t.first, sent.at(found).command))
            return QStringLiteral("\"%1\" answered \"%2\", taken for request %3")
                .arg(sent.at(found).command, t.second)
                .arg(t.first);
    }
    return QString();
}

// Three to five actions drawn at random, fired one after another: each after
// the first lands once the trackers have received one to three more commands
// (commandReceived), or once everything fired has ended (somethingEnded);
// never on a timer. Nothing of it runs on after the stepper is gone.
class Stepper
{
public:
    Stepper(QObject *context, QRandomGenerator &rng, std::function<void(int)> fire, std::function<bool()> allEnded)
        : m_context(context), m_rng(rng), m_fire(std::move(fire)), m_allEnded(std::move(allEnded))
    {
        const int steps = 3 + int(rng.bounded(3));
        for (int i = 0; i < steps; ++i)
            m_plan << int(rng.bounded(quint32(ActionCount)));
    }
    ~Stepper() { *m_alive = false; }
    Stepper(const Stepper &) = delete;
    Stepper &operator=(const Stepper &) = delete;

    void start() { step(); }
    // Each end the link reports may let the next action go.
    void followEnds(DeviceInterface *link)
    {
        const auto ended = [this] { somethingEnded(); };
        QObject::connect(link, &DeviceInterface::listingEnded, m_context, ended);
        QObject::connect(link, &DeviceInterface::configReadEnded, m_context, ended);
        QObject::connect(link, &DeviceInterface::configWriteEnded, m_context, ended);
        QObject::connect(link, &DeviceInterface::commandEnded, m_context, ended);
    }
    bool done() const { return m_next >= m_plan.size(); }
    QString names() const
    {
        QStringList names;
        for (int a : m_plan)
            names << actionName(a);
        return names.join(QLatin1Char(' '));
    }
    void commandReceived()
    {
        if (--m_countdown == 0)
            later();
    }
    void somethingEnded()
    {
        if (!done() && m_allEnded())
            later();
    }

private:
    void later()
    {
        QTimer::singleShot(0, m_context, [alive = m_alive, this] {
            if (*alive)
                step();
        });
    }
    void step()
    {
        if (done())
            return;
        m_countdown = 1 + int(m_rng.bounded(3));
        m_fire(m_plan.at(m_next++));
        somethingEnded();
    }

    QObject *m_context;
    QRandomGenerator &m_rng;
    std::function<void(int)> m_fire;
    std::function<bool()> m_allEnded;
    QList<int> m_plan;
    int m_next = 0;
    int m_countdown = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

inline bool everyActionEnded(const int *fired, const int *ended)
{
    for (int a = 0; a < ActionCount; ++a) {
        if (ended[a] < fired[a])
            return false;
    }
    return true;
}

// A value written, or edited to be written, for one of the two trackers.
struct WriteAsked {
    int value;
    int tracker;
};

// Empty when no period value asked for one tracker reached the other in a
// "PERIOD" command; else which did.
inline QString crossedOver(const QStringList received[2], const QList<WriteAsked> &asked)
{
    for (int i = 0; i < 2; ++i) {
        for (const QString &c : received[i]) {
            if (!c.startsWith(QLatin1String("PERIOD ")))
                continue;
            const int value = c.mid(7).section(QLatin1Char(','), 0, 0).toInt();
            for (const WriteAsked &w : asked) {
                if (w.value == value && w.tracker != i)
                    return QStringLiteral("%1, asked for one tracker, reached the other").arg(value);
            }
        }
    }
    return QString();
}

// The kinds of action fired more often than they ended, as "read 1/2, ...".
inline QString openActions(const int *fired, const int *ended)
{
    QStringList open;
    for (int a = 0; a < ActionCount; ++a) {
        if (ended[a] < fired[a])
            open << QStringLiteral("%1 %2/%3").arg(actionName(a)).arg(ended[a]).arg(fired[a]);
    }
    return open.join(QStringLiteral(", "));
}

} // namespace ActionSchedule

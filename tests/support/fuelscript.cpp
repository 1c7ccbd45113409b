/*
 * Keeps the tracker's live.fuel state in step with a set of scripted sensors. Each FUEL command
 * first stores an answer made from the current levels, then counts it, then lets rising sensors
 * climb, so a change of level shows from the following answer on. The setters ignore a sensor
 * index out of range.
 */
#include "fuelscript.h"
#include "simulatedtracker.h"

#include <QStringList>

FuelSensorScript::FuelSensorScript(SimulatedTracker *tracker, int sensors)
    : QObject(tracker), m_tracker(tracker), m_sensors(qMax(1, sensors))
{
    // The command arrives before its answer is built: the script fills the
    // answer's state key in time.
    connect(tracker, &SimulatedTracker::commandReceived, this, &FuelSensorScript::onCommand);
    // Gives the key a value before the first command arrives.
    m_tracker->setParameter(QStringLiteral("live.fuel"), nextAnswer());
}

void FuelSensorScript::setLevel(int sensor, int level)
{
    if (sensor >= 0 && sensor < m_sensors.size())
        m_sensors[sensor].level = level;
}

void FuelSensorScript::setNoise(int sensor, int amplitude)
{
    if (sensor >= 0 && sensor < m_sensors.size())
        m_sensors[sensor].noise = qMax(0, amplitude);
}

void FuelSensorScript::setRising(int sensor, int step, int everyAnswers)
{
    if (sensor >= 0 && sensor < m_sensors.size()) {
        m_sensors[sensor].step = step;
        m_sensors[sensor].every = qMax(0, everyAnswers);
    }
}

void FuelSensorScript::setSilent(int sensor, bool silent)
{
    if (sensor >= 0 && sensor < m_sensors.size())
        m_sensors[sensor].silent = silent;
}

QString FuelSensorScript::nextAnswer()
{
    QStringList groups;
    for (int i = 0; i < m_sensors.size(); ++i) {
        const Sensor &s = m_sensors.at(i);
        int level = s.level;
        // The offset goes on a copy, so noise never drifts the sensor's own level.
        if (s.noise > 0)
            level += std::uniform_int_distribution<int>(-s.noise, s.noise)(m_random);
        // Noise or a falling step can take the level below zero; it is then reported as 0.
        const QString value = s.silent ? QStringLiteral("?") : QString::number(qMax(0, level));
        const QString temperature = s.silent ? QStringLiteral("?") : QString::number(m_temperature);
        // Sensors count from 0 here but from 1 in the text: two untouched ones give "FUEL
        // F1=512,T1=21;F2=512,T2=21;".
        groups << QStringLiteral("F%1=%2,T%1=%3").arg(i + 1).arg(value, temperature);
    }
    return QStringLiteral("FUEL ") + groups.join(QLatin1Char(';')) + QLatin1Char(';');
}

void FuelSensorScript::onCommand(const QString &command)
{
    if (command.trimmed().compare(QLatin1String("FUEL"), Qt::CaseInsensitive) != 0)
        return;
    m_tracker->setParameter(QStringLiteral("live.fuel"), nextAnswer());
    ++m_answers;
    for (Sensor &s : m_sensors) {
        // With step 5 and every 3, answers 1 to 3 say 512 and answer 4 says 517. The count runs
        // over all answers since the start, not since setRising().
        if (s.every > 0 && m_answers % s.every == 0)
            s.level += s.step;
    }
    emit fuelAnswered(m_answers);
}

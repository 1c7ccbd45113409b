#pragma once
#include <QObject>
#include <QVector>
#include <random>

class SimulatedTracker;

// Scripted fuel level sensors for a simulated tracker: before each FUEL
// answer the script writes the tracker's live.fuel from its sensors, so a
// test (or a person trying a tank calibration) gets readings that stand
// still, rise spill by spill, jitter, or fall silent ("?").
//
// Each sensor has a level; noise adds a random offset within ±amplitude
// (seeded, so a run repeats); rising adds `step` to the level after every
// `everyAnswers` answers; a silent sensor answers "?".
class FuelSensorScript : public QObject
{
    Q_OBJECT
public:
    explicit FuelSensorScript(SimulatedTracker *tracker, int sensors = 2);

    void setLevel(int sensor, int level);
    int level(int sensor) const { return m_sensors.value(sensor).level; }
    void setNoise(int sensor, int amplitude);
    void setRising(int sensor, int step, int everyAnswers);
    void setSilent(int sensor, bool silent);
    void setTemperature(int temperature) { m_temperature = temperature; }

    // FUEL answers given so far.
    int answers() const { return m_answers; }
    // The answer text the next FUEL command gets.
    QString nextAnswer();

signals:
    void fuelAnswered(int answers);

private:
    struct Sensor
    {
        int level = 512;
        int noise = 0;
        int step = 0;
        int every = 0;
        bool silent = false;
    };
    void onCommand(const QString &command);

    SimulatedTracker *m_tracker;
    QVector<Sensor> m_sensors;
    int m_answers = 0;
    int m_temperature = 21;
    std::mt19937 m_random{12345};
};

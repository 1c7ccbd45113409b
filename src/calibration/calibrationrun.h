#pragma once
#include "calibrationsetup.h"
#include "calibrationtable.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class QTimer;

// One fuel level reading as the run takes it; empty when the tracker had none
// for the sensor (a silent sensor answers "?", or its record is missing).
using FuelReading = std::optional<quint16>;

// The judgement of a full window of readings: stable when every reading lies
// within average - 3 ... average + 3 (the average truncated).
struct WindowJudgement
{
    int average = 0;
    int minimum = 0;
    int maximum = 0;
    bool stable = false;
};
constexpr int kReadingWindow = 40;
using ReadingWindow = std::array<quint16, kReadingWindow>;
WindowJudgement judgeWindow(const ReadingWindow &window);

// "20" + date "dd.MM.yy" as "yyMMdd" + time "hh:mm:ss" as "hhmmss"; a part
// that does not parse is left out.
QString trackerStamp(const QString &date, const QString &time);

// The great-circle distance between two points in degrees, in metres (on a
// sphere of radius 6372795 m).
double calculateTheDistance(double lat1, double lon1, double lat2, double lon2);

// The tracker's status labels at one moment of the run.
struct TrackerMoment
{
    QString date;          // dd.MM.yy
    QString time;          // hh:mm:ss
    QString latitude;
    QString longitude;
    QString temperature;   // fuel temperature of the first sensor row
};

// A tank calibration run: the stability judgement of the fuel readings, the
// one-second tick that fixes a step once the readings have held still long
// enough, the calibration tables and plot points, and the times and place
// that the passport and the CSV files report.
//
// The readings come from the live status poll (feedReadings); the tick from a
// timer the window owns (setTimer, getCalibrationValues). What the wizard
// window and the tables on screen show is announced by signals.
class CalibrationRun : public QObject
{
    Q_OBJECT
public:
    explicit CalibrationRun(QObject *parent = nullptr);

    // The run starts and stops this timer; its timeout must reach getCalibrationValues().
    void setTimer(QTimer *timer) { m_timer = timer; }
    QTimer *timer() const { return m_timer; }

    // A new run of the set-up from the tracker's moment: empty tables with
    // their columns, empty plots, the measurement at its start. The tick is
    // started separately (startTick), once the wizard is up.
    void start(const CalibrationSetup &setup, const TrackerMoment &moment);
    // Two independent tanks: tank 1 is done, tank 2 begins at `time`.
    void switchToTank2(const QString &time);
    // The run is over: the tick stops for good and no reading is taken.
    void finish(const TrackerMoment &moment);
    // Drops the run's data (tables, plot points, measurement).
    void reset();
    // Leaves the run without dropping its data.
    void close();

    void startTick();
    void stopTick();

    bool isActive() const { return m_active; }
    bool onTank2() const { return m_tank2Phase; }
    const CalibrationSetup &setup() const { return m_setup; }
    MeasurementCase measurementCase() const { return measurementCaseOf(m_setup.mode(), m_tank2Phase); }

    // The readings of the two chosen sensors from one fuel answer.
    void feedReadings(const FuelReading &sensor1, const FuelReading &sensor2, const QString &temperature);

    const CalibrationTable &table1() const { return m_table1; }
    const CalibrationTable &table2() const { return m_table2; }
    const CalibrationTable &currentTable() const { return m_tank2Phase ? m_table2 : m_table1; }
    // The tables' headers again, in the language now loaded; a table without
    // columns keeps none.
    void retranslateHeaders();
    const QVector<double> &tank1PlotKeys() const { return m_tank1PlotKeys; }
    const QVector<double> &tank1PlotValues() const { return m_tank1PlotValues; }
    const QVector<double> &tank2PlotKeys() const { return m_tank2PlotKeys; }
    const QVector<double> &tank2PlotValues() const { return m_tank2PlotValues; }

    // An operator's correction of the last spill: the cell is taken and the
    // row's litres so far are computed again. Returns the new text of column
    // 0, or an empty text when the column is not one that corrects a spill.
    QString editCell(int row, int column, const QString &text);

    // Run members the reports read.
    QString calibrationStartDate() const { return m_startDate; }
    QString calibrationStartStamp() const { return m_startStamp; }
    QString calibrationEndStamp() const { return m_endStamp; }
    QString tank1StartTime() const { return m_tank1StartTime; }
    QString tank1EndTime() const { return m_tank1EndTime; }
    QString tank2StartTime() const { return m_tank2StartTime; }
    QString tank2EndTime() const { return m_tank2EndTime; }
    QString calibrationLatitude() const { return m_latitude; }
    QString calibrationLongitude() const { return m_longitude; }
    QString fuelTemperature() const { return m_fuelTemperature; }

    // The measurement, for the log and the tests.
    int sampleCount1() const { return m_sampleCount1; }
    int sampleCount2() const { return m_sampleCount2; }
    bool samplesWindowFull() const { return m_samplesWindowFull; }
    bool tank1Stable() const { return m_tank1Stable; }
    bool tank2Stable() const { return m_tank2Stable; }
    quint16 stableValue1() const { return m_stableValue1; }
    quint16 stableValue2() const { return m_stableValue2; }
    int stableSeconds() const { return m_stableSeconds; }
    int spillSeconds() const { return m_spillSeconds; }
    int stabilizationSeconds() const { return m_stabilizationSeconds; }
    int calibrationStepCounter() const { return m_stepCounter; }
    double spilledTotal() const { return m_spilledTotal; }

    // Seconds of stable readings that fix a step.
    int stableHold() const { return m_setup.slowFlow ? 120 : 30; }

public slots:
    void calculateAverageTank1(quint16 value);
    void calculateAverageTank2(quint16 value);
    void calculateMultiTanksAverage(quint16 valueTank1, quint16 valueTank2);
    // The one-second tick.
    void getCalibrationValues();
    // The operator goes on with the next spill.
    void nextCalibrationStep();
    void confirmCalibration(int stepNum);
    void confirmCalibration2(int stepNum);
    void confirmCalibrationMulti(int stepNum);

signals:
    // Readings and their state for the wizard: the texts of the two sensor
    // values (empty: none) and the bubble picture.
    void readingShown(const QString &fls1, const QString &fls2, const QString &picture);
    // The tick waits for readings: filling the first window (false) or for stability (true).
    void waitingForReadings(bool windowFull);
    void waitingForNextSpill();
    // A step was fixed: the litres of the last row and the sensor value(s).
    void stepConfirmed(const QString &litres, const QString &level);
    void twoSensorStepConfirmed(const QString &litres, const QString &level1, const QString &level2);
    // Row `row` of tank `tank`'s table (1 or 2) was written; its plot points changed.
    void rowAdded(int tank, int row);

private:
    void fixStep(int stepNum);
    void averageOneSensor(bool tank2, quint16 value);
    void writeOneSensorRow(bool tank2, int stepNum);
    void clearMeasurement();
    void readingMissing(const FuelReading &sensor1, const FuelReading &sensor2);
    CalibrationTable &table(bool tank2) { return tank2 ? m_table2 : m_table1; }
    double spillVolume(bool tank2) const;
    QString stepTime(int seconds) const { return formatStepTime(seconds); }

    CalibrationSetup m_setup;
    QPointer<QTimer> m_timer;
    bool m_active = false;
    bool m_tank2Phase = false;
    bool m_missingReported = false;

    ReadingWindow m_flsSamples1{};
    ReadingWindow m_flsSamples2{};
    int m_sampleCount1 = 0;
    int m_sampleCount2 = 0;
    bool m_samplesWindowFull = false;
    bool m_tank1Stable = false;
    bool m_tank2Stable = false;
    quint16 m_stableValue1 = 0;
    quint16 m_stableValue2 = 0;
    quint16 m_prevValue1 = 0;
    quint16 m_prevValue2 = 0;
    int m_stableSeconds = 0;
    int m_spillSeconds = 0;
    int m_stabilizationSeconds = 0;
    int m_stepCounter = 0;
    double m_spilledTotal = 0;

    CalibrationTable m_table1;
    CalibrationTable m_table2;
    QVector<double> m_tank1PlotKeys;
    QVector<double> m_tank1PlotValues;
    QVector<double> m_tank2PlotKeys;
    QVector<double> m_tank2PlotValues;

    QString m_startDate;
    QString m_startStamp;
    QString m_endStamp;
    QString m_tank1StartTime;
    QString m_tank1EndTime;
    QString m_tank2StartTime;
    QString m_tank2EndTime;
    QString m_latitude;
    QString m_longitude;
    QString m_fuelTemperature;
};

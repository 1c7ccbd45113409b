/*
 * Turns a stream of fuel readings into calibration tables and plot points. Each reading goes into
 * a 40-slot ring that is judged for stability, while a separate one-second tick counts how long
 * the judgement has held and, at the hold time, writes a row and stops itself. nextCalibrationStep
 * then takes the last row's total as the base for the next spill and starts the tick again. start
 * must come before startTick, because an inactive run ignores both readings and ticks.
 */
#include "calibrationrun.h"
#include "calibrationlog.h"
#include "spillplan.h"

#include "platform/desktop.h"
#include "platform/timerscale.h"

#include <QDate>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Blue marks a reading just taken in, green a settled average, red an unsettled average or a
// silent sensor.
const QString kBlue = QStringLiteral(":/pict/svg/blue_booble_large.svg");
const QString kGreen = QStringLiteral(":/pict/svg/green_booble_large.svg");
const QString kRed = QStringLiteral(":/pict/svg/red_booble_large.svg");
const char kSeparator[] = "\n\n--------------------------------------------------";
constexpr int kTickMs = 1000;
constexpr int kBeepHz = 750;
constexpr int kBeepMs = 300;
// A sensor counts as moved by a step from this difference of its stable averages on.
constexpr int kMovedBy = 4;

QString dash() { return QStringLiteral("-"); }
} // namespace

// Forty readings of at most 65535 sum to 2621400, well within int. The average drops its fraction:
// 39 readings of 100 and one of 103 give 4003 / 40 = 100 and are stable, while 104 in place of 103
// also averages 100 but fails 104 < 104.
WindowJudgement judgeWindow(const ReadingWindow &window)
{
    WindowJudgement j;
    const int sum = std::accumulate(window.begin(), window.end(), 0);
    j.average = sum / kReadingWindow;
    const auto [lo, hi] = std::minmax_element(window.begin(), window.end());
    j.minimum = *lo;
    j.maximum = *hi;
    j.stable = j.minimum > j.average - 4 && j.maximum < j.average + 4;
    return j;
}

// Only the two-digit year is printed back, so the century Qt picks for yy does not show and the
// fixed 20 supplies it. 05.03.24 and 14:07:09 give 20240305140709.
QString trackerStamp(const QString &date, const QString &time)
{
    const QDate d = QDate::fromString(date, QStringLiteral("dd.MM.yy"));
    const QTime t = QTime::fromString(time, QStringLiteral("hh:mm:ss"));
    return QStringLiteral("20") + (d.isValid() ? d.toString(QStringLiteral("yyMMdd")) : QString())
           + (t.isValid() ? t.toString(QStringLiteral("hhmmss")) : QString());
}

// atan2 of the central angle's sine and cosine stays precise for points close together, where an
// arc cosine would lose digits.
double calculateTheDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double pi = 3.141592653589793;
    const double phi1 = lat1 * pi / 180;
    const double phi2 = lat2 * pi / 180;
    const double delta = lon2 * pi / 180 - lon1 * pi / 180;
    const double a = std::cos(phi2) * std::sin(delta);
    const double b = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(delta);
    const double y = std::sqrt(a * a + b * b);
    const double x = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(delta);
    return std::atan2(y, x) * 6372795.0;
}

CalibrationRun::CalibrationRun(QObject *parent) : QObject(parent) {}

// Sets the counters back but leaves the sample arrays: with the full flag down and the counts at
// 0, old readings are overwritten before the window is judged again.
void CalibrationRun::clearMeasurement()
{
    m_sampleCount1 = 0;
    m_sampleCount2 = 0;
    m_stepCounter = 0;
    m_stableSeconds = 0;
    m_spillSeconds = 0;
    m_stabilizationSeconds = 0;
    m_spilledTotal = 0;
    m_samplesWindowFull = false;
    m_missingReported = false;
}

// The tick of an earlier run stops here and stays off until startTick. Only independent tanks give
// table 2 its columns; in the other modes it gets none, which retranslateHeaders respects.
void CalibrationRun::start(const CalibrationSetup &setup, const TrackerMoment &moment)
{
    stopTick();
    m_setup = setup;
    m_table1.clear();
    m_table2.clear();
    m_table1.setHeaders(CalibrationTable::tank1Headers());
    if (setup.mode() == TankMode::IndependentTanks)
        m_table2.setHeaders(CalibrationTable::tank2Headers());
    m_tank1PlotKeys.clear();
    m_tank1PlotValues.clear();
    m_tank2PlotKeys.clear();
    m_tank2PlotValues.clear();
    clearMeasurement();
    m_active = true;
    m_tank2Phase = false;

    m_fuelTemperature = moment.temperature;
    m_tank1StartTime = moment.time;
    m_startDate = moment.date;
    m_startStamp = trackerStamp(moment.date, moment.time);
    m_latitude = moment.latitude;
    m_longitude = moment.longitude;
    m_tank1EndTime.clear();
    m_tank2StartTime.clear();
    m_tank2EndTime.clear();
    m_endStamp.clear();
    qCDebug(lcCalibration) << "Converted date: " << m_startStamp;
}

void CalibrationRun::retranslateHeaders()
{
    if (m_table1.columnCount() > 0)
        m_table1.setHeaders(CalibrationTable::tank1Headers());
    if (m_table2.columnCount() > 0)
        m_table2.setHeaders(CalibrationTable::tank2Headers());
}

// Tank 2 has its own sample count, which tank 1's readings leave alone, but shares the full flag,
// which must drop here so that tank 2 gathers a window of its own. Step counter and litres restart
// at 0, giving tank 2 its own row 0.
void CalibrationRun::switchToTank2(const QString &time)
{
    m_tank2Phase = true;
    m_stableSeconds = 0;
    m_stepCounter = 0;
    m_spilledTotal = 0;
    m_stabilizationSeconds = 0;
    m_spillSeconds = 0;
    m_samplesWindowFull = false;
    m_tank2StartTime = time;
    m_tank1EndTime = time;
    startTick();
}

// The phase decides which tank gets the end time; in a two-tank run tank 1 got its own in
// switchToTank2. Clearing the active flag keeps later readings out and stops startTick from
// reviving the timer.
void CalibrationRun::finish(const TrackerMoment &moment)
{
    stopTick();
    if (m_tank2Phase)
        m_tank2EndTime = moment.time;
    else
        m_tank1EndTime = moment.time;
    // The run's own end: the tracker's date and time when it finished.
    m_endStamp = trackerStamp(moment.date, moment.time);
    m_active = false;
}

void CalibrationRun::reset()
{
    stopTick();
    m_table1.clear();
    m_table2.clear();
    m_tank1PlotKeys.clear();
    m_tank1PlotValues.clear();
    m_tank2PlotKeys.clear();
    m_tank2PlotValues.clear();
    clearMeasurement();
    m_active = false;
}

void CalibrationRun::close()
{
    stopTick();
    m_active = false;
}

// The guarded pointer turns null once the timer is destroyed. Starting a running timer begins a
// fresh interval.
void CalibrationRun::startTick()
{
    if (m_timer && m_active)
        m_timer->start(Platform::scaledMs(kTickMs));
}

void CalibrationRun::stopTick()
{
    if (m_timer)
        m_timer->stop();
}

// Two sensors are averaged only as a pair, since both windows share one index; if either is
// silent, the pair is skipped. The temperature is taken over even then.
void CalibrationRun::feedReadings(const FuelReading &sensor1, const FuelReading &sensor2, const QString &temperature)
{
    if (!m_active)
        return;
    const MeasurementCase c = measurementCase();
    if (c == MeasurementCase::Tank1 && sensor1)
        calculateAverageTank1(*sensor1);
    else if (c == MeasurementCase::Tank2 && sensor2)
        calculateAverageTank2(*sensor2);
    else if (c == MeasurementCase::TwoSensors && sensor1 && sensor2)
        calculateMultiTanksAverage(*sensor1, *sensor2);
    else
        readingMissing(sensor1, sensor2);
    m_fuelTemperature = temperature;
}

void CalibrationRun::readingMissing(const FuelReading &sensor1, const FuelReading &sensor2)
{
    // A silent sensor must not settle at 0 and be fixed as a step: the window
    // keeps its readings until real ones come again.
    const MeasurementCase c = measurementCase();
    const bool uses1 = c != MeasurementCase::Tank2;
    const bool uses2 = c != MeasurementCase::Tank1;
    if (!m_missingReported) {
        QStringList silent;
        if (uses1 && !sensor1)
            silent << QStringLiteral("1");
        if (uses2 && !sensor2)
            silent << QStringLiteral("2");
        qCWarning(lcCalibration).noquote() << "Fuel sensor" << silent.join(QStringLiteral(" and "))
                                           << "gave no reading; its readings are skipped until it answers again";
        m_missingReported = true;
    }
    auto shown = [](bool used, const FuelReading &r) {
        return !used ? QString() : r ? QString::number(*r) : QStringLiteral("?");
    };
    emit readingShown(shown(uses1, sensor1), shown(uses2, sensor2), kRed);
}

void CalibrationRun::calculateAverageTank1(quint16 value)
{
    averageOneSensor(false, value);
}

void CalibrationRun::calculateAverageTank2(quint16 value)
{
    averageOneSensor(true, value);
}

void CalibrationRun::averageOneSensor(bool tank2, quint16 value)
{
    int &count = tank2 ? m_sampleCount2 : m_sampleCount1;
    ReadingWindow &window = tank2 ? m_flsSamples2 : m_flsSamples1;
    bool &stable = tank2 ? m_tank2Stable : m_tank1Stable;
    // Sensor 1 shows in the wizard's first value, sensor 2 in its second.
    auto show = [this, tank2](const QString &text, const QString &picture) {
        emit readingShown(tank2 ? QString() : text, tank2 ? text : QString(), picture);
    };
    m_missingReported = false;
    qCDebug(lcCalibration) << kSeparator;
    qCDebug(lcCalibration) << "sample num :" << count;
    // The 40th reading fills slot 39 and is not judged yet. The 41st raises the full flag, wraps
    // to slot 0 and brings the first judgement; from then on each reading replaces the oldest one
    // and is judged at once.
    if (count == kReadingWindow) {
        m_samplesWindowFull = true;
        count = 0;
    } else {
        show(QString::number(value), kBlue);
    }
    window[count++] = value;
    if (!m_samplesWindowFull) {
        stable = false;
    } else {
        const WindowJudgement j = judgeWindow(window);
        qCDebug(lcCalibration) << (tank2 ? "AVG TANK 2: " : "AVG: ") << j.average << " MIN val: " << j.minimum
                               << " MAX val:" << j.maximum << "/C:14";
        if (j.stable) {
            qCDebug(lcCalibration) << (tank2 ? "Tank 2 Stable value: " : "Stable value: ") << j.average << "/C:10";
            (tank2 ? m_stableValue2 : m_stableValue1) = quint16(j.average);
            stable = true;
            show(QString::number(j.average), kGreen);
        } else {
            qCDebug(lcCalibration) << (tank2 ? "Tank 2 Unstable value: " : "Unstable value: ") << j.average << "/C:12";
            stable = false;
            show(QString::number(j.average), kRed);
        }
    }
    qCDebug(lcCalibration) << kSeparator;
}

// The pair is stored under sensor 1's count, so slot n of both windows holds readings of the same
// moment.
void CalibrationRun::calculateMultiTanksAverage(quint16 valueTank1, quint16 valueTank2)
{
    m_missingReported = false;
    qCDebug(lcCalibration) << kSeparator;
    qCDebug(lcCalibration) << "sample num :" << m_sampleCount1;
    if (m_sampleCount1 == kReadingWindow) {
        m_samplesWindowFull = true;
        m_sampleCount1 = 0;
    } else {
        emit readingShown(QString::number(valueTank1), QString::number(valueTank2), kBlue);
    }
    m_flsSamples1[m_sampleCount1] = valueTank1;
    m_flsSamples2[m_sampleCount1] = valueTank2;
    ++m_sampleCount1;
    if (!m_samplesWindowFull) {
        m_tank1Stable = false;
    } else {
        const WindowJudgement j1 = judgeWindow(m_flsSamples1);
        const WindowJudgement j2 = judgeWindow(m_flsSamples2);
        qCDebug(lcCalibration) << "AVG TANK1: " << j1.average << " MIN TANK1 val: " << j1.minimum
                               << " MAX  TANK1 val:" << j1.maximum << "/C:14";
        qCDebug(lcCalibration) << "AVG TANK2: " << j2.average << " MIN TANK2 val: " << j2.minimum
                               << " MAX  TANK2 val:" << j2.maximum << "/C:14";
        const QString avg1 = QString::number(j1.average);
        const QString avg2 = QString::number(j2.average);
        // m_tank1Stable speaks for both sensors here: one restless sensor holds the step back, and
        // neither stable value is renewed.
        if (j1.stable && j2.stable) {
            qCDebug(lcCalibration) << "Stable tank 1 value: " << j1.average << "/C:10";
            qCDebug(lcCalibration) << "Stable tank 2 value: " << j2.average << "/C:10";
            m_stableValue1 = quint16(j1.average);
            m_stableValue2 = quint16(j2.average);
            m_tank1Stable = true;
            emit readingShown(avg1, avg2, kGreen);
        } else {
            qCDebug(lcCalibration) << "Unstable tank 1 value: " << j1.average << "/C:12";
            qCDebug(lcCalibration) << "Unstable tank 2 value: " << j2.average << "/C:12";
            m_tank1Stable = false;
            emit readingShown(avg1, avg2, kRed);
        }
    }
    qCDebug(lcCalibration) << kSeparator;
}

// The 30th tick after the last unstable one fixes a step, or the 120th in slow flow: an unstable
// tick leaves the count at 1 and each stable tick adds one, until it equals the hold on entry.
void CalibrationRun::getCalibrationValues()
{
    if (!m_active) {
        // A finished, reset or closed run writes no further row.
        stopTick();
        return;
    }
    qCDebug(lcCalibration) << "Calibration step counter: " << m_stepCounter << "/C:12";
    qCDebug(lcCalibration) << "Calibration timer counter: " << m_stableSeconds << "/C:12";
    ++m_spillSeconds;
    // The test is for equality: after a fix on steady readings the count moves on to 31, so no
    // second row follows until an unstable tick, such as the next spill causes, sets it back.
    if (m_stableSeconds == stableHold()) {
        qCDebug(lcCalibration) << "Fix fls value!"
                               << "/C:16";
        stopTick();
        Platform::beep(kBeepHz, kBeepMs);
        fixStep(m_stepCounter);
        // Advanced after the row is written, so slots called directly by the row's signals still
        // see that row's number.
        ++m_stepCounter;
    }
    const bool stable = m_tank2Phase ? m_tank2Stable : m_tank1Stable;
    if (!stable) {
        ++m_stabilizationSeconds;
        m_stableSeconds = 0;
        emit waitingForReadings(m_samplesWindowFull);
    }
    ++m_stableSeconds;
}

void CalibrationRun::fixStep(int stepNum)
{
    switch (measurementCase()) {
    case MeasurementCase::Tank2:
        confirmCalibration2(stepNum);
        break;
    case MeasurementCase::TwoSensors:
        confirmCalibrationMulti(stepNum);
        break;
    case MeasurementCase::Tank1:
        confirmCalibration(stepNum);
        break;
    }
}

// Reading the total back from the table carries an operator's correction into later rows. With a
// spill of 20, rows 0, 1 and 2 total 0, 20 and 40; if row 1 is corrected to 18, row 2 reaches 38.
// At counter 0 there is no row to read.
void CalibrationRun::nextCalibrationStep()
{
    if (!m_active)
        return;
    if (m_stepCounter > 0) {
        m_spilledTotal = litresValue(currentTable().lastCell(CalibrationTable::Total));
        emit waitingForNextSpill();
    } else {
        emit waitingForReadings(m_samplesWindowFull);
    }
    startTick();
}

double CalibrationRun::spillVolume(bool tank2) const
{
    return litresValue(tank2 ? m_setup.tank2Spill : m_setup.tank1Spill);
}

void CalibrationRun::confirmCalibration(int stepNum)
{
    writeOneSensorRow(false, stepNum);
}

void CalibrationRun::confirmCalibration2(int stepNum)
{
    writeOneSensorRow(true, stepNum);
}

// The plot point is added before rowAdded goes out, so a listener finds table and plot in step.
void CalibrationRun::writeOneSensorRow(bool tank2, int stepNum)
{
    stopTick();
    const quint16 stable = tank2 ? m_stableValue2 : m_stableValue1;
    (tank2 ? m_tank2PlotKeys : m_tank1PlotKeys).append(stepNum);
    (tank2 ? m_tank2PlotValues : m_tank1PlotValues).append(stable);
    const double spill = spillVolume(tank2);
    const QString value = QString::number(stable);
    // Row 0 is the level before the first spill.
    const QString total = stepNum == 0 ? QStringLiteral("0") : formatLitres(spill + m_spilledTotal);
    const QString volume = stepNum == 0 ? QStringLiteral("0") : formatLitres(spill);
    // Tank 1 rows have seven cells with the reading in cell 2, tank 2 rows six with it in cell 3.
    QStringList cells = tank2 ? QStringList{total, volume, dash(), value}
                              : QStringList{total, volume, value, dash(), dash()};
    cells << stepTime(m_spillSeconds) << stepTime(m_stabilizationSeconds);
    CalibrationTable &t = table(tank2);
    t.insertRow(stepNum, cells);
    emit rowAdded(tank2 ? 2 : 1, qMin(stepNum, t.rowCount() - 1));
    const QString litres = t.lastCell(CalibrationTable::Spill1);
    m_spillSeconds = 0;
    m_stabilizationSeconds = 0;
    emit stepConfirmed(litres, value);
}

// Cells are total, litres 1, reading 1, litres 2, reading 2, spill time and stabilization time.
// Readings going from 1000 and 500 to 1010 and 502, with a spill of 20 on top of 40 litres, give
// 60, 60, 1010 and two dashes, as sensor 2 moved by only 2.
void CalibrationRun::confirmCalibrationMulti(int stepNum)
{
    stopTick();
    m_tank1PlotKeys.append(stepNum);
    m_tank1PlotValues.append(m_stableValue1);
    m_tank2PlotKeys.append(stepNum);
    m_tank2PlotValues.append(m_stableValue2);
    const int s1 = m_stableValue1;
    const int s2 = m_stableValue2;
    const QString times[] = {stepTime(m_spillSeconds), stepTime(m_stabilizationSeconds)};
    QStringList cells;
    if (stepNum == 0) {
        m_prevValue1 = 0;
        m_prevValue2 = 0;
        cells = QStringList{QStringLiteral("0"), QStringLiteral("0"), QString::number(s1), QStringLiteral("0"),
                 QString::number(s2), times[0], times[1]};
    } else {
        const int d1 = std::abs(s1 - int(m_prevValue1));
        const int d2 = std::abs(s2 - int(m_prevValue2));
        const double spill = spillVolume(false);
        const QString total = formatLitres(spill + m_spilledTotal);
        cells = QStringList{total, dash(), d1 > kMovedBy ? QString::number(s1) : dash(), dash(),
                 d2 > kMovedBy ? QString::number(s2) : dash(), times[0], times[1]};
        // In sumMode both shares build on the row before: 30 and 30 litres and a spill of 20
        // become 40 and 40. That row is stepNum - 1, or the last row if the table is shorter.
        if (m_setup.sumMode && d1 >= kMovedBy && d2 >= kMovedBy) {
            // Both sensors moved: each is credited with half the spill.
            const int previous = qMin(stepNum, m_table1.rowCount()) - 1;
            cells[1] = formatLitres(litresValue(m_table1.cell(previous, 1)) + spill * 0.5);
            cells[3] = formatLitres(litresValue(m_table1.cell(previous, 3)) + spill * 0.5);
        } else {
            cells[1] = d1 > kMovedBy ? total : dash();
            cells[3] = d2 > kMovedBy ? total : dash();
        }
    }
    m_table1.insertRow(stepNum, cells);
    emit rowAdded(1, qMin(stepNum, m_table1.rowCount() - 1));
    const QString litres = m_table1.lastCell(CalibrationTable::Spill1);
    // Kept even for a sensor shown as a dash, so the next difference is taken from this step and
    // not from the last reading in the table.
    m_prevValue1 = m_stableValue1;
    m_prevValue2 = m_stableValue2;
    m_spillSeconds = 0;
    m_stabilizationSeconds = 0;
    emit twoSensorStepConfirmed(litres, QString::number(s1), QString::number(s2));
}

// Until nextCalibrationStep runs, m_spilledTotal is the total before the last row. With 20 as
// base, a correction to 18 gives 38, which the next step then reads from the Total cell. A row
// outside the table also returns an empty text and changes nothing.
QString CalibrationRun::editCell(int row, int column, const QString &text)
{
    if (column != CalibrationTable::Spill1 && column != CalibrationTable::Spill2)
        return QString();
    CalibrationTable &t = table(m_tank2Phase);
    if (row < 0 || row >= t.rowCount())
        return QString();
    t.setCell(row, column, text);
    double litres = m_spilledTotal;
    if (!m_tank2Phase && m_setup.sumMode)
        litres += litresValue(t.cell(row, CalibrationTable::Spill1)) + litresValue(t.cell(row, CalibrationTable::Spill2));
    else
        litres += litresValue(text);
    const QString total = formatLitres(litres);
    t.setCell(row, CalibrationTable::Total, total);
    return total;
}

// The measurement of a calibration run: the stability judgement of a window
// of readings, the tick that fixes a step, the rows of each calibration case,
// the correction of a spill, silent sensors, and the end of a run. Ticks are
// given by hand, so nothing here waits on time.
#include "calibration/calibrationrun.h"
#include "platform/desktop.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cmath>

namespace {
// Builds the setup of one tank mode, with sensor 1 on source 0 and sensor 2 on source 1. useFls2
// is set for each mode but OneTankOneSensor, useTank2 just for the two-tank modes. The spills are
// texts, as typed, so a test can pass a decimal such as 50.5.
CalibrationSetup setupOf(TankMode mode, const QString &spill1 = QStringLiteral("25"),
                         const QString &spill2 = QStringLiteral("10"), bool sum = false)
{
    CalibrationSetup s;
    s.useFls2 = mode != TankMode::OneTankOneSensor;
    s.useTank2 = mode == TankMode::CommunicatingTanks || mode == TankMode::IndependentTanks;
    s.communicatingTanks = mode == TankMode::CommunicatingTanks;
    // The plain opposite of communicatingTanks, so it is true for the one-tank modes too.
    s.independentTanks = !s.communicatingTanks;
    s.fls1.source = 0;
    s.fls2.source = 1;
    s.tank1Spill = spill1;
    s.tank2Spill = spill2;
    s.sumMode = sum;
    return s;
}

// Fills the window with value, then overwrites its first count places with other: windowOf(100, 1,
// 104) holds 39 readings of 100 and one of 104. count must not pass the size of the window.
ReadingWindow windowOf(quint16 value, int count = 0, quint16 other = 0)
{
    ReadingWindow w;
    w.fill(value);
    for (int i = 0; i < count; ++i)
        w[i] = other;
    return w;
}
} // namespace

// addColumn and QFETCH carry the window through the meta-type system, which has to know its type.
Q_DECLARE_METATYPE(ReadingWindow)

class TstCalibrationRun : public QObject
{
    Q_OBJECT
private:
    CalibrationRun *run = nullptr;
    QTimer *timer = nullptr;
    int beeps = 0;

    // Begins a run with a fixed date, time and place and starts its tick. The date and time come
    // back in later checks, as 09:05:07 and in the stamp 20180914090507.
    void start(const CalibrationSetup &setup)
    {
        run->start(setup, {QStringLiteral("14.09.18"), QStringLiteral("09:05:07"), QStringLiteral("55.75"),
                           QStringLiteral("37.61"), QStringLiteral("21")});
        run->startTick();
    }
    // Gives the same pair of readings count times. A default FuelReading is a silent sensor, so a
    // call with one level leaves sensor 2 without a reading.
    void feed(int count, FuelReading s1, FuelReading s2 = FuelReading())
    {
        for (int i = 0; i < count; ++i)
            run->feedReadings(s1, s2, QStringLiteral("21"));
    }
    // Calls the work of the tick directly. The tests here run no event loop, so the timer can be
    // active without its timeout being delivered.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            run->getCalibrationValues();
    }
    // Follows the table in use: after switchToTank2() it counts the rows of the second one.
    int rows() const { return run->currentTable().rowCount(); }
    // Readings settle at the level(s) after one unstable tick; the step is
    // fixed on the 30th tick after it, and (unless told not to) the operator
    // goes on with the next spill.
    void fixStep(quint16 level1, quint16 level2 = 0, bool goOn = true)
    {
        // A new level must lie at least 4 above or 5 below the last one on a sensor in use, or the
        // single reading leaves the window stable. From 100 to 104 the average is 4004 / 40 =
        // 100.1, cut to 100, and 104 is 4 away from it. A level2 left out is a real reading of 0,
        // not a silent sensor.
        const int before = rows();
        feed(1, level1, level2);   // the window now mixes two levels (or is still filling)
        ticks(1);
        QCOMPARE(run->stableSeconds(), 1);
        feed(kReadingWindow, level1, level2);
        ticks(run->stableHold() - 1);
        QCOMPARE(rows(), before);
        ticks(1);
        QCOMPARE(rows(), before + 1);
        // Going on books the spill of the fixed step. Without it the run stays at the confirmed
        // step, where the last spill can still be corrected.
        if (goOn)
            run->nextCalibrationStep();
    }

private slots:
    // Switches off the debug messages alone; the warnings that silentSensorIsSkipped() waits for
    // must still come through.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("orvo.calibration.debug=false")); }
    void init()
    {
        run = new CalibrationRun;
        // A child of run, so deleting run in cleanup() deletes the timer as well.
        timer = new QTimer(run);
        run->setTimer(timer);
        beeps = 0;
        // A beep of another pitch or length fails the test and leaves the lambda before the count.
        Platform::setBeepHandler([this](int hz, int ms) {
            QCOMPARE(hz, 750);
            QCOMPARE(ms, 300);
            ++beeps;
        });
    }
    void cleanup()
    {
        // The handler holds a pointer to this object and is kept by Platform, not by run, so
        // deleting run would not remove it.
        Platform::setBeepHandler(nullptr);
        delete run;
    }

    // The average is cut to a whole number, and a window is stable while no reading lies more than
    // 3 from that cut average. Half at 100 and half at 106 give 103, 3 away from both; with 108
    // the average is 104 and both are 4 away.
    void judgement_data()
    {
        QTest::addColumn<ReadingWindow>("window");
        QTest::addColumn<int>("average");
        QTest::addColumn<bool>("stable");
        QTest::newRow("40 equal") << windowOf(500) << 500 << true;
        QTest::newRow("all zero") << windowOf(0) << 0 << true;
        QTest::newRow("one at +3") << windowOf(100, 1, 103) << 100 << true;
        QTest::newRow("one at +4, average truncated") << windowOf(100, 1, 104) << 100 << false;
        // 3996 / 40 = 99.9 is cut to 99, so 96 is 3 away and passes, while 95 also gives 99 and is
        // 4 away. Because of the cut a single reading may lie 4 below the rest but just 3 above.
        QTest::newRow("one at -4") << windowOf(100, 1, 96) << 99 << true;
        QTest::newRow("one at -5") << windowOf(100, 1, 95) << 99 << false;
        QTest::newRow("half and half") << windowOf(100, 20, 106) << 103 << true;
        QTest::newRow("half and half, wider") << windowOf(100, 20, 108) << 104 << false;
    }
    void judgement()
    {
        QFETCH(ReadingWindow, window);
        const WindowJudgement j = judgeWindow(window);
        QTEST(j.average, "average");
        QTEST(j.stable, "stable");
    }

    void firstJudgementComesWithThe41stReading()
    {
        start(setupOf(TankMode::OneTankOneSensor));
        QSignalSpy shown(run, &CalibrationRun::readingShown);
        // A full window is not enough: after 40 readings the picture is still blue, and the 41st
        // brings the first judgement.
        feed(kReadingWindow, quint16(300));
        QVERIFY(!run->samplesWindowFull());
        QVERIFY(!run->tank1Stable());
        QCOMPARE(shown.size(), kReadingWindow);
        QCOMPARE(shown.last().at(2).toString(), QStringLiteral(":/pict/svg/blue_booble_large.svg"));
        feed(1, quint16(300));
        QVERIFY(run->samplesWindowFull());
        QVERIFY(run->tank1Stable());
        QCOMPARE(run->stableValue1(), quint16(300));
        QCOMPARE(shown.last(), (QList<QVariant>{"300", "", ":/pict/svg/green_booble_large.svg"}));
        // 39 readings of 300 and one of 310 average 300.25, cut to 300, and 310 is 10 away. The
        // stable value stays at the last level judged stable.
        feed(1, quint16(310));
        QVERIFY(!run->tank1Stable());
        QCOMPARE(shown.last().at(2).toString(), QStringLiteral(":/pict/svg/red_booble_large.svg"));
        QCOMPARE(run->stableValue1(), quint16(300));
    }

    void tickFixesOnceAfterTheHold_data()
    {
        QTest::addColumn<bool>("slowFlow");
        QTest::newRow("30 s") << false;
        QTest::newRow("slow overflow, 120 s") << true;
    }
    void tickFixesOnceAfterTheHold()
    {
        QFETCH(bool, slowFlow);
        CalibrationSetup setup = setupOf(TankMode::OneTankOneSensor);
        setup.slowFlow = slowFlow;
        start(setup);
        const int hold = slowFlow ? 120 : 30;
        QCOMPARE(run->stableHold(), hold);
        QSignalSpy waiting(run, &CalibrationRun::waitingForReadings);
        QSignalSpy confirmed(run, &CalibrationRun::stepConfirmed);

        ticks(1);   // the first window is still filling
        // The flag of the signal is false while the first window fills, and true once a filled
        // window turns unstable, as checked further down.
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting.last().at(0).toBool(), false);
        feed(kReadingWindow + 1, quint16(200));
        ticks(hold - 1);
        QCOMPARE(rows(), 0);
        QVERIFY(timer->isActive());
        ticks(1);
        QCOMPARE(rows(), 1);
        QCOMPARE(beeps, 1);
        // The fix itself stops the timer, so the tick rests while the step waits for its
        // confirmation.
        QVERIFY(!timer->isActive());
        QCOMPARE(confirmed.size(), 1);
        // The first step is fixed before any spill, so it reports 0 litres at reading 200.
        QCOMPARE(confirmed.last(), (QList<QVariant>{"0", "200"}));

        // Readings that stay stable never fix a second step.
        run->nextCalibrationStep();
        ticks(3 * hold);
        QCOMPARE(rows(), 1);
        // One unstable tick, then the hold again.
        feed(1, quint16(250));
        ticks(1);
        QCOMPARE(waiting.last().at(0).toBool(), true);
        // Forty more readings push the last 200 out of the window, and the hold is counted in full
        // again.
        feed(kReadingWindow, quint16(250));
        ticks(hold - 1);
        QCOMPARE(rows(), 1);
        ticks(1);
        QCOMPARE(rows(), 2);
        QCOMPARE(run->table1().cell(1, CalibrationTable::Value1), QStringLiteral("250"));
    }

    // The first row is the level before any spill, so row 3 has 3 x 25 = 75 litres. The columns
    // are the total, then spill and reading of sensor 1, then spill and reading of sensor 2, which
    // are dashes here.
    void oneSensorRows()
    {
        start(setupOf(TankMode::OneTankOneSensor, QStringLiteral("25")));
        for (quint16 level : {100, 200, 300, 400})
            fixStep(level);
        const CalibrationTable &t = run->table1();
        QCOMPARE(t.row(0).mid(0, 5), (QStringList{"0", "0", "100", "-", "-"}));
        QCOMPARE(t.row(3).mid(0, 5), (QStringList{"75", "25", "400", "-", "-"}));
        QCOMPARE(run->spilledTotal(), 75.0);
        QCOMPARE(run->tank1PlotKeys(), (QVector<double>{0, 1, 2, 3}));
        QCOMPARE(run->tank1PlotValues(), (QVector<double>{100, 200, 300, 400}));
        // Spill and stabilisation time of a step, in mm:ss.
        QCOMPARE(t.cell(1, CalibrationTable::StabTime1), QStringLiteral("00:01"));
        // fixStep() gives one unstable tick and 30 more, so the step takes 31 seconds, of which 1
        // passed before the readings settled.
        QCOMPARE(t.cell(1, CalibrationTable::SpillTime1), QStringLiteral("00:31"));
    }

    // A spill volume with decimals counts its litres (it was read as 0 before).
    void decimalSpillVolume()
    {
        start(setupOf(TankMode::OneTankOneSensor, QStringLiteral("50.5")));
        for (quint16 level : {100, 200, 300})
            fixStep(level);
        QCOMPARE(run->table1().row(1).mid(0, 2), (QStringList{"50.5", "50.5"}));
        QCOMPARE(run->table1().row(2).mid(0, 2), (QStringList{"101", "50.5"}));
    }

    // switchToTank2() ends the time of tank 1 and begins that of tank 2 at the same moment, clears
    // the tick count and leaves the timer running. Tank 2 has its own table, which starts at 0
    // litres and takes the second spill, 10, not the 20 of tank 1.
    void secondIndependentTank()
    {
        start(setupOf(TankMode::IndependentTanks, QStringLiteral("20"), QStringLiteral("10")));
        QCOMPARE(run->table2().columnCount(), 6);
        fixStep(100);
        run->switchToTank2(QStringLiteral("10:00:00"));
        QVERIFY(timer->isActive());
        QCOMPARE(run->measurementCase(), MeasurementCase::Tank2);
        QCOMPARE(run->stableSeconds(), 0);
        for (quint16 level : {50, 150})
            fixStep(0, level);
        QCOMPARE(run->table2().row(0).mid(0, 4), (QStringList{"0", "0", "-", "50"}));
        QCOMPARE(run->table2().row(1).mid(0, 4), (QStringList{"10", "10", "-", "150"}));
        QCOMPARE(run->table1().rowCount(), 1);
        QCOMPARE(run->tank1StartTime(), QStringLiteral("09:05:07"));
        QCOMPARE(run->tank1EndTime(), QStringLiteral("10:00:00"));
        QCOMPARE(run->tank2StartTime(), QStringLiteral("10:00:00"));
    }

    void twoSensorRows_data()
    {
        QTest::addColumn<bool>("sum");
        QTest::addColumn<QList<int>>("levels1");
        QTest::addColumn<QList<int>>("levels2");
        QTest::addColumn<QStringList>("lastRow");
        // In average mode a sensor that moved takes the whole spill and one that did not shows
        // dashes; from 300 to 302 counts as not moved.
        QTest::newRow("average, only sensor 1 moved")
            << false << QList<int>{100, 150} << QList<int>{300, 302} << QStringList{"10", "10", "150", "-", "-"};
        QTest::newRow("average, both moved")
            << false << QList<int>{100, 150} << QList<int>{300, 310} << QStringList{"10", "10", "150", "10", "310"};
        // In sum mode the litres of each sensor add up over the steps: 10 / 2 = 5 each at the
        // first spill and 5 again at the second, so 10 and 10 of a total of 20.
        QTest::newRow("sum, both moved, the spill split")
            << true << QList<int>{100, 150, 200} << QList<int>{300, 310, 320} << QStringList{"20", "10", "200", "10", "320"};
        // Sensor 2 moves by 1 at the first spill, so sensor 1 takes all 10 litres. The second
        // spill is split, giving 10 + 5 = 15 and 0 + 5 = 5.
        QTest::newRow("sum, a dash before counts 0")
            << true << QList<int>{100, 150, 200} << QList<int>{300, 301, 310} << QStringList{"20", "15", "200", "5", "310"};
        // A move of 4 is enough for the spill to be split, 5 each, but not for the readings, which
        // both show a dash.
        QTest::newRow("sum, both moved by exactly 4")
            << true << QList<int>{100, 104} << QList<int>{300, 304} << QStringList{"10", "5", "-", "5", "-"};
    }
    void twoSensorRows()
    {
        QFETCH(bool, sum);
        QFETCH(QList<int>, levels1);
        QFETCH(QList<int>, levels2);
        start(setupOf(TankMode::OneTankTwoSensors, QStringLiteral("10"), QString(), sum));
        QSignalSpy confirmed(run, &CalibrationRun::twoSensorStepConfirmed);
        for (int i = 0; i < levels1.size(); ++i)
            fixStep(quint16(levels1.at(i)), quint16(levels2.at(i)));
        QCOMPARE(run->table1().row(0).mid(0, 5), (QStringList{"0", "0", QString::number(levels1.first()), "0",
                                                              QString::number(levels2.first())}));
        QTEST(QStringList(run->table1().row(levels1.size() - 1).mid(0, 5)), "lastRow");
        // The plot and the signal take the reading itself, such as 302, even where the row shows a
        // dash.
        QCOMPARE(run->tank2PlotValues().size(), levels1.size());
        QCOMPARE(confirmed.last().at(2).toString(), QString::number(levels2.last()));
    }

    // The new total is the 50 litres before the last spill plus what is typed: 27 gives 77. In sum
    // mode the cells of both sensors count: 50 + 25 + 4 = 79.
    void correctingTheLastSpill_data()
    {
        QTest::addColumn<bool>("sum");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("total");
        QTest::newRow("typed litres") << false << 1 << "27" << "77";
        QTest::newRow("typed decimals") << false << 1 << "27.5" << "77.5";
        QTest::newRow("letters count 0") << false << 1 << "abc" << "50";
        QTest::newRow("sum mode adds both sensors") << true << 3 << "4" << "79";
        QTest::newRow("other columns are not corrections") << false << 2 << "999" << "";
    }
    void correctingTheLastSpill()
    {
        QFETCH(bool, sum);
        QFETCH(int, column);
        QFETCH(QString, text);
        start(setupOf(TankMode::OneTankOneSensor, QStringLiteral("25"), QString(), sum));
        for (quint16 level : {100, 200, 300})
            fixStep(level);
        // The fourth step is fixed with 50 litres in the tank before its spill.
        fixStep(400, 0, false);
        // The row already shows 75, but spilledTotal() takes in the last spill when the run goes
        // on, so a correction still starts from 50.
        QCOMPARE(run->spilledTotal(), 50.0);
        QCOMPARE(run->table1().row(3).mid(0, 2), (QStringList{"75", "25"}));
        QTEST(run->editCell(3, column, text), "total");
        // The "other" row expects the empty answer of editCell(), which is not the text of a cell.
        if (!QString(QTest::currentDataTag()).startsWith("other"))
            QTEST(run->table1().cell(3, 0), "total");
    }

    // A silent sensor ("?") or a missing record is skipped with a warning; it
    // never fills the window with zeros that settle as a stable 0.
    void silentSensorIsSkipped()
    {
        start(setupOf(TankMode::OneTankOneSensor));
        QSignalSpy shown(run, &CalibrationRun::readingShown);
        // ignoreMessage also fails the test if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fuel sensor 1 gave no reading"));
        feed(2 * kReadingWindow, FuelReading());
        QCOMPARE(run->sampleCount1(), 0);
        QCOMPARE(shown.last(), (QList<QVariant>{"?", "", ":/pict/svg/red_booble_large.svg"}));
        // More than three holds of 30 ticks, so it is the lack of readings that keeps a row away.
        ticks(100);
        QCOMPARE(rows(), 0);
        // Readings come again; the step is fixed with them.
        fixStep(300);
        QCOMPARE(run->table1().cell(0, CalibrationTable::Value1), QStringLiteral("300"));

        // Mid-run silence of one of two sensors skips the pair.
        start(setupOf(TankMode::OneTankTwoSensors));
        // The second start() has emptied the window, and 40 pairs leave it one short of a
        // judgement. Had sensor 1 been counted alone during the silence of sensor 2, the window
        // would be full below.
        feed(kReadingWindow, quint16(100), quint16(200));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fuel sensor 2 gave no reading"));
        feed(kReadingWindow, quint16(100), FuelReading());
        QCOMPARE(run->sampleCount1(), kReadingWindow);
        QVERIFY(!run->samplesWindowFull());
        QCOMPARE(shown.last(), (QList<QVariant>{"100", "?", ":/pict/svg/red_booble_large.svg"}));
    }

    // A finished run stops its tick: no row follows the reports.
    void finishStopsTheTick()
    {
        start(setupOf(TankMode::OneTankOneSensor));
        feed(kReadingWindow + 1, quint16(100));
        ticks(29);
        QCOMPARE(rows(), 0);
        run->finish({QStringLiteral("15.09.18"), QStringLiteral("00:10:00"), {}, {}, {}});
        QVERIFY(!timer->isActive());
        // 29 + 5 = 34 ticks go past the hold of 30, yet no row or beep may come, and going on must
        // not wake the timer.
        ticks(5);
        run->nextCalibrationStep();
        QVERIFY(!timer->isActive());
        QCOMPARE(rows(), 0);
        QCOMPARE(beeps, 0);
        QCOMPARE(run->calibrationStartStamp(), QStringLiteral("20180914090507"));
        QCOMPARE(run->calibrationEndStamp(), QStringLiteral("20180915001000"));
    }

    // With no step fixed there is no spill to go on from: the call asks for readings again and
    // books no litres.
    void nextStepBeforeAnyFixWaitsForReadings()
    {
        start(setupOf(TankMode::OneTankOneSensor));
        QSignalSpy waiting(run, &CalibrationRun::waitingForReadings);
        QSignalSpy nextSpill(run, &CalibrationRun::waitingForNextSpill);
        run->nextCalibrationStep();
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(nextSpill.size(), 0);
        QCOMPARE(run->spilledTotal(), 0.0);
    }

    // The stamp is 20 followed by the digits of date and time. A part that cannot be read is left
    // out and the 20 stays: no date gives 20 and 090507, and with hour 25 as well just 20 is left.
    void stamps_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("both") << "14.09.18" << "09:05:07" << "20180914090507";
        QTest::newRow("no date") << "-" << "09:05:07" << "20090507";
        QTest::newRow("neither") << "" << "25:00:00" << "20";
    }
    void stamps()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QTEST(trackerStamp(date, time), "stamp");
    }

    void distance()
    {
        // One degree of a great circle is radius x pi / 180, about 111226 for the radius 6372795.
        // Against 0.0 QCOMPARE has no tolerance, so equal points must give exactly 0.
        QCOMPARE(calculateTheDistance(0, 0, 0, 1), 6372795.0 * 3.141592653589793 / 180);
        QCOMPARE(calculateTheDistance(55.75, 37.61, 55.75, 37.61), 0.0);
    }

    // Minutes run on past 59: 4503 = 75 x 60 + 3 is 75:03, and the text converts back without
    // loss.
    void stepTimes_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << 65 << "01:05";
        QTest::newRow("past an hour") << 4503 << "75:03";
    }
    void stepTimes()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatStepTime(seconds), text);
        QCOMPARE(stepTimeSeconds(text), seconds);
        // Hours do not wrap at a day: 25 hours and 600 seconds are 25:10:00.
        QCOMPARE(formatTotalTime(25 * 3600 + 600), QStringLiteral("25:10:00"));
    }
};

QTEST_GUILESS_MAIN(TstCalibrationRun)
#include "tst_calibrationrun.moc"

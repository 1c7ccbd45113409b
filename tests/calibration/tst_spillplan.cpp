// The spill rules of the tank page: the default plan of a tank volume, the
// spill count of a typed spill volume, the smallest spill a run accepts, and
// how litres are read and written.
#include "calibration/calibrationsetup.h"
#include "calibration/spillplan.h"

#include <QtTest>

class TstSpillPlan : public QObject
{
    Q_OBJECT
private slots:
    // The spill is a twentieth of the tank cut to whole litres, and the steps are the tank over
    // that spill, rounded up. 1010 / 20 = 50.5 becomes 50, and 1010 / 50 = 20.2 becomes 21, the
    // last spill being smaller.
    void fromTankVolume_data()
    {
        QTest::addColumn<QString>("tank");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("steps");
        QTest::newRow("divides by 20") << "1000" << "50" << "20";
        QTest::newRow("whole-litre spills, last partial") << "1010" << "50" << "21";
        // 15 / 20 is cut to 0, so no step is planned; a text that gives no volume keeps 20 steps
        // instead.
        QTest::newRow("below 20 litres") << "15" << "0" << "0";
        QTest::newRow("emptied") << "" << "0" << "20";
        QTest::newRow("not a number") << "abc" << "0" << "20";
        QTest::newRow("exactly 20") << "20" << "1" << "20";
        QTest::newRow("39 litres") << "39" << "1" << "39";
    }
    void fromTankVolume()
    {
        QFETCH(QString, tank);
        const SpillPlan plan = SpillPlanning::fromTankVolume(tank);
        QTEST(plan.volume, "volume");
        QTEST(plan.steps, "steps");
    }

    // A typed spill stands when it gives 20 spills or more, and 1000 / 30 = 33.3 rounds up to 34.
    // With fewer, the plan turns to 20 spills of a twentieth: 100 of 1000 would be 10 spills and
    // becomes 50. This twentieth is not cut to whole litres, so 1010 gives 50.5.
    void fromSpillVolume_data()
    {
        QTest::addColumn<QString>("tank");
        QTest::addColumn<QString>("spill");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("steps");
        QTest::newRow("40 of 1000") << "1000" << "40" << "40" << "25";
        QTest::newRow("30 of 1000") << "1000" << "30" << "30" << "34";
        QTest::newRow("too few spills: volume / 20") << "1000" << "100" << "50" << "20";
        QTest::newRow("too few spills, not a multiple of 20") << "1010" << "100" << "50.5" << "20";
        // A spill of 0, an empty one or one below a litre gives 0 steps, and the typed text stays
        // as it is.
        QTest::newRow("zero") << "1000" << "0" << "0" << "0";
        QTest::newRow("emptied") << "1000" << "" << "" << "0";
        QTest::newRow("below a litre") << "1000" << "0.5" << "0.5" << "0";
        // Tanks under 20 litres: volume / 20 would be refused by the start.
        QTest::newRow("tank 10, spill 5") << "10" << "5" << "5" << "2";
        QTest::newRow("tank 19, spill 1") << "19" << "1" << "1" << "19";
        // 15 / 20 is below one litre, so the typed 4 stands although it gives fewer than 20
        // spills: 15 / 4 = 3.75 rounds up to 4. At 20 litres the twentieth is 1, just enough, and
        // the usual rule holds again.
        QTest::newRow("tank 15, spill 4") << "15" << "4" << "4" << "4";
        QTest::newRow("tank 20, spill 5: 1 litre spills") << "20" << "5" << "1" << "20";
    }
    void fromSpillVolume()
    {
        QFETCH(QString, tank);
        QFETCH(QString, spill);
        const SpillPlan plan = SpillPlanning::fromSpillVolume(tank, spill);
        QTEST(plan.volume, "volume");
        QTEST(plan.steps, "steps");
    }

    // A run needs spills of at least one litre; decimals are litres, not 0.
    void spillUsable_data()
    {
        QTest::addColumn<QString>("spill");
        QTest::addColumn<bool>("usable");
        QTest::newRow("whole") << "50" << true;
        QTest::newRow("decimal") << "50.5" << true;
        QTest::newRow("decimal comma") << "50,5" << true;
        QTest::newRow("one litre") << "1" << true;
        QTest::newRow("below one litre") << "0.75" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("text") << "x" << false;
    }
    void spillUsable()
    {
        QFETCH(QString, spill);
        QTEST(SpillPlanning::spillUsable(spill), "usable");
    }

    void litres_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 75.0 << "75";
        QTest::newRow("half") << 50.5 << "50.5";
        // In binary 0.1 + 0.2 is slightly more than 0.3. The text hides that, and the way back
        // passes because QCOMPARE gives doubles a small tolerance.
        QTest::newRow("sum of tenths") << (0.1 + 0.2) << "0.3";
        // Must be written out in full, not as 1.5e+06.
        QTest::newRow("large") << 1500000.0 << "1500000";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void litres()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatLitres(value), text);
        QCOMPARE(litresValue(text), value);
    }

    // A trailing N leaves the sign, a W turns it negative, and a text with no number counts as 0.
    void coordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("degrees");
        QTest::newRow("plain") << "55.7558" << 55.7558;
        QTest::newRow("north") << "55.7558N" << 55.7558;
        QTest::newRow("west") << "37.5W" << -37.5;
        QTest::newRow("zero") << "0.0" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("text") << "-" << 0.0;
    }
    void coordinates()
    {
        QFETCH(QString, text);
        QTEST(coordinateDegrees(text), "degrees");
    }
};

QTEST_GUILESS_MAIN(TstSpillPlan)
#include "tst_spillplan.moc"

// A tank calibration against the simulated tracker: the fuel readings come
// from the live status poll of a tracker whose sensor is scripted (noisy
// levels spill by spill, a silent spell), the wizard continues by itself,
// and the finished run leaves its plot, passport and CSV file.
#include "calibrationwindow.h"

#include "fuelscript.h"
#include "trackerfixture.h"

#include "device/devicetypes.h"
#include "platform/serialports.h"
#include "windowsettings.h"

#include <QLoggingCategory>
#include <QSettings>

class TstCalibrationTracker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("orvo.calibration.debug=false")); }

    void runFedByTheLiveStatusPoll()
    {
        CalibrationWindow f;
        // Answers of a loaded machine may take a while: the answer time-out
        // is scaled less than the calibration's own timers would allow.
        Platform::setTimerScale(0.05);
        writeWindowTestSettings(f.dir.path());
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        QVERIFY(sim.loadProfile("fw500_2"));
        sim.setParameter("device_name", "Bus12");
        FuelSensorScript fuel(&sim);
        fuel.setLevel(0, 100);
        fuel.setNoise(0, 1);
        QVERIFY(tracker.start());

        f.window.reset(new MainWindow);
        f.window->buildAllPages();
        f.window->show();
        QTRY_COMPARE_WITH_TIMEOUT(f.state()->globalState(), int(STATE_READY), 20000);
        // The sensor sources come from the tracker's configuration, the position from its status.
        auto *source = f.w<QComboBox>("fls1Source");
        QCOMPARE(source->count(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(!f.w<QLabel>("lat_lbl")->text().isEmpty(), 20000);

        f.toTankPage();
        source->setCurrentIndex(1);
        f.w<QComboBox>("fls1Model")->setEditText(QStringLiteral("LLS 30160"));
        f.w<QLineEdit>("fls1SnLine")->setText(QStringLiteral("FLS-111"));
        f.w<QLineEdit>("volTank1Line")->setText(QStringLiteral("200"));
        f.w<QCheckBox>("autoContinuationcheckBox")->setChecked(true);
        f.w<QLineEdit>("autoContinuationTimeLine")->setText(QStringLiteral("1"));
        f.click("goToTankCalibrationPage");
        QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.value(0).text));
        QVERIFY(f.run()->isActive());
        QSignalSpy nextSpill(f.run(), &CalibrationRun::waitingForNextSpill);
        auto *table = f.w<QTableWidget>("tank1CalibrationTable");
        auto value = [table](int row) { return table->item(row, 2)->text().toInt(); };

        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 1, 60000);
        QVERIFY(qAbs(value(0) - 100) <= 1);
        QTRY_COMPARE_WITH_TIMEOUT(nextSpill.count(), 1, 60000);
        fuel.setLevel(0, 180);   // the operator pours the next spill
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 60000);
        QVERIFY(qAbs(value(1) - 180) <= 1);

        // The sensor falls silent while the next spill is poured: its "?"
        // readings are shown and skipped, and no step is fixed from them.
        QTRY_COMPARE_WITH_TIMEOUT(nextSpill.count(), 2, 60000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Fuel sensor 1 gave no reading")));
        fuel.setSilent(0, true);
        QTRY_COMPARE_WITH_TIMEOUT(f.wizard()->findChild<QLabel *>("fls1Value")->text(), QStringLiteral("?"), 60000);
        const int silentFrom = fuel.answers();
        QTRY_VERIFY_WITH_TIMEOUT(fuel.answers() > silentFrom + 2 * kReadingWindow, 60000);
        QCOMPARE(table->rowCount(), 2);
        fuel.setLevel(0, 260);
        fuel.setSilent(0, false);
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, 60000);
        QVERIFY(qAbs(value(2) - 260) <= 1);
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("20"));

        f.click("goToReportPage");
        QCOMPARE(f.page(), QStringLiteral("calibrationReportPage"));
        const QDir reports(f.reports());
        QVERIFY(!QImage(reports.filePath("plot.png")).isNull());
        const QStringList pdfs = reports.entryList({"*.pdf"}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        const QString text = PdfText::text(reports.filePath(pdfs.first()));
        QVERIFY(text.contains(QStringLiteral("Абонентский терминал SN: ") + sim.parameter("serial")));
        const QStringList csv = reports.entryList({"*.csv"}, QDir::Files);
        QCOMPARE(csv.size(), 1);
        QFile file(reports.filePath(csv.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.value(1).contains(";FLS-111;21;"));
        QCOMPARE(lines.value(3), QByteArray::number(0) + ';' + QByteArray::number(value(0)) + '\r');

        f.window.reset();
        Platform::clearSerialPortOverride();
    }
};

QTEST_MAIN(TstCalibrationTracker)
#include "tst_calibrationtracker.moc"

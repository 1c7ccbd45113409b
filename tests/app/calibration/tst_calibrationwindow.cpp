// Tank calibration in the main window: the customer page and its record
// file, the tank page's rules, the start checks (spill rules among them), a
// whole run in each of the four tank modes ending in plot pictures, passport
// and CSV files, and a run stopped, reset, closed, silenced or continued by
// itself half-way.
#include "calibrationwindow.h"

#include "../render/textcheck.h"
#include "calibration/calibrationrecord.h"
#include "calibration/calibrationsetup.h"
#include "calibration/reportfiles.h"
#include "filesizelimit.h"
#include "platform/clock.h"

#include <QLoggingCategory>

namespace {
// The tests compare message texts whole, so a changed word or line break in the program's Russian
// text fails them until the constant here follows.
const QString kFieldsMissing = QStringLiteral("Для продолжения необходимо заполнить все обязательные поля отмеченные *");
// Two rows of startChecks expect this one text: a spill of 0 and one of 0.75 litres are refused
// with the same words.
const QString kSpillTooSmall = QStringLiteral("Объем пролива должен быть не меньше 1 л.");
const QString kNothingFixed = QStringLiteral(
    "Не зафиксировано ни одного пролива: в паспорте тарировки не будет данных.\nЗавершить тарировку?");
const QString kCloseDuringRun = QStringLiteral(
    "Идёт тарировка. При закрытии конфигуратора её данные будут потеряны.\nЗакрыть конфигуратор?");

// Gives an empty array when the file cannot be opened, so a missing file fails the caller's
// content check. The file is read without the Text flag, because the CSV check looks for the real
// "\r\n" bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each test builds its own CalibrationWindow, and with it a new temporary program folder, so
// records and reports of one test never reach the next. The fixture's destructor puts the platform
// handlers back even when a failed check leaves the test early; the clock override is not among
// them and is cleared by the tests that set it.
class TstCalibrationWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. The rule turns off debug messages of this category and leaves
    // warnings on, so the warning expected in silentSensorMidRun is not filtered away by it.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("orvo.calibration.debug=false")); }

    // Goes through the customer page three times: refused with fields missing, accepted with a
    // record written, and accepted although the record cannot be written.
    void customerPageAndRecordFile()
    {
        CalibrationWindow f;
        QVERIFY(f.open());
        auto *menu = f.w<QListWidget>("terminalMenu");
        QMetaObject::invokeMethod(f.window.get(), "itemSelected", Q_ARG(QModelIndex, menu->model()->index(8, 0)));
        QCOMPARE(f.page(), QStringLiteral("generalInfoPage"));
        f.click("gotoTankCalibrationPage");
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Предупреждение"));
        QCOMPARE(f.boxes.last().text, kFieldsMissing);
        QCOMPARE(f.page(), QStringLiteral("generalInfoPage"));
        // A refused page must not leave a record behind, so the file is looked for before the
        // first accepted click.
        QVERIFY(!QFile::exists(CalibrationRecord::filePath()));

        // The shortcut fills the page first and the vehicle number is typed after it, so the
        // record has to hold the typed number and not the shortcut's.
        QMetaObject::invokeMethod(f.window.get(), "hideCalibratonTankItem");
        f.w<QLineEdit>("vehicleNumLine")->setText(QStringLiteral("А123ВС77"));
        f.click("gotoTankCalibrationPage");
        QCOMPARE(f.page(), QStringLiteral("tankAndFlsPage"));
        // Tank 2 stays locked until a second sensor is chosen; tankPageRules shows the click on
        // useFls2 that unlocks it.
        QVERIFY(!f.w<QCheckBox>("useTank2")->isEnabled());
        // The raw bytes are kept because verify() works on the file as written. The Cyrillic
        // number is then searched for as UTF-8, not as an escaped form.
        const QByteArray record = fileBytes(CalibrationRecord::filePath());
        QVERIFY(CalibrationRecord::verify(record));
        QVERIFY(record.contains(QStringLiteral("\"vehicleNumLine\": \"А123ВС77\"").toUtf8()));
        // The key itself must be absent: a record with installer2Line and an empty value would
        // fail here too.
        QVERIFY(!record.contains("installer2Line"));

        // A record that cannot be written is reported; the page goes on.
        f.click("backToGeneralInfoPage");
        QCOMPARE(f.page(), QStringLiteral("generalInfoPage"));
        QVERIFY(QFile::remove(CalibrationRecord::filePath()));
        // A folder cannot be opened for writing as a file, so one standing in the record's place
        // makes the write fail. The record is removed first, because mkdir fails where a file of
        // that name exists.
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("calibration")));
        f.click("gotoTankCalibrationPage");
        QCOMPARE(f.page(), QStringLiteral("tankAndFlsPage"));
        QCOMPARE(f.boxes.last().text,
                 QStringLiteral("Не удалось записать файл данных тарировки:\n%1").arg(CalibrationRecord::filePath()));
    }

    // One window is taken through the spill plan, the resetting of the labels and the locking of
    // the second tank's fields, in that order; the later parts build on the state the earlier ones
    // leave.
    void tankPageRules()
    {
        CalibrationWindow f;
        QVERIFY(f.open());
        f.toTankPage();
        // The spill plan follows the tank volume and a typed spill volume.
        f.w<QLineEdit>("volTank1Line")->setText(QStringLiteral("1010"));
        // The proposed spill is a twentieth of the tank in whole litres: 1010 / 20 = 50.5 gives
        // 50. Spills of 50 litres need 1010 / 50 = 20.2 steps, so 21 are shown.
        QCOMPARE(f.w<QLineEdit>("calibrationTank1VolLine")->text(), QStringLiteral("50"));
        QCOMPARE(f.w<QLineEdit>("calibrationTank1StepsLine")->text(), QStringLiteral("21"));
        auto *spill = f.w<QLineEdit>("calibrationTank1VolLine");
        spill->selectAll();
        // Real key strokes are needed: QLineEdit sends textEdited for typing but not for setText,
        // and a typed spill is treated differently from a proposed one.
        QTest::keyClicks(spill, "100");
        // A typed spill may not take the plan below 20 steps. 100 litres would need only 11 for
        // this tank, so the field is cut to 1010 / 20 = 50.5 and the plan shows 20.
        QCOMPARE(f.w<QLineEdit>("calibrationTank1StepsLine")->text(), QStringLiteral("20"));
        QCOMPARE(spill->text(), QStringLiteral("50.5"));
        // A tank under 20 litres keeps the spill typed for it.
        f.w<QLineEdit>("volTank1Line")->setText(QStringLiteral("10"));
        // For 10 litres a twentieth would be half a litre, less than the smallest spill a run
        // accepts, so the limit of 20 steps is not applied: 5 stays and gives 10 / 5 = 2 steps.
        spill->selectAll();
        QTest::keyClicks(spill, "5");
        QCOMPARE(spill->text(), QStringLiteral("5"));
        QCOMPARE(f.w<QLineEdit>("calibrationTank1StepsLine")->text(), QStringLiteral("2"));

        // Every clearing of the labels resets the sources; the page's own
        // connections stay single however often that happens.
        struct Peek : QObject
        {
            using QObject::receivers;
        };
        // Three rounds make a repeated connect visible: a connection added at each clearing would
        // raise the receiver count from 1 to 4.
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(f.window.get(), "clearLabels");
        // One entry stays after a reset. That is why fillTankPage, which appends two sources,
        // selects them by the indexes 1 and 2.
        QCOMPARE(f.w<QComboBox>("fls1Source")->count(), 1);
        // receivers() counts connections and not different slots, so the same slot connected twice
        // would give 2.
        QCOMPARE(reinterpret_cast<Peek *>(static_cast<QObject *>(f.w<QLineEdit>("volTank1Line")))
                     ->receivers(SIGNAL(textChanged(QString))),
                 1);
        QCOMPARE(reinterpret_cast<Peek *>(static_cast<QObject *>(f.w<QCheckBox>("useFls2")))->receivers(SIGNAL(clicked(bool))),
                 1);

        // Two tanks and sensors, then sensor 2 taken away again.
        f.click("useFls2");
        // The second sensor opens two choices at once: a second tank, or both sensors in one tank
        // with amountType available.
        QVERIFY(f.w<QCheckBox>("useTank2")->isEnabled());
        QVERIFY(f.w<QRadioButton>("amountType")->isEnabled());
        f.click("useTank2");
        QVERIFY(f.w<QWidget>("tankTypesGroup")->isEnabled());
        QVERIFY(f.w<QLineEdit>("calibrationTank2VolLine")->isEnabled());
        // Two separate tanks have one sensor each, so amountType is locked again here.
        // Communicating tanks, chosen next, bring it back and lock tank 2's own spill volume
        // instead, as both are filled by one spill.
        QVERIFY(!f.w<QRadioButton>("amountType")->isEnabled());
        f.click("communicatingTanks");
        QVERIFY(!f.w<QLineEdit>("calibrationTank2VolLine")->isEnabled());
        QVERIFY(f.w<QRadioButton>("amountType")->isEnabled());
        // Taking sensor 2 away has to undo what depended on it: tank 2 is unticked and locked, and
        // the tank type falls back to independentTanks. Otherwise a run could start in a two-tank
        // mode with one sensor.
        f.click("useFls2");
        QVERIFY(!f.w<QCheckBox>("useTank2")->isChecked());
        QVERIFY(!f.w<QCheckBox>("useTank2")->isEnabled());
        QVERIFY(f.w<QRadioButton>("independentTanks")->isChecked());
        // The widget's name is passed as the failure message, since the line number alone would
        // not tell which of the names in the loop was still enabled.
        for (const char *locked : {"fls2Source", "fls2Model", "fls2SnLine", "volTank2Line", "tankTypesGroup",
                                   "calibrationTank2VolLine", "averageType", "amountType"})
            QVERIFY2(!f.w<QWidget>(locked)->isEnabled(), locked);
    }

    // Each refused row spoils one input and keeps the other two good, so the message can come from
    // one check only.
    void startChecks_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("spill");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");   // empty: the run starts
        // The latitude text "0.0" counts as no position, although the label is not empty.
        QTest::newRow("no position") << "0.0" << "10" << "FLS-111"
                                     << "Координаты местоположения не определены. Невозможно начать тарировку без "
                                        "определения координат!";
        QTest::newRow("empty field") << "55.7" << "10" << ""
                                     << "Для начала тарирования необходимо заполнить все активные поля!";
        QTest::newRow("no spill") << "55.7" << "0" << "FLS-111" << kSpillTooSmall;
        QTest::newRow("spill below a litre") << "55.7" << "0.75" << "FLS-111" << kSpillTooSmall;
        // Decimals are accepted as long as the spill is at least one litre; this is the row that
        // takes the early return in startChecks.
        QTest::newRow("decimal spill") << "55.7" << "10.5" << "FLS-111" << "";
    }
    // Fills a page that would start, overwrites the three fields of the row and presses start. An
    // empty message means the run must begin; with a message the page must stay and nothing may be
    // running.
    void startChecks()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, spill);
        QFETCH(QString, serial);
        QFETCH(QString, message);
        CalibrationWindow f;
        QVERIFY(f.open());
        f.toTankPage();
        f.fillTankPage(TankMode::OneTankOneSensor);
        f.w<QLabel>("lat_lbl")->setText(latitude);
        // The spill is set after fillTankPage, because entering the tank volume there rewrites the
        // spill plan and would replace the row's value.
        f.w<QLineEdit>("calibrationTank1VolLine")->setText(spill);
        f.w<QLineEdit>("fls1SnLine")->setText(serial);
        f.boxes.clear();
        f.click("goToTankCalibrationPage");
        if (message.isEmpty()) {
            QVERIFY(f.boxes.isEmpty());
            QCOMPARE(f.page(), QStringLiteral("tankCalibrationPage"));
            QVERIFY(f.run()->isActive());
            // wizard() returns visible forms only, so this checks that the form is shown and not
            // merely created.
            QVERIFY(f.wizard());
            return;
        }
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.last().text, message);
        QCOMPARE(f.page(), QStringLiteral("tankAndFlsPage"));
        // Both are checked because a refused start could leave the tick going without an active
        // run.
        QVERIFY(!f.run()->isActive());
        QVERIFY(!f.tick()->isActive());
    }

    // Each row gives the levels to be measured step by step, the first five cells of tank 1's last
    // row and the number of CSV files, which is one for each sensor used.
    void wholeRunOfEachMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<QPoint>>("tank1Levels");   // x sensor 1, y sensor 2
        QTest::addColumn<QList<int>>("tank2Levels");
        QTest::addColumn<QStringList>("tank1LastRow");
        QTest::addColumn<int>("csvFiles");
        // The first row is fixed at 0 litres, before any spill. A 200 litre tank is filled by 200
        // / 20 = 10 litres at a time, so the third row stands at 20. The cells of the unused
        // sensor 2 hold "-".
        QTest::newRow("one tank, one sensor") << int(TankMode::OneTankOneSensor)
                                              << QList<QPoint>{{100, 0}, {200, 0}, {300, 0}} << QList<int>{}
                                              << QStringList{"20", "10", "300", "-", "-"} << 1;
        // In the middle step sensor 1 moves from 100 to 200 while sensor 2 stays at 300; the step
        // must be fixed all the same.
        QTest::newRow("one tank, two sensors") << int(TankMode::OneTankTwoSensors)
                                               << QList<QPoint>{{100, 300}, {200, 300}, {300, 400}} << QList<int>{}
                                               << QStringList{"20", "20", "300", "20", "400"} << 2;
        QTest::newRow("communicating tanks") << int(TankMode::CommunicatingTanks)
                                             << QList<QPoint>{{100, 300}, {200, 400}} << QList<int>{}
                                             << QStringList{"10", "10", "200", "10", "400"} << 2;
        // Tank 1's rows take sensor 1 alone, hence the dashes, and tank 2 is measured afterwards
        // by sensor 2 with a list of its own.
        QTest::newRow("independent tanks") << int(TankMode::IndependentTanks) << QList<QPoint>{{100, 0}, {200, 0}}
                                           << QList<int>{50, 150, 250} << QStringList{"10", "10", "200", "-", "-"}
                                           << 2;
    }
    // Takes one mode from the start button to the files on disk. In independent mode the finish
    // button is pressed twice, first to go from tank 1 to tank 2 and then to end the run.
    void wholeRunOfEachMode()
    {
        QFETCH(int, mode);
        QFETCH(QList<QPoint>, tank1Levels);
        QFETCH(QList<int>, tank2Levels);
        QFETCH(QStringList, tank1LastRow);
        QFETCH(int, csvFiles);
        const TankMode tankMode = TankMode(mode);
        CalibrationWindow f;
        QVERIFY(f.open());
        f.toTankPage();
        f.fillTankPage(tankMode, QStringLiteral("200"), QStringLiteral("100"));
        f.click("goToTankCalibrationPage");
        // value(0) returns an empty entry when there was no box, so building the failure text does
        // not index past the end of the list.
        QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.value(0).text));
        QCOMPARE(f.page(), QStringLiteral("tankCalibrationPage"));
        // The menu is locked during a run so that the operator cannot walk away from the
        // calibration page; resetAndCloseMidRun checks that it is released.
        QVERIFY(!f.w<QListWidget>("terminalMenu")->isEnabled());
        QVERIFY(f.state()->calibrationActive());
        auto *table1 = f.w<QTableWidget>("tank1CalibrationTable");
        QCOMPARE(table1->columnCount(), 7);
        // The table has seven columns in each mode. With one sensor column 3 is hidden and not
        // removed, so column indexes mean the same in all modes.
        QCOMPARE(table1->isColumnHidden(3), tankMode == TankMode::OneTankOneSensor);
        // Tank 2's table gets columns only when tank 2 is measured by itself; communicating tanks
        // are recorded in tank 1's table.
        QCOMPARE(f.w<QTableWidget>("tank2CalibrationTable")->columnCount(),
                 tankMode == TankMode::IndependentTanks ? 6 : 0);
        QCOMPARE(f.w<QPushButton>("goToReportPage")->text(), tankMode == TankMode::IndependentTanks
                                                                    ? QStringLiteral("Завершить тарировку бака 1")
                                                                    : QStringLiteral("Завершить тарировку"));
        QCOMPARE(f.w<QCustomPlot>("tank1Plot")->graphCount(), 2);

        for (int i = 0; i < tank1Levels.size(); ++i) {
            // After a fixed step the run waits for the next spill, so continue comes before each
            // step except the first, which follows straight from the start.
            if (i > 0)
                CALIBRATION_CONTINUE(f);
            // The step is a macro and not a method because a failed QTRY check returns from the
            // function it stands in; inside a helper it would leave the helper only and the test
            // would go on.
            CALIBRATION_STEP(f, tank1Levels.at(i).x(), tank1Levels.at(i).y());
        }
        QCOMPARE(table1->rowCount(), tank1Levels.size());
        QStringList lastRow;
        for (int c = 0; c < 5; ++c)
            lastRow << table1->item(table1->rowCount() - 1, c)->text();
        QCOMPARE(lastRow, tank1LastRow);
        // Cells are read-only as long as the operator has not asked to correct a spill;
        // stopMidRunWaitsForTheOperator covers the editing.
        QVERIFY(!(table1->item(0, 1)->flags() & Qt::ItemIsEditable));
        QCOMPARE(f.w<QCustomPlot>("tank1Plot")->graph(0)->dataCount(), tank1Levels.size());
        // Two sensors measured together: sensor 2 is drawn beside sensor 1.
        const bool together = tankMode == TankMode::OneTankTwoSensors || tankMode == TankMode::CommunicatingTanks;
        QCOMPARE(f.w<QCustomPlot>("tank1Plot")->graph(1)->dataCount(), together ? tank1Levels.size() : 0);
        // One beep for each fixed step tells the operator to pour on, so neither a missing nor a
        // doubled beep passes.
        QCOMPARE(f.beeps, tank1Levels.size());

        if (!tank2Levels.isEmpty()) {
            f.click("goToReportPage");   // tank 1 done: on to tank 2
            QCOMPARE(f.w<QTabWidget>("tabWidget")->currentIndex(), 1);
            QCOMPARE(f.w<QPushButton>("goToReportPage")->text(), QStringLiteral("Завершить тарировку бака 2"));
            QVERIFY(QFile::exists(f.reports() + "/plot.png"));
            // Tank 2's measurement runs at once, without the wizard's continue, and so the loop
            // below also skips it before the first step.
            QVERIFY(f.tick()->isActive());
            for (int i = 0; i < tank2Levels.size(); ++i) {
                if (i > 0)
                    CALIBRATION_CONTINUE(f);
                // Sensor 1 is given as 0, since tank 2's rows come from sensor 2. rows() inside
                // the macro counts the run's current table, which by now is tank 2's.
                CALIBRATION_STEP(f, 0, tank2Levels.at(i));
            }
            auto *table2 = f.w<QTableWidget>("tank2CalibrationTable");
            QCOMPARE(table2->rowCount(), tank2Levels.size());
            QCOMPARE(table2->item(2, 0)->text(), QStringLiteral("10"));   // spills of 100 / 20 litres
            QCOMPARE(table2->item(2, 3)->text(), QStringLiteral("250"));
        }

        // The run ends after midnight: the files carry its real end.
        f.w<QLabel>("date_lbl")->setText(QStringLiteral("15.09.18"));
        // Start and end of a run are read from the status strip and not from the computer's clock.
        // The labels are changed before the last click because the end is taken when the run
        // finishes.
        f.w<QLabel>("time_lbl")->setText(QStringLiteral("11:30:00"));
        f.click("goToReportPage");
        QCOMPARE(f.page(), QStringLiteral("calibrationReportPage"));
        QVERIFY(!f.state()->calibrationActive());
        QVERIFY(!f.tick()->isActive());
        QVERIFY(!f.wizard());

        // Plot pictures, one passport, the CSV files, nothing half-written.
        const QDir reports(f.reports());
        QVERIFY(reports.exists("plot.png"));
        QCOMPARE(reports.exists("plot_t2.png"), !tank2Levels.isEmpty());
        QVERIFY(!QImage(reports.filePath("plot.png")).isNull());
        const QStringList pdfs = reports.entryList({"*.pdf"}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        QVERIFY(pdfs.first().startsWith(QStringLiteral("test_test_test__")));
        QVERIFY(PdfText::available());
        const QString text = PdfText::text(reports.filePath(pdfs.first()));
        QVERIFY(text.contains(QStringLiteral("ПАСПОРТ ТАРИРОВКИ")));
        // The strip already shows the 15th, so finding the 14th proves that the passport kept the
        // start of the run.
        QVERIFY(text.contains(QStringLiteral("14.09.18г.")));
        QVERIFY(text.contains(QStringLiteral("09:05:07")));
        QVERIFY(text.contains(QStringLiteral("Количество баков: ") + (f.run()->setup().useTank2 ? "2" : "1")));
        QVERIFY(text.contains(QStringLiteral("FLS-111")));
        // Sorted by name, so that the first file is sensor 1's and the check for its mark below
        // does not depend on the order of the file system.
        const QStringList csv = reports.entryList({"*.csv"}, QDir::Files, QDir::Name);
        QCOMPARE(csv.size(), csvFiles);
        QVERIFY(csv.first().contains(QStringLiteral("ДУТ1")));
        for (const QString &name : csv) {
            const QByteArray bytes = fileBytes(reports.filePath(name));
            const int end = bytes.indexOf("\r\n");
            QByteArray rest = bytes.mid(end + 2);
            // The first line is the CRC32 of all bytes after its line end, as a decimal number
            // with a semicolon. Any change to the following lines, even to their line ends,
            // changes the number.
            QCOMPARE(bytes.left(end), QByteArray::number(calculateCrc32(rest)) + ';');
            QVERIFY(rest.startsWith("20180914090507;20180915113000;"));
        }
        // Hidden files are counted too, so a temporary file left from writing would show.
        // Independent tanks give one passport, two CSV files and two plots, 5 in all; one tank
        // with one sensor gives 3.
        QCOMPARE(reports.entryList(QDir::Files | QDir::Hidden).size(),
                 1 + csvFiles + (tank2Levels.isEmpty() ? 1 : 2));

        // On request: the passport opens after saving when asked to.
        f.w<QCheckBox>("openPdfAfterSave")->setChecked(true);
        // The path must be queued before the click: with an empty list the fixture's handler
        // answers like a cancelled dialog.
        f.dialogAnswers << f.dir.filePath("asked.pdf");
        f.click("exportPdfButton");
        QVERIFY(QFile::exists(f.dir.filePath("asked.pdf")));
        QCOMPARE(f.opened.value(0), QUrl::fromLocalFile(f.dir.filePath("asked.pdf")));
    }

    // Corrects a fixed spill, stops the measurement half-way through the next step and resumes it,
    // checking that stopping pauses the run without ending it.
    void stopMidRunWaitsForTheOperator()
    {
        CalibrationWindow f;
        QVERIFY(f.startRun(TankMode::OneTankOneSensor));
        CALIBRATION_STEP(f, 100, 0);
        // The operator corrects the spill, then stops the measurement.
        f.wizard()->findChild<QPushButton *>("editButton")->click();
        auto *table = f.w<QTableWidget>("tank1CalibrationTable");
        QVERIFY(table->item(0, 1)->flags() & Qt::ItemIsEditable);
        // Column 1 holds the litres of the spill and column 0 the total. The edit has to reach
        // both the shown total and the run's own table, from which later rows are counted.
        table->item(0, 1)->setText(QStringLiteral("5"));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("5"));
        QCOMPARE(f.run()->table1().cell(0, 0), QStringLiteral("5"));
        // The same button serves two cases: here it ends the correction, locks the cell and goes
        // on measuring; further down it resumes after a stop.
        f.click("endSpill");
        QVERIFY(!(table->item(0, 1)->flags() & Qt::ItemIsEditable));
        f.readings(1, 200);
        QTRY_COMPARE(f.run()->stableSeconds(), 1);
        f.wizard()->findChild<QPushButton *>("stopCalibration")->click();
        QVERIFY(!f.tick()->isActive());
        QVERIFY(!(table->item(0, 1)->flags() & Qt::ItemIsEditable));
        // A full window of equal levels would fix a row in a running measurement, so an unchanged
        // row count proves that the stop holds.
        f.readings(kReadingWindow, 200);
        QCoreApplication::processEvents();
        QCOMPARE(f.rows(), 1);
        QVERIFY(f.run()->isActive());

        // "Продолжить тарировку" resumes; the next row counts from the corrected litres.
        f.click("endSpill");
        QVERIFY(f.tick()->isActive());
        // No reading is sent after the resume: the row is fixed from those handed over before it.
        // The total is the corrected 5 plus the planned 10 litres, so 15.
        QTRY_COMPARE_WITH_TIMEOUT(f.rows(), 2, 20000);
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("15"));
    }

    // Ends three runs early, by reset, by the end button and by destroying the window, and looks
    // for anything left running or written.
    void resetAndCloseMidRun()
    {
        CalibrationWindow f;
        QVERIFY(f.startRun(TankMode::OneTankOneSensor));
        CALIBRATION_STEP(f, 100, 0);
        CALIBRATION_CONTINUE(f);
        f.readings(1, 200);

        // Cancel keeps everything; Yes drops the run and its tick.
        f.answers << QMessageBox::Cancel;
        QMetaObject::invokeMethod(f.window.get(), "on_abortCalibrationButton_clicked");
        QCOMPARE(f.rows(), 1);
        QVERIFY(f.tick()->isActive());
        QMetaObject::invokeMethod(f.window.get(), "on_abortCalibrationButton_clicked");
        QCOMPARE(f.boxes.last().text, QStringLiteral("Удалить все данные тарировки?"));
        QVERIFY(!f.tick()->isActive());
        QVERIFY(!f.state()->calibrationActive());
        QVERIFY(!f.wizard());
        QCOMPARE(f.w<QTableWidget>("tank1CalibrationTable")->rowCount(), 0);
        QCOMPARE(f.w<QTableWidget>("tank1CalibrationTable")->columnCount(), 0);
        QCOMPARE(f.w<QCustomPlot>("tank1Plot")->graphCount(), 0);
        // The status poll does not stop with the run, so readings that arrive after a reset must
        // be ignored and not gathered for the next run.
        f.readings(2 * kReadingWindow, 200);
        QCOMPARE(f.run()->sampleCount1(), 0);

        // A new run, closed half-way: the window leaves the wizard pages.
        f.toTankPage();
        // The tank page is not filled again: the start succeeds with the entries left from the
        // first run, so a reset clears the results but not the form.
        f.click("goToTankCalibrationPage");
        QVERIFY(f.tick()->isActive());
        f.readings(3, 100);
        QMetaObject::invokeMethod(f.window.get(), "on_endCalibrationButton_clicked");
        QVERIFY(!f.tick()->isActive());
        QVERIFY(!f.state()->calibrationActive());
        QVERIFY(f.w<QListWidget>("terminalMenu")->isEnabled());
        QCOMPARE(f.page(), QStringLiteral("statusPage"));
        QVERIFY(!f.wizard());

        // The program closed during a run leaves no report behind.
        f.toTankPage();
        f.click("goToTankCalibrationPage");
        f.readings(3, 100);
        QVERIFY(f.tick()->isActive());
        // Only the window is destroyed here; the fixture and its temporary folder live on, so the
        // reports folder can still be looked at.
        f.window.reset();
        QVERIFY(!QDir(f.reports()).exists() || QDir(f.reports()).isEmpty());
    }

    // A finish whose report files cannot all be written says which file failed
    // and why, and leaves none of the set; the report page says so in full,
    // in either language.
    void reportsThatCannotBeWrittenAreReported_data()
    {
        // The obstacle selects how writing is hindered, and failed selects which file the message
        // must name. An empty reason means that its wording is not compared, only that there is
        // one.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file where the folder should be") << "folder" << "pdf" << "папка не существует";
        QTest::newRow("disk full") << "disk" << "pdf" << "на диске недостаточно места";
        // The passport could be written; it must not stay without its CSV file.
        QTest::newRow("a folder where the CSV file should be") << "csv" << "csv" << "";
    }
    void reportsThatCannotBeWrittenAreReported()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, failed);
        QFETCH(QString, reason);
        CalibrationWindow f;
        QVERIFY(f.startRun(TankMode::OneTankOneSensor));
        // One fixed step is needed, as a run without any would ask the question about an empty
        // passport instead of the usual one.
        CALIBRATION_STEP(f, 100, 0);
        const QDateTime now(QDate(2018, 9, 14), QTime(10, 30));
        // With the clock held still, the test can work out beforehand the names the program will
        // give its files; the CSV obstacle has to stand at exactly that path.
        Platform::setLocalNowOverride([now] { return now; });
        CustomerData customer;
        customer.vehicleNum = f.w<QLineEdit>("vehicleNumLine")->text();
        customer.contrAgent = f.w<QLineEdit>("contrAgentLine")->text();
        customer.installer1 = f.w<QLineEdit>("installer1Line")->text();
        customer.installer2 = f.w<QLineEdit>("installer2Line")->text();
        const QString pdf = f.reports() + '/' + ReportFiles::fileName(customer, QString(), now, ".pdf");
        const QString csv = f.reports() + '/' + ReportFiles::fileName(customer, QStringLiteral("ДУТ1"), now, ".csv");
        // An ordinary file under the folder's name keeps the reports folder from being created, so
        // the first report file already has nowhere to go.
        if (obstacle == "folder") {
            QFile blocker(f.reports());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (obstacle == "csv") {
            // mkpath also creates the reports folder above it, so the passport can be written and
            // the failure comes at the CSV file.
            QVERIFY(QDir().mkpath(csv));
        }
        {
            // The limit lives only between these braces, around the click, so that it does not
            // also hit later writes such as the copy of the translation file. In the other rows
            // the pointer is null and nothing is limited.
            std::unique_ptr<FileSizeLimit> full(obstacle == "disk" ? new FileSizeLimit(4096) : nullptr);
            f.click("goToReportPage");
        }
        // Cleared before the first check, because a failing check returns at once and would leave
        // the fixed time set for the following tests.
        Platform::setLocalNowOverride(nullptr);
        QCOMPARE(f.page(), QStringLiteral("calibrationReportPage"));
        QCOMPARE(f.boxes.size(), 2);   // the finish question, then the one failure
        const QString prefix = QStringLiteral("Файлы отчёта тарировки не сохранены. Не удалось записать файл:\n")
                               + (failed == "pdf" ? pdf : csv) + QStringLiteral("\nПричина: ");
        const QString text = f.boxes.last().text;
        QVERIFY2(text.startsWith(prefix) && text.size() > prefix.size(), qPrintable(text));
        if (!reason.isEmpty())
            QCOMPARE(text.mid(prefix.size()), reason);
        // The Files filter passes over the folder that serves as obstacle in the CSV row. The
        // program folder is searched as well, in case a file was written there instead.
        QCOMPARE(QDir(f.reports()).entryList({"*.pdf", "*.csv"}, QDir::Files), QStringList());
        QCOMPARE(QDir(f.dir.path()).entryList({"*.pdf", "*.csv"}, QDir::Files), QStringList());
        // No success is claimed for files that are not there, and the page's
        // text is shown whole in either language.
        auto *message = f.w<QLabel>("endCalibrationMsg");
        const QString russian = message->text();
        QVERIFY2(!russian.contains(QStringLiteral("успешно")), qPrintable(russian));
        QStringList cut = TextCheck::cutOffTexts(f.w<QWidget>("calibrationReportPage"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));

        // After a language switch, which gives the form its own texts back.
        QVERIFY(f.switchLanguage("en"));
        QVERIFY2(message->text().startsWith(QStringLiteral("The calibration has finished, but")),
                 qPrintable(message->text()));
        cut = TextCheck::cutOffTexts(f.w<QWidget>("calibrationReportPage"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        QVERIFY(f.switchLanguage("ru"));
        QCOMPARE(message->text(), russian);
    }

    // A language switch mid-run: the wizard, the tables' headers, the plots'
    // axes (saved into the passport's pictures) and the finish button follow,
    // and come back unchanged with the first language.
    void languageSwitchMidRun()
    {
        // Independent tanks are used because this mode has the most texts to follow: the finish
        // button changes with the tank, and tank 2 has a plot of its own.
        CalibrationWindow f;
        QVERIFY(f.startRun(TankMode::IndependentTanks));
        CALIBRATION_STEP(f, 100, 0);
        auto *table = f.w<QTableWidget>("tank1CalibrationTable");
        auto *plot = f.w<QCustomPlot>("tank1Plot");
        auto *finish = f.w<QPushButton>("goToReportPage");
        auto *message = f.wizard()->findChild<QLabel *>("msgLabel");
        // Reads the widgets anew at each call and in a fixed order, so lists taken in different
        // languages can be compared item by item.
        auto shownTexts = [&] {
            QStringList texts{f.wizard()->windowTitle(), message->text(), finish->text(), plot->xAxis->label(),
                              plot->yAxis->label()};
            for (int c = 0; c < table->columnCount(); ++c)
                texts << table->horizontalHeaderItem(c)->text();
            return texts;
        };
        const QStringList russian = shownTexts();
        QVERIFY(TextCheck::hasCyrillic(message->text()));

        QVERIFY(f.switchLanguage("en"));
        // The other windows hear of the new language from the event loop.
        QTRY_VERIFY(!TextCheck::hasCyrillic(message->text()));
        QStringList english = shownTexts();
        QCOMPARE(english.size(), russian.size());
        for (const QString &text : qAsConst(english))
            QVERIFY2(!text.isEmpty() && !TextCheck::hasCyrillic(text), qPrintable(english.join('|')));
        const QStringList left = TextCheck::russianTexts(f.wizard());
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        QCOMPARE(table->rowCount(), 1);   // the rows stay as measured

        QVERIFY(f.switchLanguage("ru"));
        // Waited for and not compared once, since the wizard takes the new language from the event
        // loop, after switchLanguage has returned.
        QTRY_COMPARE(shownTexts(), russian);

        // Tank 1 finished in English: tank 2's button and axes in English too.
        QVERIFY(f.switchLanguage("en"));
        CALIBRATION_CONTINUE(f);
        f.click("goToReportPage");
        QCOMPARE(f.w<QTabWidget>("tabWidget")->currentIndex(), 1);
        // The English wording is left open: the text must be free of Cyrillic and name tank 2.
        QVERIFY2(!TextCheck::hasCyrillic(finish->text()) && finish->text().contains('2'), qPrintable(finish->text()));
        QVERIFY(f.switchLanguage("ru"));
        QCOMPARE(finish->text(), QStringLiteral("Завершить тарировку бака 2"));
        QCOMPARE(f.w<QCustomPlot>("tank2Plot")->xAxis->label(), QStringLiteral("Шаг пролива"));
    }

    // A finish with no fixed step asks before it writes an empty passport; a
    // finish names its passport and CSV files with one stamp, however long the
    // set takes; the report page tells success once everything is written.
    void finishAsksAndStampsTheSetOnce()
    {
        CalibrationWindow f;
        QVERIFY(f.startRun(TankMode::OneTankTwoSensors));
        // Only this first question is answered with No; the later one, after a step is fixed, gets
        // the default Yes.
        f.answers << QMessageBox::No;
        f.click("goToReportPage");
        QCOMPARE(f.boxes.last().text, kNothingFixed);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Завершение тарировки"));
        QCOMPARE(f.page(), QStringLiteral("tankCalibrationPage"));
        QVERIFY(f.run()->isActive());

        CALIBRATION_STEP(f, 100, 300);
        // Every look at the clock is a minute later than the one before.
        QDateTime clock(QDate(2018, 9, 14), QTime(10, 30));
        // The first look gives 10:31:01 and the second 10:32:02. File names carry minutes, so
        // three names with 10-31 mean that the time was read once and shared by the whole set.
        Platform::setLocalNowOverride([&clock] { return clock = clock.addSecs(61); });
        f.click("goToReportPage");
        // The override refers to the local clock variable, so it must be gone before the test
        // returns.
        Platform::setLocalNowOverride(nullptr);
        QCOMPARE(f.boxes.last().text, QStringLiteral("Завершить тарировку?"));
        QCOMPARE(f.page(), QStringLiteral("calibrationReportPage"));
        const QStringList files = QDir(f.reports()).entryList({"*.pdf", "*.csv"}, QDir::Files);
        // One passport and a CSV file for each of the two sensors.
        QCOMPARE(files.size(), 3);
        QCOMPARE(files.filter(QStringLiteral("_2018.09.14_10-31.")).size(), 3);
        QCOMPARE(f.w<QLabel>("endCalibrationMsg")->text(),
                 QStringLiteral("Поздравляем! Процедура тарировки успешно завершена."));
    }

    // Closing the program during a run asks first; No keeps the run going.
    void closingDuringARunAsks()
    {
        CalibrationWindow f;
        QVERIFY(f.startRun(TankMode::OneTankOneSensor));
        // The No is used up by the first close; the second is answered Yes and hides the window.
        f.answers << QMessageBox::No;
        f.click("closeMainWindow");
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.last().text, kCloseDuringRun);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Закрытие конфигуратора"));
        QVERIFY(f.window->isVisible());
        QVERIFY(f.run()->isActive());
        QVERIFY(f.tick()->isActive());
        f.click("closeMainWindow");
        QCOMPARE(f.boxes.size(), 2);
        QVERIFY(!f.window->isVisible());
    }

    // A silent sensor mid-run is skipped with a warning: no zeros settle into a row.
    void silentSensorMidRun()
    {
        CalibrationWindow f;
        QVERIFY(f.startRun(TankMode::OneTankOneSensor));
        CALIBRATION_STEP(f, 100, 0);
        CALIBRATION_CONTINUE(f);
        // Must stand before the readings that cause the warning. It also works as a check: the
        // test fails if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Fuel sensor 1 gave no reading")));
        // Twice the window is more than a step needs, so if "?" were taken as 0 the levels would
        // settle and a row would appear.
        for (int i = 0; i < 2 * kReadingWindow; ++i)
            f.reading(QStringLiteral("?"));
        QTRY_COMPARE(f.wizard()->findChild<QLabel *>("fls1Value")->text(), QStringLiteral("?"));
        // Ticks go on while the sensor is silent; none of them fixes a step.
        QTRY_VERIFY(f.run()->spillSeconds() > 3 * f.run()->stableHold());
        QCOMPARE(f.rows(), 1);
        // The silent readings were dropped on arrival, not stored as zeros that would mix with the
        // real ones coming next.
        QCOMPARE(f.run()->sampleCount1(), 1);
        // A missing record is the same; readings that come again fix the step.
        emit f.poller()->calibrationReadings({});
        CALIBRATION_STEP(f, 250, 0);
        QCOMPARE(f.w<QTableWidget>("tank1CalibrationTable")->item(1, 2)->text(), QStringLiteral("250"));
    }

    void autoContinuation()
    {
        CalibrationWindow f;
        QVERIFY(f.open());
        f.toTankPage();
        f.fillTankPage(TankMode::OneTankOneSensor);
        f.w<QCheckBox>("autoContinuationcheckBox")->setChecked(true);
        f.w<QLineEdit>("autoContinuationTimeLine")->setText(QStringLiteral("1"));
        f.click("goToTankCalibrationPage");
        // The spy can be made after the start, because the signal follows a fixed step and no
        // reading has been sent yet.
        QSignalSpy nextSpill(f.run(), &CalibrationRun::waitingForNextSpill);
        int step = 0;
        for (int level : {100, 200, 300}) {
            CALIBRATION_STEP(f, level, 0);
            // No button is pressed: the countdown of one minute goes on by itself.
            ++step;
            // A real minute would not fit into the 20 seconds allowed. The fixture's timer scale
            // of 0.002 turns 60 seconds into 0.12.
            QTRY_COMPARE_WITH_TIMEOUT(nextSpill.count(), step, 20000);
            QVERIFY(f.tick()->isActive());
        }
        QCOMPARE(f.rows(), 3);
        // Two spills of 200 / 20 = 10 litres lie before the third row, so going on by itself
        // counts litres just as the button does.
        QCOMPARE(f.w<QTableWidget>("tank1CalibrationTable")->item(2, 0)->text(), QStringLiteral("20"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstCalibrationWindow)
#include "tst_calibrationwindow.moc"

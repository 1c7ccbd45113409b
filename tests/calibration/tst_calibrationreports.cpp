// The reports of a calibration: CSV files with their CRC-32 line in every
// tank mode, the file names, the passport's HTML and its PDF as poppler reads
// it back, and reports that cannot be written.
#include "calibration/calibrationreport.h"
#include "calibration/csvexport.h"
#include "calibration/passport.h"
#include "calibration/reportfiles.h"
#include "pdftext.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <zlib.h>

namespace {
// Both installers are filled in because fileNames() expects the two names in the file name.
CustomerData customer()
{
    CustomerData c;
    c.contrAgent = QStringLiteral("ООО Ромашка");
    c.customer = QStringLiteral("Иванов И.И.");
    c.postCustomer = QStringLiteral("Главный механик");
    c.installer1 = QStringLiteral("Петров");
    c.installer2 = QStringLiteral("Сидоров");
    c.vehicleBrand = QStringLiteral("КАМАЗ");
    c.vehicleModel = QStringLiteral("5490");
    c.vehicleNum = QStringLiteral("А123ВС77");
    return c;
}

// Builds a finished calibration whose numbers the expected CSV rows, times and passport texts
// below are worked out from. A change to a value here has to be followed in those tests. Table 2
// is filled only with tank2Shown, which is a separate choice from the mode: independent tanks may
// have had tank 1 measured alone.
CalibrationReport reportOf(TankMode mode, int rows = 3, bool tank2Shown = false)
{
    CalibrationReport r;
    CalibrationSetup &s = r.setup;
    s.customer = customer();
    s.useFls2 = mode != TankMode::OneTankOneSensor;
    s.useTank2 = mode == TankMode::CommunicatingTanks || mode == TankMode::IndependentTanks;
    s.communicatingTanks = mode == TankMode::CommunicatingTanks;
    // This is true for the one-tank modes as well, so the flag says nothing about the number of
    // tanks without useTank2.
    s.independentTanks = !s.communicatingTanks;
    s.tank1Volume = QStringLiteral("300");
    s.tank2Volume = QStringLiteral("200");
    s.fls1 = {0, QStringLiteral("LLS0"), QStringLiteral("Omnicomm LLS 30160"), QStringLiteral("FLS-111")};
    s.fls2 = {1, QStringLiteral("LLS1"), QStringLiteral("Omnicomm LLS 20160"), QStringLiteral("FLS-222")};
    r.tank2Shown = tank2Shown;
    r.startDate = QStringLiteral("14.09.18");
    // The stamp is the same moment as startDate and tank1StartTime, written as year, month, day,
    // hour, minute, second: 14.09.18 09:05:07 gives 20180914090507. The CSV test expects the
    // stamps unchanged.
    r.startStamp = QStringLiteral("20180914090507");
    r.endStamp = QStringLiteral("20180914113000");
    r.tank1StartTime = QStringLiteral("09:05:07");
    r.tank1EndTime = QStringLiteral("11:30:00");
    r.latitude = QStringLiteral("55.7558");
    r.longitude = QStringLiteral("37.6173");
    r.fuelTemperature = QStringLiteral("21");
    r.trackerSerial = QStringLiteral("AVL00012345");
    r.plot1Path = QStringLiteral("/reports/plot.png");
    r.plot2Path = QStringLiteral("/reports/plot_t2.png");
    r.programVersion = QStringLiteral("1.3.5");
    r.buildDate = QStringLiteral("Sep 14 2018");
    r.table1.setHeaders(CalibrationTable::tank1Headers());
    // Row i stands for i * 10 litres in total, with sensor 1 at 100 + i * 50. Three rows give
    // 0;100, 10;150 and 20;200 in the first CSV file.
    for (int i = 0; i < rows; ++i) {
        const QString litres = QString::number(i * 10);
        if (r.twoSensorLayout()) {
            // Sensor 2 stood still in step 1.
            const bool still = i == 1;
            r.table1.insertRow(i, {litres, litres, QString::number(100 + i * 50), still ? "-" : litres,
                                   still ? "-" : QString::number(300 + i * 40), QStringLiteral("75:03"),
                                   QStringLiteral("00:05")});
        } else {
            // The second column is the amount of the single step, 0 and then 10, while the first
            // is the running total; the dashes stand where sensor 2 would be.
            r.table1.insertRow(i, {litres, i ? "10" : "0", QString::number(100 + i * 50), "-", "-",
                                   QStringLiteral("75:03"), QStringLiteral("00:05")});
        }
    }
    // Tank 2 gets two steps of its own, giving 0;400 and 5;401. Their spill times of 01:00 add up
    // to the 120 s expected in its CSV file.
    if (tank2Shown) {
        r.table2.setHeaders(CalibrationTable::tank2Headers());
        for (int i = 0; i < 2; ++i)
            r.table2.insertRow(i, {QString::number(i * 5), i ? "5" : "0", "-", QString::number(400 + i),
                                   QStringLiteral("01:00"), QStringLiteral("00:02")});
    }
    return r;
}

// The line feed that ends the file leaves one empty piece after the split, which is dropped so
// that indexes and counts fit the real lines. An empty file gives an empty list.
QList<QByteArray> lines(const QByteArray &file)
{
    QList<QByteArray> out = file.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

class TstCalibrationReports : public QObject
{
    Q_OBJECT
private slots:
    void crcLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("crc");
        // This is the published check value of the common CRC-32, so it pins down the polynomial,
        // the bit order and the final inversion together.
        QTest::newRow("check value") << QByteArray("123456789") << quint32(0xCBF43926);
        QTest::newRow("empty") << QByteArray() << quint32(0);
        const QByteArray big(1000, 'x');
        // zlib computes the expected value on the whole block at once, which gives an independent
        // result to hold against the reading from a device.
        QTest::newRow("several chunks") << big
                                        << quint32(::crc32(0, reinterpret_cast<const Bytef *>(big.constData()), big.size()));
    }
    void crcLine()
    {
        QFETCH(QByteArray, bytes);
        QTEST(calculateCrc32(bytes), "crc");
        // The buffer works on the test's own bytes without copying them, so bytes has to outlive
        // it. The two functions must agree on the same data.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QTEST(calculateCrc32FromDevice(&buffer), "crc");
    }

    void csvFilesOfEachMode_data()
    {
        // The mode travels through the data table as an int and is cast back to TankMode in the
        // test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tank2Shown");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<QByteArray>>("firstFileRows");
        // These rows are compared with the second file. Where one file is expected they go unused,
        // and the data repeats the first file's rows.
        QTest::addColumn<QList<QByteArray>>("lastFileRows");
        QTest::newRow("one tank, one sensor") << int(TankMode::OneTankOneSensor) << false << QStringList{"ДУТ1"}
                                              << QList<QByteArray>{"0;100", "10;150", "20;200"}
                                              << QList<QByteArray>{"0;100", "10;150", "20;200"};
        QTest::newRow("one tank, two sensors") << int(TankMode::OneTankTwoSensors) << false
                                               << QStringList{"ДУТ1", "ДУТ2"}
                                               << QList<QByteArray>{"0;100", "10;150", "20;200"}
                                               << QList<QByteArray>{"0;300", "20;380"};
        QTest::newRow("communicating tanks") << int(TankMode::CommunicatingTanks) << false
                                             << QStringList{"ДУТ1", "ДУТ2"}
                                             << QList<QByteArray>{"0;100", "10;150", "20;200"}
                                             << QList<QByteArray>{"0;300", "20;380"};
        QTest::newRow("independent tanks, both measured") << int(TankMode::IndependentTanks) << true
                                                          << QStringList{"ДУТ1", "ДУТ2"}
                                                          << QList<QByteArray>{"0;100", "10;150", "20;200"}
                                                          << QList<QByteArray>{"0;400", "5;401"};
        // The setup names two sensors here, yet with tank 2 not shown a single file for sensor 1
        // is expected.
        QTest::newRow("independent tanks, tank 1 only") << int(TankMode::IndependentTanks) << false
                                                        << QStringList{"ДУТ1"}
                                                        << QList<QByteArray>{"0;100", "10;150", "20;200"}
                                                        << QList<QByteArray>{"0;100", "10;150", "20;200"};
    }
    void csvFilesOfEachMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, tank2Shown);
        QFETCH(QStringList, words);
        QFETCH(QList<QByteArray>, firstFileRows);
        QFETCH(QList<QByteArray>, lastFileRows);
        const QList<CsvExport::CsvFile> files = CsvExport::files(reportOf(TankMode(mode), 3, tank2Shown));
        QStringList gotWords;
        for (const CsvExport::CsvFile &f : files)
            gotWords << f.sensorWord;
        // This check has to come before the loop: it fails when files are missing or out of order,
        // so the loop can tell the first file from the second.
        QCOMPARE(gotWords, words);

        for (const CsvExport::CsvFile &f : files) {
            // The first line guards every byte after it, CR LF included.
            const int firstEnd = f.bytes.indexOf("\r\n");
            // The checksum line holds the CRC in decimal and a semicolon. The two bytes skipped
            // are its own CR LF, so the sum starts with the first byte of the second line.
            QByteArray rest = f.bytes.mid(firstEnd + 2);
            QCOMPARE(f.bytes.left(firstEnd), QByteArray::number(calculateCrc32(rest)) + ';');
            QVERIFY(f.bytes.endsWith("\r\n"));
            // Equal counts mean that no line feed stands without a carriage return before it.
            QCOMPARE(f.bytes.count("\r\n"), f.bytes.count('\n'));
            const QList<QByteArray> l = lines(QByteArray(f.bytes).replace("\r\n", "\n"));
            // The address tells the files apart, which works because f is a reference into the
            // list and not a copy.
            const bool second = &f != &files.first();
            const QByteArray sensorSerial = second ? "FLS-222" : "FLS-111";
            const bool tank2File = second && tank2Shown;
            // 75:03 is 4503 s: times past an hour are not cut back.
            const QByteArray seconds = tank2File ? "120" : "13509";
            QCOMPARE(l.value(1), "20180914090507;20180914113000;" + seconds + ";AVL00012345;" + sensorSerial + ";21;");
            QCOMPARE(l.value(2), QByteArray("55.7558;37.6173;"));
            QCOMPARE(l.mid(3), second ? lastFileRows : firstFileRows);
        }
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("contrAgent");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << "A/123:B?" << "Ромашка" << "ДУТ1" << "A123B_Ромашка_Петров_Сидоров_ДУТ1_2018.09.14_10-30.csv";
        // Taking the slashes out of ../../etc leaves ....etc, which is part of one name and no
        // longer a path. The empty word drops out together with its underscore.
        QTest::newRow("backslash stays, no way out of the folder")
            << "..\\x" << "../../etc" << "" << "..\\x_....etc_Петров_Сидоров_2018.09.14_10-30.pdf";
        // Both texts end up empty but keep their underscores, so the name starts with two of them.
        QTest::newRow("every removed sign") << "~\"#%&*:<>?/{|}" << "" << "" << "__Петров_Сидоров_2018.09.14_10-30.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, vehicle);
        QFETCH(QString, contrAgent);
        QFETCH(QString, word);
        CustomerData c = customer();
        c.vehicleNum = vehicle;
        c.contrAgent = contrAgent;
        const QDateTime when(QDate(2018, 9, 14), QTime(10, 30));
        // The word also picks the extension: rows without a sensor word stand for the passport.
        QTEST(ReportFiles::fileName(c, word, when, word.isEmpty() ? ".pdf" : ".csv"), "name");
        // With nothing filled in, the vehicle, the customer's firm and the two installers leave
        // their four underscores, and the date still makes a usable name.
        QCOMPARE(ReportFiles::fileName(CustomerData(), QString(), when, ".pdf"),
                 QStringLiteral("____2018.09.14_10-30.pdf"));
    }

    void passportHtml()
    {
        CalibrationReport r = reportOf(TankMode::OneTankOneSensor);
        r.setup.customer.contrAgent = QStringLiteral("<b>ООО & Co</b>");
        r.table1.setCell(1, CalibrationTable::Spill1, QStringLiteral("10.5"));
        // A step without a spill must show an empty cell in the passport, so no paragraph with a
        // bare dash may appear further down.
        r.table1.setCell(2, CalibrationTable::Spill1, QStringLiteral("-"));
        for (int i = 0; i < r.table1.rowCount(); ++i)
            r.table1.setCell(i, CalibrationTable::SpillTime1, QStringLiteral("503:20"));
        const QString html = Passport::html(r);
        // Customer text is text, never markup.
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;ООО &amp; Co&lt;/b&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<b>ООО")));
        QVERIFY(html.contains(QStringLiteral("Количество баков: <strong>1</strong>")));
        QVERIFY(html.contains(QStringLiteral("<strong>14.09.18г.</strong>")));
        // Three spills of 503:20 are 25 h 10 min: the hours are not cut back to 01.
        QVERIFY(html.contains(QStringLiteral("<strong>25:10:00</strong>")));
        QVERIFY(html.contains(QStringLiteral("<p>10.5</p>")));
        QVERIFY(!html.contains(QStringLiteral("<p>-</p>")));
        QVERIFY(!html.contains(QStringLiteral("БАК №")));
        QVERIFY(html.contains(QStringLiteral("Должность: <strong>Главный механик</strong>")));

        const QString both = Passport::html(reportOf(TankMode::IndependentTanks, 3, true));
        QVERIFY(both.contains(QStringLiteral("БАК №1")));
        QVERIFY(both.contains(QStringLiteral("БАК №2")));
        QVERIFY(both.contains(QStringLiteral("Количество баков: <strong>2</strong>")));
        // The path starts with a slash of its own, hence three slashes in the link. No such
        // picture is needed here, because the test reads the HTML text alone.
        QVERIFY(both.contains(QStringLiteral("<img src=\"file:///reports/plot.png\">")));
        QVERIFY(both.contains(QStringLiteral("<img src=\"file:///reports/plot_t2.png\">")));

        const QString two = Passport::html(reportOf(TankMode::CommunicatingTanks));
        // The volumes of both tanks are added up: 300 and 200 give 500.
        QVERIFY(two.contains(QStringLiteral("Объем баков (паспорт): <strong>500</strong>")));
        QVERIFY(two.contains(QStringLiteral("Выходной сигнал ДУТ2")));
    }

    void passportPdf()
    {
        QVERIFY2(PdfText::available(), "poppler-utils missing: run scripts/install-deps.sh");
        QTemporaryDir dir;
        const int rows = 12;
        CalibrationReport r = reportOf(TankMode::OneTankOneSensor, rows);
        // The rows get the times 07:00 to 07:11, a pattern found nowhere else in the report.
        // Counting it in the PDF text shows a row that was lost or printed twice.
        for (int i = 0; i < rows; ++i)
            r.table1.setCell(i, CalibrationTable::SpillTime1, QStringLiteral("07:%1").arg(i, 2, 10, QLatin1Char('0')));
        const QString pdf = dir.filePath("passport.pdf");
        QString error;
        QVERIFY2(Passport::printPdf(Passport::html(r), pdf, &error), qPrintable(error));

        const QString text = PdfText::text(pdf);
        QVERIFY(text.contains(QStringLiteral("ПАСПОРТ ТАРИРОВКИ")));
        QVERIFY(text.contains(QStringLiteral("14.09.18г.")));
        for (const QString &field : {QStringLiteral("ООО Ромашка"), QStringLiteral("Иванов И.И."),
                                     QStringLiteral("Главный механик"), QStringLiteral("КАМАЗ"),
                                     QStringLiteral("А123ВС77"), QStringLiteral("AVL00012345")})
            QVERIFY2(text.contains(field), qPrintable(field));
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\b07:\\d\\d\\b"))), rows);
        QVERIFY(text.contains(QStringLiteral("Паспорт тарировки сформирован конфигуратором версии 1.3.5")));

        // Every font is embedded, so the Cyrillic text reads the same anywhere.
        const QStringList fonts = PdfText::fonts(pdf);
        QVERIFY(!fonts.isEmpty());
        // The pattern wants three yes or no flags before the object number, the first of them yes,
        // and that first flag is the embedding. A line with "no yes yes 12" fails, since a single
        // flag is left between its first yes and the number.
        for (const QString &font : fonts)
            QVERIFY2(font.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+"))),
                     qPrintable(font));
    }

    // The passport of each tank mode as the printer lays it out: header words
    // whole, every tank table at the same place and width inside the page,
    // each heading and plot title on the page of what it heads, the three
    // remark lines whole. The row counts put a plot title at the foot of a page.
    void passportLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rows");
        QTest::newRow("one tank, one sensor") << int(TankMode::OneTankOneSensor) << 12;
        QTest::newRow("one tank, two sensors") << int(TankMode::OneTankTwoSensors) << 12;
        QTest::newRow("communicating tanks") << int(TankMode::CommunicatingTanks) << 12;
        QTest::newRow("independent tanks") << int(TankMode::IndependentTanks) << 12;
    }
    void passportLayout()
    {
        QFETCH(int, mode);
        QFETCH(int, rows);
        QVERIFY2(PdfText::available(), "poppler-utils missing: run scripts/install-deps.sh");
        QTemporaryDir dir;
        // With this variable set the directory outlives the test, so the printed passports can be
        // looked at by eye; the message tells where they are.
        if (qEnvironmentVariableIsSet("ORVO_KEEP_PASSPORTS")) {
            dir.setAutoRemove(false);
            qInfo("passport kept in %s", qPrintable(dir.path()));
        }
        const TankMode tankMode = TankMode(mode);
        CalibrationReport r = reportOf(tankMode, rows, tankMode == TankMode::IndependentTanks);
        // Real pictures are saved for the plots because the page of each image is compared with
        // the page of its title at the end.
        QImage plot(600, 300, QImage::Format_RGB32);
        plot.fill(Qt::darkCyan);
        r.plot1Path = dir.filePath("plot.png");
        r.plot2Path = dir.filePath("plot_t2.png");
        QVERIFY(plot.save(r.plot1Path) && plot.save(r.plot2Path));
        const QString pdf = dir.filePath(QStringLiteral("passport-%1.pdf").arg(QTest::currentDataTag()));
        QString error;
        QVERIFY2(Passport::printPdf(Passport::html(r), pdf, &error), qPrintable(error));
        const QList<PdfText::Word> words = PdfText::words(pdf);
        QVERIFY(!words.isEmpty());
        // Finds words by their full text, in the order of the list. A header word broken over two
        // lines arrives as two pieces and is not found, which is how the checks below notice it.
        auto named = [&words](const QString &text) {
            QList<PdfText::Word> out;
            for (const PdfText::Word &w : words) {
                if (w.text == text)
                    out.append(w);
            }
            return out;
        };

        const bool twoSensors = r.twoSensorLayout();
        QStringList header{"№", "Пролито", "Время", "пролива", "стабилизации", "(мин:сек)"};
        header << (twoSensors ? QStringList{"Объем", "Выходной", "сигнал", "ДУТ1", "ДУТ2"}
                              : QStringList{"Объем", "Выходной", "сигнал", "ДУТ"});
        for (const QString &word : header)
            QVERIFY2(!named(word).isEmpty(), qPrintable(word + " is split"));

        // Nothing runs off the page, and every tank table stands where the first does.
        for (const PdfText::Word &w : words)
            QVERIFY2(w.xMax <= 595.5, qPrintable(w.text));
        // Communicating tanks share one table; independent tanks have a table and a plot each.
        const int tables = tankMode == TankMode::IndependentTanks ? 2 : 1;
        for (const QString &word : {QStringLiteral("Пролито"), QStringLiteral("стабилизации")}) {
            const QList<PdfText::Word> found = named(word);
            // The exact count also catches a header word printed once too often, and it makes sure
            // that found.first() exists.
            QCOMPARE(found.size(), tables);
            for (const PdfText::Word &w : found)
                QVERIFY2(qAbs(w.xMin - found.first().xMin) < 1.5, qPrintable(word));
        }
        for (const PdfText::Word &heading : named("БАК")) {
            // Looks for the first table header below the heading on its page or on a later page. A
            // heading left alone at the foot of page 1 finds its table on page 2, and the page
            // comparison then fails. Without such headings the loop has nothing to check.
            auto table = std::find_if(words.begin(), words.end(), [&heading](const PdfText::Word &w) {
                return w.text == QStringLiteral("Пролито")
                       && (w.page > heading.page || (w.page == heading.page && w.yMin > heading.yMin));
            });
            QVERIFY(table != words.end());
            QCOMPARE(table->page, heading.page);
        }
        QList<int> titlePages;
        for (const PdfText::Word &w : named("График"))
            titlePages << w.page;
        QCOMPARE(titlePages.size(), tables);
        // Both lists go in page order with one entry per picture or title, so a missing image
        // fails here as well as a title parted from its plot.
        QCOMPARE(PdfText::imagePages(pdf), titlePages);

        const QStringList lines = PdfText::text(pdf).split('\n');
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\s*_{85}\\s*$"))).size(), 3);
        // Counting lines of underscores of whatever length completes the check above: a remark
        // line wrapped into 80 and 5 signs would add lines here.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\s*_+\\s*$"))).size(), 3);
    }

    void unwritableReportsLeaveNoPartialFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("taken.pdf"));
        QString error;
        QVERIFY(!Passport::printPdf(Passport::html(reportOf(TankMode::OneTankOneSensor)), dir.filePath("taken.pdf"),
                                    &error));
        QVERIFY(!error.isEmpty());
        // The second way to fail: the folder of the target does not exist, so the write has to
        // report it and not create the folder.
        QVERIFY(!ReportFiles::writeAtomically(dir.filePath("missing/x.csv"), "1;\r\n", &error));
        QVERIFY(QFileInfo(dir.filePath("taken.pdf")).isDir());
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        // The folder taken.pdf is no file and stays out of the list.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// Laying out and printing the passport needs fonts, and so a GUI application; the guiless main
// would not do.
QTEST_MAIN(TstCalibrationReports)
#include "tst_calibrationreports.moc"

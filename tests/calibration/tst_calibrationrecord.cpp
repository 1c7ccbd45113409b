// The calibration record file: its exact bytes, a rewrite with shorter texts,
// reading it back, and a file that cannot be written.
#include "calibration/calibrationrecord.h"
#include "calibration/calibrationsetup.h"
#include "platform/appdir.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The quotes in vehicleModel have to come out escaped in the JSON, and installer2 holds a text
// that exactBytes() expects nowhere in the record.
CustomerData customer()
{
    CustomerData c;
    c.contrAgent = QStringLiteral("ООО Ромашка");
    c.customer = QStringLiteral("Иванов");
    c.postCustomer = QStringLiteral("Механик");
    c.installer1 = QStringLiteral("Петров");
    c.installer2 = QStringLiteral("not written");
    c.vehicleBrand = QStringLiteral("КАМАЗ");
    c.vehicleModel = QStringLiteral("5490 \"Neo\"");
    c.vehicleNum = QStringLiteral("А123ВС77");
    return c;
}

// A file that cannot be opened reads as an empty array, so a comparison with a real record simply
// fails.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstCalibrationRecord : public QObject
{
    Q_OBJECT
private:
    // One directory serves the whole test object, so what one function leaves there would be seen
    // by the next unless cleanup() takes it away.
    QTemporaryDir dir;

private slots:
    void init() { Platform::setApplicationDirOverride(dir.path()); }
    void cleanup()
    {
        // The record's place may hold a file or, after unwritableRecordKeepsNoPartialFile(), a
        // folder; the two calls clear one kind each. Both need filePath() while the override still
        // points to dir, so the override is reset last.
        QFile::remove(CalibrationRecord::filePath());
        QDir(CalibrationRecord::filePath()).removeRecursively();
        Platform::setApplicationDirOverride(QString());
    }

    void exactBytes()
    {
        const QByteArray json = QStringLiteral("{\n"
                                               "    \"contrAgentLine\": \"ООО Ромашка\",\n"
                                               "    \"customerLine\": \"Иванов\",\n"
                                               "    \"installer1Line\": \"Петров\",\n"
                                               "    \"postCustomerLine\": \"Механик\",\n"
                                               "    \"vehicleBrandLine\": \"КАМАЗ\",\n"
                                               "    \"vehicleModelLine\": \"5490 \\\"Neo\\\"\",\n"
                                               "    \"vehicleNumLine\": \"А123ВС77\"\n"
                                               "}\n")
                                    .toUtf8();
        // The 32 hex digits are 16 raw digest bytes; they follow the marker directly, with no line
        // feed at the end.
        const QByteArray expected = json + "crypt" + QByteArray::fromHex("aa37bc5a915cb8e77a9a426f2bb6b99e");
        const QByteArray record = CalibrationRecord::build(customer());
        QCOMPARE(record, expected);

        QVERIFY(CalibrationRecord::write(record));
        QCOMPARE(readFile(dir.filePath("calibration")), expected);
        QVERIFY(CalibrationRecord::verify(expected));
        const CalibrationRecord::Parts parts = CalibrationRecord::split(expected);
        // split() leaves out the line feed before the marker, so it is put back before comparing.
        QCOMPARE(parts.data + '\n', json);
        QCOMPARE(parts.hash.toHex(), QByteArray("aa37bc5a915cb8e77a9a426f2bb6b99e"));
    }

    void shorterRewriteReplacesTheWholeFile()
    {
        // The longer record goes first: if the second write left its tail in place, the file would
        // no longer equal the shorter record.
        QVERIFY(CalibrationRecord::write(CalibrationRecord::build(customer())));
        CustomerData shorter;
        shorter.contrAgent = shorter.customer = shorter.postCustomer = shorter.installer1 = QStringLiteral("a");
        shorter.vehicleBrand = shorter.vehicleModel = shorter.vehicleNum = QStringLiteral("b");
        const QByteArray record = CalibrationRecord::build(shorter);
        QVERIFY(CalibrationRecord::write(record));
        const QByteArray file = readFile(CalibrationRecord::filePath());
        QCOMPARE(file, record);
        QVERIFY(CalibrationRecord::verify(file));
    }

    void damagedRecordsAreToldApart_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no marker") << QByteArray("{}\n") << false;
        // The 16 characters after the marker have the length of a digest, so the absent line feed
        // alone makes this one not found.
        QTest::newRow("marker without line feed") << QByteArray("{}crypt0123456789abcdef") << false;
        QTest::newRow("short digest") << QByteArray("{}\ncrypt0123") << true;
        // Whichever marker is taken, the rest is no 16-byte digest: 9 bytes follow the first and 3
        // the second.
        QTest::newRow("two markers") << QByteArray("a\ncrypt\ncryptXYZ") << true;
    }
    void damagedRecordsAreToldApart()
    {
        QFETCH(QByteArray, bytes);
        QTEST(CalibrationRecord::split(bytes).found, "found");
        QVERIFY(!CalibrationRecord::verify(bytes));
    }

    void unwritableRecordKeepsNoPartialFile()
    {
        // A folder in the file's place: the record cannot take its name.
        QVERIFY(QDir(dir.path()).mkdir("calibration"));
        QString error;
        QVERIFY(!CalibrationRecord::write(CalibrationRecord::build(customer()), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(CalibrationRecord::filePath()).isDir());
        // The folder itself is not listed, so an entry here would be a file left by the failed
        // write. The list starts out empty because cleanup() ran after the earlier tests.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstCalibrationRecord)
#include "tst_calibrationrecord.moc"

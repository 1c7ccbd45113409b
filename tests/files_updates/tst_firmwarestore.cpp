// The firmware file header and the local firmware store.
#include "config/alphanum.h"
#include "files_updates/firmwarestore.h"
#include "files_updates/firmwareupload.h"
#include "firmwareimage.h"
#include "platform/appdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstFirmwareStore : public QObject
{
    Q_OBJECT

    static void put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QString newest(const QMap<QString, QString> &files)
    {
        return FirmwareStore::newest(files, [](const QString &a, const QString &b) { return AlphaNum::compare(a, b); });
    }

private slots:
    void header_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("501 v2.1.7") << firmwareImage(2, "2.1.7") << true << "Orvo501_v2.1.7_update.bin";
        QTest::newRow("500") << firmwareImage(1, "1.12.5") << true << "Orvo500_v1.12.5_update.bin";
        QTest::newRow("510 as the server marks it") << firmwareImage(10, "3.0.1") << true << "Orvo510_v3.0.1_update.bin";
        QTest::newRow("type 3: no prefix") << firmwareImage(3, "3.0.1") << true << "3.0.1_update.bin";
        QTest::newRow("15 bytes exactly") << firmwareImage(1, "255.0.9", 15) << true << "Orvo500_v255.0.9_update.bin";
        QTest::newRow("14 bytes") << firmwareImage(1, "1.0.0").left(14) << false << "";
        QByteArray magic = firmwareImage(1, "1.0.0");
        magic[0] = 0x56;
        QTest::newRow("other magic") << magic << false << "";
        QByteArray tag = firmwareImage(1, "1.0.0");
        tag[9] = 'X';
        QTest::newRow("tag without its zero") << tag << false << "";
        QTest::newRow("empty") << QByteArray() << false << "";
    }
    void header()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, fileName);
        const auto h = FirmwareHeader::parse(bytes);
        QCOMPARE(h.has_value(), valid);
        if (valid) {
            QCOMPARE(h->downloadFileName(), fileName);
            QCOMPARE(h->toBytes(), bytes.left(FirmwareHeader::kSize));
        }
    }

    // A file chosen for the upload is checked again as it is then: a sound
    // header on a file of a size no image has is no firmware.
    void chosenFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("firmware");
        QTest::newRow("header alone") << FirmwareHeader::kSize << false;
        QTest::newRow("header and a byte") << FirmwareHeader::kSize + 1 << false;
        QTest::newRow("one byte short") << int(FirmwareHeader::kSize + FirmwareHeader::kMinImageBytes - 1) << false;
        QTest::newRow("smallest image") << int(FirmwareHeader::kSize + FirmwareHeader::kMinImageBytes) << true;
        QTest::newRow("typical") << 300 * 1024 << true;
    }
    void chosenFile()
    {
        QFETCH(int, size);
        QFETCH(bool, firmware);
        QTemporaryDir dir;
        const QString path = dir.filePath("fw.bin");
        put(path, firmwareImage(1, "255.255.255", size));
        QCOMPARE(FirmwareUpload::isFirmwareFile(path), firmware);
        QVERIFY(!FirmwareUpload::isFirmwareFile(dir.filePath("gone.bin")));
    }

    void deviceTypes()
    {
        QCOMPARE(FirmwareStore::deviceTypeOf("500"), quint16(1));
        QCOMPARE(FirmwareStore::deviceTypeOf("501"), quint16(2));
        QCOMPARE(FirmwareStore::deviceTypeOf("510"), quint16(3));
        QCOMPARE(FirmwareStore::deviceTypeOf("0510"), quint16(3));
        QCOMPARE(FirmwareStore::deviceTypeOf("Orvo500"), quint16(0));
        QCOMPARE(FirmwareStore::deviceTypeOf(""), quint16(0));
    }

    // Natural order picks the newest; short, foreign and other models' files,
    // folders and dangling links are passed over; the current folder stays.
    void newestOfTheModel()
    {
        QTemporaryDir app;
        Platform::setApplicationDirOverride(app.path());
        const QString dir = FirmwareStore::folder();
        const QString cwd = QDir::currentPath();

        QCOMPARE(FirmwareStore::scan(dir, 1), (QMap<QString, QString>()));   // created, empty
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(newest({}), QStringLiteral("0.0.0"));

        put(dir + "/a.bin", firmwareImage(1, "1.9.0"));
        put(dir + "/B.bin", firmwareImage(1, "1.10.0"));
        put(dir + "/c.bin", firmwareImage(1, "1.9.0"));    // same version, later name
        put(dir + "/Orvo500_v9.9.9_update.bin", firmwareImage(2, "9.9.9"));   // named for 500, made for 501
        put(dir + "/short.bin", firmwareImage(1, "7.0.0").left(14));
        put(dir + "/header-only.bin", firmwareImage(1, "255.255.255", 15));   // no image after it
        put(dir + "/header-and-a-byte.bin", firmwareImage(1, "255.255.255", 16));
        put(dir + "/huge.bin", firmwareImage(1, "254.0.0"));
        QVERIFY(QFile::resize(dir + "/huge.bin", FirmwareHeader::kMaxFileBytes + 1));
        put(dir + "/.hidden.bin", firmwareImage(1, "1.2.0"));
        put(dir + "/text.txt", "not a firmware image at all");
        QVERIFY(QDir(dir).mkdir("folder.bin"));
        QVERIFY(QFile::link(dir + "/missing", dir + "/dangling.bin"));

        const QMap<QString, QString> files = FirmwareStore::scan(dir, 1);
        QCOMPARE(files.keys(), (QStringList{"1.10.0", "1.2.0", "1.9.0"}));
        QCOMPARE(files.value("1.9.0"), dir + "/c.bin");
        QCOMPARE(newest(files), QStringLiteral("1.10.0"));
        QCOMPARE(FirmwareStore::scan(dir, 2).keys(), QStringList{"9.9.9"});
        QVERIFY(FirmwareStore::scan(dir, 0).isEmpty());
        QCOMPARE(QDir::currentPath(), cwd);
        Platform::setApplicationDirOverride(QString());
    }
};

QTEST_APPLESS_MAIN(TstFirmwareStore)
#include "tst_firmwarestore.moc"

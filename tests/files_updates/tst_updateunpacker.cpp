// Installing a configurator update: the archive unpacked only into updates/,
// the script prepared byte for byte, and handed to the platform.
#include "files_updates/updateunpacker.h"
#include "platform/appdir.h"
#include "platform/updatelauncher.h"
#include "zipbuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(UpdateUnpacker::Result)

namespace {
using Entry = ZipBuilder::Entry;

void writeZip(const QString &path, const QList<Entry> &entries)
{
    QVERIFY(ZipBuilder::write(path, entries));
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below `dir`, relative to it.
QStringList filesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}
} // namespace

Q_DECLARE_METATYPE(Platform::UpdateStart)

class TstUpdateUnpacker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<UpdateUnpacker::Result>(); }
    void cleanup()
    {
        Platform::setUpdateScriptStarter({});
        Platform::setProcessEnder({});
        Platform::setApplicationDirOverride(QString());
    }

    void script_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("LF") << QByteArray("copy a b\nstart x\n") << QByteArray("copy a b\r\nstart x\r\n");
        QTest::newRow("CR LF") << QByteArray("copy a b\r\nstart x\r\n") << QByteArray("copy a b\r\nstart x\r\n");
        QTest::newRow("stray CR, no last line end") << QByteArray("a\r\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("none") << QByteArray() << QByteArray();
    }
    void script()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, body);
        // "Конфигуратор" in code page 866.
        const QByteArray folder866("\x8a\xae\xad\xe4\xa8\xa3\xe3\xe0\xa0\xe2\xae\xe0");
        const QByteArray expected =
            "@echo off\r\ncd /D \"\\opt\\Orvo\\" + folder866 + "\"\r\n" + body;
        QCOMPARE(UpdateUnpacker::prepareScript(content, QString::fromUtf8("/opt/Orvo/Конфигуратор")), expected);
    }

    // An archive with one unsafe or damaged entry is refused whole: nothing
    // is written inside updates/ or beside it, no script is prepared and
    // nothing is started.
    void refusedArchives_data()
    {
        QTest::addColumn<QByteArray>("zip");
        const Entry good{Entry::File, "startupd.cmd", "echo hi\n"};
        auto build = [&good](const Entry &bad) { return ZipBuilder::build({good, bad}); };
        QTest::newRow("climbs out") << build({Entry::File, "../evil.txt", "x"});
        QTest::newRow("climbs out deeper") << build({Entry::File, "a/../../evil.txt", "x"});
        QTest::newRow("backslashes") << build({Entry::File, "..\\evil.txt", "x"});
        QTest::newRow("absolute") << build({Entry::File, "/tmp/evil.txt", "x"});
        QTest::newRow("drive letter") << build({Entry::File, "C:/evil.txt", "x"});
        QTest::newRow("link") << build({Entry::Link, "out", "/etc"});
        QTest::newRow("replaces the archive") << build({Entry::File, "update.zip", "x"});
        // Sound entries first, then one whose folder is a file of the archive
        // or the archive itself.
        const Entry replacing{Entry::File, "bin/kept.txt", "new"};
        QTest::newRow("folder where the archive is")
            << ZipBuilder::build({good, replacing, {Entry::File, "ok.txt", "ok"}, {Entry::File, "update.zip/x", "x"}});
        QTest::newRow("folder where a file is")
            << ZipBuilder::build({good, replacing, {Entry::File, "bin/kept.txt/x", "x"}});

        // 100 bytes declared, 3 GiB of zeros inside.
        QTest::newRow("bomb") << ZipBuilder::zeroBomb("startupd.cmd", 100, 3LL << 30);
        // Honest about its data, but far beyond any update.
        QByteArray huge = ZipBuilder::build({{Entry::File, "big.bin", QByteArray(4000, 'a')}});
        ZipBuilder::setDeclaredSize(huge, 600u * 1024 * 1024);
        QTest::newRow("declares too much") << huge;
        // Fewer bytes inside than the entry declares.
        QByteArray shortEntry = ZipBuilder::build({{Entry::File, "big.bin", QByteArray(20000, 'a')}});
        ZipBuilder::setDeclaredSize(shortEntry, 20001);
        QTest::newRow("declares more than it holds") << shortEntry;

        QByteArray text;
        for (int i = 0; text.size() < 4000; ++i)
            text += "line " + QByteArray::number(i * 7919) + "\n";
        QByteArray flipped = ZipBuilder::build({{Entry::File, "bin/readme.txt", text, true}, good});
        const int data = ZipBuilder::firstDataOffset(flipped);
        QCOMPARE(flipped.mid(data, 10), text.left(10));
        for (int i = 0; i < 300; ++i)
            flipped[data + 1000 + i] = char(flipped.at(data + 1000 + i) ^ 0x5a);
        QTest::newRow("flipped bytes in a stored entry") << flipped;
        // A block of the reserved type right at the start of the stream.
        QByteArray badDeflate = ZipBuilder::build({{Entry::File, "bin/readme.txt", text}, good});
        badDeflate[ZipBuilder::firstDataOffset(badDeflate)] = char(0x07);
        QTest::newRow("bad deflate data") << badDeflate;
        QTest::newRow("no archive at all") << QByteArray("PK\x03\x04 not really");

        // Judged whole before anything is put in place: an archive whose
        // start script is a folder replaces none of the update before.
        const Entry newer{Entry::File, "bin/kept.txt", "newer"};
        QTest::newRow("start script a folder")
            << ZipBuilder::build({newer, {Entry::Dir, "startupd.cmd/", {}}});
        QTest::newRow("start script a folder of files")
            << ZipBuilder::build({newer, {Entry::File, "startupd.cmd/run.bat", "x"}});
        QTest::newRow("one file twice, by case")
            << ZipBuilder::build({good, newer, {Entry::File, "BIN/Kept.txt", "x"}});
        QTest::newRow("a file and a folder by case")
            << ZipBuilder::build({good, {Entry::File, "Bin", "x"}, newer});
        QTest::newRow("name too long")
            << ZipBuilder::build({good, newer, {Entry::File, "bin/" + QString(300, 'n'), "x"}});
    }
    void refusedArchives()
    {
        QFETCH(QByteArray, zip);
        QTemporaryDir app;
        Platform::setApplicationDirOverride(app.path());
        QVERIFY(QDir().mkpath(app.filePath("updates/bin")));
        writeBytes(app.filePath("updates/update.zip"), zip);
        writeBytes(app.filePath("updates/bin/kept.txt"), "kept");
        const QStringList before = filesBelow(app.path());
        bool asked = false;
        Platform::setUpdateScriptStarter([&](const QString &) {
            asked = true;
            return Platform::UpdateStart::Started;
        });
        Platform::setProcessEnder([] {});   // an archive taken must fail the test, not end it

        UpdateUnpacker unpacker;
        QSignalSpy finished(&unpacker, &UpdateUnpacker::finished);
        unpacker.startUpdate();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<UpdateUnpacker::Result>(), UpdateUnpacker::Refused);
        QVERIFY(!finished.at(0).at(1).toString().isEmpty());
        QVERIFY(!asked);
        QCOMPARE(filesBelow(app.path()), before);
        QCOMPARE(QDir(app.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"updates"});
        QCOMPARE(readFile(app.filePath("updates/bin/kept.txt")), QByteArray("kept"));
    }

    // A link left in updates/ carries nothing outside: the new folder is
    // made afresh, and the old one goes with its link, the place it led to
    // untouched.
    void linkInTheFolderNotFollowed()
    {
        QTemporaryDir app;
        QTemporaryDir outside;
        const QString folder = app.filePath("updates");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(outside.path(), folder + "/bin"));
        writeBytes(outside.filePath("there.txt"), "there");
        writeZip(folder + "/update.zip", {{Entry::File, "bin/configurator.exe", "MZ"}});
        QVERIFY(UpdateUnpacker::installArchive(folder + "/update.zip", folder, app.path(), nullptr));
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"there.txt"});
        QVERIFY(!QFileInfo(folder + "/bin").isSymLink());
        QCOMPARE(readFile(folder + "/bin/configurator.exe"), QByteArray("MZ"));
    }

    // What the install refuses, the check refuses too, and what it takes the
    // check takes: a download judged sound is one that installs.
    void checkAgreesWithTheInstall_data() { refusedArchives_data(); }
    void checkAgreesWithTheInstall()
    {
        QFETCH(QByteArray, zip);
        QTemporaryDir dir;
        writeBytes(dir.filePath("update.zip"), zip);
        QString why;
        QVERIFY(!UpdateUnpacker::checkArchive(dir.filePath("update.zip"), &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"update.zip"});   // nothing written
        writeBytes(dir.filePath("update.zip"), ZipBuilder::build({{Entry::File, "startupd.cmd", "x"},
                                                                 {Entry::Dir, "bin/", {}},
                                                                 {Entry::File, "bin/a.txt", "a"}}));
        QVERIFY(UpdateUnpacker::checkArchive(dir.filePath("update.zip"), &why));
    }

    // A sound archive lands in updates/, its script is prepared and handed to
    // the platform; where the platform starts it, the program ends.
    void installs_data()
    {
        QTest::addColumn<Platform::UpdateStart>("start");
        QTest::addColumn<UpdateUnpacker::Result>("result");
        QTest::addColumn<bool>("ended");
        QTest::newRow("started") << Platform::UpdateStart::Started << UpdateUnpacker::Started << true;
        QTest::newRow("left to the user") << Platform::UpdateStart::LeftToUser << UpdateUnpacker::LeftToUser << false;
        QTest::newRow("failed") << Platform::UpdateStart::Failed << UpdateUnpacker::NotStarted << false;
    }
    void installs()
    {
        QFETCH(Platform::UpdateStart, start);
        QFETCH(UpdateUnpacker::Result, result);
        QFETCH(bool, ended);
        QTemporaryDir app;
        Platform::setApplicationDirOverride(app.path());
        QVERIFY(QDir().mkpath(app.filePath("updates")));
        // Larger than one read, stored and deflated; an older copy is replaced.
        QByteArray program("MZ");
        for (int i = 0; program.size() < 300000; ++i)
            program += QByteArray::number(i * 2654435761u);
        writeZip(app.filePath("updates/update.zip"), {{Entry::Dir, "bin/", {}},
                                                      {Entry::File, "bin/configurator.exe", program},
                                                      {Entry::File, "bin/data.bin", program, true},
                                                      {Entry::File, "startupd.cmd", "copy bin\\*.* .\n"}});
        QVERIFY(QDir().mkpath(app.filePath("updates/bin")));
        writeBytes(app.filePath("updates/bin/data.bin"), "older");
        writeBytes(app.filePath("updates/bin/gone.dll"), "of the update before");
        QString started;
        bool processEnded = false;
        Platform::setUpdateScriptStarter([&](const QString &path) {
            started = path;
            return start;
        });
        Platform::setProcessEnder([&] { processEnded = true; });

        UpdateUnpacker unpacker;
        QSignalSpy finished(&unpacker, &UpdateUnpacker::finished);
        unpacker.startUpdate();
        QCOMPARE(started, app.filePath("updates/startupd.cmd"));
        QCOMPARE(processEnded, ended);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<UpdateUnpacker::Result>(), result);
        QCOMPARE(readFile(app.filePath("updates/bin/configurator.exe")), program);
        QCOMPARE(readFile(app.filePath("updates/bin/data.bin")), program);
        QCOMPARE(QDir(app.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"updates"});   // nothing left beside it
        QCOMPARE(readFile(started), UpdateUnpacker::scriptHeader(app.path()) + "copy bin\\*.* .\r\n");
        // The update's own files and the archive, none of the one before.
        QCOMPARE(filesBelow(app.filePath("updates")),
                 (QStringList{"bin/configurator.exe", "bin/data.bin", "startupd.cmd", "update.zip"}));
    }

    void noArchive()
    {
        QTemporaryDir app;
        Platform::setApplicationDirOverride(app.path());
        bool asked = false;
        Platform::setUpdateScriptStarter([&](const QString &) {
            asked = true;
            return Platform::UpdateStart::Started;
        });
        auto *unpacker = new UpdateUnpacker;
        QPointer<UpdateUnpacker> alive(unpacker);
        QSignalSpy finished(unpacker, &UpdateUnpacker::finished);
        unpacker->startUpdate();
        QCOMPARE(finished.at(0).at(0).value<UpdateUnpacker::Result>(), UpdateUnpacker::NoArchive);
        QVERIFY(!asked);
        QTRY_VERIFY(alive.isNull());   // it removes itself
    }
};

QTEST_MAIN(TstUpdateUnpacker)
#include "tst_updateunpacker.moc"

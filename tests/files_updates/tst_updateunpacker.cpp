// Installing a configurator update: the archive unpacked only into updates/,
// the script prepared byte for byte, and handed to the platform.
#include "files_updates/updateunpacker.h"
#include "platform/appdir.h"
#include "platform/updatelauncher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtGui/private/qzipwriter_p.h>
#include <QtTest>

Q_DECLARE_METATYPE(UpdateUnpacker::Result)

namespace {
struct Entry
{
    enum Kind { File, Dir, Link } kind;
    QString name;
    QByteArray data;
};

void writeZip(const QString &path, const QList<Entry> &entries)
{
    QZipWriter zip(path);
    for (const Entry &e : entries) {
        if (e.kind == Entry::File)
            zip.addFile(e.name, e.data);
        else if (e.kind == Entry::Dir)
            zip.addDirectory(e.name);
        else
            zip.addSymLink(e.name, QString::fromUtf8(e.data));
    }
    zip.close();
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

Q_DECLARE_METATYPE(QList<Entry>)
Q_DECLARE_METATYPE(Platform::UpdateStart)

class TstUpdateUnpacker : public QObject
{
    Q_OBJECT
private slots:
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

    // An archive with one unsafe entry is refused whole: nothing is written,
    // inside the folder or outside it.
    void unsafeArchives_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        const Entry good{Entry::File, "startupd.cmd", "echo hi\n"};
        QTest::newRow("climbs out") << QList<Entry>{good, {Entry::File, "../evil.txt", "x"}};
        QTest::newRow("climbs out deeper") << QList<Entry>{good, {Entry::File, "a/../../evil.txt", "x"}};
        QTest::newRow("backslashes") << QList<Entry>{good, {Entry::File, "..\\evil.txt", "x"}};
        QTest::newRow("absolute") << QList<Entry>{good, {Entry::File, "/tmp/evil.txt", "x"}};
        QTest::newRow("drive letter") << QList<Entry>{good, {Entry::File, "C:/evil.txt", "x"}};
        QTest::newRow("link") << QList<Entry>{good, {Entry::Link, "out", "/etc"}};
    }
    void unsafeArchives()
    {
        QFETCH(QList<Entry>, entries);
        QTemporaryDir root;
        const QString folder = root.filePath("app/updates");
        QVERIFY(QDir().mkpath(folder));
        writeZip(folder + "/update.zip", entries);
        QString why;
        QVERIFY(!UpdateUnpacker::extractArchive(folder + "/update.zip", folder, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(filesBelow(root.path()), QStringList{"app/updates/update.zip"});
    }

    void damagedEntryRefused()
    {
        QTemporaryDir root;
        const QString zip = root.filePath("update.zip");
        writeZip(zip, {{Entry::File, "big.bin", QByteArray(20000, 'a')}});
        QByteArray bytes = readFile(zip);
        // The directory promises a byte more than the data holds.
        const int record = bytes.indexOf(QByteArray("PK\x01\x02", 4));
        QVERIFY(record > 0);
        bytes[record + 24] = char(bytes.at(record + 24) + 1);
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QVERIFY(!UpdateUnpacker::extractArchive(zip, root.filePath("out"), nullptr));
        QVERIFY(!QFile::exists(root.filePath("out/big.bin")));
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
        writeZip(app.filePath("updates/update.zip"), {{Entry::Dir, "bin/", {}},
                                                      {Entry::File, "bin/configurator.exe", "MZ..."},
                                                      {Entry::File, "startupd.cmd", "copy bin\\*.* .\n"}});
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
        QCOMPARE(readFile(app.filePath("updates/bin/configurator.exe")), QByteArray("MZ..."));
        QCOMPARE(readFile(started), UpdateUnpacker::scriptHeader(app.path()) + "copy bin\\*.* .\r\n");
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

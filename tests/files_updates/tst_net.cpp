// The update client against the loopback update server and a real FTP server.
#include "files_updates/firmwarestore.h"
#include "files_updates/net.h"
#include "firmwareimage.h"
#include "ftpservice.h"
#include "platform/appdir.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"
#include "updateserver.h"
#include "zipbuilder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(UpdateServer::Behaviour)

namespace {
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sound update archive of `size` bytes.
QByteArray archiveBytes(int size)
{
    return ZipBuilder::ofSize(size);
}

// `entries` with a stored filler entry, `size` bytes in all.
QByteArray padded(QList<ZipBuilder::Entry> entries, int size)
{
    entries.append({ZipBuilder::Entry::File, "filler.bin", {}, true});
    const int overhead = ZipBuilder::build(entries).size();
    entries.last().data = QByteArray(size - overhead, 'f');
    return ZipBuilder::build(entries);
}

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
// A server of the test's own: once the request is in, it sends `first`,
// then `each` again and again, while the connection lasts and at most
// `maxBytes` in all: as fast as the connection takes it (`tickMs` 0) or
// once every `tickMs`.
struct RawServer
{
    QTcpServer server;
    QTimer tick;
    qint64 sent = 0;
    RawServer(const QByteArray &first, const QByteArray &each, int tickMs, qint64 maxBytes)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [=] {
            QTcpSocket *s = server.nextPendingConnection();
            auto more = [=] {
                if (s->state() == QAbstractSocket::ConnectedState && sent < maxBytes && s->bytesToWrite() < 65536)
                    sent += s->write(each);
            };
            QObject::connect(s, &QTcpSocket::readyRead, s, [=] {
                s->readAll();
                if (sent > 0)
                    return;
                sent += s->write(first);
                if (tickMs > 0) {
                    QObject::connect(&tick, &QTimer::timeout, s, more);
                    tick.start(tickMs);
                } else {
                    QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
                    more();
                }
            });
        });
    }
};

} // namespace

class TstNet : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> app;
    std::unique_ptr<UpdateServer> server;
    std::unique_ptr<Net> net;
    std::unique_ptr<QSignalSpy> finished;

    void makeNet(quint16 port)
    {
        // The production time-outs: a loaded machine must not make a good
        // server look silent. Tests of silence shorten them.
        net.reset(new Net(QStringLiteral("127.0.0.1"), port));
        finished.reset(new QSignalSpy(net.get(), &Net::updaterFinished));
    }
    QList<int> codes() const
    {
        QList<int> out;
        for (const QList<QVariant> &args : *finished)
            out << args.at(0).toInt();
        return out;
    }
    void setFtpPort(quint16 port)
    {
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("FtpPort"), port);
    }
    // A download of `archive`, announced at its size, arrives whole in chunks
    // over the connection, asked for once.
    void downloadsInChunks(const QByteArray &archive)
    {
        server->setConfigurator("1.4.0", archive, "conf.zip");
        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        net->reqestDownloadSw("1.3.5", archive.size(), "conf.zip");
        QVERIFY(downloaded.wait(20000));
        QCOMPARE(readFile(Net::archivePath()), archive);
        QCOMPARE(server->requests().size(), 1);
    }
    // A real FTP service serving `root` to `user`, and the client's settings for it.
    void useFtp(FtpService &ftp, const QString &root, const QString &user, const QString &password)
    {
        QVERIFY2(ftp.start(root, user, password), qPrintable(ftp.error()));
        setFtpPort(ftp.port());
        SettingsStore::saveValue("UpdateServer", "FtpUser", user);
        SettingsStore::saveValue("UpdateServer", "FtpPassword", password);
    }

private slots:
    void init()
    {
        app.reset(new QTemporaryDir);
        Platform::setApplicationDirOverride(app->path());
        server.reset(new UpdateServer);
        QVERIFY(server->listen());
        makeNet(server->port());
        setFtpPort(closedPort());
    }
    void cleanup()
    {
        Platform::setTimerScale(1.0);
        net.reset();
        server.reset();
        Platform::setApplicationDirOverride(QString());
        app.reset();
    }

    void upToDateAndOffer()
    {
        QSignalSpy fwUp(net.get(), &Net::fwIsUpToDate);
        QSignalSpy swUp(net.get(), &Net::swIsUpToDate);
        QSignalSpy offer(net.get(), &Net::availableSw);
        server->setFirmware("Orvo500", firmwareImage(1, "1.2.10"));

        net->checkUpdates("1.2.10", "Orvo500", true);
        QVERIFY(fwUp.wait());
        QCOMPARE(codes(), QList<int>{Net::Closed});
        const QJsonObject fwRequest = server->requests().value(0);
        QCOMPARE(fwRequest.value("params").toObject().value("fw").toString(), QStringLiteral("1.2.10"));

        net->checkUpdates("1.3.5", QString(), false);
        QVERIFY(swUp.wait());
        QCOMPARE(codes(), (QList<int>{Net::Closed, Net::Closed}));

        server->setConfigurator("1.4.0", archiveBytes(3000), "conf_1.4.0.zip");
        net->checkUpdates("1.3.5", QString(), false);
        QVERIFY(offer.wait());
        QCOMPARE(offer.at(0).at(0).toString(), QStringLiteral("1.4.0"));
        QCOMPARE(offer.at(0).at(1).toLongLong(), 3000);
        QCOMPARE(offer.at(0).at(2).toString(), QStringLiteral("conf_1.4.0.zip"));
        QCOMPARE(codes().size(), 3);

        // An empty model name goes out as the first model.
        net->checkUpdates("1.2.10", QString(), true);
        QTRY_COMPARE(codes().size(), 4);
        QCOMPARE(server->requests().last().value("params").toObject().value("dev").toString(),
                 QStringLiteral("Orvo500"));
    }

    // What follows an answer in the same read belongs to its exchange, not to
    // the next one the window starts from that answer.
    void answerThenNextExchange()
    {
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        int connections = 0;
        connect(&raw, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = raw.nextPendingConnection();
            const int n = ++connections;
            connect(s, &QTcpSocket::readyRead, s, [s, n] {
                s->readAll();
                s->write(n == 1 ? QByteArray("{\"fw\":\"up to date\"}{\"sw\":\"up to date\"}")
                                : QByteArray("{\"sw\":\"2.0.0\",\"size\":10,\"params\":{\"fileName\":\"a.zip\"}}"));
            });
        });
        makeNet(raw.serverPort());
        connect(net.get(), &Net::fwIsUpToDate, this, [this] { net->checkUpdates("1.3.5", QString(), false); });
        QSignalSpy swUp(net.get(), &Net::swIsUpToDate);
        QSignalSpy offer(net.get(), &Net::availableSw);
        net->checkUpdates("1.0.0", "Orvo500", true);
        QVERIFY(offer.wait());
        QCOMPARE(swUp.count(), 0);
        QCOMPARE(codes(), (QList<int>{Net::Closed, Net::Closed}));
    }

    // An offer of the configurator's own version or an older one is no
    // update: the configurator counts as up to date.
    void olderConfiguratorNotOffered_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("update");
        QTest::newRow("older") << "1.2.0" << false;
        QTest::newRow("same") << "1.3.5" << false;
        QTest::newRow("newer") << "1.10.0" << true;
    }
    void olderConfiguratorNotOffered()
    {
        QFETCH(QString, offered);
        QFETCH(bool, update);
        const QByteArray answer = "{\"sw\":\"" + offered.toLatin1() + "\",\"size\":10,\"params\":{\"fileName\":\"a.zip\"}}";
        RawServer raw(answer, QByteArray(), 0, answer.size());
        makeNet(raw.server.serverPort());
        QSignalSpy swUp(net.get(), &Net::swIsUpToDate);
        QSignalSpy offer(net.get(), &Net::availableSw);
        net->checkUpdates("1.3.5", QString(), false);
        QTRY_COMPARE(codes(), QList<int>{Net::Closed});
        QCOMPARE(offer.count(), update ? 1 : 0);
        QCOMPARE(swUp.count(), update ? 0 : 1);
    }

    // A chunk head whose count no chunk can have is refused at once, however
    // much the server sends after it; nothing of it is kept.
    void impossibleChunkRefused_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("count no number") << QByteArray("WRFILE x,0,abc;");
        QTest::newRow("count beyond any chunk") << QByteArray("WRFILE x,0,2000000;");
    }
    void impossibleChunkRefused()
    {
        QFETCH(QByteArray, head);
        RawServer raw(head, QByteArray(65536, 'A'), 0, qint64(64) << 20);
        makeNet(raw.server.serverPort());
        net->checkUpdates("1.0.0", "Orvo500", true);
        QTRY_COMPARE(codes(), QList<int>{Net::Broken});
        QVERIFY(QDir(FirmwareStore::folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // Each answer has a deadline from its request: bytes that trickle in
    // without making an answer do not put it off. A file part still coming
    // at the deadline tells a slow server from one that says nothing useful.
    void tricklingServerTimesOut_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("each");
        QTest::addColumn<int>("code");
        QTest::newRow("blanks") << QByteArray(" ") << QByteArray(" ") << int(Net::NoAnswer);
        QTest::newRow("words") << QByteArray("busy") << QByteArray(" busy") << int(Net::NoAnswer);
        QTest::newRow("a chunk that never ends") << QByteArray("WRFILE a,0,1000;") << QByteArray("AAAA")
                                                 << int(Net::TooSlow);
    }
    void tricklingServerTimesOut()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, each);
        QFETCH(int, code);
        RawServer raw(first, each, 20, 1 << 20);
        makeNet(raw.server.serverPort());
        net->answerTimeoutMs = 300;
        net->checkUpdates("1.0.0", "Orvo500", true);
        QTRY_COMPARE(codes(), QList<int>{code});
    }

    // N chunks arrive in the store byte for byte, whatever the server does
    // within the protocol; a bad chunk is refused and comes again.
    void firmwareDownload_data()
    {
        QTest::addColumn<UpdateServer::Behaviour>("behaviour");
        QTest::addColumn<int>("refusals");
        QTest::newRow("normal") << UpdateServer::Behaviour::Normal << 0;
        QTest::newRow("bad chunk re-sent") << UpdateServer::Behaviour::BadChunk << 1;
        QTest::newRow("chunk again after its acknowledgement") << UpdateServer::Behaviour::RepeatChunk << 0;
        QTest::newRow("complite with the last chunk") << UpdateServer::Behaviour::CompleteWithLastChunk << 0;
        QTest::newRow("chunks in two writes") << UpdateServer::Behaviour::SplitChunks << 0;
        // An offset near the end of qint64 must not wrap into "already stored".
        QTest::newRow("chunk at a far offset") << UpdateServer::Behaviour::FarOffsetChunk << 1;
    }
    void firmwareDownload()
    {
        QFETCH(UpdateServer::Behaviour, behaviour);
        QFETCH(int, refusals);
        if (behaviour == UpdateServer::Behaviour::BadChunk)
            net->chunkGapMs = 300;   // the short chunk is judged after this quiet time
        const QByteArray image = firmwareImage(2, "2.1.7", 7 * 1000 + 123);
        server->setFirmware("Orvo501", image);
        server->setBehaviour(behaviour, 3);
        // A stale file of that name is replaced.
        QDir().mkpath(FirmwareStore::folder());
        QFile stale(FirmwareStore::folder() + "/Orvo501_v2.1.7_update.bin");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old");
        stale.close();

        QSignalSpy downloaded(net.get(), &Net::fwDownloaded);
        net->checkUpdates("2.1.6", "Orvo501", true);
        QVERIFY(downloaded.wait());
        QCOMPARE(codes(), QList<int>{Net::Closed});
        QCOMPARE(readFile(FirmwareStore::folder() + "/Orvo501_v2.1.7_update.bin"), image);
        QCOMPARE(server->acknowledgements().count("WRFILE=1"), refusals);
        QCOMPARE(QDir(FirmwareStore::folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // What is not a whole firmware image, or more than the offer said, is not kept.
    void refusedDownloads()
    {
        server->setFirmware("*", QByteArray(5000, 'z'));   // no header
        net->checkUpdates("0.0.0", "Orvo500", true);
        QTRY_COMPARE(codes(), QList<int>{Net::DownloadFailed});
        QVERIFY(QDir(FirmwareStore::folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        server->setFirmware("*", firmwareImage(1, "255.255.255", FirmwareHeader::kSize + 1));   // no image after it
        net->checkUpdates("0.0.0", "Orvo500", true);
        QTRY_COMPARE(codes().size(), 2);
        QCOMPARE(codes().last(), int(Net::DownloadFailed));
        QVERIFY(QDir(FirmwareStore::folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        server->setConfigurator("1.4.0", archiveBytes(3000), "conf.zip");
        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        net->reqestDownloadSw("1.3.5", 2500, "conf.zip");   // the server sends 3000
        QTRY_COMPARE(codes().size(), 3);
        QCOMPARE(codes().last(), int(Net::DownloadFailed));
        QCOMPARE(downloaded.count(), 0);
        QVERIFY(!QFile::exists(Net::archivePath()));

        net->reqestDownloadSw("1.3.5", 3500, "conf.zip");   // the server sends less
        QTRY_COMPARE(codes().size(), 4);
        QCOMPARE(codes().last(), int(Net::DownloadFailed));
        QVERIFY(!QFile::exists(Net::archivePath()));
    }

    // A server that ends the exchange before its answer ends it as broken,
    // never as a normal end, and nothing half received is kept.
    void brokenExchanges_data()
    {
        QTest::addColumn<UpdateServer::Behaviour>("behaviour");
        QTest::newRow("request refused") << UpdateServer::Behaviour::RefuseRequest;
        QTest::newRow("closed mid-transfer") << UpdateServer::Behaviour::CloseMidTransfer;
        QTest::newRow("chunk at a wrong offset") << UpdateServer::Behaviour::WrongOffsetThenClose;
    }
    void brokenExchanges()
    {
        QFETCH(UpdateServer::Behaviour, behaviour);
        server->setFirmware("*", firmwareImage(1, "1.2.3", 5000));
        server->setConfigurator("1.4.0", archiveBytes(4000), "conf.zip");
        server->setBehaviour(behaviour, 2);
        QSignalSpy fwDownloaded(net.get(), &Net::fwDownloaded);
        net->checkUpdates("1.0.0", "Orvo500", true);
        QTRY_COMPARE(codes(), QList<int>{Net::Broken});
        QVERIFY(net->checkingFirmware());
        QCOMPARE(fwDownloaded.count(), 0);
        QVERIFY(QDir(FirmwareStore::folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // The update downloaded before stays as it was.
        QVERIFY(QDir().mkpath(Net::updatesFolder() + "/old"));
        const QByteArray before = archiveBytes(1234);
        QFile old(Net::archivePath());
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
        old.close();
        QFile script(Net::updatesFolder() + "/old/startupd.cmd");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.close();
        QSignalSpy swDownloaded(net.get(), &Net::swDownloaded);
        net->reqestDownloadSw("1.3.5", 4000, "conf.zip");
        QTRY_COMPARE(codes(), (QList<int>{Net::Broken, Net::Broken}));
        QCOMPARE(swDownloaded.count(), 0);
        QCOMPARE(readFile(Net::archivePath()), before);
        QVERIFY(script.exists());
        QCOMPARE(QDir(Net::updatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"update.zip"});
    }

    void unreachableAndSilentServers()
    {
        server->setRefusing(true);
        net->checkUpdates("1.0.0", "Orvo500", true);
        QTRY_COMPARE(codes(), QList<int>{Net::Unreachable});

        server->setRefusing(false);
        server->setBehaviour(UpdateServer::Behaviour::Silent);
        net->answerTimeoutMs = 200;
        net->checkUpdates("1.0.0", "Orvo500", true);
        QTRY_COMPARE(codes(), (QList<int>{Net::Unreachable, Net::NoAnswer}));
        QCOMPARE(server->requests().size(), 1);
    }

    // Without an FTP service the archive comes in chunks over the connection.
    // Its length is held to the size the offer announced, when it announced one.
    void archiveOverTcp_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<int>("lastProgress");
        QTest::newRow("size announced") << qint64(4321) << 100000;
        // An offer without a size, or with one beyond 32 bits, comes as 0.
        QTest::newRow("no size") << qint64(0) << 0;
    }
    void archiveOverTcp()
    {
        QFETCH(qint64, announced);
        QFETCH(int, lastProgress);
        const QByteArray archive = archiveBytes(4321);
        server->setConfigurator("1.4.0", archive, "conf_1.4.0.zip");
        QDir().mkpath(Net::updatesFolder() + "/old");
        QFile leftover(Net::updatesFolder() + "/old/startupd.cmd");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        QSignalSpy progress(net.get(), &Net::updateProgress);
        net->reqestDownloadSw("1.3.5", announced, "conf_1.4.0.zip");
        QVERIFY(downloaded.wait());
        QCOMPARE(codes(), QList<int>{Net::Closed});
        QCOMPARE(readFile(Net::archivePath()), archive);
        QVERIFY(!leftover.exists());   // files of an earlier update are gone
        QCOMPARE(progress.last().at(0).toInt(), lastProgress);
        QCOMPARE(server->requests().last().value("type").toString(), QStringLiteral("download"));
    }

    // An archive is judged whole before it takes the place of the update
    // downloaded before: one that cannot be installed is a failed download
    // that leaves the earlier update as it was and nothing beside it. Over
    // FTP it gives way to the chunks, which may bring a sound one.
    void uninstallableArchiveNotSaved_data()
    {
        QTest::addColumn<QByteArray>("overFtp");
        QTest::addColumn<QByteArray>("inChunks");
        QTest::addColumn<bool>("saved");
        using Entry = ZipBuilder::Entry;
        const QByteArray scriptFolder =
            padded({{Entry::Dir, "startupd.cmd/", {}}, {Entry::File, "startupd.cmd/run.bat", "format c:"}}, 3000);
        const QByteArray climbing = ZipBuilder::build(
            {{Entry::File, "startupd.cmd", "echo\n"}, {Entry::File, "../../evil.txt", "x"}});
        QByteArray damaged = archiveBytes(3000);
        damaged[ZipBuilder::firstDataOffset(damaged) + 5] = 'X';   // the script's checksum no longer holds
        QTest::newRow("start script a folder") << QByteArray() << scriptFolder << false;
        QTest::newRow("entry outside") << QByteArray() << climbing << false;
        QTest::newRow("damaged") << QByteArray() << damaged << false;
        QTest::newRow("no zip") << QByteArray() << QByteArray("PK\x03\x04 and nothing more") << false;
        QTest::newRow("over FTP, then sound in chunks") << scriptFolder << archiveBytes(3000) << true;
        QTest::newRow("over FTP, then in chunks too") << scriptFolder << scriptFolder << false;
    }
    void uninstallableArchiveNotSaved()
    {
        QFETCH(QByteArray, overFtp);
        QFETCH(QByteArray, inChunks);
        QFETCH(bool, saved);
        QTemporaryDir ftpRoot;
        FtpService ftp;
        if (!overFtp.isEmpty()) {
            QFile served(ftpRoot.filePath("conf_1.4.0.zip"));
            QVERIFY(served.open(QIODevice::WriteOnly));
            served.write(QByteArray(16, '#') + overFtp);
            served.close();
            useFtp(ftp, ftpRoot.path(), "updater", "s3cret");
            if (QTest::currentTestFailed())
                return;
        }
        // The update downloaded and unpacked before.
        QVERIFY(QDir().mkpath(Net::updatesFolder() + "/bin"));
        const QStringList before = {"bin/configurator.exe", "startupd.cmd", "update.zip"};
        for (const QString &name : before) {
            QFile f(Net::updatesFolder() + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous " + name.toUtf8());
        }
        const QStringList appFolder = QDir(app->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        server->setConfigurator("1.4.0", inChunks, "conf_1.4.0.zip");
        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        LogCapture log;
        net->reqestDownloadSw("1.3.5", overFtp.isEmpty() ? inChunks.size() : overFtp.size(), "conf_1.4.0.zip");
        QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 20000);
        QCOMPARE(codes(), QList<int>{saved ? Net::Closed : Net::DownloadFailed});
        QCOMPARE(LogCapture::lines().filter("the archive received cannot be installed").size(),
                 (overFtp.isEmpty() ? 0 : 1) + (saved ? 0 : 1));
        QCOMPARE(server->requests().size(), 1);   // the chunks were asked for
        QCOMPARE(QDir(app->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), appFolder);
        if (saved) {
            QTRY_COMPARE(downloaded.size(), 1);
            QCOMPARE(readFile(Net::archivePath()), inChunks);
            QCOMPARE(QDir(Net::updatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"update.zip"});
            return;
        }
        QCOMPARE(downloaded.size(), 0);
        for (const QString &name : before)
            QCOMPARE(readFile(Net::updatesFolder() + "/" + name), "previous " + name.toUtf8());
        QCOMPARE(QDir(Net::updatesFolder()).entryList(QDir::Files | QDir::Hidden), (QStringList{"startupd.cmd", "update.zip"}));
    }

    // The FTP service's file starts 16 bytes before the archive. A wrong
    // password is refused even right after a good login, and the archive then
    // comes over the connection.
    void archiveOverFtp()
    {
        QTemporaryDir ftpRoot;
        const QByteArray archive = archiveBytes(5000);
        QFile served(ftpRoot.filePath("conf_1.4.0.zip"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(QByteArray(16, '#') + archive);
        served.close();
        FtpService ftp;
        useFtp(ftp, ftpRoot.path(), "updater", "s3cret");
        if (QTest::currentTestFailed())
            return;
        server->setConfigurator("1.4.0", archiveBytes(777), "conf_1.4.0.zip");   // what TCP would send

        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        net->reqestDownloadSw("1.3.5", archive.size(), "conf_1.4.0.zip");
        QVERIFY(downloaded.wait(20000));
        QCOMPARE(readFile(Net::archivePath()), archive);
        QCOMPARE(server->requests().size(), 0);   // no download over TCP

        SettingsStore::saveValue("UpdateServer", "FtpPassword", "wrong");
        net->reqestDownloadSw("1.3.5", 777, "conf_1.4.0.zip");
        QVERIFY(downloaded.wait(20000));
        QCOMPARE(readFile(Net::archivePath()), archiveBytes(777));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(codes(), (QList<int>{Net::Closed, Net::Closed}));

    }

    // A failed download's error text names the address it used; the login
    // never reaches the log, whatever the password holds.
    void ftpLoginNeverLogged_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "s3cret";
        QTest::newRow("blanks") << "se cret pw";
        QTest::newRow("at, slash, percent") << "p@ss/w%rd:1";
        QTest::newRow("blank and at") << "p@ss w/rd";
    }
    void ftpLoginNeverLogged()
    {
        QFETCH(QString, password);
        QTemporaryDir ftpRoot;
        FtpService ftp;
        useFtp(ftp, ftpRoot.path(), "orvouser", password);
        if (QTest::currentTestFailed())
            return;
        server->setConfigurator("1.4.0", archiveBytes(777), "conf_1.4.0.zip");
        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        LogCapture log;
        net->reqestDownloadSw("1.3.5", 777, "not_there.zip");
        QVERIFY(downloaded.wait(20000));
        const QStringList lines = LogCapture::lines();
        QVERIFY(!lines.filter("Reply error: ").isEmpty());
        const QStringList forms = {password, QString::fromLatin1(QUrl::toPercentEncoding(password)),
                                   QString::fromLatin1(QUrl::toPercentEncoding(password, " ")), "orvouser"};
        for (const QString &form : forms)
            QVERIFY2(lines.filter(form).isEmpty(), qPrintable(lines.filter(form).join('\n')));
        QCOMPARE(lines.filter("@127.0.0.1"), QStringList());
    }

    // The FTP file is held to the size the offer announced as it arrives:
    // one that grows beyond it is dropped and the archive comes in chunks.
    void ftpHeldToTheAnnouncedSize()
    {
        QTemporaryDir ftpRoot;
        QFile served(ftpRoot.filePath("conf.zip"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(QByteArray(16, '#') + archiveBytes(200000));
        served.close();
        FtpService ftp;
        useFtp(ftp, ftpRoot.path(), "updater", "s3cret");
        if (QTest::currentTestFailed())
            return;
        downloadsInChunks(archiveBytes(777));
        QCOMPARE(QDir(Net::updatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"update.zip"});
    }

    // An FTP file that ends short of the offered size is a failed FTP
    // download: never saved, and the update downloaded before stays unless
    // the chunks then bring the whole archive.
    void shortFtpDownloadNotSaved_data()
    {
        QTest::addColumn<bool>("chunksWhole");
        QTest::newRow("chunks bring it whole") << true;
        QTest::newRow("chunks broken off too") << false;
    }
    void shortFtpDownloadNotSaved()
    {
        QFETCH(bool, chunksWhole);
        const QByteArray archive = archiveBytes(30334);
        QTemporaryDir ftpRoot;
        QFile served(ftpRoot.filePath("conf_1.4.0.zip"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(QByteArray(16, '#') + archive.left(15000));
        served.close();
        FtpService ftp;
        useFtp(ftp, ftpRoot.path(), "updater", "s3cret");
        if (QTest::currentTestFailed())
            return;
        // The update downloaded before.
        QVERIFY(QDir().mkpath(Net::updatesFolder()));
        QFile previous(Net::archivePath());
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous update");
        previous.close();
        QFile script(Net::updatesFolder() + "/startupd.cmd");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.close();

        server->setConfigurator("1.4.0", archive, "conf_1.4.0.zip");
        if (!chunksWhole)
            server->setBehaviour(UpdateServer::Behaviour::CloseMidTransfer, 3);
        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        LogCapture log;
        net->reqestDownloadSw("1.3.5", archive.size(), "conf_1.4.0.zip");
        QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 20000);
        QCOMPARE(server->requests().size(), 1);   // the chunks were asked for
        QVERIFY(!LogCapture::lines().filter("ended at 15000 of the 30334 bytes offered").isEmpty());
        if (chunksWhole) {
            QCOMPARE(codes(), QList<int>{Net::Closed});
            QTRY_COMPARE(downloaded.size(), 1);
            QCOMPARE(readFile(Net::archivePath()), archive);
            QVERIFY(!script.exists());
            return;
        }
        QCOMPARE(codes(), QList<int>{Net::Broken});
        QCOMPARE(downloaded.size(), 0);
        QVERIFY(LogCapture::lines().filter(QRegularExpression("saved|File downloaded OK")).isEmpty());
        QCOMPARE(readFile(Net::archivePath()), QByteArray("previous update"));
        QVERIFY(script.exists());
        QCOMPARE(QDir(Net::updatesFolder()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"startupd.cmd", "update.zip"}));
    }

    // An FTP service that takes the connection and then says nothing is
    // given up on, by its stall watch or by the deadline of a small archive,
    // whichever comes first; the archive then comes over the connection.
    void silentFtpFallsBack_data()
    {
        QTest::addColumn<bool>("deadlineFirst");
        QTest::newRow("stall watch first") << false;
        QTest::newRow("deadline first") << true;
    }
    void silentFtpFallsBack()
    {
        QFETCH(bool, deadlineFirst);
        QTcpServer mute;
        QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
        setFtpPort(mute.serverPort());
        if (deadlineFirst) {
            // Only the deadline (some 12 s, here 1.2 s) can end the FTP attempt.
            Platform::setTimerScale(0.1);
            net->ftpStallTimeoutMs = 1 << 24;
        } else {
            net->ftpStallTimeoutMs = 300;
        }
        LogCapture log;
        downloadsInChunks(archiveBytes(2000));
        QCOMPARE(codes(), QList<int>{Net::Closed});
        QCOMPARE(LogCapture::lines().filter("FTP download not done by its deadline").isEmpty(), !deadlineFirst);
    }

    // An FTP download that trickles on is given up at its deadline, however
    // each piece keeps the stall watch quiet; nothing of it is kept and the
    // chunks are tried. When they trickle too, the exchange ends as one with
    // a server too slow, and the update downloaded before stays.
    void slowFtpDownloadFallsBack_data()
    {
        QTest::addColumn<bool>("chunksSlow");
        QTest::newRow("chunks bring it") << false;
        QTest::newRow("chunks slow too") << true;
    }
    void slowFtpDownloadFallsBack()
    {
        QFETCH(bool, chunksSlow);
        const QByteArray archive = archiveBytes(20000);
        QTemporaryDir ftpRoot;
        QFile served(ftpRoot.filePath("conf_1.4.0.zip"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(QByteArray(16, '#') + archive);
        served.close();
        FtpService ftp;
        QVERIFY2(ftp.start(ftpRoot.path(), "updater", "s3cret", 100), qPrintable(ftp.error()));   // minutes long
        setFtpPort(ftp.port());
        SettingsStore::saveValue("UpdateServer", "FtpUser", "updater");
        SettingsStore::saveValue("UpdateServer", "FtpPassword", "s3cret");
        QVERIFY(QDir().mkpath(Net::updatesFolder()));
        QFile previous(Net::archivePath());
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous update");
        previous.close();
        server->setConfigurator("1.4.0", archive, "conf_1.4.0.zip");
        if (chunksSlow)
            server->setTrickle(100);
        net->chunkGapMs = 1 << 24;   // a part still coming is never judged short

        // Its deadline of some 30 s comes after 3 s; only the deadline may end it.
        Platform::setTimerScale(0.1);
        net->ftpProbeTimeoutMs = 1 << 24;
        net->ftpStallTimeoutMs = 1 << 24;
        QSignalSpy downloaded(net.get(), &Net::swDownloaded);
        LogCapture log;
        net->reqestDownloadSw("1.3.5", archive.size(), "conf_1.4.0.zip");
        QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 30000);
        QVERIFY(!LogCapture::lines().filter("FTP download not done by its deadline").isEmpty());
        QCOMPARE(server->requests().size(), 1);   // the chunks were asked for
        if (!chunksSlow) {
            QCOMPARE(codes(), QList<int>{Net::Closed});
            QTRY_COMPARE(downloaded.size(), 1);
            QCOMPARE(readFile(Net::archivePath()), archive);
            return;
        }
        QCOMPARE(codes(), QList<int>{Net::TooSlow});
        QCOMPARE(downloaded.size(), 0);
        QCOMPARE(readFile(Net::archivePath()), QByteArray("previous update"));
        QCOMPARE(QDir(Net::updatesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"update.zip"});
    }

    // A file that cannot be saved is reported, not announced as downloaded.
    void failedSaveReported()
    {
        QFile blocker(FirmwareStore::folder());   // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        server->setFirmware("*", firmwareImage(1, "1.2.3", 3000));
        QSignalSpy downloaded(net.get(), &Net::fwDownloaded);
        net->checkUpdates("1.0.0", "Orvo500", true);
        QTRY_COMPARE(codes(), QList<int>{Net::DownloadFailed});
        QCOMPARE(downloaded.count(), 0);
    }

    void emptyingTheUpdatesFolder()
    {
        QTemporaryDir outside;
        const QString kept = outside.filePath("kept.txt");
        QFile k(kept);
        QVERIFY(k.open(QIODevice::WriteOnly));
        k.close();
        const QString folder = Net::updatesFolder();
        QVERIFY(QDir().mkpath(folder + "/sub"));
        QFile f(folder + "/sub/a.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::link(outside.path(), folder + "/link"));
        Net::emptyFolder(folder);
        QVERIFY(QFileInfo(folder + "/sub").isDir());
        QVERIFY(!f.exists());
        QVERIFY(!QFileInfo(folder + "/link").isSymLink());
        QVERIFY(QFile::exists(kept));   // links are not followed
    }
};

QTEST_MAIN(TstNet)
#include "tst_net.moc"

// The device link's file system against the simulated tracker on a real
// serial port: login, listing, files written and read back byte for byte,
// and every way a transfer can end without success.
#include "trackerfixture.h"

#include "device/deviceinterface.h"
#include "device/fsanswers.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log.append(msg); }

using Fault = TrackerFileSystem::TransferFault;

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class TstDeviceFilesPty : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> appDir;
    std::unique_ptr<QTemporaryDir> pcDir;
    std::unique_ptr<TrackerFixture> tracker;
    DeviceInterface *di = nullptr;
    std::unique_ptr<QSignalSpy> states;
    QStringList boxes;

    TrackerFileSystem &fs() { return tracker->sim.model().fileSystem(); }
    QList<int> stateCodes() const
    {
        QList<int> out;
        for (const QList<QVariant> &args : *states)
            out << args.at(0).toInt();
        return out;
    }
    // Waits until one of `codes` is emitted; returns it (or -1).
    int waitForState(const QList<int> &codes, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            for (int code : stateCodes()) {
                if (codes.contains(code))
                    return code;
            }
            if (clock.elapsed() > timeoutMs)
                return -1;
            states->wait(100);
        }
    }
    QStringList fileCommands() const
    {
        QStringList out;
        for (const QString &c : tracker->sim.receivedCommands()) {
            if (TrackerFileSystem::isFileCommand(c))
                out << (c.startsWith("WrFile") ? c.section(';', 0, 0) : c);
        }
        return out;
    }
    // The size a listing gives for `name`; empty when it is not listed.
    static QString listedSize(const QSignalSpy &listed, const QString &name)
    {
        for (const QStringList &entry : listed.last().at(0).value<QList<QStringList>>()) {
            if (entry.value(0) == name)
                return entry.value(2);
        }
        return QString();
    }
    // Temporary files a read may have left beside its target.
    QStringList pcEntries() const { return QDir(pcDir->path()).entryList(QDir::Files | QDir::Hidden); }
    void login()
    {
        di->loginFs("0000");
        QCOMPARE(waitForState({STATE_FS_LOGIN_OK}), int(STATE_FS_LOGIN_OK));
        states->clear();
        tracker->sim.clearReceived();
    }
    // A file written to the tracker's /sd/ from the PC, whole.
    void upload(const QString &name, const QByteArray &bytes)
    {
        const QString path = pcDir->filePath(name);
        QVERIFY(writeFile(path, bytes));
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        di->makeFileBeforeWrite("/sd/", path);
        QCOMPARE(waitForState({STATE_WRITE_FILE_DONE, STATE_WRITE_FILE_ERROR}), int(STATE_WRITE_FILE_DONE));
        QVERIFY(listed.count() || listed.wait(5000));   // the folder is listed again
    }

private slots:
    void init()
    {
        appDir = std::make_unique<QTemporaryDir>();
        pcDir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(appDir->path());
        Platform::setTimerScale(0.02);
        boxes.clear();
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            boxes << q.text;
            return int(Platform::No);
        });
        SettingsStore::saveValue("Device", "DefaultPassword", "1234");
        tracker = std::make_unique<TrackerFixture>();
        QVERIFY2(tracker->start("fw500_1"), qPrintable(tracker->sim.lastError()));
        QVERIFY(tracker->find());
        di = tracker->link();
        states = std::make_unique<QSignalSpy>(di, &DeviceInterface::changeDeviceStatus);
        tracker->sim.clearReceived();
        g_log.clear();
        qInstallMessageHandler(captureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        states.reset();
        di = nullptr;
        tracker.reset();
        Platform::setQuestionHandler({});
        Platform::setTimerScale(1.0);
        Platform::setApplicationDirOverride(QString());
        pcDir.reset();
        appDir.reset();
    }

    // Until the access code is given, the file system asks for it; the code
    // itself never reaches a log line.
    void loginAndListing()
    {
        tracker->sim.setParameter("fs_code", "73915");
        QSignalSpy ask(di, &DeviceInterface::fsAuthorizationRequest);
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        QSignalSpy ended(di, &DeviceInterface::fileStepEnded);
        di->getRootDirectories();
        QVERIFY(ask.wait(5000));
        QCOMPARE(listed.count(), 0);

        di->loginFs("11111");
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.at(0).at(0).toInt(), int(FileStep::Login));
        QCOMPARE(ended.at(0).at(1).toInt(), int(StepEnd::Refused));
        QVERIFY(!stateCodes().contains(STATE_FS_LOGIN_OK));
        QVERIFY(!di->isWriteMode());

        di->loginFs("73915");
        QCOMPARE(waitForState({STATE_FS_LOGIN_OK}), int(STATE_FS_LOGIN_OK));
        di->readDirectory("/sd/");
        QVERIFY(listed.wait(5000));
        QStringList names;
        for (const QStringList &entry : listed.at(0).at(0).value<QList<QStringList>>())
            names << entry.value(0) + "|" + entry.value(1);
        QCOMPARE(names, QStringList({"empty.txt|-rw-rw-rw-", "log.txt|-rw-rw-rw-"}));
        QCOMPARE(fileCommands(), QStringList({"RdDir /", "FsLogin 11111", "FsLogin 73915", "RdDir /sd/"}));

        const QString log = g_log.join('\n');
        QVERIFY(!log.contains("73915"));
        QVERIFY(!log.contains("11111"));
    }

    // A file system that answers its login with the word "OK" lets the right
    // code in; one that refuses in words still refuses.
    void loginAnsweredInWords_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK") << "FSLOGIN=OK" << true;
        QTest::newRow("refused") << "FSLOGIN=DENIED" << false;
    }
    void loginAnsweredInWords()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        tracker->sim.addAnswer("FsLogin 0000", answer);
        QSignalSpy ended(di, &DeviceInterface::fileStepEnded);
        di->loginFs("0000");
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.at(0).at(1).toInt(), int(accepted ? StepEnd::Done : StepEnd::Refused));
        QCOMPARE(stateCodes().contains(STATE_FS_LOGIN_OK), accepted);
    }

    // Each size goes to the tracker and comes back byte for byte, in chunks
    // at the offsets the bytes done give.
    void roundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("reads");
        QTest::newRow("0") << 0 << QStringList{"RdFile /sd/f.bin,0,1024"};
        QTest::newRow("1") << 1 << QStringList{"RdFile /sd/f.bin,0,1"};
        QTest::newRow("1023") << 1023 << QStringList{"RdFile /sd/f.bin,0,1023"};
        QTest::newRow("1024") << 1024 << QStringList{"RdFile /sd/f.bin,0,1024"};
        QTest::newRow("2560") << 2560
                              << QStringList{"RdFile /sd/f.bin,0,1024", "RdFile /sd/f.bin,1024,1024",
                                             "RdFile /sd/f.bin,2048,512"};
        QTest::newRow("300 KB") << 300 * 1024 + 77 << QStringList();
    }
    void roundTrip()
    {
        QFETCH(int, size);
        QFETCH(QStringList, reads);
        login();
        const QByteArray bytes = randomBytes(size, quint32(size) + 7);
        upload("f.bin", bytes);
        QCOMPARE(fs().fileData("/sd/f.bin"), bytes);
        const QStringList written = fileCommands();
        QCOMPARE(written.value(0), QStringLiteral("MkFile /sd/f.bin,-rw-rw-rw-,0"));
        if (size == 2560) {
            QCOMPARE(written.mid(1), QStringList({"WrFile /sd/f.bin,0,1024", "WrFile /sd/f.bin,1024,1024",
                                                  "WrFile /sd/f.bin,2048,512", "RdDir /sd/"}));
        }

        QDir out(pcDir->filePath("out"));
        QVERIFY(out.mkpath("."));
        states->clear();
        tracker->sim.clearReceived();
        QSignalSpy progress(di, &DeviceInterface::setProgress);
        di->getFileProperties("/sd/f.bin", out.path());
        QCOMPARE(waitForState({STATE_READ_FILE_DONE, STATE_READ_FILE_ERROR}), int(STATE_READ_FILE_DONE));
        QCOMPARE(contents(out.filePath("f.bin")), bytes);
        QCOMPARE(out.entryList(QDir::Files | QDir::Hidden), QStringList({"f.bin"}));
        if (!reads.isEmpty())
            QCOMPARE(fileCommands().mid(1), reads);
        QCOMPARE(progress.last().at(0).toInt(), 0);
        for (const QList<QVariant> &p : progress)
            QVERIFY(p.at(0).toInt() >= 0 && p.at(0).toInt() <= 100000);
        QVERIFY(!di->isWriteMode());
    }

    // A bad acknowledgement ends the transfer with its error: no request with
    // a negative or passing count, no stall, and for a read no file under its
    // name while the one that was there stays.
    void badAcknowledgement_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<int>("fault");
        const QList<QPair<const char *, Fault>> faults = {{"short", Fault::ShortAck},
                                                          {"over", Fault::OverAck},
                                                          {"zero", Fault::ZeroAck},
                                                          {"status 1", Fault::ErrorStatus}};
        for (const auto &f : faults) {
            QTest::addRow("read, %s", f.first) << false << int(f.second);
            // A write acknowledged short is a partial write, which goes on.
            if (f.second != Fault::ShortAck)
                QTest::addRow("write, %s", f.first) << true << int(f.second);
        }
    }
    void badAcknowledgement()
    {
        QFETCH(bool, writing);
        QFETCH(int, fault);
        login();
        const QByteArray bytes = randomBytes(3000, 5);
        fs().putFile("/sd/big.bin", bytes);
        const QByteArray old("the copy that was here before");
        QVERIFY(writeFile(pcDir->filePath("big.bin"), writing ? bytes : old));
        fs().setTransferFault(Fault(fault), 1);   // the second chunk goes wrong
        tracker->sim.clearReceived();
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);

        if (writing)
            di->writeFileToDevice("/sd/", pcDir->filePath("big.bin"));
        else
            di->getFileProperties("/sd/big.bin", pcDir->path());
        const int errorState = writing ? STATE_WRITE_FILE_ERROR : STATE_READ_FILE_ERROR;
        const int doneState = writing ? STATE_WRITE_FILE_DONE : STATE_READ_FILE_DONE;
        QCOMPARE(waitForState({errorState, doneState}), errorState);
        QVERIFY(!stateCodes().contains(doneState));
        QVERIFY(!di->isWriteMode());
        if (writing) {
            // The folder is listed again; nothing more is awaited after it.
            QVERIFY(listed.count() || listed.wait(5000));
            QVERIFY(!di->answerTimerActive());
        } else {
            QCOMPARE(di->awaitedCommand(), CommandNumber(0));
        }
        // Two chunk requests and no more; none asks for a negative count.
        const QString word = writing ? "WrFile" : "RdFile";
        QStringList chunks = fileCommands().filter(word);
        QCOMPARE(chunks.size(), 2);
        for (const QString &c : chunks)
            QVERIFY2(!c.contains(",-"), qPrintable(c));
        if (!writing) {
            QCOMPARE(contents(pcDir->filePath("big.bin")), old);
            QCOMPARE(pcEntries(), QStringList({"big.bin"}));
        }
        QVERIFY(boxes.isEmpty());
    }

    // The user stops a transfer in the middle: it is reported as stopped, a
    // read saves nothing, and a file that was on the PC stays as it was.
    void abortMidTransfer_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void abortMidTransfer()
    {
        QFETCH(bool, writing);
        login();
        const QByteArray bytes = randomBytes(5000, 11);
        fs().putFile("/sd/big.bin", bytes);
        const QByteArray old("kept");
        QVERIFY(writeFile(pcDir->filePath("big.bin"), writing ? bytes : old));
        fs().setTransferFault(Fault::Silent, 2);   // the third chunk hangs
        QSignalSpy ended(di, &DeviceInterface::fileTransferEnded);
        QSignalSpy progress(di, &DeviceInterface::setProgress);
        if (writing)
            di->writeFileToDevice("/sd/", pcDir->filePath("big.bin"));
        else
            di->getFileProperties("/sd/big.bin", pcDir->path());
        const QString word = writing ? "WrFile" : "RdFile";
        QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter(word).size(), 3, 5000);

        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        di->abortReadOrWrite();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), writing);
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Stopped));
        // How far it got: two chunks taken, the third in flight.
        QVERIFY(ended.at(0).at(3).toLongLong() > 0);
        QVERIFY(ended.at(0).at(3).toLongLong() < bytes.size());
        QCOMPARE(ended.at(0).at(4).toLongLong(), qint64(bytes.size()));
        QCOMPARE(progress.last().at(0).toInt(), 0);
        if (writing)
            QVERIFY(listed.wait(5000));   // the folder as the stop left it
        QCOMPARE(listed.count(), writing ? 1 : 0);
        QVERIFY(!di->isWriteMode());
        QVERIFY(!di->answerTimerActive());
        for (int code : {STATE_READ_FILE_DONE, STATE_WRITE_FILE_DONE, STATE_READ_FILE_ERROR, STATE_WRITE_FILE_ERROR})
            QVERIFY(!stateCodes().contains(code));
        QCOMPARE(contents(pcDir->filePath("big.bin")), writing ? bytes : old);
        QCOMPARE(pcEntries(), QStringList({"big.bin"}));

        // Nothing is re-sent afterwards, and the link takes the next request.
        fs().setTransferFault(Fault::None);
        tracker->sim.clearReceived();
        listed.clear();
        di->readDirectory("/sd/");
        QVERIFY(listed.wait(5000));
        QCOMPARE(fileCommands(), QStringList({"RdDir /sd/"}));
        QVERIFY(boxes.isEmpty());
    }

    // A chunk the tracker never answers ends the transfer with its error after
    // the re-sends, without a question about a configuration.
    void silentTrackerEndsTheTransfer_data() { abortMidTransfer_data(); }
    void silentTrackerEndsTheTransfer()
    {
        QFETCH(bool, writing);
        login();
        fs().putFile("/sd/big.bin", randomBytes(3000, 3));
        QVERIFY(writeFile(pcDir->filePath("big.bin"), randomBytes(3000, 3)));
        fs().setTransferFault(Fault::Silent, 1);
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        if (writing)
            di->writeFileToDevice("/sd/", pcDir->filePath("big.bin"));
        else
            di->getFileProperties("/sd/big.bin", pcDir->path());
        const int errorState = writing ? STATE_WRITE_FILE_ERROR : STATE_READ_FILE_ERROR;
        QCOMPARE(waitForState({errorState}), errorState);
        if (writing)
            QVERIFY(listed.count() || listed.wait(5000));
        QVERIFY(boxes.isEmpty());
        QVERIFY(!di->isWriteMode());
        QVERIFY(!di->answerTimerActive());
    }

    // The PC side is checked before the tracker is asked anything.
    void localSideCheckedFirst()
    {
        login();
        fs().putFile("/sd/keep.bin", "tracker copy");
        // An upload whose PC file cannot be read deletes nothing on the tracker.
        di->delFileBeforeWrite("/sd/", pcDir->filePath("keep.bin"));
        QCOMPARE(waitForState({STATE_WRITE_FILE_ERROR}, 2000), int(STATE_WRITE_FILE_ERROR));
        di->makeFileBeforeWrite("/sd/", pcDir->path());   // a folder is no file
        di->writeFileToDevice("/sd/", pcDir->filePath("missing.bin"));
        QCOMPARE(stateCodes().count(STATE_WRITE_FILE_ERROR), 3);
        // A PC name the file commands cannot carry.
        QVERIFY(writeFile(pcDir->filePath("a,b;c.bin"), "x"));
        di->makeFileBeforeWrite("/sd/", pcDir->filePath("a,b;c.bin"));
        QCOMPARE(stateCodes().count(STATE_WRITE_FILE_ERROR), 4);
        // A read into a folder that cannot be written.
        di->getFileProperties("/sd/keep.bin", pcDir->filePath("no-such-folder"));
        QCOMPARE(stateCodes().count(STATE_READ_FILE_ERROR), 1);
        QTest::qWait(50);
        QVERIFY(fileCommands().isEmpty());
        QCOMPARE(fs().fileData("/sd/keep.bin"), QByteArray("tracker copy"));
        QVERIFY(!di->isWriteMode());
    }

    // A name from the tracker that is no plain PC file name is never read
    // into a PC folder.
    void trackerNamesMadeSafe_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot dot") << "/sd/..";
        QTest::newRow("dot") << "/sd/.";
        QTest::newRow("empty") << "/sd/";
        QTest::newRow("backslash") << "/sd/..\\..\\evil";
        QTest::newRow("control") << QString("/sd/a\x01" "b");
    }
    void trackerNamesMadeSafe()
    {
        QFETCH(QString, path);
        login();
        di->getFileProperties(path, pcDir->path());
        QCOMPARE(stateCodes(), QList<int>({STATE_READ_FILE_ERROR}));
        QTest::qWait(50);
        QVERIFY(fileCommands().isEmpty());
        QVERIFY(pcEntries().isEmpty());
        QVERIFY(QDir(pcDir->path() + "/..").entryList({"evil"}).isEmpty());
    }

    // A tracker that names no chunk offsets: the file's listing after the
    // last chunk ends the transfer. Its entry on the line after "RDDIR=0;"
    // is the file's as on one line: done, the file whole both ways. A
    // listing (on one line) of another file, or of the file a replacing
    // upload made anew with more bytes than were sent, fails it, and a read
    // keeps the PC file that was there.
    void closingCheckListing_data()
    {
        QTest::addColumn<QString>("how");       // "read", "new", "replace"
        QTest::addColumn<QString>("listed");    // the check's answer; empty: the tracker's own
        QTest::addColumn<QString>("failure");   // empty: done
        const QString other = QStringLiteral("RDDIR=0;other.bin,-rw-rw-rw-,10240;");
        const QString missing = QStringLiteral("трекер не показал файл после передачи");
        QTest::newRow("read, entry on the next line") << "read" << QString() << QString();
        QTest::newRow("new file, entry on the next line") << "new" << QString() << QString();
        QTest::newRow("replaced, entry on the next line") << "replace" << QString() << QString();
        QTest::newRow("read, another file listed") << "read" << other << missing;
        QTest::newRow("new file, another file listed") << "new" << other << missing;
        QTest::newRow("replaced, listed 2048 bytes longer")
            << "replace" << "RDDIR=0;f.bin,-rw-rw-rw-,4608;"
            << "на трекере файл размером 4608 байт, а передано 2560 байт";
    }
    void closingCheckListing()
    {
        QFETCH(QString, how);
        QFETCH(QString, listed);
        QFETCH(QString, failure);
        login();
        const QByteArray bytes = randomBytes(2560, 21);
        const QByteArray old("the copy that was here before");
        const bool writing = how != QLatin1String("read");
        fs().putFile("/sd/f.bin", writing ? QByteArray("an older, longer file on the tracker") : bytes);
        QVERIFY(writeFile(pcDir->filePath("f.bin"), writing ? bytes : old));
        SimulatedTracker &sim = tracker->sim;
        QVERIFY(sim.armFault("no-offset-echo:-1"));
        if (listed.isEmpty())
            QVERIFY(sim.armFault("two-lines:-1:20=RdDir /sd/f\\.bin"));
        // The closing check's own answer, once the last chunk is asked for.
        QMetaObject::Connection once;
        if (!listed.isEmpty()) {
            once = connect(&sim, &SimulatedTracker::commandReceived, this, [&](const QString &command) {
                if (command.startsWith(QStringLiteral("%1 /sd/f.bin,2048,").arg(writing ? "WrFile" : "RdFile"))) {
                    sim.addAnswer("RdDir /sd/f\\.bin", listed);
                    disconnect(once);
                }
            });
        }
        QSignalSpy ended(di, &DeviceInterface::fileTransferEnded);
        if (how == QLatin1String("read"))
            di->getFileProperties("/sd/f.bin", pcDir->path());
        else if (how == QLatin1String("new"))
            di->makeFileBeforeWrite("/sd/", pcDir->filePath("f.bin"));
        else
            di->delFileBeforeWrite("/sd/", pcDir->filePath("f.bin"));
        QVERIFY(ended.wait(20000));
        disconnect(once);
        // A read's size asked for, or an upload's second chunk answered like
        // its first checked, and the check after the last chunk.
        QCOMPARE(fileCommands().filter("RdDir /sd/f.bin").size(), 2);
        QCOMPARE(ended.at(0).at(2).toString(), failure);
        QCOMPARE(ended.at(0).at(1).toInt(), int(failure.isEmpty() ? TransferEnd::Done : TransferEnd::Failed));
        QCOMPARE(ended.at(0).at(3).toLongLong(), qint64(bytes.size()));
        if (writing)
            QCOMPARE(fs().fileData("/sd/f.bin"), bytes);
        else
            QCOMPARE(contents(pcDir->filePath("f.bin")), failure.isEmpty() ? bytes : old);
        QCOMPARE(pcEntries(), QStringList({"f.bin"}));
        QVERIFY(boxes.isEmpty());
    }

    // Replacing a tracker file: RmFile, MkFile, then the chunks; a refused
    // step ends the upload with the write error and writes nothing.
    void replaceAndRefusedSteps()
    {
        login();
        fs().putFile("/sd/r.bin", "old");
        const QByteArray bytes = randomBytes(1500, 9);
        QVERIFY(writeFile(pcDir->filePath("r.bin"), bytes));
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        di->delFileBeforeWrite("/sd/", pcDir->filePath("r.bin"));
        QCOMPARE(waitForState({STATE_WRITE_FILE_DONE, STATE_WRITE_FILE_ERROR}), int(STATE_WRITE_FILE_DONE));
        QVERIFY(listed.count() || listed.wait(5000));
        QCOMPARE(fs().fileData("/sd/r.bin"), bytes);
        QCOMPARE(fileCommands().mid(0, 4), QStringList({"RmFile /sd/r.bin", "MkFile /sd/r.bin,-rw-rw-rw-,0",
                                                        "WrFile /sd/r.bin,0,1024", "WrFile /sd/r.bin,1024,476"}));

        // The folder is gone: RmFile is refused.
        states->clear();
        tracker->sim.clearReceived();
        QVERIFY(writeFile(pcDir->filePath("n.bin"), bytes));
        di->delFileBeforeWrite("/nowhere/", pcDir->filePath("n.bin"));
        QCOMPARE(waitForState({STATE_WRITE_FILE_DONE, STATE_WRITE_FILE_ERROR}), int(STATE_WRITE_FILE_ERROR));
        QTRY_COMPARE_WITH_TIMEOUT(fileCommands(), QStringList({"RmFile /nowhere/n.bin", "RdDir /nowhere/"}), 5000);
        QVERIFY(!di->isWriteMode());
    }

    // A tracker that moves 512 bytes per chunk: each request starts where the
    // acknowledged bytes end, and both ways arrive byte for byte.
    void chunkLimitedTracker_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("chunks");   // the write's; the read asks the same
        QTest::newRow("500") << 500 << QStringList{"0,500"};
        QTest::newRow("1500") << 1500 << QStringList{"0,1024", "512,988", "1024,476"};
        QTest::newRow("2048") << 2048 << QStringList{"0,1024", "512,1024", "1024,1024", "1536,512"};
        QTest::newRow("20000") << 20000 << QStringList();
    }
    void chunkLimitedTracker()
    {
        QFETCH(int, size);
        QFETCH(QStringList, chunks);
        login();
        fs().setChunkLimit(512);
        const QByteArray bytes = randomBytes(size, quint32(size));
        upload("c.bin", bytes);
        QCOMPARE(fs().fileData("/sd/c.bin"), bytes);
        QStringList asked;
        for (const QString &c : chunks)
            asked << "WrFile /sd/c.bin," + c;
        if (!chunks.isEmpty())
            QCOMPARE(fileCommands().filter("WrFile"), asked);

        QDir out(pcDir->filePath("out"));
        QVERIFY(out.mkpath("."));
        states->clear();
        tracker->sim.clearReceived();
        di->getFileProperties("/sd/c.bin", out.path());
        QCOMPARE(waitForState({STATE_READ_FILE_DONE, STATE_READ_FILE_ERROR}), int(STATE_READ_FILE_DONE));
        QCOMPARE(contents(out.filePath("c.bin")), bytes);
        if (!chunks.isEmpty())
            QCOMPARE(fileCommands().filter("RdFile"), asked.replaceInStrings("WrFile", "RdFile"));
        QVERIFY(!di->isWriteMode());
    }

    // A name with commas is listed whole, and read and deleted under it.
    void commaInATrackerName()
    {
        login();
        const QString name = QStringLiteral("имя файла, 1.txt");
        const QByteArray bytes = randomBytes(1500, 12);
        fs().putFile("/sd/" + name, bytes);
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        di->readDirectory("/sd/");
        QVERIFY(listed.wait(5000));
        QCOMPARE(listedSize(listed, name), QStringLiteral("1500"));

        di->getFileProperties("/sd/" + name, pcDir->path());
        QCOMPARE(waitForState({STATE_READ_FILE_DONE, STATE_READ_FILE_ERROR}), int(STATE_READ_FILE_DONE));
        QCOMPARE(contents(pcDir->filePath(name)), bytes);

        listed.clear();
        di->delFile("/sd/", name);
        QVERIFY(listed.wait(5000));
        QVERIFY(!fs().exists("/sd/" + name));
        QVERIFY(listedSize(listed, name).isEmpty());
    }

    // Every end of an upload lists its folder again, so the page shows what
    // a stopped or failed one left (here the first chunk); a firmware upload
    // lists nothing, as a listing of its folder would start it again.
    void everyWriteEndListsTheFolder_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("firmware");
        QTest::newRow("failed") << false << false;
        QTest::newRow("stopped") << true << false;
        QTest::newRow("firmware failed") << false << true;
        QTest::newRow("firmware stopped") << true << true;
    }
    void everyWriteEndListsTheFolder()
    {
        QFETCH(bool, stop);
        QFETCH(bool, firmware);
        login();
        const QString folder = firmware ? "/flash/" : "/sd/";
        const QString name = firmware ? "update.bin" : "part.bin";
        QVERIFY(writeFile(pcDir->filePath("part.bin"), randomBytes(3000, 4)));
        fs().setTransferFault(stop ? Fault::Silent : Fault::ErrorStatus, 1);
        di->setFwUpdateMode(firmware);
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        di->makeFileBeforeWrite(folder, pcDir->filePath("part.bin"));
        if (stop) {
            QTRY_COMPARE_WITH_TIMEOUT(fileCommands().filter("WrFile").size(), 2, 5000);
            di->abortReadOrWrite();
        } else {
            QCOMPARE(waitForState({STATE_WRITE_FILE_ERROR}), int(STATE_WRITE_FILE_ERROR));
        }
        QCOMPARE(fs().fileData(folder + name).size(), 1024);
        if (firmware) {
            // Only the listing asked for next reaches the tracker.
            di->setFwUpdateMode(false);
            di->readDirectory("/sd/");
        }
        QVERIFY(listed.wait(5000));
        QCOMPARE(fileCommands().filter("RdDir"), QStringList({"RdDir " + (firmware ? QString("/sd/") : folder)}));
        if (!firmware)
            QCOMPARE(listedSize(listed, name), QStringLiteral("1024"));
    }

    // A firmware image whose write broke off does not stay on the tracker. In
    // its own session the removal the window asks for on the error runs as a
    // step of its own: the request asked meanwhile waits for it and gets its
    // own answer. When the port went first, the next session with the tracker
    // logs in to the file system again and removes it; nothing is mistaken
    // for a status answer afterwards. Another tracker on the port is left alone.
    void partialImageIsRemoved_data()
    {
        QTest::addColumn<bool>("portDrops");
        QTest::addColumn<QString>("serialAfter");
        QTest::addColumn<bool>("fsSessionLost");
        QTest::addColumn<bool>("windowGivesUpFirst");
        QTest::newRow("same session") << false << QString() << false << false;
        QTest::newRow("next session") << true << QString() << false << false;
        QTest::newRow("another tracker next") << true << "AVL00099999" << false << false;
        // A power cycle under the port: the write and the removal are refused
        // for want of a file-system login, which is made again for the removal.
        QTest::newRow("file-system session lost") << false << QString() << true << false;
        // The window ends the firmware mode on the failure before the link
        // ends (a tracker gone silent behind the server).
        QTest::newRow("mode off before the link ends") << true << QString() << false << true;
    }
    void partialImageIsRemoved()
    {
        QFETCH(bool, portDrops);
        QFETCH(QString, serialAfter);
        QFETCH(bool, fsSessionLost);
        QFETCH(bool, windowGivesUpFirst);
        tracker->sim.setParameter("fs_code", "51842");
        di->setFwUpdateMode(true);
        di->loginFs("51842");
        QCOMPARE(waitForState({STATE_FS_LOGIN_OK}), int(STATE_FS_LOGIN_OK));
        QVERIFY(writeFile(pcDir->filePath("fw.bin"), randomBytes(3000, 7)));
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        QSignalSpy stepEnds(di, &DeviceInterface::fileStepEnded);
        if (portDrops || fsSessionLost) {
            // The port goes, or the file-system session, once the first chunk is written.
            connect(&tracker->sim, &SimulatedTracker::answerSent, this,
                    [this, portDrops, windowGivesUpFirst](const QString &command) {
                if (!command.startsWith("WrFile") || fs().fileData("/flash/update.bin").size() != 1024)
                    return;
                if (windowGivesUpFirst)
                    di->setFwUpdateMode(false);
                if (portDrops)
                    QTimer::singleShot(0, &tracker->sim, &SimulatedTracker::dropLine);
                else
                    fs().setLoggedIn(false);
            });
        }
        if (!portDrops) {
            if (!fsSessionLost)
                fs().setTransferFault(Fault::ErrorStatus, 1);
            // What the window does on the write's own failed end: the
            // removal, then the next request.
            connect(di, &DeviceInterface::fileTransferEnded, this, [this](bool writing, int end) {
                if (writing && end == int(TransferEnd::Failed)) {
                    di->removePartialImage();
                    di->readDirectory("/sd/");
                }
            });
        }
        tracker->sim.clearReceived();
        di->makeFileBeforeWrite("/flash/", pcDir->filePath("fw.bin"));
        if (portDrops) {
            QCOMPARE(waitForState({STATE_DISCONNECTED}), int(STATE_DISCONNECTED));
            QCOMPARE(fs().fileData("/flash/update.bin").size(), 1024);
            if (!serialAfter.isEmpty())
                tracker->sim.setSerialNumber(serialAfter);
            QVERIFY(tracker->sim.start());
            Platform::setSerialPortOverride({trackerPortEntry(tracker->sim)});
            tracker->sim.clearReceived();
            QVERIFY(tracker->find());
        } else {
            QCOMPARE(waitForState({STATE_WRITE_FILE_ERROR}), int(STATE_WRITE_FILE_ERROR));
        }
        if (!serialAfter.isEmpty()) {
            // Its own image is none of the link's business.
            QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), 5000);
            QVERIFY(fileCommands().isEmpty());
            QCOMPARE(fs().fileData("/flash/update.bin").size(), 1024);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!fs().exists("/flash/update.bin"), 5000);
        if (portDrops) {
            QCOMPARE(fileCommands(), QStringList({"FsLogin 51842", "RmFile /flash/update.bin"}));
        } else {
            // The removal's answer is its own (its folder is listed after it);
            // the listing asked meanwhile waits and gets its own.
            QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 2, 5000);
            QStringList expected{"RmFile /flash/update.bin", "RdDir /flash/", "RdDir /sd/"};
            if (fsSessionLost)
                expected = QStringList{"RmFile /flash/update.bin", "FsLogin 51842"} + expected;
            QCOMPARE(fileCommands().filter(QRegularExpression("^(RmFile|RdDir|FsLogin)")), expected);
            QVERIFY(!listedSize(listed, "log.txt").isEmpty());
            // The removal asked for ends as a step of its own, once.
            QCOMPARE(stepEnds.size(), 1);
            QCOMPARE(stepEnds.at(0).at(0).toInt(), int(FileStep::RemoveImage));
            QCOMPARE(stepEnds.at(0).at(1).toInt(), int(StepEnd::Done));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), 5000);
        QCOMPARE(fileCommands().filter("RmFile").size(), fsSessionLost ? 2 : 1);

        QSignalSpy status(di, &DeviceInterface::statusReaded);
        QSignalSpy pollFailed(di, &DeviceInterface::pollFailed);
        di->getStatus();
        QVERIFY(status.wait(5000));
        QCOMPARE(pollFailed.size(), 0);
    }

    // Create, rename, move and delete list their folder again on success; a
    // refused one says so and leaves the link free.
    void changesListTheFolderAgain()
    {
        login();
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        QSignalSpy ended(di, &DeviceInterface::fileStepEnded);
        auto step = [&](const std::function<void()> &request) {
            listed.clear();
            request();
            return listed.wait(5000);
        };
        QVERIFY(step([&] { di->makeDirectory("/sd/", "logs"); }));
        QVERIFY(fs().attributes("/sd/logs").startsWith('d'));
        QVERIFY(step([&] { di->makeFile("/sd/logs/", "a.txt"); }));
        QVERIFY(step([&] { di->renameFile("/sd/logs/", "a.txt", "b.txt"); }));
        QVERIFY(step([&] { di->moveFile("/sd/logs/", "/sd/logs/b.txt", "/sd/b.txt"); }));
        QVERIFY(fs().exists("/sd/b.txt") && !fs().exists("/sd/logs/b.txt"));
        QVERIFY(step([&] { di->delFile("/sd/", "b.txt"); }));
        QVERIFY(!fs().exists("/sd/b.txt"));
        QCOMPARE(fileCommands().filter(QRegularExpression("^(Mk|Mv|Rm)File")),
                 QStringList({"MkFile /sd/logs,drw-rw-rw-,0", "MkFile /sd/logs/a.txt",
                              "MvFile /sd/logs/a.txt,/sd/logs/b.txt", "MvFile /sd/logs/b.txt,/sd/b.txt",
                              "RmFile /sd/b.txt"}));

        ended.clear();
        di->delFile("/sd/", "missing.txt");
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.at(0).at(0).toInt(), int(FileStep::Remove));
        QCOMPARE(ended.at(0).at(1).toInt(), int(StepEnd::Refused));
        QVERIFY(!di->isWriteMode());
        QCOMPARE(di->awaitedCommand(), CommandNumber(0));
    }

    // Every file-system step ends exactly once with its own end, however it
    // ends: answered, refused, not answered, the line gone under it, or the
    // line gone while it waited behind a listing.
    void everyStepEndsOnce_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("queued");
        const QList<QPair<const char *, FileStep>> steps = {{"login", FileStep::Login},
                                                            {"logout", FileStep::Logout},
                                                            {"create", FileStep::Make},
                                                            {"remove", FileStep::Remove},
                                                            {"rename", FileStep::Move}};
        const QList<QPair<const char *, StepEnd>> ends = {{"done", StepEnd::Done},
                                                          {"refused", StepEnd::Refused},
                                                          {"not answered", StepEnd::Unanswered},
                                                          {"line gone", StepEnd::LinkGone}};
        for (const auto &st : steps) {
            for (const auto &e : ends)
                QTest::addRow("%s, %s", st.first, e.first) << int(st.second) << int(e.second) << false;
            QTest::addRow("%s, queued, line gone", st.first) << int(st.second) << int(StepEnd::LinkGone) << true;
        }
    }
    void everyStepEndsOnce()
    {
        QFETCH(int, step);
        QFETCH(int, end);
        QFETCH(bool, queued);
        const FileStep kind = FileStep(step);
        if (kind != FileStep::Login)
            login();
        const QString word = QStringList{"FsLogin", "FsLogout", "MkFile", "RmFile", "MvFile"}.at(step);
        if (end == int(StepEnd::Refused))
            tracker->sim.addAnswer("^" + word + ".*", word.toUpper() + "=1");
        QSignalSpy ended(di, &DeviceInterface::fileStepEnded);
        QSignalSpy listings(di, &DeviceInterface::listingEnded);
        if (end == int(StepEnd::Unanswered))
            tracker->sim.setMode(SimulatedTracker::Mode::Silent);
        else if (end == int(StepEnd::LinkGone))
            tracker->sim.setMode(SimulatedTracker::Mode::Dropped);
        if (queued)
            di->readDirectory("/sd/");   // the line goes under this one
        switch (kind) {
        case FileStep::Login: di->loginFs("0000"); break;
        case FileStep::Logout: di->logoutFs(); break;
        case FileStep::Make: di->makeFile("/sd/", "new.txt"); break;
        case FileStep::Remove: di->delFile("/sd/", "log.txt"); break;
        case FileStep::Move: di->renameFile("/sd/", "log.txt", "moved.txt"); break;
        case FileStep::RemoveImage: QFAIL("not a row of this table"); break;
        }
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.at(0).at(0).toInt(), step);
        QCOMPARE(ended.at(0).at(1).toInt(), end);

        // Nothing more ends: the line gone is told, or the next request gets its own answer.
        if (end == int(StepEnd::LinkGone)) {
            QCOMPARE(waitForState({STATE_DISCONNECTED}), int(STATE_DISCONNECTED));
        } else {
            // A change done lists its folder first.
            const bool listed = end == int(StepEnd::Done) && kind != FileStep::Login && kind != FileStep::Logout;
            tracker->sim.setMode(SimulatedTracker::Mode::Instant);
            di->readDirectory("/");
            QTRY_COMPARE_WITH_TIMEOUT(listings.size(), listed ? 2 : 1, 5000);
        }
        QCOMPARE(ended.size(), 1);
        QVERIFY(boxes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstDeviceFilesPty)
#include "tst_devicefiles_pty.moc"

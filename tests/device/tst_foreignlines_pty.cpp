// A read, a write, file transfers and a listing against a tracker whose port
// carries more than the answers: a modem's notices between a command and its
// answer and after it, debug lines naming the file command before its answer,
// modem and NMEA lines inside a listing, answers broken at a line end before
// a field (the identification before its IMEI, the mobile data before its
// password), a listing one entry a line; also on a slow tracker. Each time
// every group is read with the tracker's values, a write the tracker took is
// told written, files arrive whole, each command goes once, and a poll
// afterwards runs clean. Against the simulated tracker on a real port.
#include "linktrials.h"
#include "trackerfixture.h"

#include "device/deviceinterface.h"
#include "device/exchangeengine.h"
#include "platform/timerscale.h"

#include <QDir>
#include <QDomDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace LinkTrials;

namespace {
constexpr double kScale = 0.2;
constexpr int kWaitMs = 30000;   // far beyond any sequence here (a slow read takes some 10 s)

const QString kWritten = QStringLiteral(
    "<server_params ip=\"193.0.2.11\" port=\"20500\" dn=\"track.example.com\" dn_port=\"20501\"/>"
    "<gprs_settings_0 apn=\"notice.apn\" user=\"u1\" pass=\"secret\"/>"
    "<device_name name=\"Lines 1\"/>"
    "<owbtn_upload param=\"0\"/>");

// Every answer `latencyMs` late; -1: 300 to 700 ms, scaled as the link's
// time-outs are (a slow tracker).
void setLatency(SimulatedTracker &sim, int latencyMs)
{
    if (latencyMs < 0)
        sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 7);
    else
        sim.setLatencyMs(latencyMs);
}

// Rows of a name, the faults and the latency, each added twice: as `one`
// and as `other` (the column "writing" false, then true).
using Rows = QList<std::tuple<const char *, QStringList, int>>;
void addRowsBothWays(const Rows &rows, const char *one, const char *other)
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QStringList>("faults");   // as simtracker --fault takes them
    QTest::addColumn<int>("latencyMs");
    for (const auto &[name, faults, latency] : rows) {
        for (bool writing : {false, true}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(writing ? other : one))))
                << writing << faults << latency;
        }
    }
}

// Arms each fault as simtracker --fault takes it.
bool arm(SimulatedTracker &sim, const QStringList &faults)
{
    for (const QString &fault : faults) {
        if (!sim.armFault(fault))
            return false;
    }
    return true;
}

// The names a tracker's card holds that start with a word some answer
// reading knows, one that starts a listing's own keyword, and names made of
// the tracker's one-line words and refusals.
const QStringList kCardNames = {
    "syslog.txt", "fuel.csv",   "odm.log",   "track.log",  "canlog.bin",    "pinout.txt",
    "output.log", "password.txt", "erase.me", "period.cfg", "imei.txt",     "sn.txt",
    "reloading.txt", "server.cfg", "ID=1.txt", "[old].log", "rddir.txt",
    "Access denied!.txt", "Reloading....log", "Not supported!.txt", "PASS OK", "PASS FAIL", "ERR",
    "Wrong parameters!", "Access denied!", "Reloading...", "Not supported!"};

// A tracker that names no chunk offsets, and breaks the file's listing after
// "RDDIR=0;".
const QStringList kCheckOverTwoLines = {"no-offset-echo:-1", "two-lines:-1:20=RdDir /sd/(d|up)\\.bin"};

} // namespace

class TstForeignLinesPty : public QObject
{
    Q_OBJECT

    std::unique_ptr<Setting> m_trial;
    std::unique_ptr<TrackerFixture> m_tracker;
    QDomDocument m_reference;
    QMap<QString, int> m_readCounts;

    SimulatedTracker &sim() { return m_tracker->sim; }
    DeviceInterface *link() { return m_tracker->link(everyGroup()); }

    // The file system opened with its access code.
    void loginFs()
    {
        QSignalSpy states(link(), &DeviceInterface::changeDeviceStatus);
        link()->loginFs(QStringLiteral("0000"));
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_FS_LOGIN_OK, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!link()->answerTimerActive(), kWaitMs);
    }
    // No question asked, the faults gone, and a poll that runs clean (after
    // a write, once the restarted tracker is read again).
    void endClean(bool readAgain = false)
    {
        QVERIFY2(m_trial->boxes.isEmpty(), qPrintable(m_trial->boxes.join(QLatin1Char('|'))));
        sim().clearFaults();
        sim().setLatencyRange(0, 0);
        sim().setLatencyMs(0);
        if (readAgain) {
            QTRY_VERIFY_WITH_TIMEOUT(!link()->answerTimerActive(), kWaitMs);
            QVERIFY(!m_tracker->read(kWaitMs).isNull());
        }
        cleanPoll(link(), [this] { return sim().receivedCommands(); }, [this] { sim().clearReceived(); }, kWaitMs);
    }

private slots:
    // The tracker read clean, the reference every trial is held against.
    void init()
    {
        m_trial = std::make_unique<Setting>(kScale);
        m_tracker = std::make_unique<TrackerFixture>();
        QVERIFY(m_tracker->start(QStringLiteral("fw500_2")));
        link();
        sim().clearReceived();
        m_reference = m_tracker->read(kWaitMs);
        QVERIFY(!m_reference.isNull());
        m_readCounts = counts(sim().receivedCommands());
        sim().clearReceived();
    }
    void cleanup()
    {
        m_tracker.reset();
        m_trial.reset();
    }

    void readAndWrite_data()
    {
        const QStringList before{"notice-before:-1:40"};
        const QStringList after{"notice-after:-1:20"};
        const QStringList both = before + after;
        // The identification broken before its IMEI, the mobile data before
        // its password: in one write, 30 ms apart, with a line between.
        const QStringList broken{"two-lines:-1:0:IMEI=WHO", "two-lines:-1:0:pass=SETGPRS[01]( .*)?"};
        const QStringList brokenApart{"two-lines:-1:30:IMEI=WHO", "two-lines:-1:30:pass=SETGPRS[01]( .*)?"};
        const QStringList brokenBetween = broken + QStringList{"lines-between:-1:10=WHO|SETGPRS[01]( .*)?"};
        // The mobile data cut just before the comma of its password.
        const QStringList beforeComma{"two-lines:-1:0:,pass=SETGPRS[01]( .*)?"};
        const QStringList beforeCommaApart{"two-lines:-1:30:,pass=SETGPRS[01]( .*)?"};
        addRowsBothWays({
            {"answers alone", {}, 0},
            {"slow tracker, answers alone", {}, -1},
            {"a notice before every answer", before, 100},
            {"a notice after every answer", after, 0},
            {"notices before and after every answer", both, 100},
            {"slow tracker, notices before and after every answer", both, -1},
            {"answers broken before a field", broken, 0},
            {"answers broken before a field, 30 ms apart", brokenApart, 0},
            {"answers broken before a field, a line between", brokenBetween, 0},
            {"slow tracker, answers broken before a field, 30 ms apart", brokenApart, -1},
            {"the mobile data cut before a comma", beforeComma, 0},
            {"the mobile data cut before a comma, 30 ms apart, each line after a blank",
             beforeCommaApart + QStringList{"leading-blank:-1"}, 0},
            {"slow tracker, the mobile data cut before a comma, 30 ms apart", beforeCommaApart, -1},
        }, "read", "write");
    }
    // A read keeps every group with the tracker's values (the IMEI and the
    // password included); a write the tracker took is told written, with
    // nothing left pending, and the tracker holds it. Each command goes once.
    void readAndWrite()
    {
        QFETCH(bool, writing);
        QFETCH(QStringList, faults);
        QFETCH(int, latencyMs);
        DeviceInterface *di = link();
        QVERIFY(arm(sim(), faults));
        setLatency(sim(), latencyMs);
        QSignalSpy readEnded(di, &DeviceInterface::configReadEnded);
        QSignalSpy missed(di, &DeviceInterface::readGroupsMissed);
        QSignalSpy writeEnded(di, &DeviceInterface::configWriteEnded);
        QSignalSpy failed(di, &DeviceInterface::writeElementsFailed);
        QBuffer changes;
        changes.setData(document(kWritten).toByteArray());
        if (writing) {
            di->writeConfiguration(&changes);
            QVERIFY(writeEnded.wait(kWaitMs));
            QCOMPARE(writeEnded.at(0).at(1).toStringList(), QStringList());   // nothing pending
            QCOMPARE(writeEnded.at(0).at(0).toBool(), true);                  // written
            QCOMPARE(failed.size(), 0);
            QCOMPARE(sim().receivedCommands().last(), QStringLiteral("RELOAD"));
            QStringList sent = sim().receivedCommands();
            sent.removeAll(QStringLiteral("RELOAD"));
            QCOMPARE(miscounted(sent), QString());
            // The tracker holds every value written.
            QCOMPARE(sim().parameter(QStringLiteral("server_params")),
                     QStringLiteral("193.0.2.11:20500,track.example.com:20501"));
            QCOMPARE(sim().parameter(QStringLiteral("gprs_settings_0.pass")), QStringLiteral("secret"));
            QCOMPARE(sim().parameter(QStringLiteral("device_name")), QStringLiteral("Lines 1"));
            QCOMPARE(readEnded.size(), 0);
        } else {
            const QDomDocument doc = m_tracker->read(kWaitMs);
            QCOMPARE(readEnded.size(), 1);
            QCOMPARE(readEnded.at(0).at(0).toBool(), true);
            QVERIFY2(missed.isEmpty(), qPrintable(missed.value(0).value(0).toStringList().join(QLatin1Char(','))));
            const QDomElement root = doc.documentElement();
            const QString read = QStringLiteral("IMEI %1, password %2")
                                     .arg(root.firstChildElement(QStringLiteral("imei")).attribute(QStringLiteral("param")),
                                          root.firstChildElement(QStringLiteral("gprs_settings_0"))
                                              .attribute(QStringLiteral("pass")));
            QCOMPARE(read, QStringLiteral("IMEI %1, password %2")
                               .arg(sim().parameter(QStringLiteral("imei")),
                                    sim().parameter(QStringLiteral("gprs_settings_0.pass"))));
            QCOMPARE(difference(doc, m_reference), QString());
            QCOMPARE(miscounted(sim().receivedCommands(), m_readCounts), QString());
            QCOMPARE(writeEnded.size(), 0);
        }
        endClean(writing);
    }

    void transfers_data()
    {
        addRowsBothWays({
            {"answers alone", {}, 0},
            {"a debug line naming the command before every answer", {"fs-debug:-1"}, 0},
            {"the debug line 10 ms before every answer", {"fs-debug:-1:10"}, 0},
            {"debug lines and modem notices", {"fs-debug:-1:10", "notice-after:-1:20"}, 0},
            {"slow tracker, debug lines", {"fs-debug:-1:10"}, -1},
            // The file's listing ends the transfer; its entry comes on a line of its own.
            {"no offsets named, the check's entry on the next line", kCheckOverTwoLines, 0},
            {"slow tracker, no offsets named, the check's entry on the next line", kCheckOverTwoLines, -1},
        }, "download", "upload");
    }
    // A file read from the tracker and one written to it arrive byte for
    // byte, each chunk asked for once, told done.
    void transfers()
    {
        QFETCH(bool, writing);
        QFETCH(QStringList, faults);
        QFETCH(int, latencyMs);
        DeviceInterface *di = link();
        TrackerFileSystem &fs = sim().model().fileSystem();
        const QByteArray file = image(5, 1, 3);
        fs.putFile(QStringLiteral("/sd/d.bin"), file);
        const QString pcFile = m_trial->dir.filePath(QStringLiteral("up.bin"));
        {
            QFile f(pcFile);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        }
        loginFs();
        sim().clearReceived();
        QVERIFY(arm(sim(), faults));
        setLatency(sim(), latencyMs);
        QSignalSpy ended(di, &DeviceInterface::fileTransferEnded);
        QSignalSpy listed(di, &DeviceInterface::listingEnded);
        if (writing) {
            di->makeFileBeforeWrite(QStringLiteral("/sd/"), pcFile);
        } else {
            QVERIFY(QDir(m_trial->dir.path()).mkpath(QStringLiteral("in")));
            di->getFileProperties(QStringLiteral("/sd/d.bin"), m_trial->dir.filePath(QStringLiteral("in")));
        }
        QVERIFY(ended.wait(kWaitMs));
        QCOMPARE(ended.at(0).at(2).toString(), QString());
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
        if (writing) {
            QVERIFY(fs.fileData(QStringLiteral("/sd/up.bin")) == file);
        } else {
            QFile in(m_trial->dir.filePath(QStringLiteral("in/d.bin")));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QVERIFY(in.readAll() == file);
        }
        if (writing)   // the folder is listed again
            QTRY_VERIFY_WITH_TIMEOUT(!listed.isEmpty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        const QStringList chunks = sim().receivedCommands().filter(QRegularExpression(QStringLiteral("^(RdFile|WrFile) ")));
        QCOMPARE(chunks.size(), 5);
        QCOMPARE(miscounted(chunks), QString());
        endClean();
    }

    void listing_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("latencyMs");
        QTest::newRow("the listing in one line") << QStringList() << 0;
        QTest::newRow("one entry a line") << QStringList{"listing-lines:-1"} << 0;
        QTest::newRow("one entry a line, 20 ms apart") << QStringList{"listing-lines:-1", "two-lines:-1:20"} << 0;
        // A tracker that reads its card between entries.
        QTest::newRow("one entry a line, 30 ms apart") << QStringList{"listing-lines:-1", "two-lines:-1:30"} << 0;
        QTest::newRow("one entry a line, 120 ms apart") << QStringList{"listing-lines:-1", "two-lines:-1:120"} << 0;
        QTest::newRow("slow tracker, one entry a line, 60 ms apart")
            << QStringList{"listing-lines:-1", "two-lines:-1:60"} << -1;
        QTest::newRow("modem and NMEA lines between the entries")
            << QStringList{"listing-lines:-1", "lines-between:-1"} << 0;
        QTest::newRow("entries 20 ms apart, modem and NMEA lines between, debug line before")
            << QStringList{"listing-lines:-1", "two-lines:-1:20", "lines-between:-1:10", "fs-debug:-1:10"} << 0;
        QTest::newRow("slow tracker, entries apart, lines between")
            << QStringList{"listing-lines:-1", "two-lines:-1:20", "lines-between:-1:10"} << -1;
        QTest::newRow("one entry a line, each after a blank, the command echoed")
            << QStringList{"listing-lines:-1", "leading-blank:-1", "echo:-1"} << 0;
    }
    // A folder listing gives every entry the tracker holds, names that start
    // with a word of the protocol or are one included: no new login, no
    // restart, nothing "not supported".
    void listing()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, latencyMs);
        DeviceInterface *di = link();
        TrackerFileSystem &fs = sim().model().fileSystem();
        fs.makeDirectory(QStringLiteral("/sd/card"));
        QStringList expected;
        for (int i = 0; i < kCardNames.size(); ++i) {
            fs.putFile(QStringLiteral("/sd/card/") + kCardNames.at(i), QByteArray(i * 3, 'c'));
            expected << kCardNames.at(i) + QLatin1Char('=') + QString::number(i * 3);
        }
        loginFs();
        sim().clearReceived();
        QVERIFY(arm(sim(), faults));
        setLatency(sim(), latencyMs);
        QSignalSpy ended(di, &DeviceInterface::listingEnded);
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        QSignalSpy lost(di, &DeviceInterface::sessionLost);
        QSignalSpy unsupported(di, &DeviceInterface::commandNotSupported);
        di->readDirectory(QStringLiteral("/sd/card/"));
        QVERIFY(ended.wait(kWaitMs));
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        QCOMPARE(listed.size(), 1);
        QStringList names;
        for (const QStringList &entry : listed.at(0).at(0).value<QList<QStringList>>())
            names << entry.value(0) + QLatin1Char('=') + entry.value(2);
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        QCOMPARE(sim().receivedCommands(), QStringList{QStringLiteral("RdDir /sd/card/")});
        QCOMPARE(lost.count(), 0);
        QCOMPARE(unsupported.count(), 0);
        endClean();
    }

    void damagedAnswer_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("latencyMs");
        QTest::addColumn<QString>("missed");   // the group or element named not read or not written
        QTest::newRow("read") << "read" << "garble=TRACK" << 0 << QString();
        QTest::newRow("slow tracker, read") << "read" << "garble=TRACK" << -1 << QString();
        QTest::newRow("read, damaged twice") << "read" << "garble:2=TRACK" << 0 << "quality_track";
        QTest::newRow("write") << "write" << "garble=SETSERV .*" << 0 << "server_params";
        QTest::newRow("slow tracker, write") << "write" << "garble=SETSERV .*" << -1 << "server_params";
        QTest::newRow("poll") << "poll" << "garble=STATUS" << 0 << QString();
    }
    // One answer damaged on the line costs no time-out: a read asks for the
    // group once more (and names it missed when that answer is damaged too),
    // a write goes on with the next element and names the damaged one not
    // confirmed, a poll fails by its own rule. No question opens.
    void damagedAnswer()
    {
        QFETCH(QString, op);
        QFETCH(QString, fault);
        QFETCH(int, latencyMs);
        QFETCH(QString, missed);
        DeviceInterface *di = link();
        QSignalSpy timedOut(di->findChild<ExchangeEngine *>(), &ExchangeEngine::resendDue);
        // Noted until the end: the clean poll at the end reads a status too.
        QStringList ids;
        QMetaObject::Connection noted;
        const auto unnote = qScopeGuard([&noted] { QObject::disconnect(noted); });
        QVERIFY(sim().armFault(fault));
        setLatency(sim(), latencyMs);
        if (op == QLatin1String("read")) {
            QSignalSpy missedSpy(di, &DeviceInterface::readGroupsMissed);
            const QDomDocument doc = m_tracker->read(kWaitMs);
            QVERIFY(!doc.isNull());
            QCOMPARE(sim().receivedCommands().count(QStringLiteral("TRACK")), 2);
            QCOMPARE(missedSpy.isEmpty() ? QString() : missedSpy.at(0).at(0).toStringList().join(','), missed);
            QCOMPARE(difference(doc, m_reference, {missed}), QString());
        } else if (op == QLatin1String("write")) {
            QSignalSpy writeEnded(di, &DeviceInterface::configWriteEnded);
            QBuffer changes;
            changes.setData(document(kWritten).toByteArray());
            di->writeConfiguration(&changes);
            QVERIFY(writeEnded.wait(kWaitMs));
            QCOMPARE(writeEnded.at(0).at(1).toStringList(), QStringList{missed});
            QCOMPARE(miscounted(sim().receivedCommands()), QString());
            QCOMPARE(sim().parameter(QStringLiteral("device_name")), QStringLiteral("Lines 1"));
        } else {
            QSignalSpy failed(di, &DeviceInterface::pollFailed);
            noted = noteStatuses(di, &ids);
            di->getStatus();
            QVERIFY(failed.wait(kWaitMs));
            QCOMPARE(ids, QStringList());
            QCOMPARE(sim().receivedCommands(), QStringList{"STATUS"});
        }
        QCOMPARE(timedOut.count(), 0);
        endClean(op == QLatin1String("write"));
    }

    void wordsInsideValues_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<int>("latencyMs");
        QTest::newRow("answers alone") << QStringList() << 0;
        QTest::newRow("each line after a blank, the command echoed")
            << QStringList{"leading-blank:-1", "echo:-1"} << 0;
        QTest::newRow("slow tracker, notices before and after every answer")
            << QStringList{"notice-before:-1:40", "notice-after:-1:20"} << -1;
    }
    // Values that hold the tracker's one-line words are read as they are and
    // written back: each command goes once, no new login, no restart, nothing
    // "not supported". The words on lines of their own still act: the lost
    // session's "Access denied!" logs in again and the write goes on.
    void wordsInsideValues()
    {
        QFETCH(QStringList, faults);
        QFETCH(int, latencyMs);
        DeviceInterface *di = link();
        sim().setParameter(QStringLiteral("device_name"), QStringLiteral("Access denied!"));
        sim().setParameter(QStringLiteral("server_params"), QStringLiteral("Reloading...:20500"));
        sim().setParameter(QStringLiteral("gprs_settings_0.apn"), QStringLiteral("Not supported!"));
        sim().setParameter(QStringLiteral("gprs_settings_0.user"), QStringLiteral("PASS OK"));
        sim().setParameter(QStringLiteral("gprs_settings_0.pass"), QStringLiteral("PASS FAIL"));
        QVERIFY(arm(sim(), faults));
        setLatency(sim(), latencyMs);
        QSignalSpy lost(di, &DeviceInterface::sessionLost);
        QSignalSpy missed(di, &DeviceInterface::readGroupsMissed);
        const QDomDocument doc = m_tracker->read(kWaitMs);
        QVERIFY(!doc.isNull());
        QVERIFY2(missed.isEmpty(), qPrintable(missed.value(0).value(0).toStringList().join(QLatin1Char(','))));
        const QDomElement root = doc.documentElement();
        const QDomElement sim0 = root.firstChildElement(QStringLiteral("gprs_settings_0"));
        QCOMPARE(QStringList({root.firstChildElement(QStringLiteral("device_name")).attribute(QStringLiteral("name")),
                              root.firstChildElement(QStringLiteral("server_params")).attribute(QStringLiteral("ip")),
                              sim0.attribute(QStringLiteral("apn")), sim0.attribute(QStringLiteral("user")),
                              sim0.attribute(QStringLiteral("pass"))}),
                 QStringList({"Access denied!", "Reloading...", "Not supported!", "PASS OK", "PASS FAIL"}));
        QCOMPARE(miscounted(sim().receivedCommands(), m_readCounts), QString());
        QCOMPARE(lost.count(), 0);

        // Written back with other words, in a session the tracker has lost.
        sim().setSessionLogin(true);
        sim().endSession();
        sim().clearReceived();
        QSignalSpy writeEnded(di, &DeviceInterface::configWriteEnded);
        QBuffer changes;
        changes.setData(document(QStringLiteral("<device_name name=\"Not supported!\"/>"
                                                "<server_params ip=\"Reloading...\" port=\"20501\"/>"
                                                "<gprs_settings_0 apn=\"Access denied!\" user=\"PASS FAIL\" pass=\"PASS OK\"/>"))
                            .toByteArray());
        di->writeConfiguration(&changes);
        QVERIFY(writeEnded.wait(kWaitMs));
        QCOMPARE(writeEnded.at(0).at(0).toBool(), true);
        QCOMPARE(writeEnded.at(0).at(1).toStringList(), QStringList());
        QCOMPARE(writeEnded.at(0).at(2).toStringList(), QStringList());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(QStringList({sim().parameter(QStringLiteral("device_name")),
                              sim().parameter(QStringLiteral("server_params")),
                              sim().parameter(QStringLiteral("gprs_settings_0.apn")),
                              sim().parameter(QStringLiteral("gprs_settings_0.user")),
                              sim().parameter(QStringLiteral("gprs_settings_0.pass"))}),
                 QStringList({"Not supported!", "Reloading...:20501", "Access denied!", "PASS FAIL", "PASS OK"}));
        endClean(true);
    }
};

QTEST_GUILESS_MAIN(TstForeignLinesPty)
#include "tst_foreignlines_pty.moc"

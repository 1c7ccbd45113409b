// The trials a release must pass on a line at real speed: the simulated
// tracker paced like a 115200-baud serial line (ten bit times a byte, both
// ways), the link's time-outs scaled down with every fault delay scaled alike.
//   - a download, an upload and a firmware upload with one chunk answered
//     twice, or answered past its time-out and again after its re-send, from
//     a tracker that echoes chunk offsets and from one that leaves them at 0,
//     also slow: the file ends byte for byte the same, or a failure is told
//     and the tracker is not restarted into the image;
//   - a read pressed while the poll's STATUS answer is 11 s late (past the
//     poll's time-out and its re-send's): the read ends with the tracker's
//     values, the late answers taken by nobody;
//   - a read and a write through the server with a new session (PING)
//     announced again in the middle: each ends as it really went.
// Every trial ends with a clean poll.
#include "linktrials.h"
#include "trackerfixture.h"

#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QMap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace LinkTrials;

namespace {
constexpr double kScale = 0.2;
constexpr int kBaud = 115200;
constexpr int kWaitMs = 20000;   // far beyond any trial here (40 chunks at 115200 take some 5 s)

enum class Op { Get, Upload, Firmware };
// How the tracker answers the chunk at 2048 twice: a copy of its answer, or
// its answer past the time-out and the re-send's after it.
enum class Twice { Copy, Late };
constexpr int kChunkTimeoutMs = 15000;   // unscaled

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kWritten = QStringLiteral(
    "<server_params ip=\"193.0.2.11\" port=\"20500\" dn=\"track.example.com\" dn_port=\"20501\"/>"
    "<gprs_settings_0 apn=\"trial.apn\" user=\"u7\" pass=\"p7\"/>"
    "<device_name name=\"Trial 1\"/>"
    "<owbtn_upload param=\"0\"/>");

// Chunk answers the link has dropped, counted from its log.
int g_chunkAnswersDropped = 0;
QtMessageHandler g_previousHandler = nullptr;
void countChunkDrops(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("Answer dropped"))
        && (message.contains(QLatin1String("WRFILE")) || message.contains(QLatin1String("binary"))))
        ++g_chunkAnswersDropped;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Twice)

class TstReleaseTrialsPty : public QObject
{
    Q_OBJECT

    std::unique_ptr<Setting> m_trial;

    static void pace(SimulatedTracker &sim)
    {
        sim.setBaud(kBaud);
        sim.setLatencyMs(0);
        sim.setMode(SimulatedTracker::Mode::Paced);
    }

private slots:
    void init()
    {
        m_trial = std::make_unique<Setting>(kScale);
    }
    void cleanup()
    {
        m_trial.reset();
    }

    // One chunk answered twice: a copy with no re-send asked for it, or late
    // and again after the re-send. The second answer is the answer of no
    // other chunk, whether the answers name their offset or not. The
    // firmware goes the window's road: the file-system login with the serial
    // number backwards, the listing of /flash/, the old image replaced, the
    // restart on a whole write only.
    void chunkAnsweredTwice_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<Twice>("twice");
        QTest::addColumn<int>("gapMs");      // between the two copies (0: in one write)
        QTest::addColumn<bool>("noEcho");    // every chunk answer names offset 0
        QTest::addColumn<bool>("slow");      // every answer 300 to 700 ms (scaled)
        for (const auto &[name, op] :
             {std::pair{"download", Op::Get}, std::pair{"upload", Op::Upload}, std::pair{"firmware upload", Op::Firmware}}) {
            const QString n = QLatin1String(name);
            QTest::newRow(qPrintable(n + QStringLiteral(", in one write"))) << op << Twice::Copy << 0 << false << false;
            // The copy while the next request is on its way, and well after it.
            for (int gapMs : {40, 200})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 ms apart").arg(n).arg(gapMs)))
                    << op << Twice::Copy << gapMs << false << false;
            QTest::newRow(qPrintable(n + QStringLiteral(", late"))) << op << Twice::Late << 0 << false << false;
            for (bool slow : {false, true}) {
                const QString kind = n + (slow ? QStringLiteral(", slow, no offset echo") : QStringLiteral(", no offset echo"));
                QTest::newRow(qPrintable(kind + QStringLiteral(", in one write")))
                    << op << Twice::Copy << 0 << true << slow;
                QTest::newRow(qPrintable(kind + QStringLiteral(", 40 ms apart")))
                    << op << Twice::Copy << 40 << true << slow;
                QTest::newRow(qPrintable(kind + QStringLiteral(", late"))) << op << Twice::Late << 0 << true << slow;
            }
        }
    }
    void chunkAnsweredTwice()
    {
        QFETCH(Op, op);
        QFETCH(Twice, twice);
        QFETCH(int, gapMs);
        QFETCH(bool, noEcho);
        QFETCH(bool, slow);
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
        pace(sim);
        QVERIFY(tracker.start());
        DeviceInterface *di = tracker.link();
        QVERIFY(tracker.find(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);

        const bool firmware = op == Op::Firmware;
        const QByteArray file = image(firmware ? 40 : 10, 2, 6);
        TrackerFileSystem &fs = sim.model().fileSystem();
        const QString target = op == Op::Get ? QStringLiteral("/sd/f.bin")
                             : firmware      ? QStringLiteral("/flash/update.bin")
                                             : QStringLiteral("/sd/up.bin");
        if (op == Op::Get)
            fs.putFile(target, file);
        if (firmware)
            fs.putFile(target, QByteArray(3000, 'o'));   // the image of the last update
        const QString pcFile = m_trial->dir.filePath(QStringLiteral("up.bin"));
        {
            QFile f(pcFile);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        }
        QString code = sim.serialNumber();
        std::reverse(code.begin(), code.end());
        sim.setParameter(QStringLiteral("fs_code"), code);
        if (firmware)
            di->setFwUpdateMode(true);
        QSignalSpy steps(di, &DeviceInterface::fileStepEnded);
        di->loginFs(code);
        QTRY_VERIFY_WITH_TIMEOUT(!steps.isEmpty(), kWaitMs);
        QCOMPARE(steps.at(0).at(0).toInt(), int(FileStep::Login));
        QCOMPARE(steps.at(0).at(1).toInt(), int(StepEnd::Done));
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);

        sim.clearReceived();
        const QString chunk = (op == Op::Get ? QStringLiteral("RdFile ") : QStringLiteral("WrFile "))
                            + QRegularExpression::escape(target) + QStringLiteral(",2048,.*");
        const bool late = twice == Twice::Late;
        if (late)
            sim.setLateAnswer(chunk, Platform::scaledMs(kChunkTimeoutMs * 14 / 10), Platform::scaledMs(kChunkTimeoutMs / 20));
        else
            sim.setFault(SimulatedTracker::Fault::AnswerTwice, chunk, 1, gapMs);
        if (noEcho)
            sim.setFault(SimulatedTracker::Fault::NoOffsetEcho, QStringLiteral("(RdFile|WrFile) .*"), -1);
        if (slow)
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 7);

        QSignalSpy transferEnded(di, &DeviceInterface::fileTransferEnded);
        QSignalSpy listingEnded(di, &DeviceInterface::listingEnded);
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
        QSignalSpy commandEnded(di, &DeviceInterface::commandEnded);
        g_chunkAnswersDropped = 0;
        g_previousHandler = qInstallMessageHandler(countChunkDrops);
        const auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
        int droppedAtEnd = -1;
        // What the window's state machine does on the image write's end: a
        // whole image restarts the tracker into it, nothing else does.
        connect(di, &DeviceInterface::fileTransferEnded, this, [di, firmware, &droppedAtEnd](bool writing, int end) {
            droppedAtEnd = g_chunkAnswersDropped;
            if (firmware && writing && end == int(TransferEnd::Done))
                di->reloadDevice();
            di->setFwUpdateMode(false);
        });
        const QString pcIn = m_trial->dir.filePath(QStringLiteral("in"));
        switch (op) {
        case Op::Get:
            QVERIFY(QDir(m_trial->dir.path()).mkpath(QStringLiteral("in")));
            di->getFileProperties(target, pcIn);
            break;
        case Op::Upload:
            di->makeFileBeforeWrite(QStringLiteral("/sd/"), pcFile);
            break;
        case Op::Firmware: {
            di->readDirectory(QStringLiteral("/flash/"));
            QVERIFY(listed.wait(kWaitMs));
            const QList<QStringList> entries = listed.at(0).at(0).value<QList<QStringList>>();
            QVERIFY(std::any_of(entries.cbegin(), entries.cend(),
                                [](const QStringList &e) { return e.value(0) == QLatin1String("update.bin"); }));
            listed.clear();
            listingEnded.clear();
            di->delFileBeforeWrite(QStringLiteral("/flash/"), pcFile);
            break;
        }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!transferEnded.isEmpty(), kWaitMs);
        const int end = transferEnded.at(0).at(1).toInt();
        const QByteArray result = op == Op::Get ? contents(pcIn + QStringLiteral("/f.bin")) : fs.fileData(target);
        QVERIFY2(end == int(TransferEnd::Done) || end == int(TransferEnd::Failed),
                 qPrintable(QStringLiteral("ended %1").arg(end)));
        // The second answer of a re-sent chunk is owed to it: accounted for, never a doubt.
        if (late)
            QCOMPARE(end, int(TransferEnd::Done));
        if (end == int(TransferEnd::Done)) {
            // Told done: every byte where it belongs.
            QCOMPARE(result.size(), file.size());
            QVERIFY(result == file);
        } else if (op == Op::Get) {
            // Told failed: no part of it is kept as the file.
            QVERIFY(!QFile::exists(pcIn + QStringLiteral("/f.bin")));
        }
        // Every chunk goes once: the copy costs no re-send, the late answer
        // one. A transfer told failed sends nothing after its end.
        const QStringList chunks = sim.receivedCommands().filter(QRegularExpression(QStringLiteral("^(RdFile|WrFile) ")));
        QCOMPARE(miscounted(chunks, {}, chunk, late ? 1 : 0), QString());
        if (end == int(TransferEnd::Done))
            QCOMPARE(chunks.size(), file.size() / 1024 + (late ? 1 : 0));
        else
            qInfo().noquote() << "Told failed after" << chunks.size() << "chunks:" << transferEnded.at(0).at(2).toString();

        if (op == Op::Upload) {
            // The folder is listed again, with the file whole in it.
            QTRY_VERIFY_WITH_TIMEOUT(!listingEnded.isEmpty(), kWaitMs);
            QCOMPARE(listingEnded.at(0).at(0).toBool(), true);
            QVERIFY(!listed.isEmpty());
            QString size;
            for (const QStringList &entry : listed.last().at(0).value<QList<QStringList>>()) {
                if (entry.value(0) == QLatin1String("up.bin"))
                    size = entry.value(2);
            }
            QCOMPARE(size, QString::number(fs.fileData(target).size()));
        }
        if (firmware) {
            const bool restarted = end == int(TransferEnd::Done);
            if (restarted) {
                QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_RELOAD, kWaitMs);
                QCOMPARE(commandEnded.size(), 1);
                QCOMPARE(commandEnded.at(0).at(0).toInt(), int(Cmd::Reload));
                QCOMPARE(commandEnded.at(0).at(1).toBool(), true);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
            QCOMPARE(sim.receivedCommands().count(QStringLiteral("RELOAD")), restarted ? 1 : 0);
        }
        QVERIFY2(m_trial->boxes.isEmpty(), qPrintable(m_trial->boxes.join(QLatin1Char('|'))));
        // The re-send's answer, owed after a late one, has come and gone.
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        // Told done, every chunk had its own answer: none came after the end.
        if (end == int(TransferEnd::Done))
            QCOMPARE(g_chunkAnswersDropped, droppedAtEnd);
        sim.clearFaults();
        sim.setLateAnswer(QString(), 0);
        sim.setLatencyRange(0, 0);

        if (firmware && end == int(TransferEnd::Done)) {
            // The restart ended the link: the tracker is found again first.
            QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
            QVERIFY(tracker.find(kWaitMs));
        }
        cleanPoll(di, [&sim] { return sim.receivedCommands(); }, [&sim] { sim.clearReceived(); }, kWaitMs);
    }

    // Read pressed while the poll's STATUS answer is 11 s late (the poll's
    // time-out is 5 s, its re-send's another 5 s): the read waits for the
    // poll, and the late STATUS answer and its re-send's, which come while
    // the read's first requests are in flight, are nobody's.
    void readWhilePollAnswerIsLate_data()
    {
        QTest::addColumn<int>("pressedAfter");   // STATUS sends before Read is pressed
        // Pressed before the re-send, the read may take the line at the
        // poll's first time-out; its WHO then waits on the line behind the
        // late answer past its own time-out. Either may go once more.
        QTest::addColumn<bool>("mayResend");
        QTest::newRow("pressed before the re-send") << 1 << true;
        QTest::newRow("pressed after the re-send") << 2 << false;
    }
    void readWhilePollAnswerIsLate()
    {
        QFETCH(int, pressedAfter);
        QFETCH(bool, mayResend);
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
        pace(sim);
        QVERIFY(tracker.start());
        DeviceInterface *di = tracker.link(everyGroup());
        sim.clearReceived();
        const QDomDocument reference = tracker.read(kWaitMs);
        QVERIFY(!reference.isNull());
        QMap<QString, int> expected = counts(sim.receivedCommands());
        expected.insert(QStringLiteral("STATUS"), 2);   // sent once, re-sent once
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);

        sim.clearReceived();
        sim.setLateAnswer(QStringLiteral("STATUS"), Platform::scaledMs(11000), Platform::scaledMs(300));
        QSignalSpy readEnded(di, &DeviceInterface::configReadEnded);
        QSignalSpy pollFailed(di, &DeviceInterface::pollFailed);
        QStringList ids;
        noteStatuses(di, &ids);
        di->getStatus();
        QTRY_COMPARE_WITH_TIMEOUT(sim.receivedCommands().count(QStringLiteral("STATUS")), pressedAfter, kWaitMs);
        di->readConfiguration();

        QTRY_VERIFY_WITH_TIMEOUT(!readEnded.isEmpty(), kWaitMs);
        QCOMPARE(readEnded.at(0).at(0).toBool(), true);
        QCOMPARE(difference(documentOf(di), reference), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        QCOMPARE(readEnded.size(), 1);
        // The poll ended once: given up, or with the tracker's own status.
        QVERIFY2(pollFailed.size() + ids.size() <= 1,
                 qPrintable(QStringLiteral("%1 failed, statuses %2").arg(pollFailed.size()).arg(ids.join(' '))));
        QVERIFY(ids.isEmpty() || ids == QStringList{kStatus});
        QStringList sent = sim.receivedCommands();
        if (mayResend) {
            for (const QString &c : {QStringLiteral("STATUS"), QStringLiteral("WHO")}) {
                const int n = sent.removeAll(c);
                QVERIFY2(n >= 1 && n <= 2, qPrintable(QStringLiteral("%1 x%2").arg(c).arg(n)));
                expected.remove(c);
            }
        }
        const QString wrongCounts = miscounted(sent, expected);
        QVERIFY2(wrongCounts.isEmpty(), qPrintable(wrongCounts));
        QVERIFY2(m_trial->boxes.isEmpty(), qPrintable(m_trial->boxes.join(QLatin1Char('|'))));
        cleanPoll(di, [&sim] { return sim.receivedCommands(); }, [&sim] { sim.clearReceived(); }, kWaitMs);
    }

    // Through the server, the tracker behind it paced: a new session is
    // announced again after `after` commands of a read or a write. The old
    // session's requests end at once (a write says what it left undone and
    // that the line went), the new session's read brings the tracker's
    // values with each command once, and a poll runs clean afterwards.
    void newSessionMidway_data() { LinkTrials::newSessionMidwayRows(); }
    void newSessionMidway()
    {
        QFETCH(bool, writing);
        QFETCH(int, after);
        QFETCH(bool, lost);
        ServerTrial remote;
        QVERIFY(remote.load());
        pace(remote.sim);
        QVERIFY(remote.sim.start());
        QVERIFY2(remote.listen(), qPrintable(remote.server.lastError()));
        LinkTrials::newSessionMidway(remote, writing, after, lost, kWritten, m_trial->boxes, kWaitMs);
    }
};

QTEST_GUILESS_MAIN(TstReleaseTrialsPty)
#include "tst_releasetrials_pty.moc"

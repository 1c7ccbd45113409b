// Every kind of request against a tracker that misbehaves on the line: an
// answer past the time-out, a command lost, an answer written twice or in
// two lines, chunk answers without the offset, a slow tracker, and through
// the server a new session announced in the middle of a read or a write.
// Each time the sequence's own end tells the truth, the values end right,
// each command goes once plus its re-sends, and a poll afterwards runs clean.
// Against the simulated tracker on a real port, the time-outs scaled down.
#include "linktrials.h"
#include "trackerfixture.h"

#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QDir>
#include <QDomDocument>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace LinkTrials;

namespace {
constexpr double kScale = 0.2;
constexpr int kAnswerMs = 5000;   // a request's time-out, unscaled
constexpr int kChangeMs = 15000;  // a changing request's (a written group, a file chunk)
constexpr int kWaitMs = 20000;    // far beyond any sequence here (a slow read takes some 6 s)

enum class Op { Read, Write, Get, Upload, Firmware, Listing, Console, Poll };
enum class Fault {
    Late, Lose, Twice, TwoLines, TwoLinesAfterTimeout, NoEcho, NoEchoAfterLoss, Slow,
    // Lines no request owns, after every answer (or between answers), an
    // echo of every command, a blank before every answer; also on a slow tracker.
    Unsolicited, Between, Echo, Blank, SlowBetween, SlowEcho, SlowBlank
};
using SimFault = SimulatedTracker::Fault;

const QString kWritten = QStringLiteral(
    "<server_params ip=\"193.0.2.11\" port=\"20500\" dn=\"track.example.com\" dn_port=\"20501\"/>"
    "<gprs_settings_0 apn=\"fault.apn\" user=\"u7\" pass=\"p7\"/>"
    "<device_name name=\"Faults 1\"/>"
    "<owbtn_upload param=\"0\"/>");

} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Fault)

class TstLinkFaultsPty : public QObject
{
    Q_OBJECT

    std::unique_ptr<Setting> m_trial;

private slots:
    void init()
    {
        m_trial = std::make_unique<Setting>(kScale);
    }
    void cleanup()
    {
        m_trial.reset();
    }

    void faults_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("pattern");   // the commands the fault hits
        QTest::addColumn<int>("timeoutMs");     // of the request hit (a late answer comes 1.4 times as late)
        QTest::addColumn<int>("resends");       // of each command hit
        const QString chunk = QStringLiteral("RdFile /sd/f\\.bin,3072,1024");
        const QString upChunk = QStringLiteral("WrFile /sd/up\\.bin,3072,.*");
        const QString fwChunk = QStringLiteral("WrFile /flash/update\\.bin,3072,.*");
        // An answer past the time-out, for each kind of request: the late
        // answer is the request's own, the re-send's is dropped.
        QTest::newRow("late group") << Op::Read << Fault::Late << "SETGPRS0" << kAnswerMs << 1;
        QTest::newRow("late WHO") << Op::Read << Fault::Late << "WHO" << kAnswerMs << 1;
        QTest::newRow("late IMEI") << Op::Read << Fault::Late << "IMEI" << kAnswerMs << 1;
        QTest::newRow("late write") << Op::Write << Fault::Late << "SETSERV .*" << kChangeMs << 1;
        QTest::newRow("late STATUS") << Op::Poll << Fault::Late << "STATUS" << kAnswerMs << 1;
        // A listing is waited for but never re-sent.
        QTest::newRow("late listing") << Op::Listing << Fault::Late << "RdDir /sd/" << kAnswerMs << 0;
        QTest::newRow("late RdFile chunk") << Op::Get << Fault::Late << chunk << kChangeMs << 1;
        QTest::newRow("late WrFile chunk") << Op::Upload << Fault::Late << upChunk << kChangeMs << 1;
        QTest::newRow("late firmware chunk") << Op::Firmware << Fault::Late << fwChunk << kChangeMs << 1;
        // A typed command goes once: given up after its time-out, its late
        // answer is nobody's.
        QTest::newRow("late console") << Op::Console << Fault::Late << "SN" << kAnswerMs << 0;
        // A command lost on the way: one time-out, its re-send answered.
        QTest::newRow("lost group") << Op::Read << Fault::Lose << "SETSERV" << kAnswerMs << 1;
        QTest::newRow("lost write") << Op::Write << Fault::Lose << "SETGPRS0 .*" << kChangeMs << 1;
        QTest::newRow("lost STATUS") << Op::Poll << Fault::Lose << "STATUS" << kAnswerMs << 1;
        QTest::newRow("lost RdFile chunk") << Op::Get << Fault::Lose << chunk << kChangeMs << 1;
        QTest::newRow("lost WrFile chunk") << Op::Upload << Fault::Lose << upChunk << kChangeMs << 1;
        QTest::newRow("lost firmware chunk") << Op::Firmware << Fault::Lose << fwChunk << kChangeMs << 1;
        QTest::newRow("lost console") << Op::Console << Fault::Lose << "SN" << kAnswerMs << 0;
        // The same answer twice, the second a read of its own: the second is
        // no answer to the next request, nor a chunk at another offset.
        QTest::newRow("twice group") << Op::Read << Fault::Twice << "SETGPRS0" << kAnswerMs << 0;
        QTest::newRow("twice write") << Op::Write << Fault::Twice << "SETSERV .*" << kChangeMs << 0;
        QTest::newRow("twice STATUS") << Op::Poll << Fault::Twice << "STATUS" << kAnswerMs << 0;
        QTest::newRow("twice listing") << Op::Listing << Fault::Twice << "RdDir /sd/" << kAnswerMs << 0;
        QTest::newRow("twice RdFile chunks") << Op::Get << Fault::Twice << "RdFile .*" << kChangeMs << 0;
        QTest::newRow("twice WrFile chunks") << Op::Upload << Fault::Twice << "WrFile .*" << kChangeMs << 0;
        QTest::newRow("twice firmware chunks") << Op::Firmware << Fault::Twice << "WrFile .*" << kChangeMs << 0;
        QTest::newRow("twice console") << Op::Console << Fault::Twice << "SN" << kAnswerMs << 0;
        // One answer in two lines, each a read of its own: still one answer.
        QTest::newRow("two-line identification and group")
            << Op::Read << Fault::TwoLines << "WHO|SETGPRS0" << kAnswerMs << 0;
        QTest::newRow("two-line STATUS") << Op::Poll << Fault::TwoLines << "STATUS" << kAnswerMs << 0;
        QTest::newRow("two-line listing") << Op::Listing << Fault::TwoLines << "RdDir /sd/" << kAnswerMs << 0;
        QTest::newRow("two-line file size") << Op::Get << Fault::TwoLines << "RdDir .*" << kAnswerMs << 0;
        // Both lines in one read, after an earlier request's time-out.
        QTest::newRow("two-line listing after a time-out")
            << Op::Listing << Fault::TwoLinesAfterTimeout << "RdDir /sd/" << kAnswerMs << 0;
        // Chunk answers that all say offset 0, and the same after one loss.
        QTest::newRow("no offset echo, read") << Op::Get << Fault::NoEcho << "RdFile .*" << kChangeMs << 0;
        QTest::newRow("no offset echo, upload") << Op::Upload << Fault::NoEcho << "WrFile .*" << kChangeMs << 0;
        QTest::newRow("no offset echo, firmware") << Op::Firmware << Fault::NoEcho << "WrFile .*" << kChangeMs << 0;
        QTest::newRow("no offset echo, read after a loss") << Op::Get << Fault::NoEchoAfterLoss << chunk << kChangeMs << 1;
        QTest::newRow("no offset echo, firmware after a loss")
            << Op::Firmware << Fault::NoEchoAfterLoss << fwChunk << kChangeMs << 1;
        // The tracker's own lines, its echo, a blank before its answers: each
        // sequence ends with the tracker's own values or the true verdict.
        const QList<QPair<const char *, Fault>> lineFaults = {
            {"unsolicited line after each answer", Fault::Unsolicited},
            {"debug lines between answers", Fault::Between},
            {"echo of every command", Fault::Echo},
            {"leading blank", Fault::Blank},
            {"slow tracker, debug lines between answers", Fault::SlowBetween},
            {"slow tracker, echo of every command", Fault::SlowEcho},
            {"slow tracker, leading blank", Fault::SlowBlank}};
        for (const auto &[name, fault] : lineFaults) {
            QTest::newRow(qPrintable(QStringLiteral("%1, read").arg(QLatin1String(name))))
                << Op::Read << fault << "(?!)" << kAnswerMs << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1, write").arg(QLatin1String(name))))
                << Op::Write << fault << "(?!)" << kAnswerMs << 0;
        }
        QTest::newRow("unsolicited line after each answer, listing")
            << Op::Listing << Fault::Unsolicited << "(?!)" << kAnswerMs << 0;
        QTest::newRow("unsolicited line after each answer, poll")
            << Op::Poll << Fault::Unsolicited << "(?!)" << kAnswerMs << 0;
        QTest::newRow("echo of every command, listing") << Op::Listing << Fault::Echo << "(?!)" << kAnswerMs << 0;
        QTest::newRow("leading blank, poll") << Op::Poll << Fault::Blank << "(?!)" << kAnswerMs << 0;
        // A slow tracker: every answer 300 to 700 ms (scaled), seeded.
        const QList<QPair<const char *, Op>> ops = {
            {"read", Op::Read},         {"write", Op::Write},     {"get", Op::Get},         {"upload", Op::Upload},
            {"firmware", Op::Firmware}, {"listing", Op::Listing}, {"console", Op::Console}, {"poll", Op::Poll}};
        for (const auto &[name, op] : ops)
            QTest::newRow(qPrintable(QStringLiteral("slow tracker, %1").arg(QLatin1String(name))))
                << op << Fault::Slow << "(?!)" << kAnswerMs << 0;
    }

    void faults()
    {
        QFETCH(Op, op);
        QFETCH(Fault, fault);
        QFETCH(QString, pattern);
        QFETCH(int, timeoutMs);
        QFETCH(int, resends);

        TrackerFixture tracker;
        QVERIFY(tracker.start(QStringLiteral("fw500_2")));
        SimulatedTracker &sim = tracker.sim;
        DeviceInterface *di = tracker.link(everyGroup());
        sim.clearReceived();
        const QDomDocument reference = tracker.read(kWaitMs);
        QVERIFY(!reference.isNull());
        const QMap<QString, int> readCounts = counts(sim.receivedCommands());
        TrackerFileSystem &fs = sim.model().fileSystem();
        for (int i = 0; i < 12; ++i)   // a listing of some length
            fs.putFile(QStringLiteral("/sd/entry%1.txt").arg(i), QByteArray(i * 10, 'e'));
        const QByteArray file = image(8, 2, 5);
        fs.putFile(QStringLiteral("/sd/f.bin"), file);
        const QString pcFile = m_trial->dir.filePath(QStringLiteral("up.bin"));
        {
            QFile f(pcFile);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        }
        if (op == Op::Get || op == Op::Upload || op == Op::Firmware || op == Op::Listing) {
            QSignalSpy states(di, &DeviceInterface::changeDeviceStatus);
            di->loginFs(QStringLiteral("0000"));
            QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_FS_LOGIN_OK, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        }

        if (fault == Fault::TwoLinesAfterTimeout) {
            // A poll answered past its time-out, its re-send's answer dropped.
            QSignalSpy status(di, &DeviceInterface::statusReaded);
            sim.setLateAnswer(QStringLiteral("STATUS"), Platform::scaledMs(kAnswerMs * 14 / 10),
                              Platform::scaledMs(kAnswerMs / 20));
            di->getStatus();
            QVERIFY(status.wait(kWaitMs));
            QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        }
        sim.clearReceived();
        switch (fault) {
        case Fault::Late:
            sim.setLateAnswer(pattern, Platform::scaledMs(timeoutMs * 14 / 10), Platform::scaledMs(timeoutMs / 20));
            break;
        case Fault::Lose: sim.setFault(SimFault::Lose, pattern); break;
        case Fault::Twice: sim.setFault(SimFault::AnswerTwice, pattern, -1, 20); break;
        // The longest pause a tracker makes inside one answer.
        case Fault::TwoLines: sim.setFault(SimFault::TwoLines, pattern, -1, 15); break;
        case Fault::TwoLinesAfterTimeout: sim.setFault(SimFault::TwoLines, pattern, -1, 0); break;
        case Fault::NoEchoAfterLoss:
            sim.setFault(SimFault::Lose, pattern);
            sim.setFault(SimFault::NoOffsetEcho, QStringLiteral("(RdFile|WrFile) .*"), -1);
            break;
        case Fault::NoEcho: sim.setFault(SimFault::NoOffsetEcho, pattern, -1); break;
        case Fault::Slow: sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 7); break;
        case Fault::Unsolicited: sim.setFault(SimFault::Unsolicited, QStringLiteral(".*"), -1); break;
        case Fault::SlowBetween:
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 7);
            Q_FALLTHROUGH();
        case Fault::Between: sim.setFault(SimFault::Unsolicited, QStringLiteral(".*"), -1, 10); break;
        case Fault::SlowEcho:
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 7);
            Q_FALLTHROUGH();
        case Fault::Echo: sim.setFault(SimFault::Echo, QStringLiteral(".*"), -1); break;
        case Fault::SlowBlank:
            sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 7);
            Q_FALLTHROUGH();
        case Fault::Blank: sim.setFault(SimFault::LeadingBlank, QStringLiteral(".*"), -1); break;
        }

        QSignalSpy readEnded(di, &DeviceInterface::configReadEnded);
        QSignalSpy writeEnded(di, &DeviceInterface::configWriteEnded);
        QSignalSpy transferEnded(di, &DeviceInterface::fileTransferEnded);
        QSignalSpy listingEnded(di, &DeviceInterface::listingEnded);
        QSignalSpy listed(di, &DeviceInterface::setRootDirectories);
        QSignalSpy commandEnded(di, &DeviceInterface::commandEnded);
        QSignalSpy console(di, &DeviceInterface::printToTerminal);
        QSignalSpy pollFailed(di, &DeviceInterface::pollFailed);
        QStringList ids;
        noteStatuses(di, &ids);
        QBuffer changes;
        changes.setData(document(kWritten).toByteArray());
        const bool late = fault == Fault::Late;

        switch (op) {
        case Op::Read: {
            const QDomDocument doc = tracker.read(kWaitMs);
            QCOMPARE(readEnded.size(), 1);
            QCOMPARE(readEnded.at(0).at(0).toBool(), true);
            QCOMPARE(difference(doc, reference), QString());
            break;
        }
        case Op::Write:
            di->writeConfiguration(&changes);
            QVERIFY(writeEnded.wait(kWaitMs));
            QCOMPARE(writeEnded.at(0).at(0).toBool(), true);                   // written
            QCOMPARE(writeEnded.at(0).at(1).toStringList(), QStringList());     // nothing pending
            QCOMPARE(writeEnded.at(0).at(3).toBool(), false);
            QCOMPARE(sim.receivedCommands().last(), QStringLiteral("RELOAD"));
            break;
        case Op::Get:
            QVERIFY(QDir(m_trial->dir.path()).mkpath(QStringLiteral("in")));
            di->getFileProperties(QStringLiteral("/sd/f.bin"), m_trial->dir.filePath(QStringLiteral("in")));
            QVERIFY(transferEnded.wait(kWaitMs));
            QCOMPARE(transferEnded.at(0).at(1).toInt(), int(TransferEnd::Done));
            {
                QFile in(m_trial->dir.filePath(QStringLiteral("in/f.bin")));
                QVERIFY(in.open(QIODevice::ReadOnly));
                QCOMPARE(in.readAll(), file);
            }
            break;
        case Op::Upload:
        case Op::Firmware: {
            const bool firmware = op == Op::Firmware;
            const QString target = firmware ? QStringLiteral("/flash/update.bin") : QStringLiteral("/sd/up.bin");
            di->setFwUpdateMode(firmware);
            di->makeFileBeforeWrite(firmware ? QStringLiteral("/flash/") : QStringLiteral("/sd/"), pcFile);
            QVERIFY(transferEnded.wait(kWaitMs));
            QCOMPARE(transferEnded.at(0).at(0).toBool(), true);
            // Done is what makes the window restart the tracker into the image.
            QCOMPARE(transferEnded.at(0).at(1).toInt(), int(TransferEnd::Done));
            QCOMPARE(fs.fileData(target).size(), file.size());
            QVERIFY(fs.fileData(target) == file);
            if (!firmware) {   // the folder is listed again
                QTRY_VERIFY_WITH_TIMEOUT(!listingEnded.isEmpty(), kWaitMs);
                QCOMPARE(listingEnded.at(0).at(0).toBool(), true);
            }
            di->setFwUpdateMode(false);
            break;
        }
        case Op::Listing: {
            di->readDirectory(QStringLiteral("/sd/"));
            QVERIFY(listingEnded.wait(kWaitMs));
            QCOMPARE(listingEnded.at(0).at(0).toBool(), true);
            QCOMPARE(listed.size(), 1);
            QStringList names;
            for (const QStringList &entry : listed.at(0).at(0).value<QList<QStringList>>())
                names << entry.value(0) + QLatin1Char('=') + entry.value(2);
            QStringList expected;
            for (int i = 0; i < 12; ++i)
                expected << QStringLiteral("entry%1.txt=%2").arg(i).arg(i * 10);
            expected << QStringLiteral("f.bin=%1").arg(file.size());
            const QString logSize = QString::number(fs.fileData(QStringLiteral("/sd/log.txt")).size());
            expected << QStringLiteral("empty.txt=0") << QStringLiteral("log.txt=") + logSize;
            names.sort();
            expected.sort();
            QCOMPARE(names, expected);
            break;
        }
        case Op::Console: {
            di->sendTerminalCmd(QStringLiteral("SN"));
            QVERIFY(commandEnded.wait(kWaitMs));
            QCOMPARE(commandEnded.at(0).at(0).toInt(), int(Cmd::Console));
            const bool unanswered = late || fault == Fault::Lose;
            QCOMPARE(commandEnded.at(0).at(1).toBool(), !unanswered);
            if (!unanswered) {
                bool shown = false;
                for (const QList<QVariant> &line : console)
                    shown = shown || line.at(0).toString().contains(QStringLiteral("SN&nbsp;AVL00012345"));
                QVERIFY(shown);
            }
            break;
        }
        case Op::Poll:
            di->getStatus();
            QTRY_VERIFY_WITH_TIMEOUT(!ids.isEmpty() || !pollFailed.isEmpty(), kWaitMs);
            QCOMPARE(pollFailed.size(), 0);
            QCOMPARE(ids, QStringList{kStatus});
            break;
        }
        // The re-send's answer, owed after a late one, has come and gone.
        if (late)
            QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        QStringList sent = sim.receivedCommands();
        if (op == Op::Write)
            sent.removeAll(QStringLiteral("RELOAD"));
        if (fault == Fault::NoEcho || fault == Fault::NoEchoAfterLoss) {
            // Without offsets the file is listed once the re-sent chunk is
            // answered and before the transfer is told done.
            const QString check = QStringLiteral("RdDir ")
                                + (op == Op::Get        ? QStringLiteral("/sd/f.bin")
                                   : op == Op::Firmware ? QStringLiteral("/flash/update.bin")
                                                        : QStringLiteral("/sd/up.bin"));
            const int checks = fault == Fault::NoEchoAfterLoss ? 2 : 1;
            // A write's second answer repeats its first: listed once more,
            // unless that chunk was the one lost (re-sent, it is checked anyway).
            const int more = op == Op::Get || fault == Fault::NoEcho || op == Op::Firmware ? 1 : 0;
            QCOMPARE(sent.count(check), checks + more);
            if (op != Op::Get && more)
                sent.removeOne(check);
            for (int i = 0; i < checks; ++i)
                sent.removeOne(check);
        }
        const QString wrongCounts = miscounted(sent, op == Op::Read ? readCounts : QMap<QString, int>(), pattern, resends);
        QVERIFY2(wrongCounts.isEmpty(), qPrintable(wrongCounts));
        QVERIFY2(m_trial->boxes.isEmpty(), qPrintable(m_trial->boxes.join(QLatin1Char('|'))));
        QCOMPARE(readEnded.size(), op == Op::Read ? 1 : 0);
        QCOMPARE(writeEnded.size(), op == Op::Write ? 1 : 0);
        QCOMPARE(transferEnded.size(), op == Op::Get || op == Op::Upload || op == Op::Firmware ? 1 : 0);
        QCOMPARE(listingEnded.size(), op == Op::Listing || op == Op::Upload ? 1 : 0);
        QCOMPARE(commandEnded.size(), op == Op::Console ? 1 : 0);
        QCOMPARE(ids.size(), op == Op::Poll ? 1 : 0);

        sim.clearFaults();
        sim.setLateAnswer(QString(), 0);
        sim.setLatencyRange(0, 0);
        if (op == Op::Write) {
            // The tracker restarted with the changes: found again, it holds them.
            QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
            const QDomDocument after = tracker.read(kWaitMs);
            QVERIFY(!after.isNull());
            const QDomDocument written = document(kWritten);
            for (QDomElement e = written.documentElement().firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                const QMap<QString, QString> held = attributesOf(after.documentElement().firstChildElement(e.tagName()));
                const QMap<QString, QString> wanted = attributesOf(e);
                for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
                    QCOMPARE(e.tagName() + ' ' + it.key() + '=' + held.value(it.key()),
                             e.tagName() + ' ' + it.key() + '=' + it.value());
            }
        }
        cleanPoll(di, [&sim] { return sim.receivedCommands(); }, [&sim] { sim.clearReceived(); }, kWaitMs);
    }

    // The server announces a new session in the middle of a read or a write:
    // what the old session owed ends at once, the write says what it did not
    // finish, the new session's read ends with the tracker's values, and a
    // poll afterwards runs clean, still through the server.
    void newSessionMidway_data() { LinkTrials::newSessionMidwayRows(); }
    void newSessionMidway()
    {
        QFETCH(bool, writing);
        QFETCH(int, after);
        QFETCH(bool, lost);
        ServerTrial remote;
        QVERIFY(remote.load());
        QVERIFY(remote.sim.start());
        QVERIFY2(remote.listen(), qPrintable(remote.server.lastError()));
        LinkTrials::newSessionMidway(remote, writing, after, lost, kWritten, m_trial->boxes, kWaitMs);
    }
};

QTEST_GUILESS_MAIN(TstLinkFaultsPty)
#include "tst_linkfaults_pty.moc"

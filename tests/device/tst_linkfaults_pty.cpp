// Every kind of request against a tracker that misbehaves on the line: an
// answer past the time-out, a command lost, an answer written twice or in
// two lines, chunk answers without the offset, a slow tracker, and through
// the server a new session announced in the middle of a read or a write.
// Each time the sequence's own end tells the truth, the values end right,
// each command goes once plus its re-sends, and a poll afterwards runs clean.
// Against the simulated tracker on a real port, the time-outs scaled down.
#include "remoteconfigserver.h"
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

namespace {
constexpr double kScale = 0.2;
constexpr int kAnswerMs = 5000;   // a request's time-out, unscaled
constexpr int kChangeMs = 15000;  // a changing request's (a written group, a file chunk)
constexpr int kWaitMs = 20000;    // far beyond any sequence here (a slow read takes some 6 s)
const QString kStatus = QStringLiteral("00012345|1.2.10|127");   // id, firmware, course

enum class Op { Read, Write, Get, Upload, Firmware, Listing, Console, Poll };
enum class Fault { Late, Lose, Twice, TwoLines, TwoLinesAfterTimeout, NoEcho, NoEchoAfterLoss, Slow };
using SimFault = SimulatedTracker::Fault;

QList<int> everyGroup()
{
    QList<int> list{6, 205};
    for (const ParameterGroups::Row &r : ParameterGroups::rows()) {
        for (int n : {int(r.readNumber), int(r.writeNumber)}) {
            if (n != 0 && !list.contains(n))
                list.append(n);
        }
    }
    return list;
}

// Chunks of 1024 bytes, a run of them all 0xFF (a flash image's empty
// blocks), so several chunk answers look alike.
QByteArray image(int chunks)
{
    QByteArray out(chunks * 1024, char(0xFF));
    for (int i = 0; i < out.size(); ++i) {
        const int chunk = i / 1024;
        if (chunk < 2 || chunk >= 5)
            out[i] = char(chunk * 37 + i % 251);
    }
    return out;
}

const QString kWritten = QStringLiteral(
    "<server_params ip=\"193.0.2.11\" port=\"20500\" dn=\"track.example.com\" dn_port=\"20501\"/>"
    "<gprs_settings_0 apn=\"fault.apn\" user=\"u7\" pass=\"p7\"/>"
    "<device_name name=\"Faults 1\"/>"
    "<owbtn_upload param=\"0\"/>");

QDomDocument document(const QString &elements)
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<?xml version=\"1.0\"?><configuration>%1</configuration>").arg(elements));
    return doc;
}

QMap<QString, QString> attributesOf(const QDomElement &e)
{
    QMap<QString, QString> out;
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i)
        out.insert(attrs.item(i).nodeName(), attrs.item(i).nodeValue());
    return out;
}

// Where two documents differ, element by element ("" when they agree);
// elements named in `skip` are not compared.
QString difference(const QDomDocument &a, const QDomDocument &b, const QStringList &skip = {})
{
    QMap<QString, QList<QMap<QString, QString>>> left, right;
    for (auto [doc, into] : {std::pair{&a, &left}, std::pair{&b, &right}}) {
        for (QDomElement e = doc->documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (!skip.contains(e.tagName()))
                (*into)[e.tagName()].append(attributesOf(e));
        }
    }
    for (const QString &tag : left.keys() + right.keys()) {
        if (left.value(tag) != right.value(tag))
            return tag;
    }
    return left.isEmpty() ? QStringLiteral("(empty)") : QString();
}

// How often each command was sent.
QMap<QString, int> counts(const QStringList &commands)
{
    QMap<QString, int> out;
    for (const QString &c : commands)
        ++out[c];
    return out;
}

// Commands sent other than `expected` times, each once plus the re-sends of
// those matching `pattern` (`reference`: the counts a clean run sent).
QString miscounted(const QStringList &sent, const QString &pattern, int resends,
                   const QMap<QString, int> &reference = {})
{
    const QRegularExpression faulted(QRegularExpression::anchoredPattern(pattern),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList wrong;
    const QMap<QString, int> got = counts(sent);
    QStringList all = got.keys() + reference.keys();
    all.removeDuplicates();
    for (const QString &c : all) {
        const int expected = reference.value(c, reference.isEmpty() ? 1 : 0)
                           + (faulted.match(c).hasMatch() ? resends : 0);
        if (got.value(c) != expected)
            wrong << QStringLiteral("%1 x%2 (not %3)").arg(c.left(48)).arg(got.value(c)).arg(expected);
    }
    return wrong.join(QStringLiteral("; "));
}
} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Fault)

class TstLinkFaultsPty : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;

    // STATUS alone, answered with the tracker's values, nothing failed.
    // `mark` starts what `sent` lists.
    void cleanPoll(DeviceInterface *di, const std::function<QStringList()> &sent, const std::function<void()> &mark)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        mark();
        QStringList ids;
        QSignalSpy failed(di, &DeviceInterface::pollFailed);
        const auto c = connect(di, &DeviceInterface::statusReaded, this,
                               [&ids](DEVICE_STATUS *s) { ids << s->id + '|' + s->soft + '|' + s->course; },
                               Qt::DirectConnection);
        di->getStatus();
        QTRY_VERIFY_WITH_TIMEOUT(!ids.isEmpty() || !failed.isEmpty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), kWaitMs);
        disconnect(c);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(ids, QStringList{kStatus});
        QCOMPARE(sent(), QStringList{QStringLiteral("STATUS")});
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(m_dir->path());
        Platform::setTimerScale(kScale);
        m_boxes.clear();
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            m_boxes.append(q.text);
            return int(Platform::No);
        });
        SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    }
    void cleanup()
    {
        Platform::setQuestionHandler({});
        Platform::clearSerialPortOverride();
        Platform::setTimerScale(1.0);
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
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
        const QByteArray file = image(8);
        fs.putFile(QStringLiteral("/sd/f.bin"), file);
        const QString pcFile = m_dir->filePath(QStringLiteral("up.bin"));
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
        case Fault::TwoLines: sim.setFault(SimFault::TwoLines, pattern, -1, 20); break;
        case Fault::TwoLinesAfterTimeout: sim.setFault(SimFault::TwoLines, pattern, -1, 0); break;
        case Fault::NoEchoAfterLoss:
            sim.setFault(SimFault::Lose, pattern);
            sim.setFault(SimFault::NoOffsetEcho, QStringLiteral("(RdFile|WrFile) .*"), -1);
            break;
        case Fault::NoEcho: sim.setFault(SimFault::NoOffsetEcho, pattern, -1); break;
        case Fault::Slow: sim.setLatencyRange(Platform::scaledMs(300), Platform::scaledMs(700), 7); break;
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
        connect(di, &DeviceInterface::statusReaded, this,
                [&ids](DEVICE_STATUS *s) { ids << s->id + '|' + s->soft + '|' + s->course; }, Qt::DirectConnection);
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
            QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("in")));
            di->getFileProperties(QStringLiteral("/sd/f.bin"), m_dir->filePath(QStringLiteral("in")));
            QVERIFY(transferEnded.wait(kWaitMs));
            QCOMPARE(transferEnded.at(0).at(1).toInt(), int(TransferEnd::Done));
            {
                QFile in(m_dir->filePath(QStringLiteral("in/f.bin")));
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
        const QString wrongCounts = op == Op::Read ? miscounted(sent, pattern, resends, readCounts)
                                                   : miscounted(sent, pattern, resends);
        QVERIFY2(wrongCounts.isEmpty(), qPrintable(wrongCounts));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('|'))));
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
        cleanPoll(di, [&sim] { return sim.receivedCommands(); }, [&sim] { sim.clearReceived(); });
    }

    // The server announces a new session in the middle of a read or a write:
    // what the old session owed ends at once, the write says what it did not
    // finish, the new session's read ends with the tracker's values, and a
    // poll afterwards runs clean, still through the server.
    void newSessionMidway_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<int>("after");   // commands relayed before the new session
        QTest::addColumn<bool>("lost");   // the last of them lost with the old session
        QTest::newRow("mid-read") << false << 6 << false;
        QTest::newRow("mid-read, command lost") << false << 6 << true;
        QTest::newRow("mid-write") << true << 2 << false;
        QTest::newRow("mid-write, command lost") << true << 2 << true;
    }
    void newSessionMidway()
    {
        QFETCH(bool, writing);
        QFETCH(int, after);
        QFETCH(bool, lost);
        const QString imei = QStringLiteral("356938035643809");
        const QString password = QStringLiteral("75319");
        Platform::setSerialPortOverride({});
        SimulatedTracker sim;
        QVERIFY(sim.loadProfile(QStringLiteral("fw500_2")));
        sim.setParameter(QStringLiteral("imei"), imei);
        sim.setParameter(QStringLiteral("password"), password);
        QVERIFY(sim.start());
        RemoteConfigServer server(SettingsStore::defaultScramblingKey());
        server.addTracker(imei, &sim);
        QVERIFY2(server.listen(), qPrintable(server.lastError()));
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), server.port());
        DeviceInterface di;
        answerLinkQuestions(&di);
        const QList<int> supported = everyGroup();
        connect(&di, &DeviceInterface::getSupportedCommands, &di, [supported] { return supported; });
        QSignalSpy readEnded(&di, &DeviceInterface::configReadEnded);
        auto readDoc = [&di] {
            QDomDocument doc;
            doc.setContent(di.configBuffer()->data());
            return doc;
        };

        di.connectToServer(imei, password);
        QVERIFY(readEnded.wait(kWaitMs));
        QCOMPARE(readEnded.at(0).at(0).toBool(), true);
        const QDomDocument reference = readDoc();
        const QMap<QString, int> readCounts = counts(server.relayedCommands());
        readEnded.clear();
        const int before = server.relayedCommands().size();
        QSignalSpy writeEnded(&di, &DeviceInterface::configWriteEnded);
        QSignalSpy notices(&server, &RemoteConfigServer::noticeSent);
        server.announceSessionAfter(after, false, lost);
        QBuffer changes;
        changes.setData(document(kWritten).toByteArray());
        if (writing)
            di.writeConfiguration(&changes);
        else
            di.readConfiguration();

        // The new session's read ends, and nothing else is left to end.
        QTRY_VERIFY_WITH_TIMEOUT(!readEnded.isEmpty() && readEnded.last().at(0).toBool(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!di.answerTimerActive(), kWaitMs);
        QCOMPARE(notices.size(), 1);
        QVERIFY(di.isRemote());
        const QStringList relayed = server.relayedCommands().mid(before);
        QCOMPARE(relayed.size() > after, true);
        // The new session: one whole read, each command once.
        const QString wrongCounts = miscounted(relayed.mid(after), QStringLiteral("(?!)"), 0, readCounts);
        QVERIFY2(wrongCounts.isEmpty(), qPrintable(wrongCounts));
        // The old one: nothing sent twice, no restart after a broken-off write.
        QCOMPARE(miscounted(relayed.mid(0, after), QStringLiteral("(?!)"), 0), QString());
        QVERIFY(!relayed.contains(QStringLiteral("RELOAD")));
        if (writing) {
            QCOMPARE(writeEnded.size(), 1);
            QCOMPARE(writeEnded.at(0).at(0).toBool(), false);
            QCOMPARE(writeEnded.at(0).at(3).toBool(), true);   // broken off with the session
            QCOMPARE(readEnded.size(), 1);
            // What it did not report pending went; the new read shows the
            // tracker as it is.
            const QStringList pending = writeEnded.at(0).at(1).toStringList();
            const QDomDocument doc = readDoc();
            const QDomDocument written = document(kWritten);
            QStringList tags;
            for (QDomElement e = written.documentElement().firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                tags << e.tagName();
                const QDomElement held = doc.documentElement().firstChildElement(e.tagName());
                if (!pending.contains(e.tagName()))
                    QCOMPARE(attributesOf(held), attributesOf(e));
            }
            QVERIFY(pending.size() < tags.size());
            QCOMPARE(difference(doc, reference, tags), QString());
        } else {
            QCOMPARE(writeEnded.size(), 0);
            QCOMPARE(readEnded.size(), 2);   // the old session's read ended unfinished
            QCOMPARE(readEnded.at(0).at(0).toBool(), false);
            QCOMPARE(difference(readDoc(), reference), QString());
        }
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('|'))));

        int polled = 0;
        cleanPoll(&di, [&server, &polled] { return server.relayedCommands().mid(polled); },
                  [&server, &polled] { polled = server.relayedCommands().size(); });
        QVERIFY(di.isRemote());
    }
};

QTEST_GUILESS_MAIN(TstLinkFaultsPty)
#include "tst_linkfaults_pty.moc"

// Every end of a link ends what runs on it, against an in-memory transport:
// a write broken off by a lost port or a new read reports what did not go and
// never reaches the next session; a transfer does not survive the link; the
// restart after a whole write is no failure; the person's work waits for the
// poll in flight, not the other way round.
#include "linkquestions.h"
#include "readlink.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using ReadLink::kWho;
using ReadLink::startWrite;
using ReadLink::states;
} // namespace

class TstLinkEnds : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_supported;
    QStringList m_boxes;

    // A link logged in and read (nothing supported beyond identification).
    void readDone(DeviceInterface &di, FakeTransport *t) { ReadLink::readDone(this, di, t, &m_supported); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(m_dir->path());
        SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
        m_supported = {};
        m_boxes.clear();
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            m_boxes << q.text;
            return int(Platform::No);
        });
    }
    void cleanup()
    {
        Platform::setTimerScale(1.0);
        Platform::setQuestionHandler({});
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
    }

    // A write broken off reports the group in flight and every one not
    // reached, as lost with the line; a later session writes none of them.
    void brokenOffWriteEndsWithTheLink_data()
    {
        QTest::addColumn<bool>("portLost");
        QTest::newRow("port lost") << true;
        QTest::newRow("new session announced over the same link") << false;
    }
    void brokenOffWriteEndsWithTheLink()
    {
        QFETCH(bool, portLost);
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy failed(&di, &DeviceInterface::writeElementsFailed);
        startWrite(di, "<period min=\"30\" max=\"120\"/><device_name name=\"Bus 7\"/>");
        QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});

        if (portLost) {
            t->fail(Transport::ResourceError);
            t->open();
            di.readConfiguration();
        } else {
            // The server's notice of a new session: the write ends at once;
            // the read waits for the answer the old session's write still
            // brings (no one's now), so WHO never follows a command unanswered.
            t->remote = true;
            t->feed("PING\r\n");
            QCOMPARE(failed.count(), 1);
            QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});
            t->feed("PERIOD min=30, max=120\r\n");
            QTRY_COMPARE(t->writtenLines(), QStringList({"PERIOD 30,120", "WHO"}));
            QCOMPARE(di.awaitedCommand(), CommandNumber(Cmd::Who));
        }
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toStringList(), QStringList({"period", "device_name"}));
        QCOMPARE(failed.at(0).at(1).toBool(), true);
        QVERIFY(!di.isWriteMode());

        // The next session: read, then an output switched. Its answer belongs
        // to the switch; nothing of the old write follows it.
        t->written.clear();
        t->feed(kWho);
        t->feed("PASS OK\r\n");
        t->written.clear();
        di.changeOutputState(true);
        QCOMPARE(t->writtenLines(), QStringList{"OUTPUT0 1"});
        t->feed("OUTPUT0=1\r\n");
        QCOMPARE(t->writtenLines(), QStringList{"OUTPUT0 1"});
    }

    // A new session whose old command never answers: its read goes once the
    // wait for that answer is over, and the answer coming after all, behind
    // WHO, is no identification.
    void newSessionOldAnswerAfterTheWait()
    {
        Platform::setTimerScale(0.02);
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        startWrite(di, "<period min=\"30\" max=\"120\"/>");
        t->remote = true;
        t->feed("PING\r\n");
        QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});
        QTRY_COMPARE(t->writtenLines(), QStringList({"PERIOD 30,120", "WHO"}));
        QSignalSpy ids(&di, &DeviceInterface::setCurrentFwVer);
        t->feed("PERIOD min=30, max=120\r\n");
        QCOMPARE(ids.size(), 0);
        QCOMPARE(di.awaitedCommand(), CommandNumber(Cmd::Who));
        t->feed(kWho);
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.at(0).at(0).toString(), QStringLiteral("1.2.5"));
        Platform::setTimerScale(1.0);
    }

    // Every group taken and the restart out: the port going before the
    // restart's answer was read is that restart, not a lost write.
    void portGoneAfterTheRestartIsTheRestart()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy failed(&di, &DeviceInterface::writeElementsFailed);
        QSignalSpy stateSpy(&di, &DeviceInterface::changeDeviceStatus);
        startWrite(di, "<period min=\"30\" max=\"120\"/>");
        t->feed("PERIOD min=30, max=120\r\n");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        t->fail(Transport::ResourceError);
        QCOMPARE(failed.count(), 0);
        QVERIFY(states(stateSpy).contains(STATE_RELOAD));
        QVERIFY(!states(stateSpy).contains(STATE_WRITE_ERROR));
        QCOMPARE(stateSpy.last().at(0).toInt(), int(STATE_DISCONNECTED));
    }

    // A transfer ends with its link: the abort button after a lost link
    // claims nothing and restarts nothing.
    void transferDoesNotSurviveTheLink()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy ended(&di, &DeviceInterface::fileTransferEnded);
        di.getFileProperties(QStringLiteral("/sd/big.bin"), m_dir->path());
        t->feed("RDDIR=0;big.bin,-rw-rw-rw-,4096;\r\n");
        QTRY_VERIFY(t->writtenLines().last().startsWith(QStringLiteral("RdFile /sd/big.bin,0,")));
        t->fail(Transport::ResourceError);
        // The read reports its end with the link, as failed, with its size.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), false);
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Failed));
        QCOMPARE(ended.at(0).at(4).toLongLong(), qint64(4096));
        QSignalSpy stateSpy(&di, &DeviceInterface::changeDeviceStatus);
        di.abortReadOrWrite();
        QCOMPARE(ended.count(), 1);
        QVERIFY(stateSpy.isEmpty());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("big.bin"))));
    }

    // Whatever port error ends the link, the file request in flight reports
    // its own end with it.
    void fileRequestEndsWithThePort_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("request");
        const QList<QPair<const char *, Transport::Error>> errors = {
            {"resource", Transport::ResourceError},
            {"read", Transport::ReadError},
            {"write", Transport::WriteError},
            {"not found", Transport::DeviceNotFoundError}};
        for (const auto &e : errors) {
            for (const char *request : {"listing", "file read", "create"})
                QTest::addRow("%s, %s", e.first, request) << int(e.second) << QString(request);
        }
    }
    void fileRequestEndsWithThePort()
    {
        QFETCH(int, error);
        QFETCH(QString, request);
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy listed(&di, &DeviceInterface::listingEnded);
        QSignalSpy transferred(&di, &DeviceInterface::fileTransferEnded);
        QSignalSpy stepped(&di, &DeviceInterface::fileStepEnded);
        if (request == QLatin1String("listing"))
            di.readDirectory(QStringLiteral("/sd/"));
        else if (request == QLatin1String("file read"))
            di.getFileProperties(QStringLiteral("/sd/big.bin"), m_dir->path());
        else
            di.makeFile(QStringLiteral("/sd/"), QStringLiteral("new.txt"));
        QVERIFY(di.answerTimerActive());
        t->fail(Transport::Error(error));
        QCOMPARE(listed.count() + transferred.count() + stepped.count(), 1);
        if (request == QLatin1String("listing"))
            QCOMPARE(listed.value(0).value(0).toBool(), false);
        else if (request == QLatin1String("file read"))
            QCOMPARE(transferred.value(0).value(1).toInt(), int(TransferEnd::Failed));
        else
            QCOMPARE(stepped.value(0).value(1).toInt(), int(StepEnd::LinkGone));
        QVERIFY(!di.answerTimerActive());
    }

    // The person's command waits for the poll in flight and goes once it is
    // answered; the poll chain's next step is kept back for it.
    void userWorkGoesBeforeThePoll()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy pollFailed(&di, &DeviceInterface::pollFailed);
        connect(&di, &DeviceInterface::statusReaded, &di, &DeviceInterface::getImeiStatus);
        di.getStatus();
        QCOMPARE(t->writtenLines(), QStringList{"STATUS"});
        di.changeOutputState(true);
        QCOMPARE(t->writtenLines(), QStringList{"STATUS"});
        t->feed("ID=0001 Soft=1.2.5 GPS=A\r\n");
        QTRY_COMPARE(t->writtenLines(), QStringList({"STATUS", "OUTPUT0 1"}));
        QCOMPARE(pollFailed.count(), 1);
        QCOMPARE(pollFailed.at(0).at(0).toInt(), int(Cmd::ImeiStatus));
        // A poll asked for while the command is in flight does not go either.
        di.getStatus();
        QCOMPARE(t->writtenLines(), QStringList({"STATUS", "OUTPUT0 1"}));
    }

    // A write asked for while a poll is in flight waits in the queue; the
    // caller's buffer is gone by then, and the write still sends its changes.
    void queuedWriteKeepsItsChanges()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        di.getStatus();
        QCOMPARE(t->writtenLines(), QStringList{"STATUS"});
        {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData("<?xml version=\"1.0\"?><configuration><period min=\"30\" max=\"120\"/></configuration>");
            di.writeConfiguration(buffer.get());
        }
        QCOMPARE(t->writtenLines(), QStringList{"STATUS"});
        t->feed("ID=0001 Soft=1.2.5 GPS=A\r\n");
        QTRY_COMPARE(t->writtenLines(), QStringList({"STATUS", "PERIOD 30,120"}));
    }

    // A login answer no read waits for (a login left over from an ended
    // session, sent while the new read identifies the tracker) starts no
    // walk and ends no read; the read's own login does.
    void strayLoginAnswerRevivesNothing()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        m_supported = {101};
        connect(&di, &DeviceInterface::getSupportedCommands, this, [this] { return m_supported; });
        t->setName(QStringLiteral("ttyFAKE"));
        QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
        di.readConfiguration();
        di.authenticationDevice(QStringLiteral("1234"));
        t->feed("PASS OK\r\n");
        QCOMPARE(t->writtenLines(), QStringList({"WHO", "USB 1234"}));
        QCOMPARE(di.awaitedCommand(), CommandNumber(0));
        QCOMPARE(done.count(), 0);

        // The read goes on with its identification, its own login and walk.
        di.getFwVer();
        t->feed(kWho);
        t->feed("PASS OK\r\n");
        QCOMPARE(t->writtenLines().mid(2), QStringList({"WHO", "USB 1234", "Name"}));
        t->feed("Device Name \"x\"\r\n");
        QCOMPARE(done.count(), 1);
    }

    // The port handed to the tracker's converter mode ends the link: the
    // window is told there is no tracker.
    void handOffEndsTheLink()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        readDone(di, t);
        QSignalSpy stateSpy(&di, &DeviceInterface::changeDeviceStatus);
        di.sendTerminalCmd(QStringLiteral("RS2USB 0,9600"));
        di.closePort();
        QCOMPARE(t->writtenLines(), QStringList{"RS2USB 0,9600"});
        QVERIFY(!t->isOpen());
        QVERIFY(!di.isLinkReady());
        QCOMPARE(states(stateSpy), QList<int>{STATE_DISCONNECTED});
    }

    // The question about a silent tracker is asked from outside the answer
    // handling; an answer that comes meanwhile settles it.
    void lateAnswerSettlesTheQuestion()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        QSignalSpy asked(&di, &DeviceInterface::questionAsked);
        readDone(di, t);
        QSignalSpy stateSpy(&di, &DeviceInterface::changeDeviceStatus);
        di.changeOutputState(true);
        for (int i = 0; i <= 3; ++i)
            di.answerTimeout();
        QCOMPARE(asked.count(), 1);
        t->feed("OUTPUT0=1\r\n");
        di.answerQuestion(asked.at(0).at(0).toInt(), Platform::No);
        QVERIFY(t->isOpen());
        QVERIFY(!states(stateSpy).contains(STATE_NOT_RESPOND));
    }
};

QTEST_GUILESS_MAIN(TstLinkEnds)
#include "tst_linkends.moc"

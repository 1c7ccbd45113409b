// Whose answer it is, against an in-memory transport: the request in flight
// alone judges what comes, by its own reading, whatever came before (a
// time-out, a re-send, a request given up, a session ended); an answer of
// several lines is one answer however the reads cut it.
#include "linkquestions.h"
#include "readlink.h"

#include "device/deviceinterface.h"
#include "device/exchangeengine.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QDomDocument>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using ReadLink::kWho;

QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}
} // namespace

class TstWhoseAnswer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_supported;
    FakeTransport *t = nullptr;   // owned by the link
    std::unique_ptr<DeviceInterface> di;

    // The earlier request, answered after one time-out and its re-send.
    void answeredAfterResend(void (DeviceInterface::*sender)(), const QByteArray &answer)
    {
        (di.get()->*sender)();
        const QString command = t->writtenLines().last();
        di->answerTimeout();
        QCOMPARE(t->writtenLines().mid(t->writtenLines().size() - 2), QStringList({command, command}));
        t->feed(answer);
        QTRY_VERIFY(!di->answerTimerActive());
    }
    void writeOne(const QByteArray &element)
    {
        QBuffer buffer;
        buffer.setData("<?xml version=\"1.0\"?><configuration>" + element + "</configuration>");
        di->writeConfiguration(&buffer);
    }
    QStringList listed(const QSignalSpy &spy) const
    {
        QStringList names;
        if (!spy.isEmpty()) {
            for (const QStringList &entry : spy.last().at(0).value<QList<QStringList>>())
                names << entry.value(0);
        }
        return names;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(m_dir->path());
        // The time-outs come when the test says.
        Platform::setTimerScale(1.0);
        Platform::setQuestionHandler([](const Platform::Question &) { return int(Platform::No); });
        t = new FakeTransport;
        di = std::make_unique<DeviceInterface>(t);
        answerLinkQuestions(di.get());
        m_supported = {};
        ReadLink::readDone(this, *di, t, &m_supported);
        g_log.clear();
        qInstallMessageHandler(captureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        di.reset();
        Platform::setQuestionHandler({});
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
    }

    // After a time-out earlier in the session, a listing or a status answered
    // in two lines, in two reads or in one, is one answer: every entry shows,
    // and the next request gets its own answer, not the listing's tail.
    void answerOfTwoLinesAfterATimeout_data()
    {
        QTest::addColumn<bool>("oneRead");
        QTest::newRow("two reads") << false;
        QTest::newRow("one read") << true;
    }
    void answerOfTwoLinesAfterATimeout()
    {
        QFETCH(bool, oneRead);
        answeredAfterResend(&DeviceInterface::getOdom, "ODM=12.5\r\n");
        QSignalSpy listing(di.get(), &DeviceInterface::setRootDirectories);
        di->readDirectory(QStringLiteral("/sd/"));
        const QByteArray first = "RDDIR=0;a.log,-rw-rw-rw-,3;b.log,-rw-rw-rw-,4;\r\n";
        const QByteArray second = "c.log,-rw-rw-rw-,5;d.log,-rw-rw-rw-,6;\r\n";
        if (oneRead) {
            t->feed(first + second);
        } else {
            t->feed(first);
            t->feed(second);
        }
        QTRY_COMPARE(listing.count(), 1);
        QCOMPARE(listed(listing), QStringList({"a.log", "b.log", "c.log", "d.log"}));

        QString nav;
        connect(di.get(), &DeviceInterface::statusReaded, this, [&nav](DEVICE_STATUS *s) { nav = s->nav; });
        QSignalSpy odometer(di.get(), &DeviceInterface::updateOdometr);
        di->getStatus();
        t->feed("ID=0001 Soft=1.2.5 GPS=1 \r\n");
        t->feed("Nav=1 Lat=55.7558N\r\n");
        QTRY_COMPARE(nav, QStringLiteral("1"));
        di->getOdom();
        t->feed("ODM=13.0\r\n");
        QCOMPARE(odometer.count(), 1);
        QCOMPARE(odometer.at(0).at(0).toString(), QStringLiteral("13.0"));
    }

    // The program did not run while the line was to be quiet (a busy
    // machine): the listing's next line, waiting to be read, still belongs to
    // the listing.
    void answerWholeAfterTheProgramStalled()
    {
        QSignalSpy listing(di.get(), &DeviceInterface::setRootDirectories);
        di->readDirectory(QStringLiteral("/sd/"));
        t->feed("RDDIR=0;a.log,-rw-rw-rw-,3;\r\n");
        QThread::msleep(3 * ExchangeEngine::kQuietMs);
        // A timer due after the quiet wait that the stall left overdue (a
        // zero time would be a posted call, handled before any timer).
        QTimer::singleShot(1, t, [this] { t->feed("b.log,-rw-rw-rw-,4;\r\n"); });
        QTRY_COMPARE(listing.count(), 1);
        QCOMPARE(listed(listing), QStringList({"a.log", "b.log"}));
    }

    // A listing that holds the word of a poll re-sent earlier (a file named
    // odm.log) is the listing's, and a Get after it is answered.
    void listingHoldingAPollWord()
    {
        answeredAfterResend(&DeviceInterface::getOdom, "ODM=12.5\r\n");
        QSignalSpy listing(di.get(), &DeviceInterface::setRootDirectories);
        QSignalSpy ended(di.get(), &DeviceInterface::listingEnded);
        di->readDirectory(QStringLiteral("/sd/"));
        t->feed("RDDIR=0;odm.log,-rw-rw-rw-,3;\r\n");
        QTRY_COMPARE(listing.count(), 1);
        QCOMPARE(listed(listing), QStringList{"odm.log"});
        QVERIFY(ended.isEmpty() || ended.last().at(0).toBool());
    }

    // A command lost on the way costs its time-out and its re-send, no more:
    // the same request afterwards goes at once and its answer is taken.
    void lostCommandLeavesNothingOwed()
    {
        answeredAfterResend(&DeviceInterface::getStatus, "ID=0001 Soft=1.2.5 Nav=1\r\n");
        QSignalSpy status(di.get(), &DeviceInterface::statusReaded);
        const int sent = t->writtenLines().size();
        di->getStatus();
        QCOMPARE(t->writtenLines().size(), sent + 1);
        t->feed("ID=0001 Soft=1.2.5 Nav=0\r\n");
        QTRY_COMPARE(status.count(), 1);
        QVERIFY(!di->answerTimerActive());
    }

    // A typed command given up after its time-out: its answer, when it comes
    // at last, is not the next poll's, which waits for its own.
    void typedAnswerAfterGiveUpNotThePolls()
    {
        QSignalSpy odometer(di.get(), &DeviceInterface::updateOdometr);
        di->sendTerminalCmd(QStringLiteral("Name"));
        di->answerTimeout();
        QVERIFY(!di->answerTimerActive());
        di->getOdom();
        QCOMPARE(t->writtenLines(), QStringList({"Name", "ODM"}));
        t->feed("Device Name \"Truck 7\"\r\n");
        QCOMPARE(odometer.count(), 0);
        QCOMPARE(di->awaitedCommand(), CommandNumber(Cmd::Odometer));
        t->feed("ODM=12.5\r\n");
        QCOMPARE(odometer.count(), 1);
        QCOMPARE(odometer.at(0).at(0).toString(), QStringLiteral("12.5"));
    }

    // Read pressed while the poll's answer is late, past two time-outs: the
    // read goes once the late answer came, and the answers of the poll's
    // re-sends (a status, an IMEI) are no identification. The read ends
    // with the tracker's own.
    void readWhileThePollIsLate()
    {
        QSignalSpy ended(di.get(), &DeviceInterface::configReadEnded);
        QSignalSpy imei(di.get(), &DeviceInterface::updateImei);
        di->getImeiStatus();
        di->answerTimeout();
        di->answerTimeout();
        di->readConfiguration();
        QCOMPARE(t->writtenLines(), QStringList({"IMEI", "IMEI", "IMEI"}));
        t->feed("IMEI 861234567890123\r\n");
        QCOMPARE(imei.count(), 1);
        QCOMPARE(t->writtenLines().last(), QStringLiteral("WHO"));
        t->feed("IMEI 861234567890123\r\nID=0001 Soft=1.2.5 GPS=1\r\n");
        t->feed("IMEI 861234567890123\r\n");
        QCOMPARE(ended.count(), 0);
        QCOMPARE(di->awaitedCommand(), CommandNumber(Cmd::Who));
        t->feed(kWho);
        t->feed("PASS OK\r\n");
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(t->writtenLines().count(QStringLiteral("WHO")), 1);
    }

    // A group of the read unanswered after its re-sends: the person is asked
    // whether to go on, and the late answer comes before the reply. The read
    // goes on with it, and the No that follows ends nothing.
    void lateAnswerSettlesTheQuestion()
    {
        m_supported = {101, 113};
        int replies = 0;
        Platform::setQuestionHandler([&replies](const Platform::Question &) {
            ++replies;
            return int(Platform::No);
        });
        QSignalSpy readEnded(di.get(), &DeviceInterface::configReadEnded);
        QSignalSpy states(di.get(), &DeviceInterface::changeDeviceStatus);
        QSignalSpy asked(di.get(), &DeviceInterface::questionAsked);
        di->readConfiguration();
        t->feed(kWho);
        t->feed("PASS OK\r\n");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("PERIOD"));
        for (int i = 0; i <= 3; ++i)
            di->answerTimeout();
        QCOMPARE(asked.count(), 1);
        t->feed("PERIOD min=30, max=120\r\n");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("Name"));
        t->feed("Device Name \"Bus 7\"\r\n");
        QCOMPARE(readEnded.count(), 1);
        QCOMPARE(readEnded.at(0).at(0).toBool(), true);
        QTRY_COMPARE(replies, 1);   // the No, given from the event loop
        QVERIFY(t->isOpen());
        for (const QList<QVariant> &state : states)
            QVERIFY(state.at(0).toInt() != STATE_NOT_RESPOND);
    }

    // The server announces a new session again, mid-read and mid-write: the
    // old session's work ends at once, the old request's answer is dropped
    // when it comes and the new read starts after it and completes.
    void newSessionMidWay_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("mid-read") << false;
        QTest::newRow("mid-write") << true;
    }
    void newSessionMidWay()
    {
        QFETCH(bool, writing);
        t->remote = true;
        m_supported = {101, 113};
        QSignalSpy readEnded(di.get(), &DeviceInterface::configReadEnded);
        QSignalSpy writeFailed(di.get(), &DeviceInterface::writeElementsFailed);
        if (writing) {
            QBuffer buffer;
            buffer.setData("<?xml version=\"1.0\"?><configuration><period min=\"30\" max=\"120\"/></configuration>");
            di->writeConfiguration(&buffer);
            QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});
        } else {
            t->feed("PING\r\n");
            t->feed(kWho);
            t->feed("PASS OK\r\n");
            QCOMPARE(t->writtenLines().last(), QStringLiteral("PERIOD"));
        }
        t->written.clear();
        t->feed("PING\r\n");
        // The old session's request ends at once; its command is on its way,
        // so the new read waits for its answer (no one's now) before WHO.
        QCOMPARE(t->writtenLines(), QStringList());
        QCOMPARE(readEnded.count(), writing ? 0 : 1);
        if (writing)
            QCOMPARE(writeFailed.count(), 1);
        t->feed("PERIOD min=30, max=120\r\n");
        QTRY_COMPARE(t->writtenLines(), QStringList{"WHO"});
        t->feed(kWho);
        t->feed("PASS OK\r\n");
        t->feed("PERIOD min=30, max=120\r\n");
        t->feed("Device Name \"Bus 7\"\r\n");
        QTRY_VERIFY(!readEnded.isEmpty() && readEnded.last().at(0).toBool());
        QCOMPARE(t->writtenLines(), QStringList({"WHO", QStringLiteral("USB ") + DeviceInterface::defaultPassword(), "PERIOD", "Name"}));
        QVERIFY(g_log.filter(QStringLiteral("waits for the answer")).isEmpty());
    }

    // Lines no request owns: the tracker's debug output before, inside the
    // same read as, or after a group's answer never becomes a value, nor its
    // refusal; a blank before the keyword is the line's layout. The read ends
    // with the tracker's own values, each getter sent once.
    void linesNoRequestOwns_data()
    {
        QTest::addColumn<QByteArrayList>("reads");
        const QByteArray white = "WHITELIST=1,+79001112233,,,,\r\n";
        const QByteArray rfid = "SETRFID=1\r\n";
        const QByteArray gps = "[ALL/I] GPS: fix 3D, sats 9+7\r\n";
        const QByteArray srv = "[ALL/I] SRV: keepalive sent\r\n";
        QTest::newRow("debug line in the answer's read") << QByteArrayList{rfid + gps, white + srv};
        QTest::newRow("debug line read alone between") << QByteArrayList{gps, rfid, srv, gps, white};
        QTest::newRow("debug line before the answer in its read") << QByteArrayList{gps + rfid, srv + white};
        QTest::newRow("module notice") << QByteArrayList{"GSM: registered\r\n" + rfid, white + "GSM: registered\r\n"};
        QTest::newRow("leading blank") << QByteArrayList{" " + rfid, " " + white};
    }
    void linesNoRequestOwns()
    {
        QFETCH(QByteArrayList, reads);
        m_supported = {Cmd::WhiteTelList, Cmd::RfidSettings};
        QSignalSpy done(di.get(), &DeviceInterface::parceAnswerComplite);
        di->readConfiguration();
        t->feed(kWho);
        t->feed("PASS OK\r\n");
        for (const QByteArray &read : reads)
            t->feed(read);
        QTRY_VERIFY2(done.count() == 1, qPrintable(t->writtenLines().join('|')));
        QCOMPARE(t->writtenLines().mid(2), QStringList({"SETRFID", "WHITELIST"}));
        QDomDocument doc;
        QVERIFY(doc.setContent(di->configBuffer()->data()));
        const QDomElement root = doc.documentElement();
        const QDomElement list = root.firstChildElement(QStringLiteral("white_list"));
        QCOMPARE(list.attribute(QStringLiteral("enabled")), QStringLiteral("1"));
        QCOMPARE(list.attribute(QStringLiteral("number_1")), QStringLiteral("+79001112233"));
        for (int i = 2; i <= 5; ++i)
            QCOMPARE(list.attribute(QStringLiteral("number_%1").arg(i)), QString());
        QCOMPARE(root.firstChildElement(QStringLiteral("rfid")).attribute(QStringLiteral("rfid_adr0")), QStringLiteral("1"));
    }

    // A tracker that echoes every command (learnt from its getters): the echo
    // of a write is no answer, never its refusal. A refused write is told
    // refused, a write taken is told written, the echo and its answer in one
    // read or in two.
    void echoOfAWrite_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("oneRead");
        QTest::addColumn<bool>("written");
        QTest::newRow("refused, two reads") << "<owbtn_upload param=\"1\"/>" << "OWIBUTTON 1"
                                            << QByteArray("Wrong parameters!\r\n") << false << false;
        QTest::newRow("refused, one read") << "<owbtn_upload param=\"1\"/>" << "OWIBUTTON 1"
                                           << QByteArray("Wrong parameters!\r\n") << true << false;
        QTest::newRow("taken, two reads") << "<server_params ip=\"1.2.3.4\" port=\"5\"/>" << "SETSERV 1.2.3.4:5"
                                          << QByteArray("SERVER=1.2.3.4:5\r\n") << false << true;
        QTest::newRow("answered with its text") << "<owbtn_upload param=\"1\"/>" << "OWIBUTTON 1"
                                                << QByteArray("OWIBUTTON 1\r\n") << false << true;
    }
    void echoOfAWrite()
    {
        QFETCH(QString, element);
        QFETCH(QString, command);
        QFETCH(QByteArray, answer);
        QFETCH(bool, oneRead);
        QFETCH(bool, written);
        m_supported = {Cmd::Period, Cmd::OwBtnUpload, Cmd::OwBtnUpload + 1, Cmd::Serv};
        di->readConfiguration();
        const QMap<QString, QByteArray> answers = {{"WHO", kWho},
                                                   {"PERIOD", "PERIOD min=30,max=120\r\n"},
                                                   {"SETSERV", "SERVER=1.2.3.4:5\r\n"},
                                                   {"OWIBUTTON", "OWIBUTTON=0\r\n"}};
        for (int sent = 0; sent < 5; ++sent) {
            const QString asked = t->writtenLines().last();
            t->feed(asked.toUtf8() + "\r\n" + answers.value(asked, "PASS OK\r\n"));
        }
        QTRY_VERIFY(!di->answerTimerActive());
        QSignalSpy ended(di.get(), &DeviceInterface::configWriteEnded);
        QSignalSpy failed(di.get(), &DeviceInterface::writeElementsFailed);
        QBuffer buffer;
        buffer.setData(("<?xml version=\"1.0\"?><configuration>" + element + "</configuration>").toUtf8());
        di->writeConfiguration(&buffer);
        QVERIFY2(t->writtenLines().last() == command, qPrintable(t->writtenLines().join('|')));
        const QByteArray echo = command.toUtf8() + "\r\n";
        if (oneRead) {
            t->feed(echo + answer);
        } else {
            t->feed(echo);
            t->feed(answer);
        }
        if (written) {
            QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        } else {
            // Its one group refused, the write wrote nothing: it fails, and no restart follows.
            QTRY_COMPARE(ended.count(), 1);
            QCOMPARE(ended.at(0).at(0).toBool(), false);
            QVERIFY(!t->writtenLines().contains(QStringLiteral("RELOAD")));
        }
        QCOMPARE(failed.isEmpty(), written);
        QCOMPARE(t->writtenLines().filter(command).size(), 1);
    }

    // A poll's answer far past its time-out, arriving during a write, is no
    // refusal of the written group: the write is told written.
    void latePollAnswerDuringAWrite_data()
    {
        QTest::addColumn<QByteArray>("late");
        QTest::newRow("IMEI") << QByteArray("IMEI 861234567890123\r\n");
        QTest::newRow("serial number") << QByteArray("SN 00012345\r\n");
        QTest::newRow("restart") << QByteArray("Reloading...\r\n");
        QTest::newRow("erase") << QByteArray("ERASE ALL OK\r\n");
        QTest::newRow("remote configuration") << QByteArray("REMCFG=OK\r\n");
        QTest::newRow("pin") << QByteArray("PIN0 OK\r\n");
        QTest::newRow("debug level") << QByteArray("SYSLOG=1 LEVEL=ALL,I\r\n");
    }
    void latePollAnswerDuringAWrite()
    {
        QFETCH(QByteArray, late);
        QSignalSpy failed(di.get(), &DeviceInterface::writeElementsFailed);
        QBuffer buffer;
        buffer.setData("<?xml version=\"1.0\"?><configuration><period min=\"30\" max=\"120\"/></configuration>");
        di->writeConfiguration(&buffer);
        QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});
        t->feed(late);
        QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});
        t->feed("PERIOD min=30,max=120\r\n");
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        QCOMPARE(failed.count(), 0);
    }

    // A status after a blank is the status, read as its poll judged it.
    void statusAfterABlank()
    {
        QString id;
        connect(di.get(), &DeviceInterface::statusReaded, this, [&id](DEVICE_STATUS *s) { id = s->id; });
        QSignalSpy failed(di.get(), &DeviceInterface::pollFailed);
        di->getStatus();
        t->feed(" ID=0001 Soft=1.2.5 GPS=1 Nav=1 Course=12\r\n");
        QCOMPARE(id, QStringLiteral("0001"));
        QCOMPARE(failed.count(), 0);
    }

    // A typed command answered by a stream of lines: each line is shown as
    // it comes, the answer it keeps is bounded, and a listing queued behind
    // it goes while the stream goes on; the stream's lines are not its entries.
    void consoleStreamLetsTheQueueGo()
    {
        QSignalSpy console(di.get(), &DeviceInterface::printToTerminal);
        QSignalSpy listing(di.get(), &DeviceInterface::setRootDirectories);
        di->sendTerminalCmd(QStringLiteral("SYSLOG LEVEL=ALL,I"));
        di->readDirectory(QStringLiteral("/sd/"));
        QCOMPARE(t->writtenLines(), QStringList{"SYSLOG LEVEL=ALL,I"});
        int n = 0;
        QTimer stream;
        connect(&stream, &QTimer::timeout, this, [&] {
            QByteArray lines;
            for (int i = 0; i < 50; ++i)
                lines += "[ALL/I] GPS: line " + QByteArray::number(n++) + "\r\n";
            t->feed(lines);
        });
        stream.start(2);
        QTRY_VERIFY_WITH_TIMEOUT(t->writtenLines().contains(QStringLiteral("RdDir /sd/")), 10000);
        t->feed("RDDIR=0;a.log,-rw-rw-rw-,3;\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(listing.count(), 1, 10000);
        stream.stop();
        QCOMPARE(listed(listing), QStringList{"a.log"});
        QVERIFY(console.count() >= n);   // every line shown
        for (const QString &line : g_log.filter(QStringLiteral("Answer: ")))
            QVERIFY(line.size() <= ExchangeEngine::kMaxTypedAnswerBytes + 100);
    }

    // The identification broken before its IMEI, the IMEI up to 50 ms later
    // and a debug line between: the read keeps the IMEI.
    void identificationWithItsImeiLater()
    {
        QSignalSpy ended(di.get(), &DeviceInterface::configReadEnded);
        di->readConfiguration();
        t->feed("DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A\r\n[ALL/I] GSM: registered\r\n");
        QTimer::singleShot(50, t, [this] { t->feed("IMEI: 861234567890123\r\n"); });
        QTRY_COMPARE(t->writtenLines().size(), 2);
        t->feed("PASS OK\r\n");
        QTRY_COMPARE(ended.count(), 1);
        QDomDocument doc;
        QVERIFY(doc.setContent(di->configBuffer()->data()));
        QCOMPARE(doc.documentElement().firstChildElement("imei").attribute("param"), QStringLiteral("861234567890123"));
    }

    // A tracker with no fuel sensors answers the fuel poll with its keyword
    // alone: no sensors, no echo. A write after it answered with its own
    // text is told written, each command sent once.
    void fuelWithNoSensors()
    {
        QSignalSpy fuel(di.get(), &DeviceInterface::fuelParams);
        QSignalSpy pollFailed(di.get(), &DeviceInterface::pollFailed);
        di->getFuel();
        t->feed("FUEL \r\n");
        QCOMPARE(fuel.count(), 1);
        QVERIFY(fuel.at(0).at(0).value<QList<FUEL_PARAMS>>().isEmpty());
        QCOMPARE(pollFailed.count(), 0);
        QVERIFY(!di->answerTimerActive());
        QSignalSpy failed(di.get(), &DeviceInterface::writeElementsFailed);
        writeOne("<quality_track speed_min=\"5\" angle=\"16\" distance=\"300\" speed_change=\"20\"/>");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("TRACK 5,16,300,20"));
        t->feed("TRACK 5,16,300,20\r\n");
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(t->writtenLines().count("TRACK 5,16,300,20"), 1);
    }

    // A refusal that comes late, the element's own answer 20 ms after it:
    // the own answer wins. With none after it the refusal is taken, and a
    // write that wrote nothing restarts nothing.
    void lateRefusalThenTheOwnAnswer_data()
    {
        QTest::addColumn<bool>("ownFollows");
        QTest::newRow("own answer 20 ms later") << true;
        QTest::newRow("refusal alone") << false;
    }
    void lateRefusalThenTheOwnAnswer()
    {
        QFETCH(bool, ownFollows);
        QSignalSpy failed(di.get(), &DeviceInterface::writeElementsFailed);
        QSignalSpy ended(di.get(), &DeviceInterface::configWriteEnded);
        writeOne("<period min=\"30\" max=\"120\"/>");
        QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});
        t->feed("Wrong parameters!\r\n");
        if (ownFollows) {
            QTimer::singleShot(20, t, [this] { t->feed("PERIOD min=30,max=120\r\n"); });
            QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        } else {
            QTRY_COMPARE(ended.count(), 1);
            QVERIFY(!ended.at(0).at(0).toBool());
            QVERIFY(!t->writtenLines().contains(QStringLiteral("RELOAD")));
        }
        QCOMPARE(failed.isEmpty(), ownFollows);
    }

    // A modem's notice 40 ms after the command, the answer at 100 ms, and one
    // 20 ms after the answer: no refusal, the write is told written, each
    // command sent once; the notice is reported unclaimed.
    void modemNoticeBeforeTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("notice");
        QTest::newRow("registration") << QByteArray("+CREG: 1\r\n");
        QTest::newRow("ring") << QByteArray("RING\r\n");
        QTest::newRow("event") << QByteArray("+EVT: GPS fix lost\r\n");
    }
    void modemNoticeBeforeTheAnswer()
    {
        QFETCH(QByteArray, notice);
        QSignalSpy failed(di.get(), &DeviceInterface::writeElementsFailed);
        QSignalSpy unclaimed(di->findChild<ExchangeEngine *>(), &ExchangeEngine::lineUnclaimed);
        writeOne("<server_params ip=\"1.2.3.4\" port=\"5\"/>"
                 "<quality_track speed_min=\"5\" angle=\"16\" distance=\"300\" speed_change=\"20\"/>");
        const QMap<QString, QByteArray> answers = {{"SETSERV 1.2.3.4:5", "SERVER=1.2.3.4:5\r\n"},
                                                   {"TRACK 5,16,300,20", "TRACK 5,16,300,20\r\n"}};
        for (int sent = 0; sent < 2; ++sent) {
            const QString asked = t->writtenLines().last();
            QTimer::singleShot(40, t, [this, notice] { t->feed(notice); });
            QTimer::singleShot(100, t, [this, asked, answers] { t->feed(answers.value(asked)); });
            QTimer::singleShot(120, t, [this, notice] { t->feed(notice); });
            QTRY_VERIFY(t->writtenLines().last() != asked);
        }
        QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(t->writtenLines().size(), 3);
        QVERIFY(unclaimed.count() >= 3);
    }
};

QTEST_GUILESS_MAIN(TstWhoseAnswer)
#include "tst_whoseanswer.moc"

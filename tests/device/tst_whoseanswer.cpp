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
    // old session's work ends at once and the new read starts, the old
    // request's answer dropped when it comes; the new read completes.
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
        QCOMPARE(t->writtenLines(), QStringList{"WHO"});
        if (writing)
            QCOMPARE(writeFailed.count(), 1);
        t->feed("PERIOD min=30, max=120\r\n");
        QCOMPARE(t->writtenLines(), QStringList{"WHO"});
        t->feed(kWho);
        t->feed("PASS OK\r\n");
        t->feed("PERIOD min=30, max=120\r\n");
        t->feed("Device Name \"Bus 7\"\r\n");
        QTRY_VERIFY(!readEnded.isEmpty() && readEnded.last().at(0).toBool());
        QCOMPARE(t->writtenLines(), QStringList({"WHO", QStringLiteral("USB ") + DeviceInterface::defaultPassword(), "PERIOD", "Name"}));
        QVERIFY(g_log.filter(QStringLiteral("waits for the answer")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstWhoseAnswer)
#include "tst_whoseanswer.moc"

// Answers no reading takes, against an in-memory transport: a damaged answer
// or one in a form the catalogue does not know is the request's answer
// without its keyword once a short wait for its own answer has passed, never
// a wait for the time-out; a refusal held for the own answer waits as long;
// a listing sent one entry a line with pauses is whole, and one whose tail
// comes after it was handed on is told cut.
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

// What the time-out logs when it re-sends: none of it may show before a
// re-send that the answer itself asked for.
bool timedOut()
{
    return !g_log.filter(QStringLiteral("Data IO Error")).isEmpty();
}

QStringList names(const QSignalSpy &listed)
{
    QStringList out;
    if (!listed.isEmpty()) {
        for (const QStringList &entry : listed.last().at(0).value<QList<QStringList>>())
            out << entry.value(0);
    }
    return out;
}
} // namespace

class TstUnreadAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_supported;
    FakeTransport *t = nullptr;   // owned by the link
    std::unique_ptr<DeviceInterface> di;
    QStringList m_boxes;
    int m_reply = Platform::No;

    void readUpTo(const QList<int> &supported)
    {
        m_supported = supported;
        di->readConfiguration();
        t->feed(kWho);
        t->feed("PASS OK\r\n");
    }
    void writeOne(const QByteArray &elements)
    {
        QBuffer buffer;
        buffer.setData("<?xml version=\"1.0\"?><configuration>" + elements + "</configuration>");
        di->writeConfiguration(&buffer);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(m_dir->path());
        // Time-outs of 5 s: anything that waits for one shows in the log.
        Platform::setTimerScale(1.0);
        m_boxes.clear();
        m_reply = Platform::No;
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            m_boxes << q.title + QLatin1Char('|') + q.text;
            return m_reply;
        });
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

    // A group of the read answered with a damaged line, or in a form no
    // reading knows: re-sent once at once, not after the time-out; its own
    // answer then is read, a second such answer gives the group up and the
    // read names it missed.
    void readGroupAnsweredUnread_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("missed");
        QTest::newRow("damaged, then its own") << QByteArray("#?~*x1 zq\x7f!\r\n") << QByteArray("TRACK 5,16,300,20\r\n")
                                               << false;
        QTest::newRow("damaged twice") << QByteArray("#?~*x1 zq\r\n") << QByteArray("@@ k#~ 9\r\n") << true;
        QTest::newRow("a form the catalogue does not know")
            << QByteArray("TRK: 5/16/300/20\r\n") << QByteArray("TRK: 5/16/300/20\r\n") << true;
    }
    void readGroupAnsweredUnread()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, missed);
        QSignalSpy ended(di.get(), &DeviceInterface::configReadEnded);
        QSignalSpy missedSpy(di.get(), &DeviceInterface::readGroupsMissed);
        readUpTo({Cmd::QualityTrack, Cmd::Period});
        QCOMPARE(t->writtenLines().last(), QStringLiteral("PERIOD"));
        t->feed("PERIOD min=30,max=120\r\n");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("TRACK"));
        t->feed(first);
        QTRY_COMPARE(t->writtenLines().count(QStringLiteral("TRACK")), 2);
        QVERIFY(!timedOut());
        t->feed(second);
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!timedOut());
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(t->writtenLines().count(QStringLiteral("TRACK")), 2);
        QCOMPARE(missedSpy.isEmpty(), !missed);
        if (missed)
            QCOMPARE(missedSpy.at(0).at(0).toStringList(), QStringList{"quality_track"});
        QCOMPARE(m_boxes, QStringList());
    }

    // The identification damaged: asked once more at once; damaged again,
    // the read ends, as no walk can go without the firmware's commands.
    void identificationAnsweredUnread_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::newRow("once") << false;
        QTest::newRow("twice") << true;
    }
    void identificationAnsweredUnread()
    {
        QFETCH(bool, twice);
        QSignalSpy ended(di.get(), &DeviceInterface::configReadEnded);
        di->readConfiguration();
        t->feed("D#V: O~v*5?0 F!: 1.2\r\n");
        QTRY_COMPARE(t->writtenLines().count(QStringLiteral("WHO")), 2);
        QVERIFY(!timedOut());
        if (twice) {
            t->feed("@@ k#~ 9\r\n");
            QTRY_COMPARE(ended.count(), 1);
            QCOMPARE(ended.at(0).at(0).toBool(), false);
        } else {
            t->feed(kWho);
            t->feed("PASS OK\r\n");
            QTRY_COMPARE(ended.count(), 1);
            QCOMPARE(ended.at(0).at(0).toBool(), true);
        }
        QCOMPARE(t->writtenLines().count(QStringLiteral("WHO")), 2);
        QVERIFY(!timedOut());
    }

    // A written element answered with a damaged line: the write goes on with
    // the next element at once and reports that one not confirmed.
    void writeAnsweredUnread()
    {
        QSignalSpy ended(di.get(), &DeviceInterface::configWriteEnded);
        writeOne("<period min=\"30\" max=\"120\"/>"
                 "<quality_track speed_min=\"5\" angle=\"16\" distance=\"300\" speed_change=\"20\"/>");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("PERIOD 30,120"));
        t->feed("P#R~OD m?n=3*,\x01max=1@0\r\n");
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("TRACK 5,16,300,20"));
        QVERIFY(!timedOut());
        t->feed("TRACK 5,16,300,20\r\n");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        t->feed("Reloading...\r\n");
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(1).toStringList(), QStringList{"period"});
        QCOMPARE(t->writtenLines().count(QStringLiteral("PERIOD 30,120")), 1);
        QCOMPARE(m_boxes, QStringList());
    }

    // A poll answered with a damaged line follows the poll's own rule: it is
    // reported failed at once, the line it got with it; no question opens.
    void pollAnsweredUnread()
    {
        QSignalSpy failed(di.get(), &DeviceInterface::pollFailed);
        QSignalSpy asked(di.get(), &DeviceInterface::questionAsked);
        di->getStatus();
        t->feed("I#=00~1 S?ft=1.*.5 G!S=1\r\n");
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!timedOut());
        QCOMPARE(failed.at(0).at(0).toInt(), int(Cmd::Status));
        QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("I#=00~1 S?ft=1.*.5 G!S=1"));
        QVERIFY(!di->answerTimerActive());
        QCOMPARE(asked.count(), 0);
        QCOMPARE(t->writtenLines(), QStringList{"STATUS"});
    }

    // A line no reading takes before the own answer, even half a second
    // before it, is neither the answer nor a re-send's cause; the tracker's
    // own lines never even hold the request.
    void ownAnswerAfterAnUnreadLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("a line no reading takes") << QByteArray("SERVER=1.2.3.4:5\r\n");
        QTest::newRow("a module's notice") << QByteArray("GSM: registered\r\n");
        QTest::newRow("damaged") << QByteArray("#?~*x1\r\n");
        QTest::newRow("a modem's notice") << QByteArray("+CREG: 1\r\n");
        QTest::newRow("a position sentence")
            << QByteArray("$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n");
    }
    void ownAnswerAfterAnUnreadLine()
    {
        QFETCH(QByteArray, before);
        QSignalSpy odometer(di.get(), &DeviceInterface::updateOdometr);
        QSignalSpy failed(di.get(), &DeviceInterface::pollFailed);
        di->getOdom();
        t->feed(before);
        QTimer::singleShot(500, t, [this] { t->feed("ODM=12.5\r\n"); });
        QTRY_COMPARE(odometer.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(t->writtenLines(), QStringList{"ODM"});
    }

    // The refusal of an element given up comes after the next element was
    // sent, and the next one's own answer 150 ms after it: the next element
    // is confirmed, the one given up alone is not written.
    void heldRefusalThenTheOwnAnswer()
    {
        m_reply = Platform::Yes;
        QSignalSpy ended(di.get(), &DeviceInterface::configWriteEnded);
        writeOne("<period min=\"30\" max=\"120\"/>"
                 "<quality_track speed_min=\"5\" angle=\"16\" distance=\"300\" speed_change=\"20\"/>");
        for (int i = 0; i <= ExchangeEngine::kMaxResends; ++i)
            di->answerTimeout();
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("TRACK 5,16,300,20"));
        t->feed("Wrong parameters!\r\n");
        QTimer::singleShot(150, t, [this] { t->feed("TRACK 5,16,300,20\r\n"); });
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        t->feed("Reloading...\r\n");
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(1).toStringList(), QStringList{"period"});
        QCOMPARE(t->writtenLines().count(QStringLiteral("TRACK 5,16,300,20")), 1);
    }

    // A listing sent one entry a line, the tracker reading its card between
    // entries: every entry shows, in one listing.
    void listingThatPauses_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("30 ms between entries") << 30;
        QTest::newRow("80 ms between entries") << 80;
    }
    void listingThatPauses()
    {
        QFETCH(int, pauseMs);
        QSignalSpy listed(di.get(), &DeviceInterface::setRootDirectories);
        QSignalSpy cut(di.get(), &DeviceInterface::listingCut);
        di->readDirectory(QStringLiteral("/sd/"));
        t->feed("RDDIR=0;a.txt,-rw-rw-rw-,1;\r\n");
        for (int i = 1; i <= 3; ++i) {
            QTimer::singleShot(i * pauseMs, t, [this, i] {
                t->feed(QByteArray(1, char('a' + i)) + ".txt,-rw-rw-rw-," + QByteArray::number(i + 1) + ";\r\n");
            });
        }
        QTRY_COMPARE(listed.count(), 1);
        QCOMPARE(names(listed), QStringList({"a.txt", "b.txt", "c.txt", "d.txt"}));
        QCOMPARE(cut.count(), 0);
    }

    // The rest of a listing that comes after it was handed on: the listing
    // is told cut, and the lines are no answer to the next request.
    void listingCutShort()
    {
        QSignalSpy listed(di.get(), &DeviceInterface::setRootDirectories);
        QSignalSpy cut(di.get(), &DeviceInterface::listingCut);
        QSignalSpy odometer(di.get(), &DeviceInterface::updateOdometr);
        di->readDirectory(QStringLiteral("/sd/"));
        t->feed("RDDIR=0;a.txt,-rw-rw-rw-,1;\r\n");
        QTRY_COMPARE(listed.count(), 1);
        di->getOdom();
        t->feed("b.txt,-rw-rw-rw-,2;\r\n");
        QCOMPARE(cut.count(), 1);
        t->feed("ODM=12.5\r\n");
        QCOMPARE(odometer.count(), 1);
        QCOMPARE(cut.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstUnreadAnswers)
#include "tst_unreadanswers.moc"

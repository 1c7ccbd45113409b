// The read walk and the configuration write at link level, against an
// in-memory transport: re-sends, given-up groups, failures that end a write,
// a lost line, the restart that closes a write, and the long erase.
#include "faketransport.h"
#include "linkquestions.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Messages caught by captureLog, shared by the whole run. init() empties the list, and tests that
// check for the absence of a line empty it again just before the step they watch, so that earlier
// messages cannot count.
QStringList g_log;
// Installed by init() in place of Qt's own handler. While a test runs, message text lands in g_log
// instead of being printed, and the type and source position are dropped.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log.append(msg); }

// The identification line that login() feeds after readConfiguration(). Its IMEI is the same one
// that writeProgressToldOnceCommandIsOut puts into its imei element.
const QByteArray kWho = "DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A IMEI: 861234567890123\r\n";
} // namespace

// Each test builds its own transport and interface, runs login(), then plays the tracker: feed()
// gives an answer, fail() a port error, and writtenLines() shows what was sent. A plain QCOMPARE
// after feed() relies on the answer being handled inside that call. The QTRY_ checks stand where
// the code first waits for a quiet line or a timer.
class TstLinkSequences : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // read walk
    void missingKeywordResendsOnceThenGoesOn_data();
    void missingKeywordResendsOnceThenGoesOn();
    void readOfNothingFails();
    void questionWithdrawnWithItsRequest_data();
    void questionWithdrawnWithItsRequest();
    void resendOfIndexedGetterKeepsIndex();
    void yesToQuestionMidWalkGoesOn();
    void lineLostMidReadLeavesNothingRunning();

    // write
    void unansweredRestartFailsTheWrite();
    void refusedRestartFailsTheWrite();
    void lineLostMidWriteReportsTheRest();
    void unsupportedReportedApartFromFailed();
    void writeOfNothingTakenFails_data();
    void writeOfNothingTakenFails();
    void writeProgressToldOnceCommandIsOut();

    // link errors and the erase
    void portErrorsStopTheAnswerTimer_data();
    void portErrorsStopTheAnswerTimer();
    void unwrittenCommandNotLogged();
    void longEraseAsksToWaitLonger();

private:
    // A link logged in with the given supported list; nothing written yet.
    void login(DeviceInterface &di, FakeTransport *t, const QList<int> &supported);
    static void startWrite(DeviceInterface &di, const QByteArray &changes);
    QTemporaryDir *m_dir = nullptr;
    // One entry per question as title|text, in the order asked. Tests compare the size with the
    // number of questions expected, and match the text with endsWith so that the title does not
    // matter.
    QStringList m_boxes;
    QList<int> m_answers;   // question answers in order; No when empty
    // A member because the lambda connected in login() reads it each time the signal is emitted,
    // which can be after login() has returned and its argument is gone.
    QList<int> m_supported;
};

// QtTest calls this before each test and before each row of a data-driven one, so no row sees the
// answers, boxes or log of the row before it.
void TstLinkSequences::init()
{
    // Settings written by a test, such as the erase time-out, go below this directory and not
    // beside the program. It must exist before the override is given its path.
    m_dir = new QTemporaryDir;
    Platform::setApplicationDirOverride(m_dir->path());
    // Time-outs run at a hundredth of their length, which lets tests wait for real expiries. Tests
    // that call answerTimeout() themselves set the scale back to 1.0 so that no timer fires in
    // between.
    Platform::setTimerScale(0.01);
    m_boxes.clear();
    m_answers.clear();
    Platform::setQuestionHandler([this](const Platform::Question &q) {
        m_boxes.append(q.title + QLatin1Char('|') + q.text);
        // Answers are used up one per question. A test that sets a single Yes therefore gets No
        // for the second question, which longEraseAsksToWaitLonger uses to give up.
        return m_answers.isEmpty() ? int(Platform::No) : m_answers.takeFirst();
    });
    g_log.clear();
    qInstallMessageHandler(captureLog);
}

// Undoes the process-wide settings of init(). The question handler captures this, so it is removed
// here, and the directory override is lifted before the directory goes.
void TstLinkSequences::cleanup()
{
    qInstallMessageHandler(nullptr);
    Platform::setQuestionHandler({});
    Platform::setTimerScale(1.0);
    Platform::setApplicationDirOverride(QString());
    // Destroying the QTemporaryDir also removes the directory with the settings written in it.
    delete m_dir;
    m_dir = nullptr;
}

// Stops before the password is confirmed: each test feeds "PASS OK" itself, which is the moment
// the read walk sends its first getter. With an empty supported list no getter follows, so write
// tests start from a line on which nothing has been sent.
void TstLinkSequences::login(DeviceInterface &di, FakeTransport *t, const QList<int> &supported)
{
    m_supported = supported;
    // The signal returns a value: the emitter receives what this lambda returns. That works
    // because the connection is direct, with both objects in one thread.
    connect(&di, &DeviceInterface::getSupportedCommands, this, [this] { return m_supported; });
    t->setName(QStringLiteral("ttyFAKE"));
    di.readConfiguration();
    t->feed(kWho);
    // Drops the lines sent during identification, so that writtenLines() in the tests begins with
    // the first command after the login.
    t->written.clear();
}

// The buffer is destroyed when this helper returns, while the write goes on answer by answer.
// writeConfiguration() therefore has to take what it needs from the device before it returns.
void TstLinkSequences::startWrite(DeviceInterface &di, const QByteArray &changes)
{
    QBuffer buffer;
    buffer.setData("<?xml version=\"1.0\"?><configuration>" + changes + "</configuration>");
    di.writeConfiguration(&buffer);
}

// ---------------------------------------------------------------------------
// Read walk

void TstLinkSequences::missingKeywordResendsOnceThenGoesOn_data()
{
    // Both answers lack the keyword of the group asked for, and the walk must treat them alike:
    // one re-send, then on to the next group.
    QTest::addColumn<QByteArray>("badAnswer");
    QTest::newRow("refused") << QByteArray("ERR\r\n");
    QTest::newRow("not supported") << QByteArray("Not supported!\r\n");
}

// The walk runs from the list's end: PERIOD first, then NAME.
void TstLinkSequences::missingKeywordResendsOnceThenGoesOn()
{
    QFETCH(QByteArray, badAnswer);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    QSignalSpy unsupported(&di, &DeviceInterface::commandNotSupported);
    QSignalSpy missed(&di, &DeviceInterface::readGroupsMissed);
    login(di, t, {101, 113});
    t->feed("PASS OK\r\n");
    // The supported numbers are 101 and 113. The getter of 113, the later one, is on the line as
    // soon as the password is accepted.
    QCOMPARE(t->writtenLines(), QStringList{"PERIOD"});
    // A refusal is taken once the line is quiet (the group's own answer may
    // still follow it).
    t->feed(badAnswer);
    QTRY_COMPARE(t->writtenLines(), QStringList({"PERIOD", "PERIOD"}));   // the row's own getter again
    t->feed(badAnswer);
    QTRY_COMPARE(t->writtenLines(), QStringList({"PERIOD", "PERIOD", "Name"}));   // the group given up
    t->feed("NAME Bus 12\r\n");
    QCOMPARE(done.count(), 1);
    QCOMPARE(unsupported.count(), 0);   // a step of the read, not a failed one-shot command
    QDomDocument doc;
    QVERIFY(doc.setContent(di.configBuffer()->data()));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.firstChildElement("device_name").attribute("name"), QStringLiteral("Bus 12"));
    // A group given up leaves no element at all, not an empty one, so the document cannot be
    // mistaken for one holding a blank period.
    QVERIFY(root.firstChildElement("period").isNull());
    // The read says what it lacks, as a write says what it did not write.
    QCOMPARE(missed.count(), 1);
    QCOMPARE(missed.at(0).at(0).toStringList(), QStringList{"period"});
}

// A walk that got no group at all read no configuration: the read fails
// rather than hand over an empty document as read.
void TstLinkSequences::readOfNothingFails()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    QSignalSpy ended(&di, &DeviceInterface::configReadEnded);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    login(di, t, {101, 113});
    t->feed("PASS OK\r\n");
    // Each group asked twice, and refused each time.
    const QStringList asked{"PERIOD", "PERIOD", "Name", "Name"};
    for (int i = 0; i < asked.size(); ++i) {
        // The expected list grows by one line each round: PERIOD, then PERIOD twice, then Name
        // added, then Name twice. Waiting for the line before refusing it keeps each refusal tied
        // to its own request.
        QTRY_COMPARE(t->writtenLines(), asked.mid(0, i + 1));
        t->feed("ERR\r\n");
    }
    QTRY_COMPARE(ended.count(), 1);
    // The first argument of configReadEnded is the success flag. It comes with no
    // parceAnswerComplite, so nobody is told to load the empty document.
    QCOMPARE(ended.at(0).at(0).toBool(), false);
    QCOMPARE(done.count(), 0);
    QCOMPARE(states.last().at(0).toInt(), int(STATE_READ_ERROR));
    QVERIFY(g_log.join('\n').contains(QStringLiteral("no group answer could be read")));
}

// The question about an unanswered request is withdrawn when that request
// ends, however: a late answer, the link's end, a restart read again.
void TstLinkSequences::questionWithdrawnWithItsRequest_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("late answer") << "answer";
    QTest::newRow("port lost") << "port";
    QTest::newRow("restart seen") << "restart";
}

void TstLinkSequences::questionWithdrawnWithItsRequest()
{
    QFETCH(QString, end);
    // Full-length timers keep the clock out of the test: the only time-outs are the four
    // answerTimeout() calls below.
    Platform::setTimerScale(1.0);
    auto *t = new FakeTransport;
    DeviceInterface di(t);   // nobody answers: the question stays open
    QSignalSpy asked(&di, &DeviceInterface::questionAsked);
    QSignalSpy withdrawn(&di, &DeviceInterface::questionWithdrawn);
    login(di, t, {101, 113});
    t->feed("PASS OK\r\n");
    // The first three time-outs re-send the getter, and the fourth raises the question. One call
    // fewer would leave nothing to withdraw.
    for (int i = 0; i < 4; ++i)
        di.answerTimeout();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(withdrawn.count(), 0);
    if (end == QLatin1String("answer"))
        t->feed("PERIOD min=30, max=120\r\n");
    else if (end == QLatin1String("port"))
        t->fail(Transport::ResourceError);
    else
        t->feed("Reloading...\r\n");
    QTRY_COMPARE(withdrawn.count(), 1);
    // The first argument of both signals identifies the question, so the one withdrawn must be the
    // one that was asked.
    QCOMPARE(withdrawn.at(0).at(0).toInt(), asked.at(0).at(0).toInt());
    if (end == QLatin1String("restart"))
        QCOMPARE(t->writtenLines().last(), QStringLiteral("WHO"));
}

// Number 107 stands for two instances, read by SETGPRS0 and then SETGPRS1. The test makes the
// second one fail once, because a re-send that started from the first instance would read SIM 0
// twice.
void TstLinkSequences::resendOfIndexedGetterKeepsIndex()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    login(di, t, {107});
    t->feed("PASS OK\r\n");
    QCOMPARE(t->writtenLines(), QStringList{"SETGPRS0"});
    t->feed("GPRS0: APN=internet, user=gdata, pass=gdata\r\n");
    QCOMPARE(t->writtenLines().last(), QStringLiteral("SETGPRS1"));
    t->feed("garbage\r\n");
    // Three lines in all: SETGPRS0, SETGPRS1 and the repeated SETGPRS1. Waiting is needed because
    // a line without the keyword is judged only when the line has gone quiet.
    QTRY_COMPARE(t->writtenLines().size(), 3);
    QCOMPARE(t->writtenLines().last(), QStringLiteral("SETGPRS1"));   // not GPRS0
    t->feed("GPRS1: APN=wap,user=,pass=\r\n");
    // Its last field empty: whole once the line is quiet.
    QTRY_COMPARE(done.count(), 1);
    QVERIFY(QString::fromUtf8(di.configBuffer()->data()).contains("gprs_settings_1"));
}

void TstLinkSequences::yesToQuestionMidWalkGoesOn()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    // The time-outs come when the test says: no race with a loaded machine.
    Platform::setTimerScale(1.0);
    login(di, t, {101, 113});
    // Set after login() and before the time-outs, so that the only question of this test takes it.
    m_answers = {Platform::Yes};
    t->feed("PASS OK\r\n");
    // PERIOD and its three re-sends go unanswered, then the question.
    for (int i = 0; i < 4; ++i)
        di.answerTimeout();
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.at(0).endsWith(QStringLiteral("Продолжить чтение конфигурации?")));
    QCOMPARE(t->writtenLines(), QStringList({"PERIOD", "PERIOD", "PERIOD", "PERIOD", "Name"}));
    // Created after PERIOD was given up, and still sees one signal: missed groups are reported at
    // the end of the walk, not when each is dropped.
    QSignalSpy missed(&di, &DeviceInterface::readGroupsMissed);
    t->feed("NAME Bus 12\r\n");
    QCOMPARE(missed.count(), 1);
    QCOMPARE(done.count(), 1);
    QVERIFY(QString::fromUtf8(di.configBuffer()->data()).contains("Bus 12"));
    QVERIFY(!states.isEmpty());
    QVERIFY(states.last().at(0).toInt() != STATE_NOT_RESPOND);
}

void TstLinkSequences::lineLostMidReadLeavesNothingRunning()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy progress(&di, &DeviceInterface::setProgress);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    login(di, t, {101, 113});
    t->feed("PASS OK\r\n");
    // Shows that the timer runs and the bar has moved before the line is lost. Without this the
    // zero values checked below would prove nothing.
    QVERIFY(di.answerTimerActive());
    QVERIFY(progress.last().at(0).toInt() > 0);
    t->fail(Transport::ResourceError);
    QCOMPARE(states.last().at(0).toInt(), int(STATE_DISCONNECTED));
    QCOMPARE(progress.last().at(0).toInt(), 0);
    QVERIFY(!di.answerTimerActive());
    QCOMPARE(di.awaitedCommand(), CommandNumber(0));
    // Nothing is re-sent once the time-out would have come.
    QSignalSpy sent(&di, &DeviceInterface::printToTerminal);
    // Waits three time-outs at the current scale, enough for a timer left running to expire and
    // send PERIOD again.
    QTest::qWait(Platform::scaledMs(5000) * 3);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(t->writtenLines(), QStringList{"PERIOD"});
}

// ---------------------------------------------------------------------------
// Write

void TstLinkSequences::unansweredRestartFailsTheWrite()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy failed(&di, &DeviceInterface::writeElementsFailed);
    startWrite(di, "<period min=\"30\" max=\"120\"/>");
    QCOMPARE(t->writtenLines(), QStringList{"PERIOD 30,120"});
    t->feed("PERIOD min=30, max=120\r\n");
    QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
    m_answers = {Platform::Yes};
    // The question comes only after RELOAD and its re-sends have timed out one after another,
    // hence the explicit limit for the wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 5000);
    // Asked as part of the write, and the write ends as not written.
    QVERIFY2(m_boxes.at(0).endsWith(QStringLiteral("Продолжить запись конфигурации?")), qPrintable(m_boxes.at(0)));
    QCOMPARE(states.last().at(0).toInt(), int(STATE_WRITE_ERROR));
    QVERIFY(!di.isWriteMode());
    QVERIFY(!di.answerTimerActive());
    QCOMPARE(di.awaitedCommand(), CommandNumber(0));
    QCOMPARE(failed.count(), 1);
}

// As above, but the restart is answered with an error. The state is waited for because a refusal
// is taken only once the line is quiet.
void TstLinkSequences::refusedRestartFailsTheWrite()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    startWrite(di, "<period min=\"30\" max=\"120\"/>");
    t->feed("PERIOD min=30, max=120\r\n");
    t->feed("ERROR\r\n");
    QTRY_COMPARE(states.last().at(0).toInt(), int(STATE_WRITE_ERROR));
}

void TstLinkSequences::lineLostMidWriteReportsTheRest()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy failed(&di, &DeviceInterface::writeElementsFailed);
    QSignalSpy progress(&di, &DeviceInterface::setProgress);
    startWrite(di, "<device_name name=\"Bus\"/><period min=\"30\" max=\"120\"/><quality_track speed_min=\"5\" "
                   "angle=\"15\" distance=\"300\" speed_change=\"20\"/>");
    t->feed("NAME Bus\r\n");
    QCOMPARE(t->writtenLines().last(), QStringLiteral("PERIOD 30,120"));
    t->fail(Transport::ResourceError);
    QCOMPARE(failed.count(), 1);
    // device_name was confirmed and is not listed. period was on the line and quality_track had
    // not been sent; both count as not written, in document order.
    QCOMPARE(failed.at(0).at(0).toStringList(), QStringList({"period", "quality_track"}));
    QCOMPARE(failed.at(0).at(1).toBool(), true);   // broken off with the line
    QCOMPARE(states.last().at(0).toInt(), int(STATE_DISCONNECTED));
    QCOMPARE(progress.last().at(0).toInt(), 0);
    QVERIFY(!di.isWriteMode());
    QVERIFY(!di.answerTimerActive());
}

// Four groups, four outcomes. maxhdop is skipped without being sent because the supported list is
// empty, device_name is answered "Not supported!", period is refused, and quality_track is taken.
// The first two must land in one list and period in the other.
void TstLinkSequences::unsupportedReportedApartFromFailed()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});   // nothing of the second series is supported
    t->feed("PASS OK\r\n");
    QSignalSpy failed(&di, &DeviceInterface::writeElementsFailed);
    QSignalSpy unsupported(&di, &DeviceInterface::writeElementsUnsupported);
    startWrite(di, "<maxhdop param=\"3\"/><device_name name=\"Bus\"/><period min=\"30\" max=\"120\"/>"
                   "<quality_track speed_min=\"5\" angle=\"15\" distance=\"300\" speed_change=\"20\"/>");
    QCOMPARE(t->writtenLines(), QStringList{"NAME Bus"});
    t->feed("Not supported!\r\n");
    QCOMPARE(t->writtenLines().last(), QStringLiteral("PERIOD 30,120"));
    t->feed("Wrong parameters!\r\n");   // refused
    QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("TRACK 5,15,300,20"));
    t->feed("TRACK 5,15,300,20\r\n");
    // One confirmed group is enough for the restart, even though three of the four were not
    // written.
    QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
    QCOMPARE(unsupported.count(), 1);
    QCOMPARE(unsupported.at(0).at(0).toStringList(), QStringList({"maxhdop", "device_name"}));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toStringList(), QStringList{"period"});
}

// A write of which the tracker confirmed nothing (every group refused, or
// refused again after a new login) wrote nothing: it fails, every group stays
// pending and no restart follows. One group taken makes it a write.
void TstLinkSequences::writeOfNothingTakenFails_data()
{
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<bool>("firstTaken");
    QTest::newRow("every group refused") << QByteArray("Wrong parameters!\r\n") << false;
    QTest::newRow("every group denied after a new login") << QByteArray("Access denied!\r\n") << false;
    QTest::newRow("the first group taken") << QByteArray("Wrong parameters!\r\n") << true;
}

void TstLinkSequences::writeOfNothingTakenFails()
{
    QFETCH(QByteArray, refusal);
    QFETCH(bool, firstTaken);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy ended(&di, &DeviceInterface::configWriteEnded);
    startWrite(di, "<period min=\"30\" max=\"120\"/><device_name name=\"Bus\"/>");
    // Walks the two commands in document order. The wait at the top covers a refusal of the
    // previous command, which is taken after a delay.
    for (const QString &command : {QStringLiteral("PERIOD 30,120"), QStringLiteral("NAME Bus")}) {
        QTRY_COMPARE(t->writtenLines().last(), command);
        if (firstTaken && command.startsWith(QLatin1String("PERIOD"))) {
            t->feed("PERIOD min=30, max=120\r\n");
            continue;
        }
        t->feed(refusal);
        // A denied command leads to a fresh login with a line starting "USB " and then to the same
        // command again. Only the second denial gives the group up, so each command is refused
        // twice in this row.
        if (refusal.startsWith("Access denied!")) {
            QTRY_VERIFY(t->writtenLines().last().startsWith(QLatin1String("USB ")));
            t->feed("PASS OK\r\n");
            QCOMPARE(t->writtenLines().last(), command);
            t->feed(refusal);
        }
    }
    if (firstTaken) {
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        t->feed("Reloading...\r\n");
    }
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toBool(), firstTaken);
    // Argument 1 lists the groups still pending and argument 4 those confirmed. With PERIOD taken
    // and NAME refused they are device_name and period; with nothing taken argument 4 is empty.
    QCOMPARE(ended.at(0).at(1).toStringList(),
             firstTaken ? QStringList{"device_name"} : QStringList({"period", "device_name"}));
    QCOMPARE(ended.at(0).at(4).toStringList(), firstTaken ? QStringList{"period"} : QStringList());
    QCOMPARE(t->writtenLines().contains(QStringLiteral("RELOAD")), firstTaken);
    if (!firstTaken)
        QCOMPARE(states.last().at(0).toInt(), int(STATE_WRITE_ERROR));
    QVERIFY(!di.isWriteMode());
}

// Every element passed, skipped ones too, moves the bar one step, but only
// once the next command is on the line.
void TstLinkSequences::writeProgressToldOnceCommandIsOut()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    QList<QPair<int, QStringList>> told;   // value, lines written by then
    // Stores a copy of the lines written at the moment of each signal, which is what lets the test
    // judge the order of progress and sending.
    connect(&di, &DeviceInterface::setProgress, this,
            [&](int value) { told.append({value, t->writtenLines()}); });
    startWrite(di, "<imei param=\"861234567890123\"/><device_name name=\"Bus\"/><period min=\"30\" max=\"120\"/>");
    t->feed("NAME Bus\r\n");
    t->feed("PERIOD min=30, max=120\r\n");
    const QStringList name{"NAME Bus"};
    const QStringList period{"NAME Bus", "PERIOD 30,120"};
    // Three elements, each worth 24. imei is skipped and its step is told together with that of
    // device_name, once NAME is out. 72 comes with PERIOD on the line. The closing 999 and 0 are
    // told before RELOAD is written, so it is absent from their lists.
    const QList<QPair<int, QStringList>> expected{{24, name}, {48, name}, {72, period}, {999, period}, {0, period}};
    QCOMPARE(told, expected);
    QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
}

// ---------------------------------------------------------------------------
// Link errors and the erase

void TstLinkSequences::portErrorsStopTheAnswerTimer_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("read") << int(Transport::ReadError);
    QTest::newRow("resource") << int(Transport::ResourceError);
    QTest::newRow("write") << int(Transport::WriteError);
    QTest::newRow("device not found") << int(Transport::DeviceNotFoundError);
}

// getFuel() puts one plain command on the line, outside any read or write, so that the error finds
// a running answer timer in each row.
void TstLinkSequences::portErrorsStopTheAnswerTimer()
{
    QFETCH(int, error);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    di.getFuel();
    QVERIFY(di.answerTimerActive());
    t->fail(Transport::Error(error));
    QVERIFY(!di.answerTimerActive());
    // Emptied after the failure, so that the log line of the first FUEL does not count as a
    // re-send.
    g_log.clear();
    QTest::qWait(Platform::scaledMs(5000) * 3);
    QCOMPARE(t->writtenLines(), QStringList{"FUEL"});
    QVERIFY2(!g_log.join('\n').contains("Command send"), qPrintable(g_log.join('\n')));
}

void TstLinkSequences::unwrittenCommandNotLogged()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    QSignalSpy console(&di, &DeviceInterface::printToTerminal);
    g_log.clear();
    // Set only now: the login needs working writes, and just the command under test is to fail.
    t->failWrites = true;
    di.getFuel();
    QVERIFY(!g_log.join('\n').contains("FUEL"));
    QCOMPARE(console.count(), 0);
    QVERIFY(!di.answerTimerActive());
}

void TstLinkSequences::longEraseAsksToWaitLonger()
{
    QCOMPARE(SettingsStore::eraseTimeoutSeconds(), 600);   // generous, and written
    // Asking for the time-out above stored its default, so the entry can be read back from the
    // settings.
    QCOMPARE(SettingsStore::loadValue("Device", "EraseTimeout").toInt(), 600);
    SettingsStore::saveValue("Device", "EraseTimeout", 10);
    // The time-outs come when the test says: no race with a loaded machine.
    Platform::setTimerScale(1.0);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    login(di, t, {});
    t->feed("PASS OK\r\n");
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    m_answers = {Platform::Yes};
    di.eraseMemory(QStringLiteral("ALL"));
    // Ten seconds from the settings, in milliseconds at scale 1.0. It shows that the erase uses
    // its own time-out instead of the ordinary one.
    QCOMPARE(di.answerTimerInterval(), 10000);
    di.answerTimeout();
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.at(0).endsWith(QStringLiteral("Подождать ещё?")));
    // Waiting longer: the link stays, nothing is sent again.
    QVERIFY(t->isOpen());
    QVERIFY(di.answerTimerActive());
    QCOMPARE(states.count(), 0);
    // The second time the person gives up.
    di.answerTimeout();
    // m_answers is empty by now, so this second question is answered No and the link is closed.
    QTRY_COMPARE(m_boxes.size(), 2);
    QCOMPARE(states.last().at(0).toInt(), int(STATE_NOT_RESPOND));
    QVERIFY(!t->isOpen());
    QCOMPARE(t->writtenLines(), QStringList{"ERASE ALL"});

    // An answer that comes while the person waits ends the erase as usual.
    auto *t2 = new FakeTransport;
    DeviceInterface di2(t2);
    answerLinkQuestions(&di2);
    login(di2, t2, {});
    t2->feed("PASS OK\r\n");
    QSignalSpy states2(&di2, &DeviceInterface::changeDeviceStatus);
    m_answers = {Platform::Yes};
    di2.eraseMemory(QStringLiteral("ALL"));
    di2.answerTimeout();
    // m_boxes runs on from the first half of the test, where two questions were asked, so the one
    // for this link is the third.
    QTRY_COMPARE(m_boxes.size(), 3);
    t2->feed("ERASE OK\r\n");
    QCOMPARE(states2.last().at(0).toInt(), int(STATE_RELOAD));
    QVERIFY(!di2.answerTimerActive());
}

QTEST_MAIN(TstLinkSequences)
#include "tst_linksequences.moc"

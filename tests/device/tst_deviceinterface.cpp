// The exchange engine, the one-shot and poll answers, discovery and the
// settings of the device link, against an in-memory transport.
#include "faketransport.h"
#include "linkquestions.h"
#include "../support/filesizelimit.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Qt takes a plain function as its message handler, so the captured messages sit at file level and
// not in the test class. The list is emptied before each test and once more when connectLink is
// done, so a check sees only what the test itself caused.
QStringList g_log;
// Drops the level and the context, so the checks rest on message text alone. While it is
// installed, messages are stored and not printed.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log.append(msg); }
// Looks for the text inside one message at a time. Text spread over two messages is not found,
// which is why the checks for leaked secrets join the whole list instead.
bool logContains(const QString &text)
{
    for (const QString &l : qAsConst(g_log))
        if (l.contains(text))
            return true;
    return false;
}

// hasIds is set even when both ids are zero, so such a port has to be turned down by the values of
// its ids and not for having none.
Platform::SerialPortEntry port(const QString &name, quint16 vid, quint16 pid, const QString &sn)
{
    Platform::SerialPortEntry e;
    e.portName = name;
    e.systemLocation = QStringLiteral("/dev/") + name;
    e.hasIds = true;
    e.vendorId = vid;
    e.productId = pid;
    e.serialNumber = sn;
    return e;
}
} // namespace

// Each test builds its own transport and link, drives the link through its public methods and
// feeds the tracker's replies by hand. The question handler, the port list, the application
// directory and the log handler belong to the whole process, so init and cleanup set and reset
// them around every test and every data row.
class TstDeviceInterface : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void maxPackSize_data();
    void maxPackSize();
    void defaultPasswordFromSettings();

    void answerCompletion();
    void endlessAnswerDropped();
    void consoleEchoOfLines();
    void consoleShowsMarkupAsText();
    void nulCutsAnswer();
    void notSentWithoutLinkReady();
    void sendLogExclusion();
    void secretsMaskedEverywhere_data();
    void secretsMaskedEverywhere();
    void injectionRefused();
    void exchangeLogRecordsBothWays();
    void exchangeLogMasksTheNetworkPassword();
    void debugLogKeepsVerdictsOfSecretCommands();
    void exchangeLogFailureReported();

    void silentTrackerResendsThenAsks_data();
    void silentTrackerResendsThenAsks();
    void questionYesOutsideSequenceAbandonsPoll();
    void writeModeResendsLastCommand();
    void eraseArmsTimer();

    void oneShotAnswers_data();
    void oneShotAnswers();
    void notSupportedOutsideWriteIsError();
    void debugModeAnswerSendsTarget();

    void pollAnswers();
    void unparsedPollReported_data();
    void unparsedPollReported();

    void discovery();
    void discoveryIdsFromSettings();
    void portErrors();

    void readSequenceFrame();
    void whoMissedTwiceEndsRead();
    void loginWithoutVerdictIsError();
    void unsendablePasswordIsAWrongOne();
    void unansweredWhoEndsReadOnYes();

private:
    void connectLink(DeviceInterface &di, FakeTransport *t);
    // Owned by hand: made in init, deleted in cleanup, so each data row has an empty directory.
    QTemporaryDir *m_dir = nullptr;
    // One entry for each question asked, as title, bar, text. Its size is how the tests count
    // questions.
    QStringList m_boxes;
    // Read at the moment a question is asked, so a test may change it between two questions. No is
    // the answer unless a test sets another.
    int m_boxAnswer = Platform::No;
};

// QtTest calls this before each test function and again before each data row, so nothing a row
// stores or logs reaches the next one.
void TstDeviceInterface::init()
{
    // Some tests store settings that others expect to be absent: one saves DefaultPassword as 7,
    // while others count on 0. A new directory for each run keeps them apart, and it has to be in
    // place before a link is built, as the link reads its settings then.
    m_dir = new QTemporaryDir;
    Platform::setApplicationDirOverride(m_dir->path());
    // Scaled waits run at a hundredth of their length, so 15000 ms becomes about 150 ms. The
    // limits of 2000 and 3000 ms in the tests hold four such waits only because of this.
    Platform::setTimerScale(0.01);
    Platform::clearSerialPortOverride();
    m_boxes.clear();
    m_boxAnswer = Platform::No;
    // Answers at once and keeps the text, so no test waits for a person. It captures this object,
    // so cleanup has to take it out again.
    Platform::setQuestionHandler([this](const Platform::Question &q) {
        m_boxes.append(q.title + QLatin1Char('|') + q.text);
        return m_boxAnswer;
    });
    g_log.clear();
    qInstallMessageHandler(captureLog);
}

// Runs after a failed test too, so the process-wide hooks are taken out whatever the test left
// behind.
void TstDeviceInterface::cleanup()
{
    qInstallMessageHandler(nullptr);
    Platform::setQuestionHandler({});
    Platform::clearSerialPortOverride();
    Platform::setApplicationDirOverride(QString());
    // Deleting the object removes the directory with the settings and logs in it. The override is
    // cleared first, so the program is not left pointing at a path that has gone.
    delete m_dir;
    m_dir = nullptr;
}

// Brings the link up the way the program does: a read over the port, ending
// with an empty list.
void TstDeviceInterface::connectLink(DeviceInterface &di, FakeTransport *t)
{
    // The name comes first: the read runs over the named port. No test opens the port for this
    // read, the link does so itself.
    t->setName(QStringLiteral("ttyFAKE"));
    di.readConfiguration();
    // A failed check here leaves only this helper. The calling test is marked as failed but goes
    // on, so later failures in it may be mere results of this one.
    QCOMPARE(t->writtenLines(), QStringList{"WHO"});
    // The identification makes the link send its login, and the verdict fed next ends the read.
    // The awaited number 0 means that no request is open, so the next command a test sends starts
    // from an idle line.
    t->feed("DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A IMEI: 861234567890123\r\n");
    t->feed("PASS OK\r\n");
    QCOMPARE(di.awaitedCommand(), CommandNumber(0));
    // Drops WHO and the login, from the transport and from the log. The tests compare the whole
    // list of written lines, so a leftover would break them.
    t->written.clear();
    g_log.clear();
}

void TstDeviceInterface::maxPackSize_data()
{
    // An invalid QVariant stands for a setting that is not stored at all, which differs from a
    // stored value that cannot be used.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent") << QVariant() << 1024;
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << 1024;
    // The first value past the upper end. Together with zero, one and 1024 it pins the accepted
    // range to 1 to 1024, and whatever lies outside falls back to 1024.
    QTest::newRow("too big") << QVariant(QStringLiteral("1025")) << 1024;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 1024;
    QTest::newRow("one") << QVariant(QStringLiteral("1")) << 1;
    QTest::newRow("max") << QVariant(QStringLiteral("1024")) << 1024;
    QTest::newRow("mid") << QVariant(QStringLiteral("512")) << 512;
}

void TstDeviceInterface::maxPackSize()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    if (stored.isValid())
        SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("MaxPackSize"), stored);
    // Built after the setting is saved, because the size is asked for straight away and no read
    // has run that could load it later.
    DeviceInterface di(new FakeTransport);
    answerLinkQuestions(&di);
    QCOMPARE(di.maxPackSize(), expected);
    // Absent gains 1024; anything else is left as it was.
    const QVariant after = SettingsStore::loadValue(QStringLiteral("Device"), QStringLiteral("MaxPackSize"));
    // A stored 1025 still reads 1025 afterwards, though the link works with 1024: a bad value is
    // replaced in memory and not in the settings.
    QCOMPARE(after.toString(), stored.isValid() ? stored.toString() : QStringLiteral("1024"));
}

void TstDeviceInterface::defaultPasswordFromSettings()
{
    {
        // The first link finds no stored password, takes 0 and writes it back. The block ends that
        // link before the setting changes, so the 7 saved below can only reach the links built
        // after it.
        DeviceInterface di(new FakeTransport);
        answerLinkQuestions(&di);
        QCOMPARE(di.devicePassword(), QStringLiteral("0"));
        QCOMPARE(SettingsStore::loadValue("Device", "DefaultPassword").toString(), QStringLiteral("0"));
    }
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("7"));
    DeviceInterface di(new FakeTransport);
    answerLinkQuestions(&di);
    QCOMPARE(di.devicePassword(), QStringLiteral("7"));
    auto *t = new FakeTransport;
    DeviceInterface di2(t);
    answerLinkQuestions(&di2);
    connectLink(di2, t);
    QVERIFY(!logContains(QStringLiteral("USB 7")));
}

// An answer is gathered from pieces until a CR ends it. The pieces "ODM=1", "2", LF and CR give
// the value 12, so the LF before the CR leaves no trace in it, and the answer timer runs until the
// CR has come.
void TstDeviceInterface::answerCompletion()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy odo(&di, &DeviceInterface::updateOdometr);
    di.getOdom();
    QCOMPARE(t->writtenLines(), QStringList{"ODM"});
    t->feed("ODM=1");
    QCOMPARE(odo.count(), 0);
    t->feed("2\n");          // LF alone completes nothing
    QCOMPARE(odo.count(), 0);
    QVERIFY(di.answerTimerActive());
    t->feed("\r");           // a final CR does
    QCOMPARE(odo.count(), 1);
    QCOMPARE(odo.at(0).at(0).toString(), QStringLiteral("12"));
    QVERIFY(!di.answerTimerActive());

    di.getOdom();
    // The usual CR LF ending. The value is 5 and not something joined to the earlier 12, so the
    // buffer was emptied when the first answer completed.
    t->feed("ODM=5\r\n");
    QCOMPARE(odo.count(), 2);
    QCOMPARE(odo.at(1).at(0).toString(), QStringLiteral("5"));
}

void TstDeviceInterface::endlessAnswerDropped()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy odo(&di, &DeviceInterface::updateOdometr);
    di.getOdom();
    // That is 1048586 bytes with no line end. Without a limit, a device that sends noise would
    // make the buffer grow for as long as it talks.
    t->feed(QByteArray((1 << 20) + 10, 'x'));
    QVERIFY(!di.hasPartialAnswer());
    // Only the bytes are thrown away, not the request: it is still awaited, so the proper answer
    // that follows is taken for it.
    t->feed("ODM=9\r\n");
    QCOMPARE(odo.count(), 1);
    QCOMPARE(odo.at(0).at(0).toString(), QStringLiteral("9"));
}

void TstDeviceInterface::consoleEchoOfLines()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    // Connected after connectLink, so the echo of WHO and of the login is not among the lines
    // compared.
    QSignalSpy term(&di, &DeviceInterface::printToTerminal);
    di.sendTerminalCmd(QStringLiteral("HELP ME"));
    QCOMPARE(t->writtenLines(), QStringList{"HELP ME"});
    // The console splits at CR LF only, so this gives two lines, "A B" and "C", CR, "D" as one.
    // The debug log treats it as one answer and drops the line ends, which turns the same bytes
    // into "A BCD".
    t->feed("A B\r\nC\rD\r\n");
    QStringList lines;
    for (const auto &args : term)
        lines << args.at(0).toString();
    // Spaces inside an answer become non-breaking ones, while those of the typed command stay as
    // they are.
    QCOMPARE(lines, (QStringList{"<font color=blue>&gt; </font>HELP ME", "<font color=green>&lt; </font>A&nbsp;B",
                                 "<font color=green>&lt; </font>C\rD"}));
    QVERIFY(logContains(QStringLiteral("Command send:  HELP ME")));
    // A console answer may run over lines: it is one once the line is quiet.
    QTRY_VERIFY(logContains(QStringLiteral("Answer:  A BCD")));
}

// A tracker or a typed line cannot forge console lines: only the arrows the
// link adds are markup.
void TstDeviceInterface::consoleShowsMarkupAsText()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy term(&di, &DeviceInterface::printToTerminal);
    di.sendTerminalCmd(QStringLiteral("<b>x</b> & \"y\""));
    // Escaping is for display alone: the tracker gets the typed characters unchanged.
    QCOMPARE(t->writtenLines(), QStringList{"<b>x</b> & \"y\""});
    // Imitates the arrow the link itself puts before an answer. Its "&lt;" is already escaped and
    // must be escaped once more, to "&amp;lt;", or the console would show a second arrow that
    // looks like the link's own.
    t->feed("<font color=green>&lt; </font>PASS OK<span style=\"display:none\">x</span>\r\n");
    QStringList lines;
    for (const auto &args : term)
        lines << args.at(0).toString();
    QCOMPARE(lines, (QStringList{"<font color=blue>&gt; </font>&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;",
                                 "<font color=green>&lt; </font>&lt;font&nbsp;color=green&gt;&amp;lt;&nbsp;&lt;/font&gt;"
                                 "PASS&nbsp;OK&lt;span&nbsp;style=&quot;display:none&quot;&gt;x&lt;/span&gt;"}));
}

void TstDeviceInterface::nulCutsAnswer()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy odo(&di, &DeviceInterface::updateOdometr);
    di.getOdom();
    // The length is given because a plain C string would stop at the NUL: 5 bytes for "ODM=7", 1
    // for the NUL, 7 for the tail and 2 for the line end make 15. The CR behind the NUL still
    // completes the answer, but the value ends before the NUL.
    t->feed(QByteArray("ODM=7\0garbage\r\n", 15));
    QCOMPARE(odo.count(), 1);
    QCOMPARE(odo.at(0).at(0).toString(), QStringLiteral("7"));
}

void TstDeviceInterface::notSentWithoutLinkReady()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    t->setName(QStringLiteral("ttyFAKE"));
    // A name is not enough, the port has to be announced as connected. Until then a command is
    // refused with false and starts no timer, since a timer would wait for an answer to something
    // never sent.
    QVERIFY(!di.isLinkReady());
    QVERIFY(!di.writeCommand(QStringLiteral("STATUS")));
    QVERIFY(t->written.isEmpty());
    QVERIFY(!di.answerTimerActive());
    // The read start announces the connection and lets itself send: nobody
    // outside the link has to make it ready.
    di.readConfiguration();
    QVERIFY(di.isLinkReady());
    QCOMPARE(t->writtenLines(), QStringList{"WHO"});
}

void TstDeviceInterface::sendLogExclusion()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    // Each request leaves its number awaited for the command sent after it.
    auto awaitAnswerTo = [&di](int cmd) {
        switch (cmd) {
        case 2: di.getOneWireStatus(); break;
        case 5: di.getStatus(); break;
        case 6: di.getImei(); break;
        case 14: di.getAnalogInput(); break;
        case 253: di.getImeiStatus(); break;
        }
        QCOMPARE(int(di.awaitedCommand()), cmd);
    };
    // With any of these three numbers awaited, the command sent next is left out of the debug log.
    // The log is emptied after the request, so only the SETSERV that follows is judged.
    for (int prev : {14, 253, 6}) {
        awaitAnswerTo(prev);
        g_log.clear();
        di.writeCommand(QStringLiteral("SETSERV"));
        QVERIFY2(!logContains(QStringLiteral("Command send:")), qPrintable(QString::number(prev)));
    }
    // The IMEI read is answered (after the answer the earlier IMEI poll still
    // owed, which is that poll's): a poll may go again.
    t->feed("IMEI 861234567890123\r\n");
    // The loop asked for the IMEI twice, under 253 and under 6, so two answers are owed. With only
    // one fed, the later request would still be open.
    t->feed("IMEI 861234567890123\r\n");
    awaitAnswerTo(5);
    g_log.clear();
    di.writeCommand(QStringLiteral("SETSERV"));
    // The opposite case: with number 5 awaited the same command is logged, so the silence above
    // comes from the awaited number and not from SETSERV.
    QVERIFY(logContains(QStringLiteral("Command send:  SETSERV /C:13")));
    // A hidden command is logged as hidden whatever the previous number.
    awaitAnswerTo(2);
    g_log.clear();
    di.writeCommand(QStringLiteral("FsLogin 99"));
    // The spelling is that of the program's own message and has to match it letter for letter.
    QVERIFY(logContains(QStringLiteral("Command send: Hiden or binary command")));
}

void TstDeviceInterface::secretsMaskedEverywhere_data()
{
    // Chooses the way in: 0 the login, 1 the password change, 2 the PIN, 3 the console, 4 the
    // debug command. The same secret has to be masked whichever way it comes.
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("sentText");
    QTest::newRow("login") << 0 << "s3cr3t" << "USB s3cr3t";
    // The old password goes first, and it is 0 because the test's settings are empty.
    QTest::newRow("pass change") << 1 << "n3wpass" << "PASS 0,n3wpass";
    QTest::newRow("pin") << 2 << "9876" << "PIN1 9876";
    QTest::newRow("console login") << 3 << "s3cr3t" << "USB s3cr3t";
    QTest::newRow("console pin") << 3 << "9876" << "PIN0 9876";
    QTest::newRow("console fs code") << 3 << "4455" << "FsLogin 4455";
    QTest::newRow("debug command") << 4 << "4455" << "FsLogin 4455";
}

void TstDeviceInterface::secretsMaskedEverywhere()
{
    QFETCH(int, how);
    QFETCH(QString, secret);
    QFETCH(QString, sentText);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    const QString binPath = m_dir->filePath(QStringLiteral("bin.log"));
    // Started after the link is up, so the file holds just the one command under test.
    di.startWriteBinLogFile(binPath);
    QSignalSpy term(&di, &DeviceInterface::printToTerminal);
    switch (how) {
    case 0: di.authenticationDevice(secret); break;
    case 1: di.changePass(secret); break;
    case 2: di.setPin(secret, 1); break;
    case 3: di.sendTerminalCmd(sentText); break;
    case 4: di.activateDebugMode(sentText); break;
    }
    // The record is closed before the file is read, so what is still held back is written out by
    // then.
    di.stopWriteBinLogFile();
    // The tracker gets the secret ...
    QCOMPARE(t->writtenLines(), QStringList{sentText});
    // ... the console, the debug log and the exchange log never do.
    QCOMPARE(term.count(), 1);
    // The console hides the whole command, not only the secret in it.
    QCOMPARE(term.at(0).at(0).toString(), QStringLiteral("<font color=blue>&lt; </font>Hiden or binary command"));
    QVERIFY(!g_log.join('\n').contains(secret));
    QFile bin(binPath);
    QVERIFY(bin.open(QIODevice::ReadOnly));
    const QByteArray logged = bin.readAll();
    QVERIFY(!logged.contains(secret.toUtf8()));
    // A file without the secret could also be an empty one. This check makes sure that the command
    // was recorded and that its end was masked.
    QVERIFY(logged.endsWith("****\r\n"));
}

void TstDeviceInterface::injectionRefused()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy refused(&di, &DeviceInterface::commandRefused);
    // The line end separates commands, so text that holds one would reach the tracker as two, here
    // as a name and an erase. The four calls cover CR LF, LF alone and CR alone through four ways
    // in, and each must be refused as a whole, without sending its first part.
    QVERIFY(!di.writeCommand(QStringLiteral("Name x\r\nERASE ALL")));
    di.sendTerminalCmd(QStringLiteral("STATUS\nRELOAD"));
    di.activateDebugMode(QStringLiteral("SYSLOG LEVEL=1\r\nERASE ALL"));
    di.changePass(QStringLiteral("a\rRELOAD"));
    QVERIFY(t->written.isEmpty());
    QCOMPARE(refused.count(), 4);
    // The refused password change carries no secret in the report either.
    QVERIFY(!refused.at(3).at(0).toString().contains(QStringLiteral("RELOAD")));
    QVERIFY(!di.answerTimerActive());

    // Text that is not valid UTF-16: refused, and neither the report nor the
    // log shows the secrets the masks could not find in it.
    g_log.clear();
    // 0xD800 is the first half of a surrogate pair with no second half, and 0xDC00 in the next
    // command is a second half with no first.
    di.changePass(QStringLiteral("n3w") + QChar(0xD800));
    QVERIFY(!di.writeCommand(QStringLiteral("SETGPRS0 int") + QChar(0xDC00) + QStringLiteral(",u,s3cret")));
    QVERIFY(t->written.isEmpty());
    QCOMPARE(refused.count(), 6);
    for (int i = 4; i < 6; ++i) {
        // The first argument is the command as it may be shown, here nothing but the mask. The
        // second is the reason, which must still be given.
        QCOMPARE(refused.at(i).at(0).toString(), QStringLiteral("****"));
        QVERIFY(!refused.at(i).at(1).toString().isEmpty());
    }
    const QString log = g_log.join('\n');
    QVERIFY(!log.contains(QStringLiteral("s3cret")) && !log.contains(QStringLiteral("n3w")));
    // A password change carries the old password as well, so that must not show either. With the
    // default at 0, any 0 in the log since it was emptied fails this check, even one that has
    // nothing to do with the password.
    QVERIFY(!log.contains(DeviceInterface::defaultPassword()));
}

void TstDeviceInterface::exchangeLogRecordsBothWays()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    const QString binPath = m_dir->filePath(QStringLiteral("x.log"));
    di.startWriteBinLogFile(binPath);
    // Both directions go into one file in the order they happened. The answer comes in two pieces
    // but is recorded as one unbroken line, with nothing added between them.
    di.getOdom();
    t->feed("ODM=");
    t->feed("3\r\n");
    di.stopWriteBinLogFile();
    QFile f(binPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ODM\r\nODM=3\r\n"));
}

// The mobile network password reaches neither the exchange log nor the debug
// log, in a write or in an answer, also when the answer comes in pieces.
void TstDeviceInterface::exchangeLogMasksTheNetworkPassword()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    const QString binPath = m_dir->filePath(QStringLiteral("gprs.log"));
    di.startWriteBinLogFile(binPath);
    // The password is the third field, and only that field is masked: the file shows "SETGPRS1
    // internet,u,****". The tracker gets the real one, as the list of written lines checks.
    QVERIFY(di.writeCommand(QStringLiteral("SETGPRS1 internet,u,n3wsecret")));
    t->feed("SETGPRS1 OK\r\n");
    di.getGprsConfig(0);
    // The cuts fall inside the word "pass" and inside the secret. A mask applied to each piece on
    // its own would find neither "pass=" nor "s3cret", so masking has to wait for the whole line.
    t->feed("GPRS0: APN=internet,user=u,pa");
    t->feed("ss=s3cr");
    t->feed("et\r\n");
    di.getOdom();
    t->feed("ODM=");   // still incomplete when the record stops
    di.stopWriteBinLogFile();
    QCOMPARE(t->writtenLines(), (QStringList{"SETGPRS1 internet,u,n3wsecret", "SETGPRS0", "ODM"}));
    QFile f(binPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The last "ODM=" has no line end. Stopping the record writes out the unfinished line, so an
    // answer cut short is not lost from the file.
    QCOMPARE(f.readAll(), QByteArray("SETGPRS1 internet,u,****\r\nSETGPRS1 OK\r\n"
                                     "SETGPRS0\r\nGPRS0: APN=internet,user=u,pass=****\r\nODM\r\nODM="));
    const QString log = g_log.join('\n');
    QVERIFY(!log.contains(QStringLiteral("s3cret")) && !log.contains(QStringLiteral("n3wsecret")));
    QVERIFY(log.contains(QStringLiteral("Answer:  GPRS0: APN=internet,user=u,pass=****")));
}

// The debug log masks the secret inside a command, not the answer to it: a
// failed login must not look like a successful one.
void TstDeviceInterface::debugLogKeepsVerdictsOfSecretCommands()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    // A login sent as a plain command. Its text must be masked, while the answer, which holds no
    // secret, has to be logged word for word.
    di.writeCommand(QStringLiteral("USB 4321"));
    t->feed("PASS FAIL\r\n");
    di.viewAuthPhones();
    t->feed("PHONES (0)=+7901 (1)=+7902\r\n");
    // A copy of the log at this moment. The phone list is not yet whole, so the check for it below
    // joins the live log again.
    const QString log = g_log.join('\n');
    QVERIFY2(log.contains(QStringLiteral("Answer:  PASS FAIL")), qPrintable(log));
    // A list may run over lines: it is whole once the line is quiet.
    QTRY_VERIFY(g_log.join('\n').contains(QStringLiteral("Answer:  PHONES (0)=+7901 (1)=+7902")));
    QVERIFY(!log.contains(QStringLiteral("4321")));
}

// A log that cannot be opened, or stops being written, is closed and reported once.
void TstDeviceInterface::exchangeLogFailureReported()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy failed(&di, &DeviceInterface::exchangeLogFailed);
    // The directory "missing" is never made, so opening the file must fail. The report carries the
    // path that was asked for.
    const QString nowhere = m_dir->filePath(QStringLiteral("missing/x.log"));
    di.startWriteBinLogFile(nowhere);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), nowhere);

    const QString full = m_dir->filePath(QStringLiteral("full.log"));
    di.startWriteBinLogFile(full);
    QCOMPARE(failed.size(), 1);
    {
        // The first exchange alone passes the limit: "ODM" with its line end is 5 bytes and
        // "ODM=3" with its own is 7, 12 in all against 8. The second exchange shows that a closed
        // log is not reported again. The block lifts the limit before the checks run.
        FileSizeLimit limit(8);
        di.getOdom();
        t->feed("ODM=3\r\n");
        di.getOdom();
        t->feed("ODM=4\r\n");
    }
    QCOMPARE(failed.size(), 2);
    QCOMPARE(failed.at(1).at(0).toString(), full);
    QVERIFY(!failed.at(1).at(1).toString().isEmpty());
    QCOMPARE(t->writtenLines(), QStringList({"ODM", "ODM"}));   // the exchange itself goes on
}

void TstDeviceInterface::silentTrackerResendsThenAsks_data()
{
    QTest::addColumn<int>("answer");
    // Every row is an answer other than Yes, and all must end the same way. Even Ok does not count
    // as consent to go on.
    QTest::newRow("no") << int(Platform::No);
    // A box closed another way, or nobody to ask, counts as No.
    QTest::newRow("closed") << int(Platform::NoButton);
    QTest::newRow("cancel") << int(Platform::Cancel);
    QTest::newRow("ok") << int(Platform::Ok);
}

void TstDeviceInterface::silentTrackerResendsThenAsks()
{
    QFETCH(int, answer);
    m_boxAnswer = answer;
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    di.getFuel();
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 2000);
    // One send and three repeats come before the person is asked. The log line below counts the
    // repeats, hence its 3, and 15 is the number of the fuel request.
    QCOMPARE(t->writtenLines(), QStringList({"FUEL", "FUEL", "FUEL", "FUEL"}));
    // The question names what runs: a poll, not a read.
    QCOMPARE(m_boxes.at(0), QStringLiteral("Опрос состояния|Терминал не отвечает на запрос состояния.\n"
                                           "Продолжить опрос состояния?"));
    QVERIFY(logContains(QStringLiteral("Data IO Error, request num:  3  cmd:  15")));
    // Giving up leaves nothing half done: the state is announced, the port is closed and no
    // request stays awaited, so a late answer has nothing to be taken for.
    QCOMPARE(states.last().at(0).toInt(), int(STATE_NOT_RESPOND));
    QVERIFY(!t->isOpen());
    QCOMPARE(di.awaitedCommand(), CommandNumber(0));
}

void TstDeviceInterface::questionYesOutsideSequenceAbandonsPoll()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    m_boxAnswer = Platform::Yes;
    QSignalSpy failed(&di, &DeviceInterface::pollFailed);
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    di.getStatus();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 2000);
    // The failure names the poll by its number, 5 for the status request, so the receiver knows
    // which one was given up.
    QCOMPARE(failed.at(0).at(0).toInt(), 5);
    // No bogus end of a read, no more requests.
    QCOMPARE(done.count(), 0);
    // Waits in real time, long against the scaled timers, so that a repeat still on its way would
    // show up as a fifth line.
    QTest::qWait(100);
    QCOMPARE(t->writtenLines().size(), 4);
}

void TstDeviceInterface::writeModeResendsLastCommand()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    m_boxAnswer = Platform::Yes;
    // A command that changes the tracker puts the link into write mode, with a longer wait for the
    // answer. The mode has to be left again once the command is given up.
    di.setupRemoteConfig(true);
    QVERIFY(di.isWriteMode());
    QCOMPARE(di.answerTimerInterval(), Platform::scaledMs(15000));
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 3000);
    // No configuration write runs: the question is about the one command.
    QVERIFY(m_boxes.at(0).endsWith(QStringLiteral("Продолжить работу с терминалом?")));
    QCOMPARE(t->writtenLines(), QStringList({"REMCFG ENABLE", "REMCFG ENABLE", "REMCFG ENABLE", "REMCFG ENABLE"}));
    // Yes outside a configuration write must not end a write with RELOAD.
    QTest::qWait(50);
    QVERIFY(!t->writtenLines().contains(QStringLiteral("RELOAD")));
    QVERIFY(!di.isWriteMode());
}

void TstDeviceInterface::eraseArmsTimer()
{
    // Saved before the link is built, and kept small so that the wait runs out within the test.
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("EraseTimeout"), 10);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    di.eraseMemory(QStringLiteral("ALL"));
    QCOMPARE(t->writtenLines(), QStringList{"ERASE ALL"});
    QVERIFY(di.answerTimerActive());
    // The one state change is the time-out itself. The handler answers No here, which ends the
    // wait. Repeating an erase could wipe the memory a second time, so unlike the other commands
    // it is sent once only.
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, 3000);
    QCOMPARE(states.at(0).at(0).toInt(), int(STATE_NOT_RESPOND));
    // An erase is never repeated by the time-out.
    QCOMPARE(t->writtenLines(), QStringList{"ERASE ALL"});
    QVERIFY(!di.isWriteMode());
    // Given up only when the person says so.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.at(0).endsWith(QStringLiteral("Подождать ещё?")));
}

void TstDeviceInterface::oneShotAnswers_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("state");   // -1: none
    // Taken in lower case too, in contrast to the PIN rows below, where letter case counts.
    QTest::newRow("pass ok") << "pass" << "PASS 0,new1" << QByteArray("pass ok\r\n") << int(STATE_PASS_CHANGE_OK);
    QTest::newRow("pass fail") << "pass" << "PASS 0,new1" << QByteArray("PASS FAIL\r\n")
                               << int(STATE_PASS_CHANGE_ERROR);
    // The digit in the answer is not compared with the one sent: PIN3 OK settles PIN1.
    QTest::newRow("pin ok other digit") << "pin" << "PIN1 1111" << QByteArray("PIN3 OK\r\n") << int(STATE_PIN_SET_OK);
    // The keyword has to be in capitals. In lower case even an "ok" counts as a failure.
    QTest::newRow("pin lower") << "pin" << "PIN1 1111" << QByteArray("pin1 ok\r\n") << int(STATE_PIN_SET_ERROR);
    QTest::newRow("pin off") << "pinoff" << "PIN0 -" << QByteArray("PIN0 OK\r\n") << int(STATE_PIN_DISABLE_OK);
    QTest::newRow("pin off err") << "pinoff" << "PIN0 -" << QByteArray("ERR\r\n") << int(STATE_PIN_DISABLE_ERROR);
    QTest::newRow("remcfg on") << "remon" << "REMCFG ENABLE" << QByteArray("remcfg=ok\r\n")
                               << int(STATE_REMCFG_ENABLE_OK);
    QTest::newRow("remcfg off err") << "remoff" << "REMCFG DISABLE" << QByteArray("REMCFG=ERR\r\n")
                                    << int(STATE_REMCFG_DISABLE_ERROR);
    QTest::newRow("output") << "out" << "OUTPUT0 1" << QByteArray("output0=1\r\n") << int(STATE_READY);
    // A refused output change reports no state at all, so the window gets no signal for it.
    QTest::newRow("output none") << "out" << "OUTPUT0 1" << QByteArray("ERR\r\n") << -1;
    QTest::newRow("reload") << "reload" << "RELOAD" << QByteArray("reloading...\r\n") << int(STATE_RELOAD);
    QTest::newRow("reload fail") << "reload" << "RELOAD" << QByteArray("ERR\r\n") << -1;
    // A finished erase is announced with the same state as a restart.
    QTest::newRow("erase") << "erase" << "ERASE FLASH" << QByteArray("ERASE OK\r\n") << int(STATE_RELOAD);
    QTest::newRow("erase other") << "erase" << "ERASE FLASH" << QByteArray("ERR BUSY\r\n") << -1;
}

void TstDeviceInterface::oneShotAnswers()
{
    QFETCH(QString, slot);
    QFETCH(QString, sent);
    QFETCH(QByteArray, answer);
    QFETCH(int, state);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    // Exactly one of these calls runs for a row. The written line is compared before the answer is
    // fed, so a wrong command is not hidden by a fitting reply.
    if (slot == "pass") di.changePass(QStringLiteral("new1"));
    if (slot == "pin") di.setPin(QStringLiteral("1111"), 1);
    if (slot == "pinoff") di.desablePin(0);
    if (slot == "remon") di.setupRemoteConfig(true);
    if (slot == "remoff") di.setupRemoteConfig(false);
    if (slot == "out") di.changeOutputState(true);
    if (slot == "reload") di.reloadDevice();
    if (slot == "erase") di.eraseMemory(QStringLiteral("FLASH"));
    QCOMPARE(t->writtenLines(), QStringList{sent});
    t->feed(answer);
    // A refusal is taken once the line is quiet: the own answer may follow it.
    QTRY_VERIFY(!di.answerTimerActive());
    if (state < 0)
        QCOMPARE(states.count(), 0);
    else
        QCOMPARE(states.last().at(0).toInt(), state);
    QVERIFY(!di.isWriteMode());
    // The new password is adopted only when the tracker confirms it. After a failure the old one
    // has to stay, or the next login would use a password the tracker does not know.
    if (slot == "pass")
        QCOMPARE(di.devicePassword(), state == STATE_PASS_CHANGE_OK ? QStringLiteral("new1") : QStringLiteral("0"));
    // The port is closed after these two commands even when the tracker refuses them.
    if (slot == "reload" || slot == "erase")
        QVERIFY(!t->isOpen());
    // The message is asked from the event loop, so it may come after the answer is settled and has
    // to be waited for.
    if (slot == "reload" && state < 0)
        QTRY_COMPARE(m_boxes, QStringList{QStringLiteral("Перезагрузка|Ошибка перезапуска терминала")});
}

void TstDeviceInterface::notSupportedOutsideWriteIsError()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy notSupported(&di, &DeviceInterface::commandNotSupported);
    di.setupRemoteConfig(true);
    t->feed("Not supported!\r\n");
    QCOMPARE(states.count(), 1);
    // The general refusal is turned into the failure of the command it answers, and 269 below is
    // that command's number. Both signals come at once, without the wait that an unknown answer
    // gets.
    QCOMPARE(states.at(0).at(0).toInt(), int(STATE_REMCFG_ENABLE_ERROR));
    QCOMPARE(notSupported.count(), 1);
    QCOMPARE(notSupported.at(0).at(0).toInt(), 269);
    QCOMPARE(t->writtenLines(), QStringList{"REMCFG ENABLE"});   // no RELOAD
    QVERIFY(!di.isWriteMode());
}

void TstDeviceInterface::debugModeAnswerSendsTarget()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    di.activateDebugMode(QStringLiteral("SYSLOG LEVEL=GSM,3"));
    QVERIFY(di.answerTimerActive());   // it holds the line until its answer
    // The answer to the level command makes the link send the target command by itself. Nothing
    // waits for an answer to that second one, so the awaited number is 0 straight after it.
    t->feed("SYSLOG=0\r\n");
    QCOMPARE(t->writtenLines(), QStringList({"SYSLOG LEVEL=GSM,3", "SYSLOG TARGET=USB"}));
    QCOMPARE(di.awaitedCommand(), CommandNumber(0));
    // An answer with no request awaited is echoed and dropped.
    QSignalSpy term(&di, &DeviceInterface::printToTerminal);
    t->feed("SYSLOG TARGET=USB\r\n");
    QCOMPARE(term.count(), 1);
    QCOMPARE(t->writtenLines().size(), 2);
    QVERIFY(!di.answerTimerActive());
}

void TstDeviceInterface::pollAnswers()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QString statusId;
    // The texts are copied inside the slot, so the test does not depend on how long the status
    // object behind the pointer lives.
    connect(&di, &DeviceInterface::statusReaded, this, [&](DEVICE_STATUS *s) { statusId = s->id + "/" + s->nav; });
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    di.getStatus();
    QCOMPARE(states.count(), 1);
    // Announced when the request goes out, before any answer has come.
    QCOMPARE(states.at(0).at(0).toInt(), int(STATE_STATUS_REQUEST));
    t->feed("ID=42 Nav=1\r\n");
    // The status may run over lines: it is whole once the line is quiet.
    QTRY_COMPARE(statusId, QStringLiteral("42/1"));
    QCOMPARE(di.awaitedCommand(), CommandNumber(0));

    QSignalSpy fuel(&di, &DeviceInterface::fuelParams);
    di.getFuel();
    // The second sensor gives question marks for both values and is still listed, so the list has
    // two entries and the sensor keeps its place.
    t->feed("FUEL F1=100,T1=20;F2=?,T2=?;\r\n");
    QCOMPARE(fuel.count(), 1);
    QCOMPARE(fuel.at(0).at(0).value<QList<FUEL_PARAMS>>().size(), 2);

    QSignalSpy can(&di, &DeviceInterface::updateCanLogData);
    di.getCanLogData();
    // Only one field is sent. The others must come out empty, so the receiver can tell a missing
    // value from a reading.
    t->feed("CANLOG WB=12\r\n");
    QCOMPARE(can.at(0).at(0).value<CANLOG_DATA>().headerHours, QStringLiteral("12"));
    QVERIFY(can.at(0).at(0).value<CANLOG_DATA>().engineHours.isEmpty());
    // The CAN answer is logged, the fuel answer is not.
    QVERIFY(logContains(QStringLiteral("Answer:  CANLOG WB=12")));
    QVERIFY(!logContains(QStringLiteral("Answer:  FUEL")));

    QSignalSpy rfid(&di, &DeviceInterface::updateRfid);
    di.getRfid();
    // Both parts around the comma count as entries, and the closing semicolon adds no empty third
    // one.
    t->feed("RFID=12,A;\r\n");
    QCOMPARE(rfid.at(0).at(0).value<QList<RFID_PARAMS>>().size(), 2);
    QVERIFY(logContains(QStringLiteral("RFID count:  2")));
}

void TstDeviceInterface::unparsedPollReported_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("answer");
    // The keyword is "Id" and not "ID", so this is not taken as a status, unlike "ID=42 Nav=1" in
    // pollAnswers.
    QTest::newRow("status") << 5 << QByteArray("Id=7 Soft=1\r\n");
    QTest::newRow("imei") << 253 << QByteArray("ERROR\r\n");
    QTest::newRow("onewire") << 2 << QByteArray("ERROR\r\n");
    QTest::newRow("temp") << 209 << QByteArray("ERROR\r\n");
    QTest::newRow("acc") << 210 << QByteArray("acc 1,2,3\r\n");
}

void TstDeviceInterface::unparsedPollReported()
{
    QFETCH(int, cmd);
    QFETCH(QByteArray, answer);
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy failed(&di, &DeviceInterface::pollFailed);
    QSignalSpy status(&di, &DeviceInterface::statusReaded);
    // Maps the number in the row to the request that carries it. The awaited number is checked
    // below, so a wrong pairing fails the row.
    switch (cmd) {
    case 5: di.getStatus(); break;
    case 253: di.getImeiStatus(); break;
    case 2: di.getOneWireStatus(); break;
    case 209: di.getInternalTemp(); break;
    case 210: di.getAccValues(); break;
    }
    // Not the poll's own answer: held a moment for the own one, then the
    // poll's answer without its keyword, reported failed with no re-send.
    t->feed(answer);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(int(di.awaitedCommand()), cmd);
    QTRY_COMPARE(failed.count(), 1);
    // The second argument is the answer without its line end, so the person can be shown what the
    // tracker really said.
    QCOMPARE(failed.at(0).at(1).toString().toUtf8() + "\r\n", answer);
    QCOMPARE(status.count(), 0);
    QVERIFY(!di.answerTimerActive());
    // The tracker did answer, so this is no time-out: the timer is off and the request is not
    // repeated.
    QCOMPARE(t->writtenLines().size(), 1);
}

void TstDeviceInterface::discovery()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy select(&di, &DeviceInterface::selectDevice);
    QSignalSpy same(&di, &DeviceInterface::checkGetStatusState);

    // No port at all.
    Platform::setSerialPortOverride({});
    di.enumerateDevices();
    QVERIFY(logContains(QStringLiteral("No avabable COM ports!")));
    QCOMPARE(states.last().at(0).toInt(), int(STATE_DISCONNECTED));

    // Ports, but no tracker: lower-case prefix and wrong ids do not count.
    states.clear();
    // Each port fails on one point: ttyS0 has zero ids, ttyACM0 has the right ids but "avl" in
    // lower case, and ttyACM1 has the prefix but a product id one too high.
    Platform::setSerialPortOverride({port("ttyS0", 0, 0, ""), port("ttyACM0", 0x0483, 0x5740, "avl123"),
                                     port("ttyACM1", 0x0483, 0x5741, "AVL1")});
    di.enumerateDevices();
    QVERIFY(logContains(QStringLiteral("No available devices.")));
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toInt(), int(STATE_DISCONNECTED));

    // Two: a tracker and a SIM868 module, offered in scan order.
    Platform::setSerialPortOverride({port("ttyACM0", 0x0483, 0x5740, "AVL00012345"),
                                     port("ttyUSB0", 0x0E8D, 0x0003, "XYZ")});
    di.enumerateDevices();
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.at(0).at(0).toStringList(),
             QStringList({"ttyACM0, S\\N: 00012345", "ttyUSB0, S\\N: XYZ"}));
    // With more than one candidate the link only offers the list. Nothing is opened until a row is
    // chosen, and rows count from 0.
    QCOMPARE(t->opens, 0);

    // Choosing row 1 opens the second port and starts a read.
    di.setCurrentDevice(1);
    QCOMPARE(t->name(), QStringLiteral("ttyUSB0"));
    QVERIFY(t->isOpen());
    QCOMPARE(t->writtenLines(), QStringList{"WHO"});

    // One tracker on another port: the port is reopened under the new name.
    t->written.clear();
    Platform::setSerialPortOverride({port("ttyACM3", 0x0483, 0x5740, "AVL777")});
    // A single candidate needs no choice: the link moves to it and starts a read at once.
    di.enumerateDevices();
    QCOMPARE(t->name(), QStringLiteral("ttyACM3"));
    QCOMPARE(t->writtenLines(), QStringList{"WHO"});
    QVERIFY(logContains(QStringLiteral("SN:  777")));
    // The id is logged in hexadecimal without leading zeros, so 0x0483 appears as 0x483.
    QVERIFY(logContains(QStringLiteral("Vendor ID: 0x483")));

    // The same one again: only the status poll is resumed.
    t->written.clear();
    di.enumerateDevices();
    // The port is the one already in use, so no new read is started, which would disturb a working
    // link.
    QCOMPARE(same.count(), 1);
    QVERIFY(t->written.isEmpty());
}

void TstDeviceInterface::discoveryIdsFromSettings()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy select(&di, &DeviceInterface::selectDevice);
    Platform::setSerialPortOverride({port("ttyA", 0x1234, 0xABCD, "AVL1"), port("ttyB", 0x0483, 0x5740, "AVL2"),
                                     port("ttyC", 0x1234, 0xABCD, "AVL3")});
    // VID alone leaves both defaults: ttyB is the one tracker.
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("VID"), QStringLiteral("1234"));
    di.enumerateDevices();
    QCOMPARE(t->name(), QStringLiteral("ttyB"));
    // With both ids stored they replace the default pair. Lower-case "abcd" matches 0xABCD, so
    // ttyA and ttyC are now the two candidates and ttyB is none.
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("PID"), QStringLiteral("abcd"));
    di.enumerateDevices();
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.at(0).at(0).toStringList().size(), 2);
}

void TstDeviceInterface::portErrors()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    connectLink(di, t);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);

    // A request is left open on purpose, so that the error strikes in the middle of an exchange.
    di.getStatus();
    t->fail(Transport::ResourceError);       // the cable is pulled
    QVERIFY(logContains(QStringLiteral("Port error: ResourceError")));
    QCOMPARE(states.last().at(0).toInt(), int(STATE_DISCONNECTED));
    // The name is dropped with the cable, so the test has to set it again before it reopens the
    // port.
    QVERIFY(t->name().isEmpty());

    t->setName(QStringLiteral("ttyFAKE"));
    t->open();
    QVERIFY(di.isLinkReady());
    di.getStatus();
    t->fail(Transport::WriteError);
    // A failed write asks from the event loop, hence the wait. After it the link is down as a
    // whole: not ready, closed and with no timer that could repeat the request on a dead port.
    QTRY_COMPARE(m_boxes, QStringList{QStringLiteral("Ошибка|Ошибка обмена данными с терминалом:\nтерминал отключен от ПК")});
    QVERIFY(!di.isLinkReady());
    QVERIFY(!t->isOpen());
    QVERIFY(!di.answerTimerActive());

    m_boxes.clear();
    t->setName(QStringLiteral("ttyFAKE"));
    // This error has its own text, because the remedy differs: the port exists but another program
    // holds it.
    t->fail(Transport::PermissionError);
    QTRY_COMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.at(0).contains(QStringLiteral("Терминал занят другой программой.")));

    states.clear();
    // Neither of these two errors changes the announced state.
    t->fail(Transport::OpenError);
    t->fail(Transport::ParityError);
    QCOMPARE(states.count(), 0);
}

void TstDeviceInterface::readSequenceFrame()
{
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("9q9q"));
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QStringList fw;
    QStringList sentWhenNamed;
    bool namedWhenListed = false;
    // Takes the name and, at the same moment, a copy of the lines sent so far. That copy shows
    // what was on the line before the window learned of the firmware.
    connect(&di, &DeviceInterface::setCurrentFwVer, this, [&](QString v, QString opt, QString id, QString name) {
        fw = QStringList{v, opt, id, name};
        sentWhenNamed = t->writtenLines();
    });
    // This signal is a question: the value the slot returns is the list the read works through.
    // The flag records whether the firmware had been named by then.
    connect(&di, &DeviceInterface::getSupportedCommands, this, [&] {
        namedWhenListed = !fw.isEmpty();
        return QList<int>{101, 1, 109, 9};
    });
    QSignalSpy progress(&di, &DeviceInterface::setProgress);
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    t->setName(QStringLiteral("ttyFAKE"));
    di.readConfiguration();
    t->feed("DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: AB IMEI: 861234567890123\r\n");
    // The id 500 is taken out of the name Orvo500, and the options and the version are passed on
    // as they came.
    QCOMPARE(fw, QStringList({"1.2.5", "AB", "500", "Orvo500"}));
    // The login is on the line before the window fits its pages to the
    // firmware, and the command list is taken for the firmware named.
    QCOMPARE(sentWhenNamed, QStringList({"WHO", "USB 9q9q"}));
    QVERIFY(namedWhenListed);
    // In whole numbers: four entries count as 4 / 2 = 2 steps, four more are fixed, and 1000 / 6
    // gives 166.
    QCOMPARE(di.progressStep(), 1000 / (4 / 2 + 4));
    QCOMPARE(t->writtenLines(), QStringList({"WHO", "USB 9q9q"}));
    t->feed("PASS OK\r\n");
    QCOMPARE(t->writtenLines().last(), QStringLiteral("SETSERV"));
    // The bar stood at 24 when the login was accepted and moves on by one step, to 190.
    QCOMPARE(progress.last().at(0).toInt(), 24 + 166);
    QVERIFY(!g_log.join('\n').contains(QStringLiteral("9q9q")));
}

void TstDeviceInterface::whoMissedTwiceEndsRead()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    t->setName(QStringLiteral("ttyFAKE"));
    di.readConfiguration();
    // Late answers to the poll before the read, and garbage, are no
    // identification: dropped, the identification is waited for, never
    // asked twice at once.
    t->feed("ID=00012345 Soft=1.2.5 GPS=1\r\nIMEI 861234567890123\r\nSN 00012345\r\ngarbage\r\n");
    QCOMPARE(t->writtenLines(), QStringList({"WHO"}));
    QCOMPARE(di.awaitedCommand(), CommandNumber(Cmd::Who));
    QVERIFY(di.answerTimerActive());
    t->feed("DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A IMEI: 861234567890123\r\n");
    // The login is the proof that the read went on from the late identification.
    QCOMPARE(t->writtenLines(), QStringList({"WHO", QStringLiteral("USB ") + DeviceInterface::defaultPassword()}));
    QVERIFY(states.isEmpty() || states.last().at(0).toInt() != int(STATE_READ_ERROR));

    // "Not supported!" is every request's to take: without an identification
    // the read ends with its error.
    auto *t2 = new FakeTransport;
    DeviceInterface di2(t2);
    answerLinkQuestions(&di2);
    QSignalSpy states2(&di2, &DeviceInterface::changeDeviceStatus);
    t2->setName(QStringLiteral("ttyFAKE"));
    di2.readConfiguration();
    t2->feed("Not supported!\r\n");
    QTRY_COMPARE(states2.last().at(0).toInt(), int(STATE_READ_ERROR));
    QCOMPARE(di2.awaitedCommand(), CommandNumber(0));
    QVERIFY(!di2.answerTimerActive());
}

void TstDeviceInterface::loginWithoutVerdictIsError()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy authFail(&di, &DeviceInterface::authenticationFail);
    t->setName(QStringLiteral("ttyFAKE"));
    di.readConfiguration();
    t->feed("DEV: Orvo500 FW: 1.2.5 SN: 1 OPT: A IMEI: 2\r\n");
    t->feed("PASS FAIL\r\n");
    QCOMPARE(authFail.count(), 1);
    // A refused login does not end the read. It waits for another password, and this call carries
    // it on.
    di.authenticationDevice(QStringLiteral("other"));
    // A damaged verdict: said, and on Yes the login is sent again.
    m_boxAnswer = Platform::Yes;
    // Neither OK nor FAIL. Taking it for either would be a guess, so the person is asked.
    t->feed("PASS ?K\r\n");
    // Asked from the event loop, as the window asks it.
    QTRY_COMPARE(m_boxes, QStringList{"Чтение конфигурации|Не удалось прочитать ответ терминала.\nПопробовать ещё раз?"});
    // The first two lines, WHO and the refused login, are left out. What remains is the same
    // password sent twice, so the repeat uses the new one and not the stored one.
    QTRY_COMPARE(t->writtenLines().mid(2), QStringList({"USB other", "USB other"}));
    QVERIFY(states.isEmpty() || states.last().at(0).toInt() != int(STATE_READ_ERROR));
    // On No the read ends with its error.
    m_boxAnswer = Platform::No;
    t->feed("PASS WHAT?\r\n");
    QTRY_COMPARE(m_boxes.size(), 2);
    QTRY_COMPARE(states.last().at(0).toInt(), int(STATE_READ_ERROR));
}

// A stored password that the writer refuses (CR, LF or NUL) is never sent: it
// counts as a wrong password, so the prompt is asked for instead of a silent wait.
void TstDeviceInterface::unsendablePasswordIsAWrongOne()
{
    // Sent as it stands, this would be a login followed by a restart command.
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("12\r\nRELOAD"));
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    QSignalSpy authFail(&di, &DeviceInterface::authenticationFail);
    t->setName(QStringLiteral("ttyFAKE"));
    di.readConfiguration();
    t->feed("DEV: Orvo500 FW: 1.2.5 SN: 1 OPT: A IMEI: 2\r\n");
    // The prompt comes at once, without waiting for a reply to a login that never left. The link
    // is idle again, so the password given below goes out straight away.
    QCOMPARE(authFail.count(), 1);
    QCOMPARE(t->writtenLines(), QStringList{"WHO"});
    QCOMPARE(di.awaitedCommand(), CommandNumber(0));
    di.authenticationDevice(QStringLiteral("1234"));
    QCOMPARE(t->writtenLines().last(), QStringLiteral("USB 1234"));
}

void TstDeviceInterface::unansweredWhoEndsReadOnYes()
{
    auto *t = new FakeTransport;
    DeviceInterface di(t);
    answerLinkQuestions(&di);
    // The list is not empty, so the read would have something to go on with. That nothing but WHO
    // is sent is then due to the missing identification.
    connect(&di, &DeviceInterface::getSupportedCommands, this, [] { return QList<int>{101}; });
    m_boxAnswer = Platform::Yes;
    QSignalSpy states(&di, &DeviceInterface::changeDeviceStatus);
    QSignalSpy done(&di, &DeviceInterface::parceAnswerComplite);
    t->setName(QStringLiteral("ttyFAKE"));
    di.readConfiguration();
    // The check for an empty list comes first, because last() must not be called on one.
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().at(0).toInt() == STATE_READ_ERROR, 2000);
    QCOMPARE(t->writtenLines(), QStringList({"WHO", "WHO", "WHO", "WHO"}));
    QCOMPARE(done.count(), 0);   // no document handed over as if read
    // Gives a wrongly continued read time to send a fifth line.
    QTest::qWait(50);
    QCOMPARE(t->writtenLines().size(), 4);
}

// Supplies main with an application object, which the timers and queued calls need, and runs the
// private slots as tests. The class is declared in a source file, so the moc output has to be
// included after it.
QTEST_MAIN(TstDeviceInterface)
#include "tst_deviceinterface.moc"

// How the link frames every kind of answer: the answer broken at each line
// end, in one read and over reads 30 ms apart, with the tracker's own lines
// (debug output, module and modem notices, position sentences) and other
// requests' answers between its lines. The answer handed on is the whole own
// answer with nothing foreign in it, and the handler's reading parses it right.
#include "faketransport.h"
#include "trackermodel.h"

#include "device/answermatch.h"
#include "device/exchangeengine.h"
#include "device/fsanswers.h"
#include "device/fscommands.h"
#include "device/parametergroups.h"
#include "device/statusparsers.h"

#include <QSignalSpy>
#include <QtTest>


namespace {

// A line slow enough that a listing's lines 30 ms apart are one listing:
// how long the line stays quiet before a listing is whole is the line's own.
class SlowLine : public FakeTransport
{
public:
    // 90 ms is three times the 30 ms gap between the reads, so a timer firing somewhat late does
    // not end a listing between two of its lines.
    int lineQuietMs() const override { return 3 * 30; }
};

// The exchange alone, judging by the requests' own readings.
struct Exchange {
    // The order of these members matters. The spy is built on the engine's address, so the engine
    // comes first, and destruction runs backwards, so the engine is gone before the line it was
    // given as transport.
    SlowLine line;
    ExchangeEngine engine;
    QSignalSpy answered{&engine, &ExchangeEngine::answerReceived};
    Exchange()
    {
        engine.setTransport(&line);
        engine.setLinkReady(true);
        // The same judge picks the foreign lines in the test below, so the noise fed in is foreign
        // by the rule the engine itself applies.
        engine.setJudge(&AnswerMatch::judge);
    }
};

// Filled by position in cases(), so a new field belongs at the end with a default, or every braced
// row shifts.
struct Case {
    QString name;
    CommandNumber cmd;
    QString command;
    QStringList lines;   // the own answer, line by line
    // -1 marks an answer that is not a listing, which leaves 0 free to mean an empty one. Both
    // ownAnswer() and the test branch on entries >= 0.
    int entries = -1;    // a listing's entries
};

// These go into the noise unfiltered for every command but a typed one, so a line added here must
// not be an answer to any request in cases().
const QStringList kTrackersOwn = {"[ALL/I] GPS: fix 3D, sats 9+7",
                                  "GSM: registered",
                                  "+CREG: 1,5",
                                  "RING",
                                  "+EVT: GPS fix lost",
                                  "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
                                  "[FS/D] RdDir /sd/ start",
                                  "[FS/D] RdFile /sd/d.bin,0,1024 from SD"};
// Each of these could be the own answer to some request, ODM=12.5 to ODM for one, so the test asks
// the judge about each before using it as noise.
const QStringList kOtherAnswers = {"ODM=12.5", "SERVER=1.2.3.4:5", "PASS OK", "RDFILE=0,0,3;YWJj",
                                   "IMEI 861234567890123", "PERIOD min=30,max=120"};

// What the handler's reading makes of an answer, as text to compare.
QString values(CommandNumber cmd, const QString &answer)
{
    // The first reading that knows the command wins: the group table, then the status readings,
    // then the special cases. A command without a reading falls through to the end and is compared
    // as raw text.
    if (ParameterGroups::rowForNumber(cmd)) {
        const ParameterGroups::Parsed p = ParameterGroups::parseAnswer(cmd, answer, 0);
        return p.ok ? p.tag + QLatin1Char('|') + p.pairs.join(QLatin1Char('|')) : QStringLiteral("unparsed");
    }
    if (StatusParsers::hasReading(cmd))
        return StatusParsers::answerOf(cmd, answer);
    if (cmd == Cmd::Who) {
        const StatusParsers::Identification id = StatusParsers::parseIdentification(answer);
        return QStringList{id.model, id.fw, id.sn, id.opt, id.imei}.join(QLatin1Char('|'));
    }
    if (cmd == FsCmd::ReadDir || cmd == FsCmd::RootDir || cmd == FsCmd::FileProperties) {
        QStringList names;
        for (const QStringList &entry : FsAnswers::parseDirectory(answer).entries)
            names << entry.join(QLatin1Char(','));
        return names.join(QLatin1Char('|'));
    }
    if (cmd == FsCmd::ReadChunk)
        return QString::fromLatin1(FsAnswers::parseChunkRead(answer).payload);
    return answer;
}

// The own answer as its handler is to get it: the lines joined, a listing's
// with each entry read from its own line.
QString ownAnswer(const Case &c)
{
    // Lines are joined with nothing between them, so a two-line status gives "25.12.26Nav=1". In a
    // listing the line end itself closes an entry: "a.txt,-rw-rw-rw-,1" followed by
    // "b,c.txt,-rw-rw-rw-,2;" needs a ";" put between, or the size 1 would run into the next name
    // as "1b". Nothing is added after the last line, so a final ";" left off stays off.
    QString text;
    for (const QString &line : c.lines) {
        if (c.entries >= 0 && !text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        text += line;
    }
    return text;
}

QList<Case> cases()
{
    QList<Case> out;
    TrackerModel tracker;
    tracker.load(QStringLiteral("fw500_2"));
    // Every group and poll as the tracker answers it.
    for (const ParameterGroups::Row &row : ParameterGroups::rows()) {
        // A group with two instances gives two cases with one command number, told apart only by
        // the command text.
        for (int instance = 0; instance < (row.twoInstances ? 2 : 1); ++instance) {
            const QString command = ParameterGroups::readCommandText(row.readNumber, instance, QStringLiteral("1234"));
            out.append({command, CommandNumber(row.readNumber), command, tracker.answer(command).split('\n')});
        }
    }
    const QList<QPair<CommandNumber, QString>> polls = {
        {Cmd::Status, "STATUS"}, {Cmd::Fuel, "FUEL"},       {Cmd::AnalogInput, "INPUTS"}, {Cmd::OneWireStatus, "OWSTATUS"},
        {Cmd::InternalTemp, "TEMP"}, {Cmd::AccValues, "ACC"}, {Cmd::CanLogData, "CANLOG"}, {Cmd::Rfid, "RFID"},
        {Cmd::Odometer, "ODM"},  {Cmd::ImeiStatus, "IMEI"}, {Cmd::SerialNumber, "SN"},    {Cmd::Login, "USB 1234"},
        {Cmd::Reload, "RELOAD"}, {Cmd::EraseMemory, "ERASE ALL"}, {Cmd::RemCfgEnable, "REMCFG ENABLE"},
        {Cmd::SetPin, "PIN0 1234"}, {Cmd::ChangePass, "PASS 1234,5678"}, {Cmd::OutputState, "OUTPUT0 1"}};
    for (const auto &[cmd, command] : polls)
        out.append({command, cmd, command, tracker.answer(command).split('\n')});
    out.append({"status in two lines", Cmd::Status, "STATUS",
                {"ID=0001 Soft=1.2.5 GPS=1 Time=10:00:00 25.12.26", "Nav=1 Lat=55.7N Lon=37.6E Course=12"}});
    // The blank at the end is part of the expected text, since the test compares exactly; an
    // answer handed on trimmed would fail here.
    out.append({"fuel, no sensors", Cmd::Fuel, "FUEL", {"FUEL "}});
    out.append({"identification, IMEI on its own line", Cmd::Who, "WHO",
                {"DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A", "IMEI: 861234567890123"}});
    // This case and the next two join to the same text, "GPRS0: APN=internet,user=u1,pass=secret";
    // only the cut moves. The second line never carries the GPRS0 header, and the comma may end
    // one line or begin the next.
    out.append({"sim answer cut before its password", Cmd::GprsConfig, "SETGPRS0",
                {"GPRS0: APN=internet,user=u1,", "pass=secret"}});
    out.append({"sim answer cut before its user", Cmd::GprsConfig, "SETGPRS0",
                {"GPRS0: APN=internet,", "user=u1,pass=secret"}});
    out.append({"sim answer cut before the comma of its password", Cmd::GprsConfig, "SETGPRS0",
                {"GPRS0: APN=internet,user=u1", ",pass=secret"}});
    out.append({"sim answer cut before the comma of its user", Cmd::GprsConfig, "SETGPRS1",
                {"GPRS1: APN=internet", ",user=u1,pass=secret"}});
    // Here a line begins with what would be a complete reply elsewhere, such as "PASS OK" or
    // "ERR", and only the entry's remaining fields show it to be a file name. One entry in the
    // first line and nine from the loop make the 10 expected.
    QStringList words{"RDDIR=0;Access denied!.txt,-rw-rw-rw-,1;"};
    for (const char *name : {"Reloading....log", "Not supported!.txt", "PASS OK", "PASS FAIL", "ERR",
                             "Wrong parameters!", "Access denied!", "Reloading...", "Not supported!"})
        words << QString::fromLatin1(name) + QStringLiteral(",-rw-rw-rw-,2;");
    out.append({"listing, entries named after the tracker's words", FsCmd::ReadDir, "RdDir /sd/", words, 10});
    // These names begin like other commands' answers, like a bracketed debug line ("[old].log") or
    // like the listing's own header ("rddir.txt"). One entry, seventeen from the loop and the last
    // make 19.
    QStringList listing{"RDDIR=0;a.txt,-rw-rw-rw-,1;"};
    for (const char *name : {"syslog.txt", "fuel.csv", "odm.log", "track.log", "canlog.bin", "pinout.txt", "output.log",
                             "password.txt", "erase.me", "period.cfg", "imei.txt", "sn.txt", "reloading.txt",
                             "server.cfg", "ID=1.txt", "[old].log", "rddir.txt"})
        listing << QString::fromLatin1(name) + QStringLiteral(",-rw-rw-rw-,2;");
    listing << QStringLiteral("z.txt,-rw-rw-rw-,3");   // the last entry's ";" left off
    out.append({"listing, one entry a line", FsCmd::ReadDir, "RdDir /sd/", listing, 19});
    // The name "b,c.txt" holds a comma itself, so an entry cannot be split into its fields by
    // counting commas from the left.
    out.append({"listing, entries cut at a line end", FsCmd::RootDir, "RdDir /",
                {"RDDIR=0;a.txt,-rw-rw-rw-,1", "b,c.txt,-rw-rw-rw-,2;d.txt,-rw-rw-rw-,3;"}, 3});
    out.append({"one file's listing", FsCmd::FileProperties, "RdDir /sd/d.bin", {"RDDIR=0;", "d.bin,-rw-rw-rw-,3;"}, 1});
    out.append({"chunk read", FsCmd::ReadChunk, "RdFile /sd/d.bin,0,1024", {"RDFILE=0,0,3;YWJj"}});
    out.append({"chunk written", FsCmd::WriteChunk, "WrFile /sd/d.bin,0,3;YWJj", {"WRFILE=0,0,3"}});
    out.append({"file step", FsCmd::MakeEntry, "MkFile /sd/n.txt", {"MKFILE=0"}});
    // The lines look like an odometer answer, a listing and debug output, yet all belong to the
    // answer, because a typed command has no form of its own to judge by.
    out.append({"console", Cmd::Console, "HELP", {"ODM: odometer", "RDDIR: listing", "[ALL/I] x"}});
    return out;
}

} // namespace

// The first test checks the framed text, and the entry count of listings, for every case; the
// second compares parsed fields with literal values.
class TstAnswerFraming : public QObject
{
    Q_OBJECT

private slots:
    void everyKindBrokenAtEachLineEnd_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::newRow("one read") << 0;
        QTest::newRow("reads 30 ms apart") << 30;
    }
    // Failures are gathered in one list and checked at the end, so a single run names every case
    // that went wrong.
    void everyKindBrokenAtEachLineEnd()
    {
        QFETCH(int, gapMs);
        QStringList wrong;
        for (const Case &c : cases()) {
            // A fresh exchange for each case keeps leftover bytes and signal counts from reaching
            // the next one.
            Exchange x;
            SlowLine &line = x.line;
            ExchangeEngine &engine = x.engine;
            QSignalSpy &answered = x.answered;
            const bool typed = c.cmd == Cmd::Console;
            // Before each line of the answer and after it, the tracker's own
            // lines and other requests' answers; a typed command takes them all.
            QStringList foreign;
            if (!typed) {
                foreign = kTrackersOwn;
                for (const QString &other : kOtherAnswers) {
                    if (AnswerMatch::judge(c.cmd, c.command, other) == AnswerMatch::Verdict::Foreign)
                        foreign << other;
                }
            }
            QList<QByteArray> reads;
            for (int i = 0; i < c.lines.size(); ++i) {
                const QString noise = foreign.isEmpty() ? QString() : foreign.at(i % foreign.size()) + "\r\n";
                const QString more = foreign.isEmpty() ? QString() : foreign.at((i + 3) % foreign.size()) + "\r\n";
                reads << (noise + more + c.lines.at(i) + "\r\n").toUtf8();
            }
            // A foreign line after the last own one, in the same read, shows that the answer's end
            // is found as well as its start.
            if (!foreign.isEmpty())
                reads.last() += (foreign.last() + "\r\n").toUtf8();
            engine.request(c.command, c.cmd, false);
            if (gapMs == 0) {
                line.feed(reads.join());
            } else {
                // The line is the timers' context object, so reads still due when a case is given
                // up are dropped with it. Each timer holds its own copy of the bytes.
                for (int i = 0; i < reads.size(); ++i)
                    QTimer::singleShot(i * gapMs, &line, [&line, read = reads.at(i)] { line.feed(read); });
            }
            // The answer may come during feed() itself, and wait() would then only look for
            // another one, so the spy is checked first. The longest listing has its last of 19
            // reads at 540 ms, and 90 ms of quiet after it stays well within the 2000 ms.
            if (answered.isEmpty() && !answered.wait(2000)) {
                wrong << c.name + ": no answer";
                continue;
            }
            // Lets events already due run, so that a second answer to the same request shows in
            // the count below.
            QTest::qWait(0);
            const QString expected = ownAnswer(c);
            const QString got = answered.first().at(1).toString();
            if (answered.count() != 1 || got != expected)
                wrong << c.name + ": got \"" + got + "\", own \"" + expected + "\"";
            else if (c.entries >= 0 && FsAnswers::parseDirectory(got).entries.size() != c.entries)
                wrong << c.name + ": read as " + values(c.cmd, got);
            else if (c.entries < 0 && c.lines.size() > 1 && values(c.cmd, got) != values(c.cmd, c.lines.join(QString())))
                wrong << c.name + ": read as " + values(c.cmd, got);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    // The values the cases above name, as the handlers read them from the
    // answer the link hands on.
    void valuesOfAnswersOverLines()
    {
        Exchange x;
        SlowLine &line = x.line;
        ExchangeEngine &engine = x.engine;
        QSignalSpy &answered = x.answered;
        // Clearing the spy first makes the count belong to this request alone. An answer that does
        // not come within a second gives an empty string, which then fails the comparisons below.
        const auto framed = [&](CommandNumber cmd, const QString &command, const QByteArray &bytes) {
            answered.clear();
            engine.request(command, cmd, false);
            line.feed(bytes);
            return answered.count() == 1 || answered.wait(1000) ? answered.first().at(1).toString() : QString();
        };
        // "PASS OK" stands exactly where the password is due, so it must be dropped without being
        // taken for the pass field or ending the answer.
        const ParameterGroups::Parsed gprs = ParameterGroups::parseAnswer(
            Cmd::GprsConfig,
            framed(Cmd::GprsConfig, "SETGPRS0", "GPRS0: APN=internet,user=u1,\r\nPASS OK\r\npass=secret\r\n"), 0);
        QCOMPARE(gprs.pairs, QStringList({"apn", "internet", "user", "u1", "pass", "secret"}));
        const StatusParsers::Identification id = StatusParsers::parseIdentification(framed(
            Cmd::Who, "WHO", "DEV: Orvo500 FW: 1.2.5 SN: 00012345 OPT: A\r\nGSM: registered\r\nIMEI: 861234567890123\r\n"));
        QVERIFY(id.whole);
        QCOMPARE(id.imei, QStringLiteral("861234567890123"));
        // The first two entries end without ";", and a notice and a position sentence, both with
        // commas, stand between the lines. Either one let in would spoil the entries checked
        // below.
        const FsAnswers::Directory dir = FsAnswers::parseDirectory(
            framed(FsCmd::ReadDir, "RdDir /",
                   "RDDIR=0;a.txt,-rw-rw-rw-,1\r\n+CREG: 1,5\r\nrddir.txt,-rw-rw-rw-,2\r\n$GPGGA,1,2,N\r\nz,-rw-rw-rw-,3;\r\n"));
        QCOMPARE(dir.entries.size(), 3);
        QCOMPARE(dir.entries.at(1), QStringList({"rddir.txt", "-rw-rw-rw-", "2"}));
        QCOMPARE(dir.entries.at(2), QStringList({"z", "-rw-rw-rw-", "3"}));
        // The debug line repeats the command's own text ahead of the answer, so a match on that
        // text alone would pick the wrong line.
        QCOMPARE(framed(FsCmd::ReadChunk, "RdFile /sd/d.bin,0,3", "[FS/D] RdFile /sd/d.bin,0,3 from SD\r\nRDFILE=0,0,3;YWJj\r\n"),
                 QStringLiteral("RDFILE=0,0,3;YWJj"));
    }

};

// No widgets are used, so a core application is enough; its event loop is what runs the timers and
// the waits.
QTEST_GUILESS_MAIN(TstAnswerFraming)
#include "tst_answerframing.moc"

// Command texts, the secret mask, the live-status parsers and whose answer an
// answer is, as tables.
#include "device/answermatch.h"
#include "device/commands.h"
#include "device/fscommands.h"
#include "device/statusparsers.h"
#include "device/parametergroups.h"
#include "trackermodel.h"

#include <QtTest>

// Checks, by comparing strings, the text exchanged with a tracker: command wording, hiding of
// secrets, parsing of live answers, and the judging of which request an answer belongs to and
// whether it is complete. Most tests come in pairs, where a data slot fills a table and the slot
// of the same name runs once for each row. The code under test is reached through plain function
// calls, so rows share no state. One test leaves the tables and crosses requests with the answers
// of a tracker model. The metatype declared here lets Shape values travel in a table column.
Q_DECLARE_METATYPE(AnswerMatch::Shape)

class TstDeviceParsers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests and treats a slot ending in _data as the table for
    // the slot named before that suffix. Renaming one half of a pair breaks the link, and the test
    // then finds no columns to fetch.
    void getterTexts_data();
    void getterTexts();
    void oneShotTexts();
    void hiddenAndMasked_data();
    void hiddenAndMasked();
    void logMask_data();
    void logMask();
    void answerMask_data();
    void answerMask();
    void refusal_data();
    void refusal();

    void status_data();
    void status();
    void fuel_data();
    void fuel();
    void keywordAnswers();
    void canLog_data();
    void canLog();
    void rfid_data();
    void rfid();
    void answerOwner_data();
    void answerOwner();
    void everyReadingAgainstEveryAnswer();
    void answerWhole_data();
    void answerWhole();
    void answeredOffsets_data();
    void answeredOffsets();
};

// Each row gives a command number, an instance index, the exact text to be sent and whether the
// number counts as a getter. The rows marked false are the polls. Text alone does not tell the two
// apart: 6 and 253 both send IMEI, yet 6 is a getter and 253 a poll.
void TstDeviceParsers::getterTexts_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("getter");
    const struct {
        int cmd; int index; const char *text; bool getter;
    } rows[] = {
        {6, 0, "IMEI", true}, {25, 1, "SETLIM1", true}, {27, 0, "INSTATIC", true}, {101, 0, "Name", true},
        {103, 0, "PHONES secret", true}, {107, 1, "SETGPRS1", true}, {108, 0, "SETHOST0", true},
        {109, 0, "SETSERV", true}, {113, 0, "PERIOD", true}, {116, 0, "SETINPUTS", true},
        {140, 0, "SETPROTOCOL", true}, {143, 0, "MAXACC", true}, {144, 0, "TRACK", true},
        {146, 0, "OUTPUT0", true}, {153, 0, "PSTATIC", true}, {157, 0, "LLS485", true}, {202, 1, "PIN1", true},
        {203, 0, "SIMMODE", true}, {205, 0, "SN", true}, {206, 0, "WHO", true}, {208, 0, "ROAMING0", true},
        {211, 0, "SERIAL", true}, {213, 0, "OWTEMP", true}, {215, 0, "OWIBUTTON", true}, {217, 0, "SETTEMP", true},
        {219, 0, "SETACC", true}, {221, 0, "RS485", true}, {223, 0, "RS232", true}, {226, 0, "SETCANLOG", true},
        {229, 0, "STATMASK", true}, {231, 0, "SETRSSI", true}, {233, 0, "VOICE", true}, {235, 0, "RINGS", true},
        {237, 0, "WHITELIST", true}, {239, 0, "DIALLIST", true}, {241, 0, "TRAFFIC", true},
        {243, 0, "MAXHDOP", true}, {245, 0, "SATHDOP", true}, {247, 0, "SETRFID", true}, {250, 0, "SETODM", true},
        {254, 0, "SETEXT", true}, {256, 0, "SETAKB", true}, {258, 0, "CHARGE", true}, {260, 0, "DISCHARGE", true},
        {262, 0, "POWERSAVE", true}, {264, 0, "ENABLELEDS", true}, {266, 0, "SDLOG", true},
        {268, 0, "REMCFG STATUS", true}, {271, 0, "OWFIXED", true},
        {2, 0, "OWSTATUS", false}, {5, 0, "STATUS", false}, {14, 0, "INPUTS", false}, {15, 0, "FUEL", false},
        {209, 0, "TEMP", false}, {210, 0, "ACC", false}, {225, 0, "CANLOG", false}, {249, 0, "RFID", false},
        {252, 0, "ODM", false}, {253, 0, "IMEI", false},
    };
    // The command number becomes the row's tag, so a failure names the number directly. The text
    // is turned into a QString because the data must have exactly the type its column was declared
    // with.
    for (const auto &r : rows)
        QTest::addRow("%d", r.cmd) << r.cmd << r.index << QString::fromLatin1(r.text) << r.getter;
}

// The third argument is passed for every row, but of these texts it shows up in the one for 103,
// PHONES secret. The last two checks require that a listed number is a getter or a poll, and not
// both at once.
void TstDeviceParsers::getterTexts()
{
    QFETCH(int, cmd);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, getter);
    QCOMPARE(Commands::getterText(CommandNumber(cmd), index, QStringLiteral("secret")), text);
    QCOMPARE(Commands::isGetter(CommandNumber(cmd)), getter);
    QCOMPARE(Commands::isPoll(CommandNumber(cmd)), !getter);
}

// Commands built from arguments instead of looked up by number. Switches become words or digits in
// the text: outputState(true) gives OUTPUT0 1, remoteConfig(false) gives REMCFG DISABLE, and the
// flag of login chooses between USB and REMOTE.
void TstDeviceParsers::oneShotTexts()
{
    QCOMPARE(Commands::changePass(QStringLiteral("old"), QStringLiteral("new")), QStringLiteral("PASS old,new"));
    QCOMPARE(Commands::erase(QStringLiteral("ALL")), QStringLiteral("ERASE ALL"));
    QCOMPARE(Commands::outputState(true), QStringLiteral("OUTPUT0 1"));
    QCOMPARE(Commands::outputState(false), QStringLiteral("OUTPUT0 0"));
    QCOMPARE(Commands::setPin(QStringLiteral("1234"), 1), QStringLiteral("PIN1 1234"));
    QCOMPARE(Commands::disablePin(0), QStringLiteral("PIN0 -"));
    QCOMPARE(Commands::remoteConfig(true), QStringLiteral("REMCFG ENABLE"));
    QCOMPARE(Commands::remoteConfig(false), QStringLiteral("REMCFG DISABLE"));
    QCOMPARE(Commands::login(false, QStringLiteral("pw")), QStringLiteral("USB pw"));
    QCOMPARE(Commands::login(true, QStringLiteral("pw")), QStringLiteral("REMOTE pw"));
    QCOMPARE(Commands::reload(), QStringLiteral("RELOAD"));
    QCOMPARE(Commands::reset(), QStringLiteral("RESET"));
    // An unknown number yields an empty text, so a caller can tell that there is nothing to send.
    QVERIFY(Commands::getterText(999).isEmpty());
    // A number may be neither getter nor poll, as 34 is. The rule that one is the opposite of the
    // other holds for the numbers in the getterTexts table and must not be relied on for the rest.
    QVERIFY(!Commands::isGetter(34) && !Commands::isPoll(34));
}

// Hidden and masked are separate answers about the same command. A login is both hidden and
// masked, while WrFile and FsLogout are hidden with their text unchanged. A row whose two text
// columns are equal may therefore still expect true.
void TstDeviceParsers::hiddenAndMasked_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("masked");
    QTest::newRow("login") << "USB 1234" << true << "USB ****";
    QTest::newRow("remote login") << "REMOTE 1234" << true << "REMOTE ****";
    QTest::newRow("pass change") << "PASS 1234,5678" << true << "PASS ****";
    QTest::newRow("phones") << "PHONES 1234" << true << "PHONES ****";
    // Of the phone-list write only the password is a secret.
    QTest::newRow("phones write") << "PHONES 1234 (0)=+7901 (1)= (2)=+7903" << true << "PHONES **** (0)=+7901 (1)= (2)=+7903";
    QTest::newRow("pin set") << "PIN1 4321" << true << "PIN1 ****";
    QTest::newRow("fs login") << "FsLogin 777" << true << "FsLogin ****";
    QTest::newRow("fs login upper") << "FSLOGIN 777" << true << "FSLOGIN ****";
    // The word usb hides a command even when it is not the first word and whatever its case. The
    // mask does not follow: there is no login here, so the text stays as typed.
    QTest::newRow("usb lower") << "syslog target=usb" << true << "syslog target=usb";
    QTest::newRow("syslog usb") << "SYSLOG TARGET=USB" << true << "SYSLOG TARGET=USB";
    QTest::newRow("wrfile") << "WrFile /a,AAAA" << true << "WrFile /a,AAAA";
    QTest::newRow("fslogout") << "FsLogout" << true << "FsLogout";
    // PIN0 alone asks for the state and PIN0 - switches the code off. Neither carries a code, so
    // both stay visible, unlike PIN1 4321 above.
    QTest::newRow("pin read") << "PIN0" << false << "PIN0";
    QTest::newRow("pin disable") << "PIN0 -" << false << "PIN0 -";
    QTest::newRow("status") << "STATUS" << false << "STATUS";
    QTest::newRow("remcfg") << "REMCFG ENABLE" << false << "REMCFG ENABLE";
    // A text the expressions cannot read fails closed: hidden and masked whole.
    QTest::newRow("pass change, broken new") << QString("PASS 1234,5" + QString(QChar(0xD800))) << true << "****";
    // The unpaired surrogate stands before the keyword here and after it in the row above. Both
    // give the bare mask, without USB or PASS in front, because no part of an unreadable text is
    // kept.
    QTest::newRow("broken first") << QString(QString(QChar(0xDC00)) + "USB 1234") << true << "****";
}

void TstDeviceParsers::hiddenAndMasked()
{
    QFETCH(QString, command);
    QFETCH(bool, hidden);
    QFETCH(QString, masked);
    QCOMPARE(Commands::isHidden(command), hidden);
    QCOMPARE(Commands::masked(command), masked);
}

// The same function as in hiddenAndMasked, now with texts that carry the mobile network password.
// That password is found in two ways: by its pass= label in an answer, and as the third
// comma-separated value of a SETGPRS write.
void TstDeviceParsers::logMask_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::newRow("gprs answer") << "GPRS0: APN=internet,user=u,pass=secret" << "GPRS0: APN=internet,user=u,pass=****";
    QTest::newRow("gprs write") << "SETGPRS1 internet,u,secret" << "SETGPRS1 internet,u,****";
    QTest::newRow("gprs read") << "SETGPRS1" << "SETGPRS1";
    QTest::newRow("login") << "USB 1234" << "USB ****";
    QTest::newRow("plain") << "TRACK 5,15,300,20" << "TRACK 5,15,300,20";
    // An empty password gets no mask. The log then shows that none was set, instead of suggesting
    // a secret that is not there.
    QTest::newRow("gprs write, no password") << "SETGPRS0 internet,u," << "SETGPRS0 internet,u,";
    // Typed into the console with an empty user: the history and the console show the mask.
    QTest::newRow("gprs write, empty user") << "SETGPRS1 internet.op2,,secret" << "SETGPRS1 internet.op2,,****";
    // The value runs from the first pass= up to the next comma, so the repeated labels are part of
    // it. For pass=pass=pass=a,b the whole of pass=pass=a is replaced and ,b stays; stopping at an
    // inner label would let a through.
    QTest::newRow("pass values in a row") << "X pass=pass=pass=a,b" << "X pass=****,b";
    QTest::newRow("gprs write, broken apn")
        << QString("SETGPRS0 int" + QString(QChar(0xD800)) + ",u,secret") << "****";
    QTest::newRow("gprs answer, broken apn")
        << QString("GPRS0: APN=" + QString(QChar(0xDBFF)) + ",user=u,pass=secret") << "****";
}

void TstDeviceParsers::logMask()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(Commands::masked(text), logged);
}

// Answers keep their verdicts; only the mobile network password inside one is
// masked, as the link would read it.
void TstDeviceParsers::answerMask_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("logged");
    // Answers need a function of their own because they share keywords with commands. The command
    // mask replaces what follows PASS, which here would wipe out the OK or FAIL that the log is
    // meant to show.
    QTest::newRow("login ok") << "PASS OK" << "PASS OK";
    QTest::newRow("login failed") << "PASS FAIL" << "PASS FAIL";
    QTest::newRow("phone list") << "PHONES (0)=+7901 (1)= (2)=+7903" << "PHONES (0)=+7901 (1)= (2)=+7903";
    QTest::newRow("pin set") << "PIN1 OK" << "PIN1 OK";
    QTest::newRow("pin state") << "PIN0 SET" << "PIN0 SET";
    QTest::newRow("fs login") << "FSLOGIN=0" << "FSLOGIN=0";
    QTest::newRow("gprs") << "GPRS0: APN=internet,user=u,pass=secret" << "GPRS0: APN=internet,user=u,pass=****";
    // The label is matched in any case and with blanks around the equals sign. The value may hold
    // a blank and loses its leading one: PASS = sec ret turns into PASS =****.
    QTest::newRow("gprs, label spaced") << "GPRS1: APN=a,user=u, PASS = sec ret" << "GPRS1: APN=a,user=u, PASS =****";
    // The reader takes the third value whatever its label.
    QTest::newRow("gprs, no label") << "GPRS: a,u,secret" << "GPRS: a,u,****";
    QTest::newRow("gprs, empty password") << "GPRS0: APN=a,user=u,pass=" << "GPRS0: APN=a,user=u,pass=";
    QTest::newRow("pass value elsewhere") << "X pass=secret,y" << "X pass=****,y";
    // Masking goes on after the first hit. The first value ends at the comma, y is kept, and the
    // later pass=two is masked on its own.
    QTest::newRow("pass values in a row") << "pass=pass=pass=secret,y pass=two" << "pass=****,y pass=****";
    QTest::newRow("status") << "ID=1 Soft=2 GPS=3" << "ID=1 Soft=2 GPS=3";
}

// Checks the text form and the raw byte form of each answer against the same expectation, so the
// two cannot drift apart. The bytes get a line end appended, which must come out untouched.
void TstDeviceParsers::answerMask()
{
    QFETCH(QString, answer);
    QFETCH(QString, logged);
    QCOMPARE(Commands::maskedAnswer(answer), logged);
    // The raw record masks the same, and keeps line breaks inside a secret.
    QCOMPARE(Commands::maskedAnswerBytes(answer.toUtf8() + "\r\n"), logged.toUtf8() + "\r\n");
    // This check does not depend on the row. The secret is split by a line break, and both halves,
    // sec and ret, must go. The break inside it survives behind the mask, which is why two line
    // ends follow the asterisks.
    QCOMPARE(Commands::maskedAnswerBytes("GPRS0: APN=a,user=u,pass=sec\r\nret\r\n"),
             QByteArray("GPRS0: APN=a,user=u,pass=****\r\n\r\n"));
}

// Commands that must not go out as typed. A line break would end the command early and turn the
// rest into a second one: Name x followed by a break and ERASE ALL would reach the tracker as two
// commands. Control characters and broken UTF-16 are refused as well.
void TstDeviceParsers::refusal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("refused");
    QTest::newRow("plain") << "SETSERV 1.2.3.4,5" << false;
    QTest::newRow("crlf injection") << "Name x\r\nERASE ALL" << true;
    QTest::newRow("lf") << "Name x\nRELOAD" << true;
    QTest::newRow("cr") << "Name x\rRELOAD" << true;
    // The text is put together from pieces because a plain C string ends at its first nul, and the
    // row would then test Name x alone.
    QTest::newRow("nul") << QString(QStringLiteral("Name x") + QChar(0) + QStringLiteral("y")) << true;
    QTest::newRow("unpaired high surrogate") << QString("SETGPRS0 a" + QString(QChar(0xD800)) + ",u,p") << true;
    QTest::newRow("unpaired low surrogate at end") << QString("NAME a" + QString(QChar(0xDFFF))) << true;
    // Both halves of a surrogate pair are present but in the wrong order, which makes them two
    // unpaired units. Counting halves would let this through; the order has to be checked.
    QTest::newRow("pair in wrong order") << QString("NAME " + QString(QChar(0xDC00)) + QChar(0xD800)) << true;
    QTest::newRow("escape") << QString("Name x" + QString(QChar(0x1b)) + "[2J") << true;
    QTest::newRow("tab") << "SETGPRS0 a\tb,u,p" << true;
    QTest::newRow("delete") << QString("Name x" + QString(QChar(0x7f))) << true;
    QTest::newRow("C1 control") << QString("Name x" + QString(QChar(0x9b)) + "2J") << true;
    // The counterpart to the surrogate rows above: a character outside the basic plane takes two
    // UTF-16 units, and a proper pair must be accepted, like the Cyrillic text below.
    QTest::newRow("surrogate pair") << QString("NAME " + QString::fromUtf8("\xF0\x9F\x9A\x97")) << false;
    QTest::newRow("cyrillic") << QString::fromUtf8("NAME \xD0\x9C\xD0\xB0\xD1\x88\xD0\xB8\xD0\xBD\xD0\xB0") << false;
}

// The check is whether a reason is given at all, so the wording of the reason can change without
// touching this table.
void TstDeviceParsers::refusal()
{
    QFETCH(QString, command);
    QFETCH(bool, refused);
    QCOMPARE(!Commands::refusalReason(command).isEmpty(), refused);
}

// The thirteen expected fields stand in the order of the column's comment, which status() repeats
// when it collects the structure. A key absent from the answer leaves an empty string. The answer
// has to begin with ID= exactly: another case or a leading blank fails the parse.
void TstDeviceParsers::status_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("fields");   // id soft gps time date nav lat lon speed satCnt rssi stat course
    QTest::newRow("partial") << "ID=7 Soft=1.2 GPS=1 Time=10:11:12 14.09.18 Nav=1" << true
                             << QStringList{"7", "1.2", "1", "10:11:12", "14.09.18", "1", "", "", "", "", "", "", ""};
    QTest::newRow("wrong case id") << "Id=7 Soft=1.2" << false << QStringList();
    QTest::newRow("leading blank") << " ID=7" << false << QStringList();
    // A piece without a key is read as the date, and a later one replaces an earlier one. After
    // Time=10:11:12 come 14.09.18 and 10:11:13, so the date ends up as 10:11:13 while the time
    // stays 10:11:12.
    QTest::newRow("later date wins") << "ID=7 Time=10:11:12 14.09.18 10:11:13" << true
                                     << QStringList{"7", "", "", "10:11:12", "10:11:13", "", "", "", "", "", "", "", ""};
    QTest::newRow("full") << "ID=1 Soft=2 GPS=3 Time=4 01.02.03 Nav=5 Lat=6 Lon=7 Speed=8 SatCnt=9 RSSI=10 Stat=0x1F Course=12"
                          << true
                          << QStringList{"1", "2", "3", "4", "01.02.03", "5", "6", "7", "8", "9", "10", "0x1F", "12"};
    // Two blanks in a row produce an empty piece between them. It must not be taken for a date, so
    // that field stays empty.
    QTest::newRow("double blank") << "ID=1  Nav=2" << true
                                  << QStringList{"1", "", "", "", "", "2", "", "", "", "", "", "", ""};
}

void TstDeviceParsers::status()
{
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(QStringList, fields);
    DEVICE_STATUS st;
    QCOMPARE(StatusParsers::parseStatus(answer, st), ok);
    // When the parse fails, the contents of the structure are not part of what is checked, so the
    // row ends here.
    if (!ok)
        return;
    const QStringList got{st.id, st.soft, st.gps, st.time, st.date, st.nav, st.lat,
                          st.lon, st.speed, st.satCnt, st.rssi, st.stat, st.course};
    QCOMPARE(got, fields);
}

// A sensor counts once its semicolon has come. The text behind the last semicolon is dropped, so
// an answer without any gives an empty list. Question marks are passed on as they are, not turned
// into numbers.
void TstDeviceParsers::fuel_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("sensors");   // level,temp pairs
    QTest::newRow("two") << "FUEL F1=100,T1=20;F2=?,T2=?;" << QStringList{"100", "20", "?", "?"};
    QTest::newRow("last part unused") << "FUEL F1=100,T1=20;F2=?,T2=?" << QStringList{"100", "20"};
    QTest::newRow("no separator") << "FUEL F1=5,T1=1" << QStringList();
    // Blanks are removed inside a value too, so 1 0 is read as 10.
    QTest::newRow("blanks removed") << "FUEL F1=1 0,T1=2;" << QStringList{"10", "2"};
}

// The parsed sensors are flattened into one list of level, temperature, level, temperature. A
// wrong number of sensors then shows as a wrong length.
void TstDeviceParsers::fuel()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, sensors);
    QStringList got;
    for (const FUEL_PARAMS &f : StatusParsers::parseFuel(answer))
        got << f.level << f.temp;
    QCOMPARE(got, sensors);
}

// Parsers with too few cases for tables of their own. They differ in how they treat the case of
// the keyword: OWSTATUS, ACC and TEMP must be in capitals, while imei and inputs= are accepted in
// small letters.
void TstDeviceParsers::keywordAnswers()
{
    ONEWIRE_STATUS ow;
    QVERIFY(StatusParsers::parseOneWire(QStringLiteral("OWSTATUS=ib=0,ow1=21.5,ow2=,ow3=,ow4="), ow));
    QCOMPARE(ow.ib, QStringLiteral("0"));
    QCOMPARE(ow.ow1, QStringLiteral("21.5"));
    // A sensor named without a value, such as ow2=, does not fail the parse. It leaves its field
    // empty.
    QVERIFY(ow.ow2.isEmpty() && ow.ow3.isEmpty() && ow.ow4.isEmpty());
    QVERIFY(!StatusParsers::parseOneWire(QStringLiteral("owstatus=ib=0"), ow));

    ACC_VALUES acc;
    // The blanks after the commas are not part of the values: 1, 2, 3 gives 1, 2 and 3.
    QVERIFY(StatusParsers::parseAcc(QStringLiteral("ACC 1, 2, 3"), acc));
    QCOMPARE(QStringList({acc.x, acc.y, acc.z}), QStringList({"1", "2", "3"}));
    QVERIFY(!StatusParsers::parseAcc(QStringLiteral("acc 1,2,3"), acc));

    QString v;
    QVERIFY(StatusParsers::parseTemp(QStringLiteral("TEMP 25"), v));
    QCOMPARE(v, QStringLiteral("25"));
    QVERIFY(!StatusParsers::parseTemp(QStringLiteral("temp 25"), v));
    QVERIFY(StatusParsers::parseImei(QStringLiteral("imei 123456789012345"), v));
    QCOMPARE(v, QStringLiteral("123456789012345"));
    QVERIFY(!StatusParsers::parseImei(QStringLiteral("ERROR"), v));

    // These two parsers return the value itself instead of a success flag. For inputs= that is the
    // whole list behind the keyword, still joined by commas.
    QCOMPARE(StatusParsers::parseInputs(QStringLiteral("inputs=1,2,3,4")), QStringLiteral("1,2,3,4"));
    QCOMPARE(StatusParsers::parseOdometer(QStringLiteral("ODM=12345")), QStringLiteral("12345"));
}

// Each row looks at one member of the parsed structure, so the same answer can appear twice with
// different members. An expected empty value means that the member must stay unfilled.
void TstDeviceParsers::canLog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("value");
    QTest::newRow("total fuel and harvest") << "CANLOG E=100,WE=5" << "totalFuel" << "100";
    QTest::newRow("harvest") << "CANLOG E=100,WE=5" << "harvestAmount" << "5";
    // Whole-key matching: a two-letter key never fills a one-letter member.
    QTest::newRow("WE alone leaves total fuel") << "CANLOG WE=5" << "totalFuel" << "";
    QTest::newRow("WB is header hours") << "CANLOG WB=12" << "headerHours" << "12";
    QTest::newRow("WB not engine hours") << "CANLOG WB=12" << "engineHours" << "";
    // Three things at once: the key XB, which ends in B, must not fill the engine hours, the plain
    // B after it must, and the value of XB goes to the engine load. The result is 7 hours and a
    // load of 40.
    QTest::newRow("XB not engine hours") << "CANLOG XB=40,B=7" << "engineHours" << "7";
    QTest::newRow("engine load") << "CANLOG XB=40,B=7" << "engineLoad" << "40";
    QTest::newRow("sflags") << "CANLOG S=0x1F,e=5" << "sFlags" << "1F";
    // A small e still selects the total fuel, but the key is not stripped from it, so the member
    // holds e=5 and not 5. The row fixes this behaviour, as the next one does for S without 0x.
    QTest::newRow("lower key kept") << "CANLOG S=0x1F,e=5" << "totalFuel" << "e=5";
    QTest::newRow("sflags without 0x") << "CANLOG S=1F" << "sFlags" << "S=1F";
    // A and B both fill the engine hours, and the earlier item in the answer is kept: A=1,B=2
    // gives 1.
    QTest::newRow("first item wins") << "CANLOG A=1,B=2" << "engineHours" << "1";
    QTest::newRow("wa flags") << "CANLOG WA=0x00FF" << "waFlags" << "00FF";
    QTest::newRow("adblue") << "CANLOG V=33" << "adBlueLevel" << "33";
    QTest::newRow("axle 5") << "CANLOG O=900" << "axleLoad5" << "900";
    QTest::newRow("no keyword still parsed") << "H=800" << "engineRpm" << "800";
}

void TstDeviceParsers::canLog()
{
    QFETCH(QString, answer);
    QFETCH(QString, member);
    QFETCH(QString, value);
    const CANLOG_DATA d = StatusParsers::parseCanLog(answer);
    // Maps the member names used in the table to the parsed fields. A row that tests another
    // member needs an entry here as well.
    const QMap<QString, QString> m{{"totalFuel", d.totalFuel},       {"engineRpm", d.engineRpm},
                                   {"engineHours", d.engineHours},   {"headerHours", d.headerHours},
                                   {"harvestAmount", d.harvestAmount}, {"sFlags", d.sFlags},
                                   {"engineLoad", d.engineLoad},     {"waFlags", d.waFlags},
                                   {"adBlueLevel", d.adBlueLevel},   {"axleLoad5", d.axleLoad5}};
    // Looking up an unknown name in a QMap gives an empty string, which would pass in the rows
    // that expect an empty value. This check makes a misspelled member fail instead.
    QVERIFY(m.contains(member));
    QCOMPARE(m.value(member), value);
}

void TstDeviceParsers::rfid_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty") << "RFID=" << QStringList();
    // Unlike the fuel answer, a trailing separator here does yield one more entry, with both of
    // its parts empty. An answer with nothing behind the keyword gives no entry at all.
    QTest::newRow("trailing separator") << "RFID=12,A;" << QStringList{"12", "A", "", ""};
    QTest::newRow("two") << "rfid=1,X;2,Y" << QStringList{"1", "X", "2", "Y"};
}

void TstDeviceParsers::rfid()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, entries);
    QStringList got;
    for (const RFID_PARAMS &r : StatusParsers::parseRfid(answer))
        got << r.keyValue << r.radioLabel;
    QCOMPARE(got, entries);
}


// Whose answer an answer is: the request's own reading (its keyword at the
// start of a line, its instance, the identification's own form) and the
// answers every request takes; nothing that came before counts.
void TstDeviceParsers::answerOwner_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("verdict");
    // Verdicts are kept as int so that the table needs no metatype for them; answerOwner casts the
    // result of judge in the same way.
    const int own = int(AnswerMatch::Verdict::Own);
    const int foreign = int(AnswerMatch::Verdict::Foreign);
    const int refusal = int(AnswerMatch::Verdict::Refusal);
    // Not the request's, and none of the tracker's own lines: held for the
    // own answer, then the request's answer without its keyword.
    const int unread = int(AnswerMatch::Verdict::Unread);
    QTest::newRow("sim 1 answer") << 107 << "SETGPRS0" << "GPRS0: APN=a,user=b,pass=c" << own;
    // The instance digit counts as much as the keyword: GPRS0 does not answer SETGPRS1. The next
    // rows ask the same of limits, roaming and PIN, and of a write as well as a read.
    QTest::newRow("sim 1 answer for sim 2") << 107 << "SETGPRS1" << "GPRS0: APN=a,user=b,pass=c" << foreign;
    QTest::newRow("sim 2 write for sim 1") << 7 << "SETGPRS0 a,b,c" << "GPRS1: APN=a,user=b,pass=c" << foreign;
    QTest::newRow("limit of the other input") << 25 << "SETLIM1" << "SETLIM0=3000,9000" << foreign;
    QTest::newRow("roaming of the other sim") << 208 << "ROAMING0" << "ROAMING1=1" << foreign;
    QTest::newRow("pin of the other sim") << 202 << "PIN1" << "PIN0 CLEAR" << foreign;
    QTest::newRow("pin named") << 202 << "PIN1" << "PIN1 SET" << own;
    QTest::newRow("another group") << 215 << "OWIBUTTON 1" << "SERVER=1.2.3.4:5" << unread;
    QTest::newRow("server write") << 9 << "SETSERV 1.2.3.4:5" << "SERVER=1.2.3.4:5" << own;
    // A refusal is what the tracker answers to a command it refuses; a line
    // no reading knows (garbage) is unread, a modem's notice the tracker's own.
    QTest::newRow("garbled") << 109 << "SETSERV" << "S#R!E=1" << unread;
    // TRACK is in the line but does not open it, so the line is not taken as the answer, though
    // its words would fit.
    QTest::newRow("keyword later on a line") << 144 << "TRACK" << "OK TRACK 10,15" << unread;
    QTest::newRow("wrong parameters") << 44 << "TRACK 5,15,300,20" << "Wrong parameters!" << refusal;
    QTest::newRow("error text") << 9 << "SETSERV 1.2.3.4:5" << "ERROR" << refusal;
    QTest::newRow("modem registration") << 9 << "SETSERV 1.2.3.4:5" << "+CREG: 1" << foreign;
    QTest::newRow("ring") << int(Cmd::Reload) << "RELOAD" << "RING" << foreign;
    QTest::newRow("modem event") << 144 << "TRACK" << "+EVT: GPS fix lost" << foreign;
    QTest::newRow("debug line naming the listing") << int(FsCmd::ReadDir) << "RdDir /sd/" << "[FS/D] RdDir /sd/ start"
                                                   << foreign;
    QTest::newRow("debug line naming the chunk") << int(FsCmd::ReadChunk) << "RdFile /sd/d.bin,0,1024"
                                                 << "[FS/D] RdFile /sd/d.bin,0,1024 from SD" << foreign;
    QTest::newRow("listing, keyword inside") << int(FsCmd::ReadDir) << "RdDir /sd/" << "x RDDIR=0;a,-rw-rw-rw-,1;"
                                             << unread;
    QTest::newRow("fuel, no sensors") << int(Cmd::Fuel) << "FUEL" << "FUEL " << own;
    // A getter that comes back word for word is its echo and holds no values. A write is
    // different: two rows further on, TRACK 5,15,300,20 returned as sent is a real answer.
    QTest::newRow("getter echo") << 101 << "Name" << "Name" << foreign;
    QTest::newRow("listing echo") << int(FsCmd::ReadDir) << "RdDir /sd/" << "RdDir /sd/" << foreign;
    QTest::newRow("write answered with its text") << 44 << "TRACK 5,15,300,20" << "TRACK 5,15,300,20" << own;
    QTest::newRow("restart, an identification") << int(Cmd::Reload) << "RELOAD"
                                                 << "DEV: Orvo500 FW: 1.2 SN: 7 OPT: A IMEI: 8" << foreign;
    QTest::newRow("sim 1 write, the server's answer") << 7 << "SETGPRS0 fault.apn,u7,p7"
                                                     << "SERVER=193.0.2.11:20500,track.example.com:20501" << unread;
    // Not supported! and Access denied! count as the request's own answer, whereas ERR, ERROR and
    // Wrong parameters! give the verdict Refusal. Code that acts on Refusal alone does not see the
    // first two.
    QTest::newRow("not supported") << 109 << "SETSERV" << "Not supported!" << own;
    QTest::newRow("access denied") << 101 << "Name" << "Access denied!" << own;
    QTest::newRow("status poll") << int(Cmd::Status) << "STATUS" << "ID=1 Soft=2" << own;
    QTest::newRow("status poll, other answer") << int(Cmd::Status) << "STATUS" << "IMEI 1" << unread;
    // The listing contains odm.log, so a search for the keyword anywhere in the text would wrongly
    // take it for an odometer reading.
    QTest::newRow("odometer poll, a listing") << int(Cmd::Odometer) << "ODM" << "RDDIR=0;odm.log,-rw-rw-rw-,3;"
                                              << unread;
    QTest::newRow("odometer poll") << int(Cmd::Odometer) << "ODM" << "ODM=12.5" << own;
    QTest::newRow("identification") << int(Cmd::Who) << "WHO" << "DEV: Orvo500 FW: 1.2 SN: 7 OPT: A IMEI: 8" << own;
    QTest::newRow("identification, a status") << int(Cmd::Who) << "WHO" << "ID=1 Soft=2" << unread;
    QTest::newRow("identification, an IMEI") << int(Cmd::Who) << "WHO" << "IMEI 861234567890123" << unread;
    // SN, FW and the values are there, but not in the labelled form DEV: ... IMEI: that marks an
    // identification.
    QTest::newRow("identification, words only") << int(Cmd::Who) << "WHO" << "SN 7 FW 1.2" << unread;
    QTest::newRow("IMEI poll, an identification") << int(Cmd::ImeiStatus) << "IMEI"
                                                  << "DEV: Orvo500 FW: 1.2 SN: 7 OPT: A IMEI: 8" << foreign;
    QTest::newRow("listing, an identification") << int(FsCmd::RootDir) << "RdDir /"
                                                << "DEV: Orvo500 FW: 1.2 SN: 7 OPT: A IMEI: 8" << foreign;
    QTest::newRow("IMEI poll") << int(Cmd::ImeiStatus) << "IMEI" << "IMEI 861234567890123" << own;
    QTest::newRow("serial number, an IMEI") << int(Cmd::SerialNumber) << "SN" << "IMEI 861234567890123" << unread;
    QTest::newRow("login, an identification") << int(Cmd::Login) << "USB 1"
                                              << "DEV: Orvo500 FW: 1.2 SN: 7 OPT: A IMEI: 8" << foreign;
    // The verdict says whose answer it is, not whether the request succeeded. A failed login is
    // still the login's own answer.
    QTest::newRow("login") << int(Cmd::Login) << "USB 1" << "PASS FAIL" << own;
    QTest::newRow("typed command") << int(Cmd::Console) << "HELP" << "ID=1" << own;
    QTest::newRow("restart refused") << int(Cmd::Reload) << "RELOAD" << "ERR" << refusal;
    // The same SERVER= line is Unread for a parameter request such as OWIBUTTON 1 but Foreign for
    // a restart, so it is not held as a possible answer to RELOAD.
    QTest::newRow("restart, another group") << int(Cmd::Reload) << "RELOAD" << "SERVER=1.2.3.4:5" << foreign;
    QTest::newRow("restart") << int(Cmd::Reload) << "RELOAD" << "Reloading..." << own;
    QTest::newRow("status poll, garbage") << int(Cmd::Status) << "STATUS" << "S#R!E=1" << unread;
    QTest::newRow("restart, a chunk answer") << int(Cmd::Reload) << "RELOAD" << "WRFILE=0,39936,1024" << foreign;
    QTest::newRow("chunk read") << int(FsCmd::ReadChunk) << "RdFile /a,b.bin,1024,1024" << "RDFILE=0,1024,3;YWJj"
                                << own;
    QTest::newRow("chunk written") << int(FsCmd::WriteChunk) << "WrFile /a.bin,0,3;YWJj" << "WRFILE=0,0,3" << own;
    QTest::newRow("chunk written, a listing") << int(FsCmd::WriteChunk) << "WrFile /a.bin,0,3;YWJj" << "RDDIR=0;"
                                              << foreign;
    QTest::newRow("listing") << int(FsCmd::FileProperties) << "RdDir /a.bin" << "RDDIR=0;a.bin,-rw-rw-rw-,3;"
                             << own;
    QTest::newRow("listing, a chunk answer") << int(FsCmd::ReadDir) << "RdDir /a/" << "RDFILE=0,0,3;YWJj" << unread;
}

void TstDeviceParsers::answerOwner()
{
    QFETCH(int, cmd);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QTEST(int(AnswerMatch::judge(CommandNumber(cmd), command, answer)), "verdict");
}

// Every request against the answers its handler takes and against the
// answers of every other request, as a tracker gives them (also after a
// blank), its debug output and its echo: the judge takes its own, and only
// its own, and the handler's reading parses what the judge took.
void TstDeviceParsers::everyReadingAgainstEveryAnswer()
{
    // The model supplies the answers, so requests and replies are not written out twice. If it
    // cannot be loaded the test stops here, before any case is built.
    TrackerModel tracker;
    QVERIFY(tracker.load(QStringLiteral("fw500_2")));
    struct Case {
        CommandNumber cmd;
        QString command;
        QString answer;
    };
    QList<Case> cases;
    // A group with two instances contributes a case for each, since its command text and its
    // answer both change with the instance. The number passed as 1234 is the password for the read
    // texts that need one.
    for (const ParameterGroups::Row &row : ParameterGroups::rows()) {
        for (int instance = 0; instance < (row.twoInstances ? 2 : 1); ++instance) {
            const QString command = ParameterGroups::readCommandText(row.readNumber, instance, QStringLiteral("1234"));
            cases.append({CommandNumber(row.readNumber), command, tracker.answer(command)});
        }
    }
    const QList<QPair<CommandNumber, QString>> others = {
        {Cmd::Status, "STATUS"},       {Cmd::Fuel, "FUEL"},         {Cmd::AnalogInput, "INPUTS"},
        {Cmd::OneWireStatus, "OWSTATUS"}, {Cmd::InternalTemp, "TEMP"}, {Cmd::AccValues, "ACC"},
        {Cmd::CanLogData, "CANLOG"},   {Cmd::Rfid, "RFID"},         {Cmd::Odometer, "ODM"},
        {Cmd::ImeiStatus, "IMEI"},     {Cmd::SerialNumber, "SN"},   {Cmd::Who, "WHO"},
        {Cmd::Login, "USB 1234"},      {Cmd::Reload, "RELOAD"},     {Cmd::EraseMemory, "ERASE ALL"},
        {Cmd::RemCfgEnable, "REMCFG ENABLE"}, {Cmd::SetPin, "PIN0 1234"}, {Cmd::ChangePass, "PASS 1234,5678"},
        {Cmd::OutputState, "OUTPUT0 1"}};
    for (const auto &[cmd, command] : others)
        cases.append({cmd, command, tracker.answer(command)});
    // The file commands get answers written by hand; the model is not asked for them.
    cases.append({FsCmd::ReadDir, "RdDir /sd/", "RDDIR=0;a.log,-rw-rw-rw-,3;"});
    cases.append({FsCmd::ReadChunk, "RdFile /a.bin,0,3", "RDFILE=0,0,3;YWJj"});
    cases.append({FsCmd::WriteChunk, "WrFile /a.bin,0,3;YWJj", "WRFILE=0,0,3"});
    cases.append({FsCmd::Login, "FsLogin 0000", "FSLOGIN=0"});

    // The handler's own reading of an answer it was handed.
    const auto handlerTakes = [](const Case &c, const QString &answer) {
        if (ParameterGroups::rowForNumber(c.cmd))
            return ParameterGroups::parseAnswer(c.cmd, answer, 0).ok;
        // Null means that nothing was read. An empty but non-null reading still counts as taken.
        if (StatusParsers::hasReading(c.cmd))
            return !StatusParsers::answerOf(c.cmd, answer).isNull();
        if (c.cmd == Cmd::Who)
            return StatusParsers::parseIdentification(answer).ok;
        return true;
    };
    // Two requests whose answers open with the same word share them (a
    // two-instance group's instance is its reading's own test, above).
    const auto word = [](const QString &answer) {
        return answer.trimmed().section(QRegularExpression("[ =:,]"), 0, 0).remove(QRegularExpression("\\d+$"));
    };
    // Lines a tracker sends on its own. Some name a request, such as the debug lines with RdDir
    // and RdFile, and still must be Foreign to every case.
    const QStringList trackersOwn = {"[ALL/I] GPS: fix 3D", "[ALL/I] SRV: keepalive sent", "GSM: registered",
                                     "+CREG: 1,5", "RING", "+EVT: GPS fix lost",
                                     "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
                                     "[FS/D] RdDir /sd/ start", "[FS/D] RdFile /sd/d.bin,0,1024 from SD"};
    QStringList wrong;
    // Failures are collected instead of ending the test, so one run shows every wrong pair.
    // QVERIFY inside a lambda would only return from the lambda and let the loops go on.
    const auto expect = [&wrong](bool holds, const QString &what) {
        if (!holds)
            wrong << what;
    };
    for (const Case &c : cases) {
        expect(!c.answer.isEmpty(), c.command + " unanswered");
        // The second variant puts a blank before the answer. Both the judge and the parser must
        // accept it, although parseStatus on its own rejects a leading blank.
        for (const QString &answer : {c.answer, QLatin1Char(' ') + c.answer}) {
            expect(AnswerMatch::judge(c.cmd, c.command, answer) == AnswerMatch::Verdict::Own,
                   c.command + " not own: " + answer);
            expect(handlerTakes(c, answer), c.command + " not parsed: " + answer);
        }
        // A group's write may be answered with its own text: the link tells its
        // echo by the tracker's echo of the getters.
        const ParameterGroups::Row *row = ParameterGroups::rowForNumber(c.cmd);
        // So is the fuel poll with its keyword alone: no sensors.
        if ((!row || row->readNumber == c.cmd) && !StatusParsers::takesKeywordAlone(c.cmd))
            expect(AnswerMatch::judge(c.cmd, c.command, c.command) == AnswerMatch::Verdict::Foreign, c.command + " echo");
        for (const QString &line : trackersOwn)
            expect(AnswerMatch::judge(c.cmd, c.command, line) == AnswerMatch::Verdict::Foreign,
                   c.command + " takes " + line);
        // Pairs each request with every case's answer, its own included; those with the same
        // opening word are left out by the test below. For the others both Foreign and Unread are
        // right, so the check fails on Own and on Refusal.
        for (const Case &other : cases) {
            const AnswerMatch::Verdict verdict = AnswerMatch::judge(c.cmd, c.command, other.answer);
            if (word(other.answer).compare(word(c.answer), Qt::CaseInsensitive) != 0)
                expect(verdict == AnswerMatch::Verdict::Foreign || verdict == AnswerMatch::Verdict::Unread,
                       c.command + " takes " + other.answer);
        }
    }
    // The collected list is joined into one message, a line for each failed expectation.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// Whether an answer is whole by its shape, is cut (its rest must come), or
// may go on until the line is quiet.
void TstDeviceParsers::answerWhole_data()
{
    using Shape = AnswerMatch::Shape;
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Shape>("shape");
    QTest::newRow("group") << 107 << "SETGPRS0" << "GPRS0: APN=a,user=b,pass=c\r\n" << Shape::Whole;
    // The keyword has arrived but no value, so the line end does not finish the answer. In the
    // next two rows the break falls after or before a comma, and the answer is whole once pass=
    // has come.
    QTest::newRow("group cut after its keyword") << 107 << "SETGPRS0" << "GPRS0: \r\n" << Shape::Cut;
    QTest::newRow("group cut in two") << 107 << "SETGPRS0" << "GPRS0: APN=a,\r\nuser=b,pass=c\r\n" << Shape::Whole;
    QTest::newRow("group cut before a comma, in two") << 107 << "SETGPRS0" << "GPRS0: APN=a,user=b\r\n,pass=c\r\n"
                                                      << Shape::Whole;
    // The IMEI label closes an identification; the next row stops after SN and is still cut. In
    // the same way a status is cut until its Course field is there, as the later status row shows.
    QTest::newRow("identification") << int(Cmd::Who) << "WHO" << "DEV: O FW: 1 SN: 2 OPT: A IMEI: 8" << Shape::Whole;
    QTest::newRow("identification cut") << int(Cmd::Who) << "WHO" << "DEV: O FW: 1 SN: 2" << Shape::Cut;
    QTest::newRow("status") << int(Cmd::Status) << "STATUS" << "ID=1 Soft=2" << Shape::Cut;
    // A listing of one entry may be a tracker sending one entry a line.
    QTest::newRow("listing") << int(FsCmd::ReadDir) << "RdDir /" << "RDDIR=0;a,-rw-rw-rw-,1;" << Shape::MayPause;
    // Two entries in one line show that this tracker does not send one entry a line. The shape
    // changes from MayPause to MayGoOn, but neither of them says that the listing is complete.
    QTest::newRow("listing in one line") << int(FsCmd::ReadDir) << "RdDir /" << "RDDIR=0;a,-rw-rw-rw-,1;b,-rw-rw-rw-,2;"
                                         << Shape::MayGoOn;
    QTest::newRow("chunk") << int(FsCmd::ReadChunk) << "RdFile /a,0,3" << "RDFILE=0,0,3;YWJj" << Shape::Whole;
    // A tracker that does not use every slot: whole at its line end.
    QTest::newRow("group, last fields empty") << int(Cmd::WhiteTelList) << "WHITELIST"
                                              << "WHITELIST=0,+79007654321,,,,\r\n" << Shape::Whole;
    QTest::newRow("group, fewer fields") << int(Cmd::RfidSettings) << "SETRFID" << "SETRFID=1\r\n" << Shape::Whole;
    // What matters is that the pass= label is there, not that it has a value. The two rows below
    // lack the label and are cut, whether the line ends at a comma or before one.
    QTest::newRow("sim answer, password empty") << 107 << "SETGPRS1" << "GPRS1: APN=a,user=b,pass=\r\n" << Shape::Whole;
    QTest::newRow("sim answer cut at a comma") << 107 << "SETGPRS1" << "GPRS1: APN=a,user=b,\r\n" << Shape::Cut;
    QTest::newRow("sim answer cut before a comma") << 107 << "SETGPRS1" << "GPRS1: APN=a,user=b\r\n" << Shape::Cut;
    QTest::newRow("status with its last field") << int(Cmd::Status) << "STATUS" << "ID=1 Soft=2 Course=3" << Shape::Whole;
    // The request names a single file, so one entry is all that can come. The same kind of line in
    // reply to a directory request stays open.
    QTest::newRow("file's own entry") << int(FsCmd::FileProperties) << "RdDir /a.bin" << "RDDIR=0;a.bin,-rw-rw-rw-,3;"
                                      << Shape::Whole;
    QTest::newRow("listing refused") << int(FsCmd::ReadDir) << "RdDir /a/" << "RDDIR=1" << Shape::Whole;
    // A refusal or a plain word is whole at once, although it has none of the fields a group or a
    // listing would bring. Waiting for the rest would be in vain.
    QTest::newRow("refusal of a group") << int(Cmd::Period) << "PERIOD" << "ERR" << Shape::Whole;
    QTest::newRow("a word to a group") << int(Cmd::Period) << "PERIOD" << "Not supported!" << Shape::Whole;
    QTest::newRow("a word to a listing") << int(FsCmd::ReadDir) << "RdDir /" << "Access denied!" << Shape::Whole;
    // The form of the answer to a typed command is not known in advance, so its end cannot be told
    // from its text.
    QTest::newRow("typed command") << int(Cmd::Console) << "HELP" << "HELP: commands" << Shape::MayGoOn;
}

void TstDeviceParsers::answerWhole()
{
    QFETCH(int, cmd);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    // Compares with the shape column of the current row, which works because Shape was declared as
    // a metatype at the top.
    QTEST(AnswerMatch::shape(CommandNumber(cmd), command, answer), "shape");
}

// Compares the offset a chunk command asks for with the one its answer names. The columns are
// qint64, so the numbers carry LL; a plain int would not match the column's type.
void TstDeviceParsers::answeredOffsets_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<qint64>("asked");
    QTest::addColumn<qint64>("named");
    // The path itself contains a comma, so counting fields from the front would land on b.bin. The
    // offset has to be found from the end of the command.
    QTest::newRow("read, path with commas") << "RdFile /a,b.bin,1024,1024" << "RDFILE=0,1024,3;YWJj" << 1024LL << 1024LL;
    // An offset that is not a number gives -1, because 0 is a valid offset and could not signal
    // the failure. The 2048 and 1024 in the command also show that the offset is read and not the
    // length.
    QTest::newRow("read, field unused") << "RdFile /a.bin,2048,1024" << "RDFILE=0,x,3;YWJj" << 2048LL << -1LL;
    // The command asks for 3072 and the answer names 0. Both are reported as they stand; comparing
    // them is left to the caller.
    QTest::newRow("write") << "WrFile /a.bin,3072,3;YWJj" << "WRFILE=0,0,3" << 3072LL << 0LL;
}

void TstDeviceParsers::answeredOffsets()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QTEST(AnswerMatch::chunkOffset(command), "asked");
    // The answer alone is not enough for answeredOffset, which also needs the command number. It
    // is derived from the first two letters, so a new row must spell its command with WrFile or
    // RdFile in this case.
    const CommandNumber cmd = command.startsWith(QLatin1String("Wr")) ? FsCmd::WriteChunk : FsCmd::ReadChunk;
    QTEST(AnswerMatch::answeredOffset(cmd, answer), "named");
}

// Runs the tests on a core application without a GUI, so no display is needed. The moc file has to
// be included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstDeviceParsers)
#include "tst_deviceparsers.moc"

/*
 * Checks the table that ties tracker commands to configuration elements, and the functions working
 * from it in both directions. parseAnswer turns an answer into a tag with name and value pairs,
 * and buildWriteCommand turns an element back into a command or a reason for not sending it. The
 * tests are mostly data-driven and need no transport, since the functions take text and return
 * values. readValuesOpenAgain joins both directions: what was read must be accepted again and go
 * back in the tracker's own form.
 */
#include "device/parametergroups.h"

#include "config/configdocument.h"

#include <QDomDocument>
#include <QSet>
#include <QtTest>

using namespace ParameterGroups;

// Lets WriteResult be used as a column type in write_data() and fetched in write(). The macro has
// to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(ParameterGroups::WriteResult)

namespace {

// Serves as the supported list of a tracker that takes each writable group. Rows with write number
// 0, such as pin and remote_config, are read-only and left out.
QList<int> allWriteNumbers()
{
    QList<int> list;
    for (const Row &r : rows()) {
        if (r.writeNumber)
            list << r.writeNumber;
    }
    return list;
}

// Builds an element from "name", "value", ... so values may hold any character.
QDomElement makeElement(QDomDocument &doc, const QString &tag, const QStringList &pairs)
{
    QDomElement e = doc.createElement(tag);
    // Takes the list two entries at a time; a name left over without a value is ignored. parse()
    // yields its pairs in the same form, so readValuesOpenAgain can pass them straight in.
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        e.setAttribute(pairs.at(i), pairs.at(i + 1));
    // The caller owns the document and keeps it alive for as long as it uses the returned element.
    doc.appendChild(e);
    return e;
}

} // namespace

// Holds no state of its own. Each _data() function fills the rows for the test of the same name,
// and the tests can run in any order.
class TstParameterGroups : public QObject
{
    Q_OBJECT

private slots:
    void table();
    void lookups();
    void readCommandText_data();
    void readCommandText();
    void parse_data();
    void parse();
    void keywordMissing_data();
    void keywordMissing();
    void write_data();
    void write();
    void controlCharactersRefused_data();
    void controlCharactersRefused();
    void unwritableValuesRefused_data();
    void unwritableValuesRefused();
    void readValuesOpenAgain_data();
    void readValuesOpenAgain();
    void everyBlankTreatedAsPlain_data();
    void everyBlankTreatedAsPlain();
    void everyBreachNamed();
};

// Guards the shape of the table. Rows 0 to 16 form the first series and rows 17 to 44 the second,
// so a row inserted in the wrong place moves one of the anchors checked here.
void TstParameterGroups::table()
{
    const QVector<Row> &t = rows();
    QCOMPARE(t.size(), 45);
    QCOMPARE(t.first().element, QStringLiteral("device_name"));
    QCOMPARE(t.at(16).element, QStringLiteral("pin"));
    QCOMPARE(t.at(17).element, QStringLiteral("upload_mode"));
    QCOMPARE(t.last().element, QStringLiteral("ow_adr_settings"));

    // Every number selects exactly one row, or the dispatcher would pick the wrong parser.
    QSet<int> seen;
    for (const Row &r : t) {
        QVERIFY2(!seen.contains(r.readNumber), qPrintable(r.element));
        seen.insert(r.readNumber);
        if (r.writeNumber) {
            QVERIFY2(!seen.contains(r.writeNumber), qPrintable(r.element));
            seen.insert(r.writeNumber);
        }
        // A row has a write number exactly when it has a write mark. Otherwise a group could be
        // marked writable without a command, or have a command that is not sent.
        QCOMPARE(r.writeNumber == 0, r.writeMark == WriteMark::None);
    }
    // Second series: write = read + 1, written only when supported.
    for (int i = 17; i < t.size(); ++i) {
        // The one read-only row of the second series: it has read number 268 and no write number,
        // so the rule of the next number does not apply.
        if (t.at(i).element == QLatin1String("remote_config"))
            continue;
        // For example, upload_mode is read with 211 and written with 212.
        QCOMPARE(int(t.at(i).writeNumber), t.at(i).readNumber + 1);
        QCOMPARE(t.at(i).writeMark, WriteMark::IfSupported);
    }
}

// Checks that either number of a group finds its row, and that an element tag finds the row of its
// family. A miss gives a null pointer, which callers have to test for.
void TstParameterGroups::lookups()
{
    // Entries with nullptr are numbers that must find nothing: 0, which marks a missing write
    // command, 269, which would be the write number of remote_config, and numbers between or
    // beyond the groups in use.
    const struct { int number; const char *element; } byNumber[] = {
        {101, "device_name"}, {1, "device_name"}, {27, "in_static"}, {127, "in_static"},
        {25, "input_limits_"}, {125, "input_limits_"}, {208, "roaming_sim"}, {207, "roaming_sim"},
        {203, "sim_mode"}, {204, "sim_mode"}, {146, "digital_output"}, {46, "digital_output"},
        {202, "pin"}, {268, "remote_config"}, {271, "ow_adr_settings"}, {272, "ow_adr_settings"},
        {0, nullptr}, {205, nullptr}, {206, nullptr}, {269, nullptr}, {49, nullptr}, {273, nullptr}};
    for (const auto &c : byNumber) {
        const Row *r = rowForNumber(quint16(c.number));
        if (!c.element) {
            QVERIFY2(!r, qPrintable(QString::number(c.number)));
        } else {
            QVERIFY2(r, qPrintable(QString::number(c.number)));
            QCOMPARE(r->element, QString::fromLatin1(c.element));
        }
    }

    // A row ending in an instance number matches the tag with 0 or 1 appended. So gprs_settings_1
    // is found, while the bare gprs_settings_ and gprs_settings_2 are not. Letter case counts:
    // statusMask is a group and statusmask is not.
    const struct { const char *tag; const char *element; } byTag[] = {
        {"device_name", "device_name"}, {"gprs_settings_0", "gprs_settings_"},
        {"gprs_settings_1", "gprs_settings_"}, {"input_limits_1", "input_limits_"},
        {"pin0", "pin"}, {"roaming_sim1", "roaming_sim"}, {"remote_config", "remote_config"},
        {"statusMask", "statusMask"},
        {"gprs_settings_", nullptr}, {"gprs_settings_2", nullptr}, {"pin", nullptr},
        {"Device_name", nullptr}, {"statusmask", nullptr}, {"fw_ver", nullptr}, {"", nullptr}};
    for (const auto &c : byTag) {
        const Row *r = rowForElement(QString::fromLatin1(c.tag));
        if (!c.element) {
            QVERIFY2(!r, c.tag);
        } else {
            QVERIFY2(r, c.tag);
            QCOMPARE(r->element, QString::fromLatin1(c.element));
        }
    }
}

// Input is a command number and the instance wanted; an empty text means that there is no getter
// to send.
void TstParameterGroups::readCommandText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("getterIndex");
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << 101 << 0 << "Name";
    // The instance is appended to the command word: index 1 turns SETGPRS into SETGPRS1.
    QTest::newRow("gprs sim1") << 107 << 1 << "SETGPRS1";
    // 25 is the read number here and 125 the write number, the other way round from most of the
    // first series. The same holds for 27 and 127 of in_static.
    QTest::newRow("limits 0") << 25 << 0 << "SETLIM0";
    QTest::newRow("pin 1") << 202 << 1 << "PIN1";
    QTest::newRow("roaming 0") << 208 << 0 << "ROAMING0";
    // The index is 1, and the getter still asks for output 0.
    QTest::newRow("output always 0") << 146 << 1 << "OUTPUT0";
    // The one getter in these rows that carries the password, passed as the third argument by the
    // test.
    QTest::newRow("phones") << 103 << 0 << "PHONES 1234";
    QTest::newRow("instatic") << 27 << 0 << "INSTATIC";
    QTest::newRow("remcfg") << 268 << 0 << "REMCFG STATUS";
    QTest::newRow("sdlog") << 266 << 0 << "SDLOG";
    // A write number belongs to a row, but has no getter text, just like a number without a row.
    QTest::newRow("write number") << 1 << 0 << "";
    QTest::newRow("unknown") << 999 << 0 << "";
}

void TstParameterGroups::readCommandText()
{
    QFETCH(int, number);
    QFETCH(int, getterIndex);
    QFETCH(QString, text);
    // The password is passed for each row, so the rows without it in their text also show that it
    // does not leak into other getters.
    QCOMPARE(ParameterGroups::readCommandText(quint16(number), getterIndex, QStringLiteral("1234")), text);
}

// Each row gives a command number, the instance last asked for, the raw answer, and the tag, pairs
// and special mark expected. The numbers alternate between read and write ones, because the
// tracker answers a write with the group's values too.
void TstParameterGroups::parse_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("getterIndex");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("tag");
    // A flat list of name, value, name, value. Its order is part of the expectation.
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("special");
    // Most answers have no special mark. The two others here tell the caller to add no element, or
    // that the text could not be split into its fields.
    const QString none;
    const QString noElement = QLatin1String(SpecialNoElement);
    const QString unreadable = QLatin1String(SpecialUnreadable);
    using L = QStringList;

    // First series.
    QTest::newRow("device_name") << 101 << 0 << "Device Name \"Truck 7\"" << "device_name" << L{"name", "Truck 7"} << none;
    // The answer to a write has the short keyword NAME and no quotes, yet gives the same pairs as
    // the getter's answer.
    QTest::newRow("device_name write answer") << 1 << 0 << "NAME Truck 7" << "device_name" << L{"name", "Truck 7"} << none;
    // Only the keyword that opens the answer goes: names holding it stay whole.
    QTest::newRow("device_name holds name") << 101 << 0 << "Device Name \"Rename me\"" << "device_name"
                                            << L{"name", "Rename me"} << none;
    QTest::newRow("device_name holds keywords and blanks") << 101 << 0 << "Device Name \" Device Name NAME x \""
                                                           << "device_name" << L{"name", " Device Name NAME x "} << none;
    // Only the first NAME is the keyword; the frame of quotes goes, and the second NAME stays as
    // part of the name.
    QTest::newRow("device_name quoted write answer") << 1 << 0 << "NAME \"NAME x\"" << "device_name"
                                                     << L{"name", "NAME x"} << none;
    // Just the outer quotes are the frame, so a quote in the middle survives.
    QTest::newRow("device_name quote inside") << 101 << 0 << "Device Name \"a\"b\"" << "device_name"
                                              << L{"name", "a\"b"} << none;
    // Blanks outside the quotes are the answer's layout, not the name's.
    QTest::newRow("device_name blanks after the quotes") << 101 << 0 << "Device Name \"Orvo500 demo\"   "
                                                         << "device_name" << L{"name", "Orvo500 demo"} << none;
    // With one server listed the alternative and third attributes are absent, not empty.
    QTest::newRow("server one") << 109 << 0 << "SERVER=1.2.3.4:5000" << "server_params"
                                << L{"ip", "1.2.3.4", "port", "5000"} << none;
    QTest::newRow("server two") << 109 << 0 << "SERVER=1.2.3.4:5000,alt.example.com:6000" << "server_params"
                                << L{"ip", "1.2.3.4", "port", "5000", "dn", "alt.example.com", "dn_port", "6000"} << none;
    // The keyword is found in small letters too. Places two and three fill dn and third_ip with
    // their ports.
    QTest::newRow("server three") << 9 << 0 << "server=a:1,b:2,c:3" << "server_params"
                                  << L{"ip", "a", "port", "1", "dn", "b", "dn_port", "2", "third_ip", "c", "third_port", "3"} << none;
    // The keyword is removed once. A second one belongs to the host, which therefore reads
    // SERVER=a.
    QTest::newRow("server keyword in host") << 109 << 0 << "SERVER=SERVER=a:1" << "server_params"
                                            << L{"ip", "SERVER=a", "port", "1"} << none;
    // The empty place between the commas still yields dn and dn_port, both empty, so that c:3
    // stays the third server. Protocols differ: there an empty place closes up.
    QTest::newRow("server empty alternative") << 109 << 0 << "SERVER=a:1,,c:3" << "server_params"
                                              << L{"ip", "a", "port", "1", "dn", "", "dn_port", "", "third_ip", "c", "third_port", "3"}
                                              << none;
    QTest::newRow("gprs sim0") << 107 << 0 << "GPRS0: APN=internet, user=gdata, pass=gdata" << "gprs_settings_0"
                               << L{"apn", "internet", "user", "gdata", "pass", "gdata"} << none;
    // A login without user and password is a valid reading: both attributes are present with empty
    // values.
    QTest::newRow("gprs sim1 empty login") << 107 << 1 << "GPRS1: APN=wap,user=,pass=" << "gprs_settings_1"
                                           << L{"apn", "wap", "user", "", "pass", ""} << none;
    // The first piece lacks its APN= key, so apn is left empty and the stray text is not taken as
    // a value. The keyword has no digit, and the instance comes from the getter index, 0.
    QTest::newRow("gprs no key") << 107 << 0 << "GPRS: internet,user=u,pass=p" << "gprs_settings_0"
                                 << L{"apn", "", "user", "u", "pass", "p"} << none;
    // Each key is stripped once from the front of its own piece. Whatever looks like a key or
    // keyword after that is data.
    QTest::newRow("gprs keys inside values") << 107 << 0 << "GPRS0: APN=APN=x,user=user=,pass=GPRS1:" << "gprs_settings_0"
                                             << L{"apn", "APN=x", "user", "user=", "pass", "GPRS1:"} << none;
    // Blanks before a key are layout; after its "=" they belong to the value, at its ends too.
    QTest::newRow("gprs blanks of the values kept") << 107 << 1 << "GPRS1: APN = NAME name , user=a b,pass= " << "gprs_settings_1"
                                                    << L{"apn", " NAME name ", "user", "a b", "pass", " "} << none;
    // The blanks around "internet" and after "p" lie inside the values and are kept, because an
    // access point or password may contain them.
    QTest::newRow("gprs blanks ending the apn") << 107 << 0 << "GPRS0: APN= internet , user= u,pass=p " << "gprs_settings_0"
                                                << L{"apn", " internet ", "user", " u", "pass", "p "} << none;
    // Three pieces are expected. With a fourth it is unclear which comma belongs to a value, so
    // the answer is marked unreadable with no pairs, while the keyword still makes it count as
    // this group's answer.
    QTest::newRow("gprs four pieces") << 107 << 0 << "GPRS0: APN=a,user=b,pass=c,d" << "gprs_settings_0" << L{} << unreadable;
    // In write mode the answer names the instance that was written, whatever getterIndex holds.
    QTest::newRow("gprs answer names sim1") << 7 << 0 << "GPRS1: APN=a,user=b,pass=c" << "gprs_settings_1"
                                            << L{"apn", "a", "user", "b", "pass", "c"} << none;
    QTest::newRow("quality_track") << 144 << 0 << "TRACK 10,15,200,20" << "quality_track"
                                   << L{"speed_min", "10", "angle", "15", "distance", "200", "speed_change", "20"} << none;
    // Attributes are given only for the pieces present: two values make two attributes, without
    // empty ones for the rest.
    QTest::newRow("quality_track two") << 44 << 0 << "TRACK 10,15" << "quality_track"
                                       << L{"speed_min", "10", "angle", "15"} << none;
    // The numbers are cut at their place marks such as (1)=, and an empty place gives an empty
    // attribute.
    QTest::newRow("phones") << 103 << 0 << "PHONES (0)=+79001112233 (1)=+79004445566 (2)=" << "phones"
                            << L{"number_0", "+79001112233", "number_1", "+79004445566", "number_2", ""} << none;
    // Brackets inside a number do not cut it, nor does the word PHONES. The (4)= that follows (2)=
    // directly is taken as part of the third number.
    QTest::newRow("phones brackets and keyword in numbers") << 103 << 0 << "PHONES (0)=+7(900)1 (1)=PHONES (2)=(4)=5"
                                                            << "phones"
                                                            << L{"number_0", "+7(900)1", "number_1", "PHONES", "number_2", "(4)=5"}
                                                            << none;
    QTest::newRow("period") << 113 << 0 << "PERIOD min=30, max=300" << "period" << L{"min", "30", "max", "300"} << none;
    // Letter case is ignored for the keyword, but not for the key: MIN= is not recognised as min=
    // and stays in the value.
    QTest::newRow("period small letters") << 113 << 0 << "period MIN=30,max=300" << "period"
                                          << L{"min", "MIN=30", "max", "300"} << none;
    QTest::newRow("lls") << 157 << 0 << "LLS485=1,2,3" << "lls_adreses"
                         << L{"lls_adr0", "1", "lls_adr1", "2", "lls_adr2", "3"} << none;
    // The dash means that no sensors are set, and it is stored as the first address. The rfid
    // group treats the same dash differently, see its row below.
    QTest::newRow("lls none") << 157 << 0 << "LLS485=-" << "lls_adreses" << L{"lls_adr0", "-"} << none;
    // An empty list is turned into the same dash, so both answers give one reading.
    QTest::newRow("lls empty") << 57 << 0 << "LLS485=" << "lls_adreses" << L{"lls_adr0", "-"} << none;
    QTest::newRow("sim_mode") << 203 << 0 << "SIMMODE=2" << "sim_mode" << L{"param", "2"} << none;
    // A sentence in place of a number is kept as the value, because the text begins with the
    // group's keyword and is thus its answer.
    QTest::newRow("pstatic") << 153 << 0 << "PSTATIC=Not supported." << "pstatic" << L{"param", "Not supported."} << none;
    // The special mark tells the caller that this answer also reports the state of the output,
    // besides the setting stored in param.
    QTest::newRow("output state") << 146 << 0 << "output0=1" << "digital_output" << L{"param", "1"}
                                  << QString::fromLatin1(SpecialOutputState);
    QTest::newRow("inputs_mode") << 116 << 0 << "SETINPUTS=1,0,2,3" << "inputs_mode"
                                 << L{"aIn0", "1", "aIn1", "0", "dIn0", "2", "dIn1", "3"} << none;
    // The second value is missing, and log_level is still given, empty. The row is parsed by its
    // write number, 127.
    QTest::newRow("in_static") << 127 << 0 << "INSTATIC=-1" << "in_static" << L{"param", "-1", "log_level", ""} << none;
    // Both the index and the digit of the keyword are 1; the instance echo row below shows which
    // one wins when they differ.
    QTest::newRow("input_limits 1") << 25 << 1 << "SETLIM1=1000,9000" << "input_limits_1"
                                    << L{"log0", "1000", "log1", "9000"} << none;
    // Only the first SETLIM0= goes. The rest is split at its comma, which leaves SETLIM1=5 as the
    // first value.
    QTest::newRow("input_limits keyword in value") << 25 << 0 << "SETLIM0=SETLIM1=5,6" << "input_limits_0"
                                                   << L{"log0", "SETLIM1=5", "log1", "6"} << none;
    QTest::newRow("max_acc") << 143 << 0 << "MAXACC=5,10" << "max_acc" << L{"sensitivity", "5", "delay", "10"} << none;
    QTest::newRow("protocol") << 140 << 0 << "SETPROTOCOL=0,1,2" << "protocol" << L{"main", "0", "alt", "1", "third", "2"} << none;
    // An empty place is left out: the protocol after it is the alternative.
    QTest::newRow("protocol empty alt") << 40 << 0 << "SETPROTOCOL=0,,2" << "protocol"
                                        << L{"main", "0", "alt", "2", "third", ""} << none;
    QTest::newRow("roaming small letters") << 208 << 0 << "roaming0=1" << "roaming_sim0" << L{"param", "1"} << none;
    // The instance is taken from the opening keyword, 0, and not from the second keyword inside
    // the value.
    QTest::newRow("roaming keyword in value") << 208 << 0 << "ROAMING0=ROAMING1=1" << "roaming_sim0"
                                              << L{"param", "ROAMING1=1"} << none;
    // The answer is split at the blank after PIN1, and the status word is stored as it came.
    QTest::newRow("pin 1") << 202 << 1 << "PIN1 SET" << "pin1" << L{"status", "SET"} << none;

    // Second series.
    QTest::newRow("upload_mode") << 211 << 0 << "SERIAL=1" << "upload_mode" << L{"param", "1"} << none;
    // The single value is everything after the first SERIAL=, so another one inside it is kept.
    QTest::newRow("upload_mode keyword in value") << 211 << 0 << "SERIAL=SERIAL=2" << "upload_mode"
                                                  << L{"param", "SERIAL=2"} << none;
    QTest::newRow("owtemp") << 214 << 0 << "OWTEMP=1" << "owtemp_upload" << L{"param", "1"} << none;
    QTest::newRow("owbtn") << 215 << 0 << "OWIBUTTON=0" << "owbtn_upload" << L{"param", "0"} << none;
    QTest::newRow("inttemp") << 217 << 0 << "SETTEMP=1" << "inttemp_upload" << L{"param", "1"} << none;
    QTest::newRow("acc") << 219 << 0 << "SETACC=0" << "acc_upload" << L{"param", "0"} << none;
    QTest::newRow("rssi") << 231 << 0 << "SETRSSI=1" << "rssi_upload" << L{"param", "1"} << none;
    QTest::newRow("rs485") << 221 << 0 << "RS485=1,9600" << "rs485" << L{"rs485_mode", "1", "rs485_speed", "9600"} << none;
    // Keywords are matched without regard to case, and a second one in small letters must still
    // survive in the speed field. 222 is the write number.
    QTest::newRow("rs485 keyword in value") << 222 << 0 << "RS485=1,rs485=9600" << "rs485"
                                            << L{"rs485_mode", "1", "rs485_speed", "rs485=9600"} << none;
    QTest::newRow("rs232") << 223 << 0 << "RS232=0,115200" << "rs232" << L{"rs232_mode", "0", "rs232_speed", "115200"} << none;
    // The keyword is matched in small letters, and the value keeps its own case: ff00 is not
    // raised to FF00.
    QTest::newRow("can_log small letters") << 226 << 0 << "setcanlog=1,ff00" << "can_log_settings"
                                           << L{"mode", "1", "params", "ff00"} << none;
    QTest::newRow("statusMask") << 229 << 0 << "STATMASK=FFFF,00FF" << "statusMask" << L{"param", "FFFF", "priority", "00FF"} << none;
    QTest::newRow("voice keeps blanks") << 233 << 0 << "VOICE= 80, 12" << "voice_param"
                                        << L{"loudness", " 80", "mic_gain", " 12"} << none;
    // The missing third value becomes an empty ring_melody, unlike quality_track, which leaves
    // missing pieces out.
    QTest::newRow("rings two pieces") << 235 << 0 << "RINGS=5,70" << "rings_param"
                                      << L{"auto_answer", "5", "ring_vol", "70", "ring_melody", ""} << none;
    // The list is open-ended: seven numbers give seven attributes, more than the five places that
    // the write command fills as a minimum.
    QTest::newRow("white_list seven") << 237 << 0 << "WHITELIST=1,a,b,c,d,e,f,g" << "white_list"
                                      << L{"enabled", "1", "number_1", "a", "number_2", "b", "number_3", "c", "number_4", "d",
                                           "number_5", "e", "number_6", "f", "number_7", "g"} << none;
    // With nothing after the flag no number attributes are made.
    QTest::newRow("dial_list no numbers") << 239 << 0 << "DIALLIST=0" << "dial_list" << L{"enabled", "0"} << none;
    // Values past the three known ones are dropped, and the answer is still accepted, in contrast
    // to the four pieces of the gprs row.
    QTest::newRow("traffic four pieces") << 241 << 0 << "TRAFFIC=10,60,1024,99" << "traffic"
                                         << L{"record_count", "10", "keepalive", "60", "max_pack_size", "1024"} << none;
    // Blanks around the value are trimmed for this group and for sathdop, while voice_param above
    // keeps them.
    QTest::newRow("maxhdop blanks") << 243 << 0 << "MAXHDOP= 2.5 " << "maxhdop" << L{"param", "2.5"} << none;
    QTest::newRow("sathdop blanks") << 245 << 0 << "SATHDOP= 4 , 3.0" << "sathdop" << L{"satellites", "4", "coordinates", "3.0"} << none;
    QTest::newRow("rfid") << 247 << 0 << "SETRFID=1,2" << "rfid" << L{"rfid_adr0", "1", "rfid_adr1", "2"} << none;
    // For readers a dash means no element at all, which the special mark says; lls_adreses stores
    // its dash instead.
    QTest::newRow("rfid none") << 247 << 0 << "SETRFID=-" << "rfid" << L{} << noElement;
    // An empty text after the keyword is one empty address, so an element is made. The two rows
    // together keep "none" and "empty" apart.
    QTest::newRow("rfid empty") << 248 << 0 << "SETRFID=" << "rfid" << L{"rfid_adr0", ""} << none;
    QTest::newRow("odometr") << 250 << 0 << "SETODM=1" << "odometr" << L{"param", "1"} << none;
    QTest::newRow("ext") << 254 << 0 << "SETEXT=1" << "ext_voltage_upload" << L{"param", "1"} << none;
    QTest::newRow("akb") << 256 << 0 << "SETAKB=0" << "akb_voltage_upload" << L{"param", "0"} << none;
    QTest::newRow("charge") << 258 << 0 << "CHARGE=1,2000" << "charge_settings" << L{"enabled", "1", "capasity", "2000"} << none;
    QTest::newRow("discharge") << 260 << 0 << "DISCHARGE=3600,600" << "discharge_settings"
                               << L{"shutdown", "3600", "idleBat", "600"} << none;
    QTest::newRow("powersave") << 263 << 0 << "POWERSAVE=300,60" << "powersave_settings"
                               << L{"standbyTime", "300", "idleTime", "60"} << none;
    QTest::newRow("leds") << 264 << 0 << "ENABLELEDS=1" << "leds_settings" << L{"param", "1"} << none;
    QTest::newRow("storge") << 266 << 0 << "SDLOG=1" << "storge_settings" << L{"param", "1"} << none;
    // The stored value is a flag and not the tracker's word: ENABLED after the comma gives 1.
    QTest::newRow("remote_config enabled") << 268 << 0 << "REMCFG=STATUS,ENABLED" << "remote_config" << L{"param", "1"} << none;
    // Without a comma there is no state to read, and the flag falls to 0 even though the word
    // looks similar.
    QTest::newRow("remote_config no comma") << 268 << 0 << "REMCFG=Enable" << "remote_config" << L{"param", "0"} << none;
    QTest::newRow("ow_adr") << 271 << 0 << "OWFIXED=1,2,3,4" << "ow_adr_settings"
                            << L{"ow_adr0", "1", "ow_adr1", "2", "ow_adr2", "3", "ow_adr3", "4"} << none;
    // Line breaks inside the answer are removed before the value is taken, here one on either side
    // of the 1.
    QTest::newRow("line breaks dropped") << 211 << 0 << "SERIAL=\r\n1\r\n" << "upload_mode" << L{"param", "1"} << none;
    // Lines before the answer (an echo, blank lines, other text) are passed over.
    QTest::newRow("getter echo") << 211 << 0 << "SERIAL\r\nSERIAL=2\r\n" << "upload_mode" << L{"param", "2"} << none;
    // Empty lines ahead of the answer are skipped, so the search for the keyword does not stop at
    // the first line.
    QTest::newRow("blank lines first") << 258 << 0 << "\r\n\r\nCHARGE=1,2000\r\n" << "charge_settings"
                                       << L{"enabled", "1", "capasity", "2000"} << none;
    // The echoed getter "Name" opens the text and must not be taken for an answer with an empty
    // name.
    QTest::newRow("name getter echo") << 101 << 0 << "Name\r\nDevice Name \"Truck 7\"\r\n" << "device_name"
                                      << L{"name", "Truck 7"} << none;
    // The echo of a write command is identical to its answer. The name must come out once, not as
    // both lines joined.
    QTest::newRow("write echo") << 1 << 0 << "NAME Truck 8\r\nNAME Truck 8\r\n" << "device_name"
                                << L{"name", "Truck 8"} << none;
    // The getter index is 0, but the answer says SETLIM1, so the tag becomes input_limits_1. The
    // instance named in the answer goes before the index.
    QTest::newRow("instance echo") << 25 << 0 << "SETLIM1\r\nSETLIM1=5,6\r\n" << "input_limits_1"
                                   << L{"log0", "5", "log1", "6"} << none;
    // A line may end with LF alone. The word before it belongs to no group and is passed over.
    QTest::newRow("text line first") << 144 << 0 << "OK\nTRACK 10,15" << "quality_track"
                                     << L{"speed_min", "10", "angle", "15"} << none;
}

void TstParameterGroups::parse()
{
    QFETCH(int, cmd);
    QFETCH(int, getterIndex);
    QFETCH(QString, answer);
    QFETCH(QString, tag);
    QFETCH(QStringList, pairs);
    QFETCH(QString, special);

    const Parsed p = parseAnswer(quint16(cmd), answer, getterIndex);
    // ok means that the keyword was found. It is true for the unreadable and no-element rows as
    // well, so a caller has to look at special too.
    QVERIFY(p.ok);
    QCOMPARE(p.tag, tag);
    QCOMPARE(p.pairs, pairs);
    QCOMPARE(p.special, special);

    // Fixed rows add their attributes in the table's order.
    const Row *row = rowForNumber(quint16(cmd));
    QVERIFY(row);
    // Open-ended rows are exempt because their answers can hold more attributes than the table
    // lists.
    if (!row->openEnded) {
        for (int i = 0; i < pairs.size(); i += 2)
            QCOMPARE(pairs.at(i), row->attributes.at(i / 2));
    }
}

// Answers that must not be taken for the group asked for. The link code depends on this to know
// that it should ask again.
void TstParameterGroups::keywordMissing_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("answer");
    QTest::newRow("not supported") << 109 << "Not supported!";
    // A well-formed answer of another group: values are there, but under the wrong keyword.
    QTest::newRow("gprs") << 107 << "SETSERV=1.2.3.4:5000";
    // The output's keyword includes its digit, so OUTPUT= does not count as OUTPUT0=.
    QTest::newRow("output without digit") << 146 << "OUTPUT=1";
    QTest::newRow("second series") << 237 << "DIALLIST=1,2";
    QTest::newRow("write number") << 272 << "ERROR";
    QTest::newRow("empty") << 268 << "";
    // 206 finds no row, so there is no keyword to look for and the parse fails without touching
    // the text.
    QTest::newRow("no row") << 206 << "FW: 1.2.5";
    // The keyword opens the answer or one of its lines; found only further in,
    // it is another answer.
    QTest::newRow("keyword not first") << 258 << "DISCHARGE=3600,600";
    // NAME stands in the line but does not open it, so the text after it is not a name.
    QTest::newRow("name keyword later") << 101 << "Unknown NAME x";
    QTest::newRow("another group on its own line") << 258 << "OK\r\nDISCHARGE=3600,600\r\n";
    // The line that holds the keyword is tried only at its beginning; OK comes first here, in
    // contrast to the row with OK on a line of its own.
    QTest::newRow("keyword later on a line") << 144 << "\r\nOK TRACK 10,15\r\n";
}

void TstParameterGroups::keywordMissing()
{
    QFETCH(int, cmd);
    QFETCH(QString, answer);
    const Parsed p = parseAnswer(quint16(cmd), answer, 0);
    QVERIFY(!p.ok);
    // A failed parse returns no pairs, so nothing of a foreign answer can reach the configuration.
    QVERIFY(p.pairs.isEmpty());
}

// Each row gives an element and says whether it is sent, with which text, and under which number.
// NotSupported, Refused and Rejected differ: the tracker lacks the command or there is nothing to
// send, a value cannot be sent, or the element has no write command.
void TstParameterGroups::write_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<bool>("supported"); // readCmdList holds every write number, else it is empty
    QTest::addColumn<WriteResult>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    using L = QStringList;
    const WriteResult send = WriteResult::Send;

    // A name without quotes at its ends is sent bare, blanks included.
    QTest::newRow("device_name") << "device_name" << L{"name", "Truck 7"} << true << send << "NAME Truck 7" << 1;
    // An empty name needs a pair of quotes, or the command would be just the keyword, which is the
    // getter. The first series is sent even with an empty supported list.
    QTest::newRow("device_name empty") << "device_name" << L{} << false << send << "NAME \"\"" << 1;
    QTest::newRow("server three") << "server_params"
                                  << L{"ip", "1.2.3.4", "port", "5000", "dn", "alt.example.com", "dn_port", "6000",
                                       "third_ip", "c.example.com", "third_port", "7000"}
                                  << false << send << "SETSERV 1.2.3.4:5000,alt.example.com:6000,c.example.com:7000" << 9;
    // Empty alternatives are cut from the end, so the command does not finish with a bare comma or
    // colon.
    QTest::newRow("server alt empty") << "server_params" << L{"ip", "a", "port", "1", "dn", "", "dn_port", ""}
                                      << true << send << "SETSERV a:1" << 9;
    // Without a main host there is nothing to write. This counts as not supported and not as a
    // refusal, so no error text is expected; the number is still reported.
    QTest::newRow("server empty ip") << "server_params" << L{"port", "1"} << true << WriteResult::NotSupported << "" << 9;
    QTest::newRow("gprs sim1") << "gprs_settings_1" << L{"apn", "internet", "user", "gdata", "pass", "secret"}
                               << false << send << "SETGPRS1 internet,gdata,secret" << 7;
    // Two blanks follow the keyword, one that separates it and one that begins the access point.
    // The inner blanks are sent as they are.
    QTest::newRow("gprs blanks at the ends") << "gprs_settings_0" << L{"apn", " internet ", "user", " u", "pass", "p "}
                                             << false << send << "SETGPRS0  internet , u,p " << 7;
    QTest::newRow("quality_track") << "quality_track"
                                   << L{"speed_min", "10", "angle", "15", "distance", "200", "speed_change", "20"}
                                   << false << send << "TRACK 10,15,200,20" << 44;
    // The password comes first, then all five places. Places the element does not fill are written
    // as empty, as (3)= and (4)= show.
    QTest::newRow("phones three") << "phones" << L{"number_0", "+7900", "number_1", "+7901", "number_2", "+7902"}
                                  << false << send << "PHONES 1234 (0)=+7900 (1)=+7901 (2)=+7902 (3)= (4)=" << 3;
    QTest::newRow("period") << "period" << L{"min", "30", "max", "300"} << false << send << "PERIOD 30,300" << 13;
    // A dash in the first place stands for the whole list, and the empty places after it add no
    // commas.
    QTest::newRow("lls none") << "lls_adreses" << L{"lls_adr0", "-", "lls_adr1", ""} << false << send << "LLS485 -" << 57;
    // Three of seven places are filled, and the list ends with a comma. The full list in the next
    // row has none.
    QTest::newRow("lls three") << "lls_adreses" << L{"lls_adr0", "1", "lls_adr1", "2", "lls_adr2", "3"}
                               << false << send << "LLS485 1,2,3," << 57;
    QTest::newRow("lls seven") << "lls_adreses"
                               << L{"lls_adr0", "1", "lls_adr1", "2", "lls_adr2", "3", "lls_adr3", "4", "lls_adr4", "5",
                                    "lls_adr5", "6", "lls_adr6", "7"}
                               << false << send << "LLS485 1,2,3,4,5,6,7" << 57;
    // Sent although the supported list is empty: its numbers 203 and 204 look like the second
    // series, but its row is not marked as depending on support.
    QTest::newRow("sim_mode") << "sim_mode" << L{"param", "2"} << false << send << "SIMMODE 2" << 204;
    QTest::newRow("pstatic") << "pstatic" << L{"param", "1"} << true << send << "PSTATIC 1" << 53;
    // A first-series group that does depend on support. The number is filled in all the same, so
    // the caller can tell which command was skipped.
    QTest::newRow("pstatic unsupported") << "pstatic" << L{"param", "1"} << false << WriteResult::NotSupported << "" << 53;
    // The write command has no output digit, although the getter and the answer use OUTPUT0.
    QTest::newRow("digital_output") << "digital_output" << L{"param", "1"} << true << send << "OUTPUT 1" << 46;
    QTest::newRow("inputs_mode") << "inputs_mode" << L{"aIn0", "1", "aIn1", "0", "dIn0", "2", "dIn1", "3"}
                                 << true << send << "SETINPUTS 1,0,2,3" << 16;
    // A value the element lacks is not sent as an empty one: the tracker would lose what it holds.
    const WriteResult refused = WriteResult::Refused;
    QTest::newRow("in_static missing level") << "in_static" << L{"param", "-1"} << true << refused << "" << 127;
    QTest::newRow("gprs missing login") << "gprs_settings_0" << L{"apn", "x"} << true << refused << "" << 7;
    QTest::newRow("period missing") << "period" << L{} << true << refused << "" << 13;
    // Angle is missing between speed and distance. Closing the gap would send 300 as the angle, so
    // the group is refused.
    QTest::newRow("track with a gap") << "quality_track" << L{"speed_min", "5", "distance", "300"} << true << refused
                                      << "" << 44;
    // A group whose answer gives only the pieces it has is sent with those.
    QTest::newRow("track first two") << "quality_track" << L{"speed_min", "5", "angle", "15"} << true << send
                                     << "TRACK 5,15" << 44;
    // Written with 125 and read with 25; the instance digit of the tag goes into the command word.
    QTest::newRow("input_limits 0") << "input_limits_0" << L{"log0", "1000", "log1", "9000"}
                                    << true << send << "SETLIM0 1000,9000" << 125;
    QTest::newRow("max_acc") << "max_acc" << L{"sensitivity", "5", "delay", "10"} << true << send << "MAXACC 5,10" << 43;
    QTest::newRow("protocol") << "protocol" << L{"main", "0", "alt", "1", "third", "2"} << true << send << "SETPROTOCOL 0,1,2" << 40;
    // Empty protocols at the end are left off, without commas for them.
    QTest::newRow("protocol main only") << "protocol" << L{"main", "0", "alt", "", "third", ""}
                                        << true << send << "SETPROTOCOL 0" << 40;
    QTest::newRow("roaming 1") << "roaming_sim1" << L{"param", "1"} << true << send << "ROAMING1 1" << 207;
    QTest::newRow("roaming unsupported") << "roaming_sim0" << L{"param", "1"} << false << WriteResult::NotSupported << "" << 207;
    // The tag finds its row, but that row has no write number, so the result is Rejected with
    // number 0.
    QTest::newRow("pin0 read only") << "pin0" << L{"status", "SET"} << true << WriteResult::Rejected << "" << 0;
    QTest::newRow("remote_config read only") << "remote_config" << L{"param", "1"} << true << WriteResult::Rejected << "" << 0;
    // Describes the tracker and is not a group of the table. It gives the same result as a
    // read-only group.
    QTest::newRow("fw_ver") << "fw_ver" << L{"param", "1.2.5"} << true << WriteResult::Rejected << "" << 0;
    QTest::newRow("tag case differs") << "Device_name" << L{"name", "x"} << true << WriteResult::Rejected << "" << 0;

    QTest::newRow("upload_mode") << "upload_mode" << L{"param", "1"} << true << send << "SERIAL 1" << 212;
    QTest::newRow("upload_mode unsupported") << "upload_mode" << L{"param", "1"} << false << WriteResult::NotSupported << "" << 212;
    QTest::newRow("rs485") << "rs485" << L{"rs485_mode", "1", "rs485_speed", "9600"} << true << send << "RS485 1,9600" << 222;
    QTest::newRow("can_log") << "can_log_settings" << L{"mode", "1", "params", "FF00"} << true << send << "SETCANLOG 1,FF00" << 227;
    // An empty priority is left out together with its comma; the row below shows it filled.
    QTest::newRow("statusMask no priority") << "statusMask" << L{"param", "FFFF", "priority", ""} << true << send << "STATMASK FFFF" << 230;
    QTest::newRow("statusMask priority") << "statusMask" << L{"param", "FFFF", "priority", "0F"} << true << send << "STATMASK FFFF,0F" << 230;
    // Refused because ring_melody is absent from the element: two values out of three are not sent
    // for this group, unlike for quality_track.
    QTest::newRow("rings missing melody") << "rings_param" << L{"auto_answer", "5", "ring_vol", "70"} << true
                                          << WriteResult::Refused << "" << 236;
    // Five places are filled at least: a, nothing, c, nothing, e. The empty sixth number adds no
    // further comma.
    QTest::newRow("white_list five with a gap") << "white_list"
                                                << L{"enabled", "1", "number_1", "a", "number_3", "c", "number_5", "e",
                                                     "number_6", ""}
                                                << true << send << "WHITELIST 1,a,,c,,e" << 238;
    // The flag followed by five empty places, hence five commas.
    QTest::newRow("dial_list only enabled") << "dial_list" << L{"enabled", "1"} << true << send << "DIALLIST 1,,,,," << 240;
    QTest::newRow("traffic") << "traffic" << L{"record_count", "10", "keepalive", "60", "max_pack_size", "1024"}
                             << true << send << "TRAFFIC 10,60,1024" << 242;
    QTest::newRow("maxhdop") << "maxhdop" << L{"param", "2.5"} << true << send << "MAXHDOP 2.5" << 244;
    QTest::newRow("sathdop") << "sathdop" << L{"satellites", "4", "coordinates", "3"} << true << send << "SATHDOP 4,3" << 246;
    QTest::newRow("rfid none") << "rfid" << L{"rfid_adr0", "-"} << true << send << "SETRFID -" << 248;
    // An element without addresses sends the keyword and a blank, which empties the list. The
    // blank keeps it from being the bare keyword.
    QTest::newRow("rfid all empty") << "rfid" << L{} << true << send << "SETRFID " << 248;
    QTest::newRow("rfid first two") << "rfid" << L{"rfid_adr0", "1", "rfid_adr1", "2", "rfid_adr2", ""}
                                    << true << send << "SETRFID 1,2," << 248;
    // Four addresses fill the list, so the closing comma of the shorter lists is gone.
    QTest::newRow("rfid four") << "rfid" << L{"rfid_adr0", "1", "rfid_adr1", "2", "rfid_adr2", "3", "rfid_adr3", "4"}
                               << true << send << "SETRFID 1,2,3,4" << 248;
    QTest::newRow("odometr") << "odometr" << L{"param", "1"} << true << send << "SETODM 1" << 251;
    QTest::newRow("charge") << "charge_settings" << L{"enabled", "1", "capasity", "2000"} << true << send << "CHARGE 1,2000" << 259;
    QTest::newRow("storge") << "storge_settings" << L{"param", "1"} << true << send << "SDLOG 1" << 267;
    QTest::newRow("ow_adr all") << "ow_adr_settings" << L{"ow_adr0", "1", "ow_adr1", "2", "ow_adr2", "3", "ow_adr3", "4"}
                                << true << send << "OWFIXED 1,2,3,4" << 272;
    QTest::newRow("ow_adr first only") << "ow_adr_settings" << L{"ow_adr0", "2", "ow_adr1", ""} << true << send << "OWFIXED 2," << 272;
    QTest::newRow("ow_adr all empty") << "ow_adr_settings" << L{} << true << send << "OWFIXED " << 272;
    // An empty place of an address list stays in its place; a call list goes whole.
    QTest::newRow("sensor after a gap") << "lls_adreses" << L{"lls_adr0", "1", "lls_adr1", "", "lls_adr2", "3"}
                                        << true << send << "LLS485 1,,3," << 57;
    // The first place is empty and is kept as a leading comma, so address 2 stays with the second
    // reader.
    QTest::newRow("reader after a gap") << "rfid" << L{"rfid_adr1", "2"} << true << send << "SETRFID ,2," << 248;
    QTest::newRow("1-Wire address after a gap") << "ow_adr_settings" << L{"ow_adr0", "A1", "ow_adr2", "B2"}
                                                << true << send << "OWFIXED A1,,B2," << 272;
    // Places one to five are empty and the sixth holds f, which makes six commas after the flag. A
    // number past the fifth place is sent and not cut off.
    QTest::newRow("sixth white list number") << "white_list" << L{"enabled", "1", "number_6", "f"} << true << send
                                             << "WHITELIST 1,,,,,,f" << 238;
}

void TstParameterGroups::write()
{
    QFETCH(QString, tag);
    QFETCH(QStringList, attributes);
    QFETCH(bool, supported);
    QFETCH(WriteResult, result);
    QFETCH(QString, text);
    QFETCH(int, number);

    QDomDocument doc;
    const QDomElement e = makeElement(doc, tag, attributes);
    // An unsupported row passes an empty list, as if the tracker had reported no commands.
    const WriteCommand w = buildWriteCommand(e, supported ? allWriteNumbers() : QList<int>(), QStringLiteral("1234"));
    QCOMPARE(w.result, result);
    QCOMPARE(w.send, result == WriteResult::Send);
    QCOMPARE(w.text, text);
    QCOMPARE(int(w.number), number);
    // The error text exists for Refused only. NotSupported and Rejected are told by the result
    // alone.
    QCOMPARE(w.error.isEmpty(), result != WriteResult::Refused);
}

// A command is one line of text. A line break in a value would end it early and turn the rest into
// a command of its own, so such elements are refused as a whole and not cleaned up.
void TstParameterGroups::controlCharactersRefused_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QString>("password");
    using L = QStringList;
    // Sent as it stands, this name would give the line "NAME x" followed by the line "ERASE ALL".
    QTest::newRow("name with second command") << "device_name" << L{"name", "x\r\nERASE ALL"} << "1234";
    QTest::newRow("gprs pass LF") << "gprs_settings_0" << L{"apn", "a", "user", "b", "pass", "c\nRELOAD"} << "1234";
    // The NUL is joined on as a QChar, because a plain C string would end at it and the test value
    // would lose its tail.
    QTest::newRow("NUL in phone") << "phones" << L{"number_0", QStringLiteral("+7900") + QChar(0) + "x"} << "1234";
    // The attribute "extra" has no place in the command and is checked nevertheless: the rule
    // covers the element and not only the text built from it.
    QTest::newRow("CR in unsent attribute") << "statusMask" << L{"param", "FF", "priority", "", "extra", "\r"} << "1234";
    // The password is part of the PHONES command and falls under the same rule as the values.
    QTest::newRow("password with line break") << "phones" << L{"number_0", "+7900"} << "12\r\nERASE ALL";
    // Text that is not valid UTF-16 cannot be encoded, nor its secret masked.
    QTest::newRow("unpaired surrogate in apn")
        << "gprs_settings_0" << L{"apn", QStringLiteral("int") + QChar(0xD800), "user", "u", "pass", "s3cret"} << "1234";
    QTest::newRow("lone low surrogate in password") << "phones" << L{"number_0", "+7900"} << QString(QChar(0xDC00));
}

void TstParameterGroups::controlCharactersRefused()
{
    QFETCH(QString, tag);
    QFETCH(QStringList, attributes);
    QFETCH(QString, password);

    QDomDocument doc;
    const QDomElement e = makeElement(doc, tag, attributes);
    const WriteCommand w = buildWriteCommand(e, allWriteNumbers(), password);
    QCOMPARE(w.result, WriteResult::Refused);
    QVERIFY(!w.send);
    // No partial command is handed back, so a caller that overlooks the result still has nothing
    // to send.
    QVERIFY(w.text.isEmpty());
    // The message names the element, also in the rows where the password is at fault.
    QVERIFY(w.error.contains(tag));
}

// Values that would change their meaning on the way to the tracker. A separator inside a value
// splits it or shifts its neighbours, and a filled place after an empty one can slide forward in
// lists that close up.
void TstParameterGroups::unwritableValuesRefused_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("attributes");
    using L = QStringList;
    // A separator of the command or the answer inside a value.
    QTest::newRow("blank in host") << "server_params" << L{"ip", "1.2. 3.4", "port", "5000"};
    // A colon divides host from port, so "1:2" would not be read back as one port.
    QTest::newRow("colon in port") << "server_params" << L{"ip", "a", "port", "1:2"};
    QTest::newRow("comma in alternative host") << "server_params" << L{"ip", "a", "port", "1", "dn", "b,c", "dn_port", "2"};
    QTest::newRow("comma in apn password") << "gprs_settings_1" << L{"apn", "a", "user", "b", "pass", "c,d"};
    // As TRACK 1,2 this would set a speed of 1 and an angle of 2.
    QTest::newRow("comma in track value") << "quality_track" << L{"speed_min", "1,2"};
    // The text " (1)=5" would start the second phone number in the middle of the first.
    QTest::newRow("number separator in phone") << "phones" << L{"number_0", "+7900 (1)=5"};
    QTest::newRow("blank in period") << "period" << L{"min", "1 0", "max", "20"};
    QTest::newRow("blank in maxhdop") << "maxhdop" << L{"param", "2 .5"};
    QTest::newRow("comma in rs485 speed") << "rs485" << L{"rs485_mode", "1", "rs485_speed", "96,00"};
    // Places the command cannot keep.
    QTest::newRow("alternative host without port") << "server_params" << L{"ip", "a", "port", "1", "dn", "b", "dn_port", ""};
    // Written without the missing place, c:3 would become the alternative server. The third one is
    // therefore refused until there is an alternative.
    QTest::newRow("third server without alternative")
        << "server_params" << L{"ip", "a", "port", "1", "third_ip", "c", "third_port", "3"};
    // The same shift for protocols: 0,2 would make 2 the alternative protocol.
    QTest::newRow("third protocol without alternative") << "protocol" << L{"main", "0", "alt", "", "third", "2"};
    QTest::newRow("protocols without the main one") << "protocol" << L{"main", "", "alt", "1", "third", "2"};
    QTest::newRow("alternative protocol without the main one") << "protocol" << L{"main", "", "alt", "1"};
    // A main protocol of blanks is an empty one, and no protocol at all is no command.
    QTest::newRow("blank main protocol") << "protocol" << L{"main", " ", "alt", "1"};
    // A no-break space and a tab count as blanks as well, so this main protocol is as empty as the
    // one above.
    QTest::newRow("main protocol of other blanks") << "protocol" << L{"main", QStringLiteral("\u00a0\t"), "alt", "1"};
    // Here no value is in the wrong place, but there is nothing to put after the keyword either.
    QTest::newRow("no protocol at all") << "protocol" << L{"main", "", "alt", "", "third", ""};
    QTest::newRow("blank protocols only") << "protocol" << L{"main", " ", "alt", " "};
    // The phone list has places number_0 to number_4. A sixth number would be lost without notice,
    // so the group is refused.
    QTest::newRow("sixth phone") << "phones" << L{"number_0", "1", "number_5", "6"};
    // A dash says that there are no sensors, and the address after it contradicts that.
    QTest::newRow("no sensors and a sensor") << "lls_adreses" << L{"lls_adr0", "-", "lls_adr1", "5"};
    // The list ends at lls_adr6, and lls_adr7 has no place in the command.
    QTest::newRow("eighth sensor") << "lls_adreses" << L{"lls_adr0", "1", "lls_adr7", "8"};
    QTest::newRow("no readers and a reader") << "rfid" << L{"rfid_adr0", "-", "rfid_adr1", "2"};
}

void TstParameterGroups::unwritableValuesRefused()
{
    QFETCH(QString, tag);
    QFETCH(QStringList, attributes);
    QDomDocument doc;
    const QDomElement e = makeElement(doc, tag, attributes);
    const WriteCommand w = buildWriteCommand(e, allWriteNumbers(), QStringLiteral("1234"));
    QCOMPARE(w.result, WriteResult::Refused);
    QVERIFY(!w.send);
    QVERIFY(w.text.isEmpty());
    QVERIFY(w.error.contains(tag));
}

// Each row goes the whole way round: an answer as the tracker gives it, and the command expected
// when the values read from it are written back.
void TstParameterGroups::readValuesOpenAgain_data()
{
    QTest::addColumn<int>("readNumber");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    // The blank after the comma is part of the second value and returns in the command.
    QTest::newRow("blank after a comma") << 258 << "CHARGE=1, 500" << "CHARGE 1, 500";
    QTest::newRow("blanks after commas") << 241 << "TRAFFIC=10, 60, 1000" << "TRAFFIC 10, 60, 1000";
    // 262 is the read number of this group; the row in parse_data() uses 263, its write number.
    QTest::newRow("blank before a comma") << 262 << "POWERSAVE=3600 ,60" << "POWERSAVE 3600 ,60";
    QTest::newRow("mask after a blank") << 229 << "STATMASK=FFFFFFFF, 00000003" << "STATMASK FFFFFFFF, 00000003";
    // The blank is kept, and the list still gets its closing comma because five places are free.
    QTest::newRow("address after a blank") << 157 << "LLS485=1, 2" << "LLS485 1, 2,";
    QTest::newRow("negative choice") << 235 << "RINGS=-1,70,2" << "RINGS -1,70,2";
    // A word where the program expects a number must pass, or a configuration just read could not
    // be opened again.
    QTest::newRow("choice as a word") << 266 << "SDLOG=SD" << "SDLOG SD";
    QTest::newRow("flag as the tracker's words") << 250 << "SETODM=Not supported." << "SETODM Not supported.";
    QTest::newRow("phone numbers beyond 32 bits and with a wait")
        << 103 << "PHONES (0)=89001234567 (1)=+79001234567w123 (2)= (3)= (4)="
        << "PHONES 1234 (0)=89001234567 (1)=+79001234567w123 (2)= (3)= (4)=";
    // Two numbers are followed by three commas, which stand for the empty places three to five.
    // The numbers are treated as text, so neither their length nor the w suffix matters.
    QTest::newRow("white list beyond 32 bits") << 237 << "WHITELIST=1,89001234567,+7900w1"
                                               << "WHITELIST 1,89001234567,+7900w1,,,";
    QTest::newRow("quote inside a name") << 101 << "Device Name \"a\"b\"" << "NAME a\"b";
    // A quote at an end of the name goes in a frame of quotes, which the tracker drops.
    QTest::newRow("quote opening a name") << 101 << "Device Name \"\"ab\"" << "NAME \"\"ab\"";
    // The name is ab with a quote at its end. Sent bare, that quote could be taken for half of a
    // frame, so a full frame is put around it.
    QTest::newRow("quote ending a name") << 101 << "Device Name \"ab\"\"" << "NAME \"ab\"\"";
    QTest::newRow("name in quotes") << 101 << "Device Name \"\"ab\"\"" << "NAME \"\"ab\"\"";
    // The answer has an opening quote and no closing one, so the quote is part of the name and not
    // a frame. On writing, the name gets a frame of its own.
    QTest::newRow("unframed name with a quote") << 101 << "Device Name \"ab" << "NAME \"\"ab\"";
    QTest::newRow("name with blanks after its quotes") << 101 << "Device Name \"Orvo500 demo\"  " << "NAME Orvo500 demo";
    // The empty place was dropped on reading, which made EGTS the alternative protocol, and it is
    // written back as that.
    QTest::newRow("protocol with an empty place") << 140 << "SETPROTOCOL=ORVO,,EGTS" << "SETPROTOCOL ORVO,EGTS";
    // Lists as the tracker keeps them: an empty place stays in its place,
    // and a call list goes with every number it holds.
    QTest::newRow("sensors with an empty place") << 157 << "LLS485=1,,3" << "LLS485 1,,3,";
    // The leading comma keeps address 2 in the second place; the closing comma follows because the
    // list is not full.
    QTest::newRow("sensors from the second place") << 157 << "LLS485=,2" << "LLS485 ,2,";
    QTest::newRow("readers with an empty place") << 247 << "SETRFID=1,,3" << "SETRFID 1,,3,";
    QTest::newRow("1-Wire sensors with an empty place") << 271 << "OWFIXED=A1,,B2" << "OWFIXED A1,,B2,";
    // Six numbers are read and six written. Cutting the list to five places would delete the last
    // one from the tracker.
    QTest::newRow("dial list of six") << 239 << "DIALLIST=1,+79001110001,+79001110002,+79001110003,+79001110004,"
                                                "+79001110005,+79001110006"
                                      << "DIALLIST 1,+79001110001,+79001110002,+79001110003,+79001110004,"
                                         "+79001110005,+79001110006";
    // Seven numbers go back in full; the five places are a minimum and not a limit.
    QTest::newRow("white list of seven") << 237 << "WHITELIST=1,101,102,103,104,105,106,107"
                                         << "WHITELIST 1,101,102,103,104,105,106,107";
    QTest::newRow("server after a no-break space") << 109 << QStringLiteral("SERVER=host1.ru\u00a0:100,\thost2.ru:200")
                                                   << "SETSERV host1.ru:100,host2.ru:200";
    // Blanks around hosts and ports are dropped on reading. They have to be, because a blank in a
    // host or port is refused on writing.
    QTest::newRow("servers after blanks") << 109 << "SERVER=host1.ru:100, host2.ru:200, 10.0.0.3: 300"
                                          << "SETSERV host1.ru:100,host2.ru:200,10.0.0.3:300";
}

void TstParameterGroups::readValuesOpenAgain()
{
    // What a read stores, saved, is judged by the rule a file is opened with,
    // and goes back to the tracker as it came.
    QFETCH(int, readNumber);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    const Parsed p = parseAnswer(quint16(readNumber), answer, 0);
    QVERIFY(p.ok);
    QDomDocument doc;
    const QDomElement e = makeElement(doc, p.tag, p.pairs);
    // An empty string means that the group is accepted. This runs before the command is built, as
    // a saved file is judged first when it is opened.
    QCOMPARE(fileGroupRefusal(e), QString());
    const WriteCommand w = buildWriteCommand(e, allWriteNumbers(), QStringLiteral("1234"));
    QCOMPARE(w.result, WriteResult::Send);
    QCOMPARE(w.text, written);
}

void TstParameterGroups::everyBlankTreatedAsPlain_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("attributes");
    // The same column decides the result: an empty text stands for a refusal in the command and in
    // the check of a file's group.
    QTest::addColumn<QString>("text");   // empty: refused
    using L = QStringList;
    // Built from code points, so the three blanks can be told apart in the source, where they
    // would look like ordinary spaces.
    const QString nbsp(QChar(0x00a0)), thin(QChar(0x2009)), ideographic(QChar(0x3000));
    // Where a plain blank is refused, every blank is.
    QTest::newRow("no-break space after a host") << "server_params" << L{"ip", "192.0.2.10" + nbsp, "port", "20100"} << "";
    // The tab is refused here for being a blank in a host; the capacity row below shows that a tab
    // as such is allowed.
    QTest::newRow("tab after a host") << "server_params" << L{"ip", "192.0.2.10\t", "port", "20100"} << "";
    QTest::newRow("thin space in the alternative host")
        << "server_params" << L{"ip", "a", "port", "1", "dn", "b" + thin + "c", "dn_port", "2"} << "";
    QTest::newRow("ideographic space in a period") << "period" << L{"min", "1" + ideographic + "0", "max", "20"} << "";
    // Where a plain blank is kept, the tracker gets a plain blank.
    QTest::newRow("no-break space in a name") << "device_name" << L{"name", "Bus" + nbsp + "12"} << "NAME Bus 12";
    // The tab becomes a plain blank and keeps its position, which gives a blank after the comma.
    QTest::newRow("tab before a capacity") << "charge_settings" << L{"enabled", "1", "capasity", "\t500"}
                                           << "CHARGE 1, 500";
    // Both thin spaces become plain blanks, so the keyword is followed by two: the separator and
    // the first character of the value.
    QTest::newRow("thin spaces around an access point")
        << "gprs_settings_0" << L{"apn", thin + "internet" + thin, "user", "u", "pass", "p"} << "SETGPRS0  internet ,u,p";
}

void TstParameterGroups::everyBlankTreatedAsPlain()
{
    QFETCH(QString, tag);
    QFETCH(QStringList, attributes);
    QFETCH(QString, text);
    QDomDocument doc;
    const QDomElement e = makeElement(doc, tag, attributes);
    const WriteCommand w = buildWriteCommand(e, allWriteNumbers(), QStringLiteral("1234"));
    QCOMPARE(w.text, text);
    QCOMPARE(w.result, text.isEmpty() ? WriteResult::Refused : WriteResult::Send);
    // A file's group is judged alike: refused with its field named, or taken.
    const QString why = fileGroupRefusal(e);
    // The two checks must agree. If only the file check passed, a configuration could be opened
    // and then not written; the other way round, a writable one could not be opened.
    QCOMPARE(why.isEmpty(), !text.isEmpty());
    if (!why.isEmpty())
        QVERIFY2(why.contains(tag + QLatin1Char('.')), qPrintable(why));
}

// A group that breaks a rule in several fields names each of them, and a
// server's values are named as that server's.
void TstParameterGroups::everyBreachNamed()
{
    QDomDocument doc;
    // Two separate hosts contain a blank. The breaches come as one string with a line for each, so
    // splitting at line breaks counts them.
    const QStringList both = unwritableValue(QStringLiteral("server_params"),
                                             {"ip", "a b", "port", "1", "dn", "c d", "dn_port", "2"})
                                 .split(QLatin1Char('\n'));
    QCOMPARE(both.size(), 2);
    QVERIFY2(both.at(0).contains(QStringLiteral("server_params.ip")), qPrintable(both.at(0)));
    QVERIFY2(both.at(1).contains(QStringLiteral("server_params.dn")), qPrintable(both.at(1)));
    // The alternative host is empty and its port is a single blank, so the fault lies with the
    // port alone.
    const QString lonePort = unwritableValue(QStringLiteral("server_params"), {"ip", "a", "port", "1", "dn", "", "dn_port", " "});
    QVERIFY2(lonePort.contains(QStringLiteral("server_params.dn_port")), qPrintable(lonePort));
    // Neither the main server, which is in order, nor the group as a whole may be blamed.
    QVERIFY2(!lonePort.contains(QStringLiteral("server_params.ip")) && !lonePort.contains(QStringLiteral("«server_params»")),
             qPrintable(lonePort));
    // Two fields are concerned: third_ip, which is filled, and dn, which would have to be filled
    // before it. The message has to name both.
    const QString third = unwritableValue(QStringLiteral("server_params"), {"ip", "a", "port", "1", "third_ip", "c", "third_port", "3"});
    QVERIFY2(third.contains(QStringLiteral("server_params.third_ip")) && third.contains(QStringLiteral("server_params.dn")),
             qPrintable(third));
    // A number past the list's five places keeps the rule of the list.
    const QDomElement list = makeElement(doc, QStringLiteral("white_list"), {"enabled", "1", "number_7", "hello world"});
    QVERIFY2(fileGroupRefusal(list).contains(QStringLiteral("white_list.number_7")), qPrintable(fileGroupRefusal(list)));
    // A blank main protocol counts as empty, and the message points at main instead of the
    // alternative that depends on it.
    const QString protocol = unwritableValue(QStringLiteral("protocol"), {"main", " ", "alt", "1"});
    QVERIFY2(protocol.contains(QStringLiteral("protocol.main")), qPrintable(protocol));
}

// These tests need no windows, so an application object without a GUI is enough. The .moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstParameterGroups)

#include "tst_parametergroups.moc"

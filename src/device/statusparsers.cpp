/*
 * Cuts a tracker's answer out of the received text and takes it apart into records. answerOf picks
 * the text that belongs to a command with the help of the keyword table, and the parse functions
 * then split such text at its separators and remove the keys. Values stay strings: no number is
 * converted or checked for range. Apart from constant tables and expressions built once, nothing
 * is kept between calls, so the functions can be called in any order.
 */
#include "statusparsers.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace StatusParsers {
namespace {
// An answer with fewer items than expected gives null strings for the missing ones. Only the upper
// bound is tested, so `i` must not be negative.
QString part(const QStringList &parts, int i)
{
    return i < parts.size() ? parts.at(i) : QString();
}
// The word each answer starts with; some are written in capitals only.
// `alone`: the keyword with nothing after it is an answer of its own (the
// fuel poll of a tracker with no sensors answers "FUEL ").
struct Reading {
    CommandNumber cmd;
    const char *keyword;
    Qt::CaseSensitivity cs;
    bool alone = false;
};
// Searched by command, not by keyword: Imei and ImeiStatus share "IMEI", so a keyword alone does
// not tell the command. A keyword ending in "=" also closes itself, which answerOf relies on for
// its word test.
const Reading kReadings[] = {
    {Cmd::Status, "ID=", Qt::CaseSensitive},           {Cmd::OneWireStatus, "OWSTATUS", Qt::CaseSensitive},
    {Cmd::AnalogInput, "INPUTS", Qt::CaseInsensitive}, {Cmd::Fuel, "FUEL", Qt::CaseInsensitive, true},
    {Cmd::InternalTemp, "TEMP", Qt::CaseSensitive},    {Cmd::AccValues, "ACC", Qt::CaseSensitive},
    {Cmd::CanLogData, "CANLOG", Qt::CaseInsensitive},  {Cmd::Rfid, "RFID", Qt::CaseInsensitive},
    {Cmd::Odometer, "ODM", Qt::CaseInsensitive},       {Cmd::ImeiStatus, "IMEI", Qt::CaseInsensitive},
    {Cmd::Imei, "IMEI", Qt::CaseInsensitive},          {Cmd::SerialNumber, "SN", Qt::CaseInsensitive},
};

// The status's fields, tested in this order; the date test sits between
// Time= and Nav=.
struct Key {
    const char *key;
    // The field the value goes to; the pointer to member lets one loop fill the whole record.
    QString DEVICE_STATUS::*member;
};
const Key kStatusBefore[] = {{"ID=", &DEVICE_STATUS::id},
                             {"Soft=", &DEVICE_STATUS::soft},
                             {"GPS=", &DEVICE_STATUS::gps},
                             {"Time=", &DEVICE_STATUS::time}};
const Key kStatusAfter[] = {{"Nav=", &DEVICE_STATUS::nav},       {"Lat=", &DEVICE_STATUS::lat},
                            {"Lon=", &DEVICE_STATUS::lon},       {"Speed=", &DEVICE_STATUS::speed},
                            {"SatCnt=", &DEVICE_STATUS::satCnt}, {"RSSI=", &DEVICE_STATUS::rssi},
                            {"Stat=", &DEVICE_STATUS::stat},     {"Course=", &DEVICE_STATUS::course}};
// Built on the first call and shared by continuesStatus and statusFields, so both take the same
// words for a date. It is anchored at the start only, so text may follow the date.
const QRegularExpression &statusDate()
{
    static const QRegularExpression dateRe(QStringLiteral("^\\d+.\\d+.\\d+"));
    return dateRe;
}

// The identification's labels, in its order.
const char *const kLabels[] = {"DEV: ", "FW: ", "SN: ", "OPT: ", "IMEI: "};

// The pointer leads into the constant table, so it stays valid and is not to be deleted; null
// means the command has no entry.
const Reading *readingOf(CommandNumber cmd)
{
    for (const Reading &r : kReadings) {
        if (r.cmd == cmd)
            return &r;
    }
    return nullptr;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

bool hasReading(CommandNumber cmd)
{
    return readingOf(cmd) != nullptr;
}

bool takesKeywordAlone(CommandNumber cmd)
{
    const Reading *r = readingOf(cmd);
    return r && r->alone;
}

// Goes through the answer line by line and remembers the last line that opens with the keyword.
// The result runs from there to the end of the whole answer, with the line ends taken out, so a
// value continued on further lines is kept. For SerialNumber, "SN 12\r\nSN 34\r\n" gives "SN 34".
QString answerOf(CommandNumber cmd, const QString &answer)
{
    const Reading *r = readingOf(cmd);
    if (!r)
        return QString();
    const QLatin1String keyword(r->keyword);
    int found = -1;
    // CR and LF each end a line, so CR LF yields an extra empty line, which matches no keyword.
    // After the last line `at` becomes size + 1 and the loop ends.
    for (int at = 0; at <= answer.size();) {
        int end = at;
        while (end < answer.size() && answer.at(end) != QLatin1Char('\r') && answer.at(end) != QLatin1Char('\n'))
            ++end;
        int start = at;
        while (start < end && (answer.at(start) == QLatin1Char(' ') || answer.at(start) == QLatin1Char('\t')))
            ++start;
        // The length comparison below has to stay ahead of line.at(), which would otherwise read
        // past the end when the line is the keyword alone.
        const QStringView line = QStringView(answer).mid(start, end - start);
        // A word of its own: "SN" opens no "SNR=", "ACC" no "ACCEL".
        if (line.startsWith(keyword, r->cs)
            && (keyword.back() == QLatin1Char('=') || line.size() == keyword.size()
                || !isWordChar(line.at(keyword.size()))))
            found = start;
        at = end + 1;
    }
    if (found < 0)
        return QString();
    const QString own = QString(answer.mid(found)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // An identification holds "IMEI: " and "SN: " too, but is WHO's alone.
    if ((cmd == Cmd::Imei || cmd == Cmd::ImeiStatus || cmd == Cmd::SerialNumber) && parseIdentification(own).ok)
        return QString();
    return own;
}

// Values are assigned by position, not by label name. "DEV: M1 FW: 2.0 SN: 34 OPT: A IMEI: 56"
// splits into an empty piece before the first label, then M1, 2.0, 34, A and 56, hence the indexes
// from 1. Pieces that did not arrive come out as null strings.
Identification parseIdentification(const QString &answer)
{
    Identification id;
    const QString joined = QString(answer).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    id.ok = joined.contains(QLatin1String("FW: ")) && joined.contains(QLatin1String("SN: "));
    if (!id.ok)
        return id;
    // The blank before a label is optional because joining the lines leaves none between a value
    // and the next label.
    static const QRegularExpression sep(QStringLiteral(" ?[A-Z]{0,4}: "));
    const QStringList pieces = joined.split(sep);
    id.model = pieces.value(1);
    id.fw = pieces.value(2);
    id.sn = pieces.value(3);
    id.opt = pieces.value(4);
    id.imei = pieces.value(5);
    const int at = joined.lastIndexOf(QLatin1String("IMEI: "));
    // 6 is the length of "IMEI: ". An answer cut right after that label is ok but not yet whole.
    id.whole = at >= 0 && !joined.mid(at + 6).trimmed().isEmpty();
    return id;
}

// A label the answer already holds does not count, so the start of a repeated identification is
// not taken for a continuation: after "FW: " and "SN: " have come, "OPT: A" is accepted and "SN:
// 34" is not.
bool addsLabel(const QString &answer, const QString &line)
{
    const QString text = line.trimmed();
    for (const char *label : kLabels) {
        const QLatin1String l(label);
        if (text.startsWith(l) && !answer.contains(l))
            return true;
    }
    return false;
}

// Only the first word is judged, and the key must open it. "Nav=1 Lat=2" continues a status; an
// empty line does not.
bool continuesStatus(const QString &line)
{
    const QString first = line.trimmed().section(QLatin1Char(' '), 0, 0);
    if (statusDate().match(first).hasMatch())
        return true;
    const auto opens = [&first](const Key &k) { return first.startsWith(QLatin1String(k.key)); };
    return std::any_of(std::begin(kStatusBefore), std::end(kStatusBefore), opens)
        || std::any_of(std::begin(kStatusAfter), std::end(kStatusAfter), opens);
}

// Each blank-separated token is tried against all keys, so the fields may come in any order and a
// repeated field keeps its last value. "Speed=40" stores "40"; tokens with no known key are passed
// over, and fields that never came stay as the record was created.
DEVICE_STATUS statusFields(const QString &answer)
{
    const QRegularExpression &dateRe = statusDate();
    const auto &before = kStatusBefore;
    const auto &after = kStatusAfter;
    DEVICE_STATUS st;
    const QStringList tokens = answer.split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        auto test = [&](const Key &k) {
            const QString key = QLatin1String(k.key);
            if (token.contains(key))
                st.*(k.member) = QString(token).remove(key);
        };
        for (const Key &k : before)
            test(k);
        if (dateRe.match(token).hasMatch())
            st.date = token;
        for (const Key &k : after)
            test(k);
    }
    return st;
}

// `status` is left untouched when the answer is refused.
bool parseStatus(const QString &answer, DEVICE_STATUS &status)
{
    if (!answer.startsWith(QLatin1String("ID=")))
        return false;
    status = statusFields(answer);
    return true;
}

bool parseImei(const QString &answer, QString &imei)
{
    if (!answer.contains(QLatin1String("IMEI"), Qt::CaseInsensitive))
        return false;
    imei = QString(answer).remove(QStringLiteral("IMEI "), Qt::CaseInsensitive);
    return true;
}

QList<FUEL_PARAMS> parseFuel(const QString &answer)
{
    static const QRegularExpression levelKey(QStringLiteral("F\\d="));
    static const QRegularExpression tempKey(QStringLiteral("T\\d="));
    // The keyword goes first, while its blank is still there to match; with the blanks removed
    // before it, "FUEL " would no longer be found and would stay in the first level.
    QString rest = QString(answer).remove(QStringLiteral("FUEL "), Qt::CaseInsensitive);
    rest.remove(QLatin1Char(' '));
    const QStringList groups = rest.split(QLatin1Char(';'));
    QList<FUEL_PARAMS> list;
    // The part after the last ";" is not a sensor.
    for (int i = 0; i < groups.size() - 1; ++i) {
        const QStringList parts = groups.at(i).split(QLatin1Char(','));
        FUEL_PARAMS f;
        f.level = part(parts, 0).remove(levelKey);
        f.temp = part(parts, 1).remove(tempKey);
        list.append(f);
    }
    return list;
}

// There is no failure result: text without the keyword comes back unchanged.
QString parseInputs(const QString &answer)
{
    return QString(answer).remove(QStringLiteral("INPUTS="), Qt::CaseInsensitive);
}

bool parseOneWire(const QString &answer, ONEWIRE_STATUS &ow)
{
    if (!answer.contains(QLatin1String("OWSTATUS")))
        return false;
    const QStringList parts = QString(answer).remove(QStringLiteral("OWSTATUS=")).split(QLatin1Char(','));
    // Starts from a fresh record so that no value of an earlier poll survives; items are read by
    // position, and "OWSTATUS=ib=5,ow1=7" leaves ow2 to ow4 empty.
    ow = ONEWIRE_STATUS();
    ow.ib = part(parts, 0).remove(QStringLiteral("ib="));
    ow.ow1 = part(parts, 1).remove(QStringLiteral("ow1="));
    ow.ow2 = part(parts, 2).remove(QStringLiteral("ow2="));
    ow.ow3 = part(parts, 3).remove(QStringLiteral("ow3="));
    ow.ow4 = part(parts, 4).remove(QStringLiteral("ow4="));
    return true;
}

bool parseTemp(const QString &answer, QString &temp)
{
    if (!answer.contains(QLatin1String("TEMP")))
        return false;
    temp = QString(answer).remove(QStringLiteral("TEMP "));
    return true;
}

bool parseAcc(const QString &answer, ACC_VALUES &acc)
{
    if (!answer.contains(QLatin1String("ACC")))
        return false;
    QString rest = answer;
    // Blanks go first here, since the keyword is cut without one: "ACC 1, 2, 3" becomes "ACC1,2,3"
    // and then "1,2,3".
    rest.remove(QLatin1Char(' '));
    rest.remove(QStringLiteral("ACC"));
    const QStringList parts = rest.split(QLatin1Char(','));
    acc = ACC_VALUES();
    acc.x = part(parts, 0);
    acc.y = part(parts, 1);
    acc.z = part(parts, 2);
    return true;
}

// Several keys fill the same field, and each match overwrites the one before. In "E=10,F=20" both
// mean totalFuel: F is stored first, then E replaces it, leaving "10".
CANLOG_DATA parseCanLog(const QString &answer)
{
    struct Key {
        const char *key;        // the whole text before "=" of an item
        const char *removal;    // cut out of the item to leave the value
        QString CANLOG_DATA::*member;
    };
    // For the flag fields the "0x" is cut along with the key, so "S=0x1F" is stored as "1F".
    static const Key keys[] = {
        {"E", "E=", &CANLOG_DATA::totalFuel},      {"F", "F=", &CANLOG_DATA::totalFuel},
        {"H", "H=", &CANLOG_DATA::engineRpm},      {"I", "I=", &CANLOG_DATA::engineTemp},
        {"A", "A=", &CANLOG_DATA::engineHours},    {"B", "B=", &CANLOG_DATA::engineHours},
        {"C", "C=", &CANLOG_DATA::mileage},        {"D", "D=", &CANLOG_DATA::mileage},
        {"G", "G=", &CANLOG_DATA::fuelLevel},      {"R", "R=", &CANLOG_DATA::fuelLevel},
        {"S", "S=0x", &CANLOG_DATA::sFlags},       {"P", "P=0x", &CANLOG_DATA::pFlags},
        {"K", "K=", &CANLOG_DATA::axleLoad1},      {"L", "L=", &CANLOG_DATA::axleLoad2},
        {"M", "M=", &CANLOG_DATA::axleLoad3},      {"N", "N=", &CANLOG_DATA::axleLoad4},
        {"O", "O=", &CANLOG_DATA::axleLoad5},      {"WB", "WB=", &CANLOG_DATA::headerHours},
        {"WC", "WC=", &CANLOG_DATA::harvestedArea}, {"WE", "WE=", &CANLOG_DATA::harvestAmount},
        {"WF", "WF=", &CANLOG_DATA::grainMoisture}, {"WA", "WA=0x", &CANLOG_DATA::waFlags},
        {"XB", "XB=", &CANLOG_DATA::engineLoad},   {"U", "U=", &CANLOG_DATA::adBlueLevel},
        {"V", "V=", &CANLOG_DATA::adBlueLevel},
    };
    QString rest = answer;
    // Left in place, the keyword would become part of the first item's key ("CANLOG E"), which
    // matches no entry.
    if (rest.contains(QLatin1String("CANLOG")))
        rest.remove(QStringLiteral("CANLOG "));
    const QStringList items = rest.split(QLatin1Char(','));
    CANLOG_DATA data;
    // Walked from the last item to the first, so the item nearest the start wins.
    for (int i = items.size() - 1; i >= 0; --i) {
        const QString &item = items.at(i);
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The key is the whole text before "=", so "WB=12" is not taken for "B=".
        const QString key = item.left(eq).trimmed();
        // No key is listed twice, so at most one entry matches and the loop needs no early exit.
        for (const Key &k : keys) {
            if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
                data.*(k.member) = QString(item).remove(QLatin1String(k.removal));
        }
    }
    return data;
}

QList<RFID_PARAMS> parseRfid(const QString &answer)
{
    QList<RFID_PARAMS> list;
    const QString rest = QString(answer).remove(QStringLiteral("RFID="), Qt::CaseInsensitive);
    // Splitting an empty string still gives one empty part, which would be reported as a record
    // without this test.
    if (rest.isEmpty())
        return list;
    const QStringList entries = rest.split(QLatin1Char(';'));
    // Unlike in parseFuel, the part after the last ";" counts: "12,34;56,78" gives two records.
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(','));
        RFID_PARAMS r;
        r.keyValue = part(parts, 0);
        r.radioLabel = part(parts, 1);
        list.append(r);
    }
    return list;
}

QString parseOdometer(const QString &answer)
{
    return QString(answer).remove(QStringLiteral("ODM="), Qt::CaseInsensitive);
}

} // namespace StatusParsers

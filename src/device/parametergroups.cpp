#include "parametergroups.h"

#include "platform/textsafety.h"

#include "config/configdocument.h"
#include "device/devicelog.h"
#include "device/devicetypes.h"

#include <QDebug>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QRegularExpression>

namespace ParameterGroups {

namespace {

using WM = WriteMark;

Row makeRow(const QString &element, const QStringList &attributes, quint16 readNumber,
            const QString &readText, quint16 writeNumber, WriteMark mark,
            bool twoInstances = false, bool openEnded = false)
{
    Row r;
    r.element = element;
    r.twoInstances = twoInstances;
    r.attributes = attributes;
    r.readNumber = readNumber;
    r.writeNumber = writeNumber;
    r.writeMark = mark;
    r.readText = readText;
    r.openEnded = openEnded;
    return r;
}

QVector<Row> buildRows()
{
    QVector<Row> t;
    // First series.
    t << makeRow("device_name", {"name"}, 101, "Name", 1, WM::Always);
    t << makeRow("server_params", {"ip", "port", "dn", "dn_port", "third_ip", "third_port"},
                 109, "SETSERV", 9, WM::Always);
    t << makeRow("gprs_settings_", {"apn", "user", "pass"}, 107, "SETGPRS", 7, WM::Always, true);
    t << makeRow("quality_track", {"speed_min", "angle", "distance", "speed_change"},
                 144, "TRACK", 44, WM::Always);
    t << makeRow("phones", {"number_0", "number_1", "number_2", "number_3", "number_4"},
                 103, "PHONES ", 3, WM::Always, false, true);
    t << makeRow("period", {"min", "max"}, 113, "PERIOD", 13, WM::Always);
    t << makeRow("lls_adreses", {"lls_adr0", "lls_adr1", "lls_adr2", "lls_adr3", "lls_adr4",
                                 "lls_adr5", "lls_adr6"},
                 157, "LLS485", 57, WM::Always, false, true);
    t << makeRow("sim_mode", {"param"}, 203, "SIMMODE", 204, WM::Always);
    t << makeRow("pstatic", {"param"}, 153, "PSTATIC", 53, WM::IfSupported);
    t << makeRow("digital_output", {"param"}, 146, "OUTPUT0", 46, WM::IfSupported);
    t << makeRow("inputs_mode", {"aIn0", "aIn1", "dIn0", "dIn1"}, 116, "SETINPUTS", 16, WM::IfSupported);
    t << makeRow("in_static", {"param", "log_level"}, 27, "INSTATIC", 127, WM::IfSupported);
    t << makeRow("input_limits_", {"log0", "log1"}, 25, "SETLIM", 125, WM::IfSupported, true);
    t << makeRow("max_acc", {"sensitivity", "delay"}, 143, "MAXACC", 43, WM::IfSupported);
    t << makeRow("protocol", {"main", "alt", "third"}, 140, "SETPROTOCOL", 40, WM::IfSupported);
    t << makeRow("roaming_sim", {"param"}, 208, "ROAMING", 207, WM::IfSupported, true);
    t << makeRow("pin", {"status"}, 202, "PIN", 0, WM::None, true);
    // Second series: write number = read number + 1, written only when supported.
    t << makeRow("upload_mode", {"param"}, 211, "SERIAL", 212, WM::IfSupported);
    t << makeRow("owtemp_upload", {"param"}, 213, "OWTEMP", 214, WM::IfSupported);
    t << makeRow("owbtn_upload", {"param"}, 215, "OWIBUTTON", 216, WM::IfSupported);
    t << makeRow("inttemp_upload", {"param"}, 217, "SETTEMP", 218, WM::IfSupported);
    t << makeRow("acc_upload", {"param"}, 219, "SETACC", 220, WM::IfSupported);
    t << makeRow("rssi_upload", {"param"}, 231, "SETRSSI", 232, WM::IfSupported);
    t << makeRow("rs485", {"rs485_mode", "rs485_speed"}, 221, "RS485", 222, WM::IfSupported);
    t << makeRow("rs232", {"rs232_mode", "rs232_speed"}, 223, "RS232", 224, WM::IfSupported);
    t << makeRow("can_log_settings", {"mode", "params"}, 226, "SETCANLOG", 227, WM::IfSupported);
    t << makeRow("statusMask", {"param", "priority"}, 229, "STATMASK", 230, WM::IfSupported);
    t << makeRow("voice_param", {"loudness", "mic_gain"}, 233, "VOICE", 234, WM::IfSupported);
    t << makeRow("rings_param", {"auto_answer", "ring_vol", "ring_melody"}, 235, "RINGS", 236, WM::IfSupported);
    t << makeRow("white_list", {"enabled", "number_1", "number_2", "number_3", "number_4", "number_5"},
                 237, "WHITELIST", 238, WM::IfSupported, false, true);
    t << makeRow("dial_list", {"enabled", "number_1", "number_2", "number_3", "number_4", "number_5"},
                 239, "DIALLIST", 240, WM::IfSupported, false, true);
    t << makeRow("traffic", {"record_count", "keepalive", "max_pack_size"}, 241, "TRAFFIC", 242, WM::IfSupported);
    t << makeRow("maxhdop", {"param"}, 243, "MAXHDOP", 244, WM::IfSupported);
    t << makeRow("sathdop", {"satellites", "coordinates"}, 245, "SATHDOP", 246, WM::IfSupported);
    t << makeRow("rfid", {"rfid_adr0", "rfid_adr1", "rfid_adr2", "rfid_adr3"},
                 247, "SETRFID", 248, WM::IfSupported, false, true);
    t << makeRow("odometr", {"param"}, 250, "SETODM", 251, WM::IfSupported);
    t << makeRow("ext_voltage_upload", {"param"}, 254, "SETEXT", 255, WM::IfSupported);
    t << makeRow("akb_voltage_upload", {"param"}, 256, "SETAKB", 257, WM::IfSupported);
    t << makeRow("charge_settings", {"enabled", "capasity"}, 258, "CHARGE", 259, WM::IfSupported);
    t << makeRow("discharge_settings", {"shutdown", "idleBat"}, 260, "DISCHARGE", 261, WM::IfSupported);
    t << makeRow("powersave_settings", {"standbyTime", "idleTime"}, 262, "POWERSAVE", 263, WM::IfSupported);
    t << makeRow("leds_settings", {"param"}, 264, "ENABLELEDS", 265, WM::IfSupported);
    t << makeRow("storge_settings", {"param"}, 266, "SDLOG", 267, WM::IfSupported);
    t << makeRow("remote_config", {"param"}, 268, "REMCFG STATUS", 0, WM::None);
    t << makeRow("ow_adr_settings", {"ow_adr0", "ow_adr1", "ow_adr2", "ow_adr3"}, 271, "OWFIXED", 272, WM::IfSupported);
    return t;
}

} // namespace

const QVector<Row> &rows()
{
    static const QVector<Row> table = buildRows();
    return table;
}

const Row *rowForNumber(quint16 cmd)
{
    if (cmd == 0)
        return nullptr;
    for (const Row &r : rows()) {
        if (r.readNumber == cmd || r.writeNumber == cmd)
            return &r;
    }
    return nullptr;
}

const Row *rowForElement(const QString &tag)
{
    for (const Row &r : rows()) {
        if (!r.twoInstances) {
            if (r.element == tag)
                return &r;
        } else if (tag == r.element + QLatin1Char('0') || tag == r.element + QLatin1Char('1')) {
            return &r;
        }
    }
    return nullptr;
}

QString readCommandText(quint16 readNumber, int getterIndex, const QString &devicePassword)
{
    const Row *row = rowForNumber(readNumber);
    if (!row || row->readNumber != readNumber)
        return QString();
    if (row->readNumber == 103)
        return row->readText + devicePassword;
    if (row->twoInstances)
        return row->readText + QString::number(getterIndex);
    return row->readText;
}

namespace {

QString piece(const QStringList &pieces, int i)
{
    return i < pieces.size() ? pieces.at(i) : QString();
}

// Every attribute of the row from the pieces in order, a missing piece as empty text.
QStringList fixedPairs(const QStringList &names, const QStringList &pieces)
{
    QStringList pairs;
    for (int i = 0; i < names.size(); ++i)
        pairs << names.at(i) << piece(pieces, i);
    return pairs;
}

// One attribute per existing piece, at most as many as the row names.
QStringList existingPairs(const QStringList &names, const QStringList &pieces)
{
    QStringList pairs;
    for (int i = 0; i < names.size() && i < pieces.size(); ++i)
        pairs << names.at(i) << pieces.at(i);
    return pairs;
}

// Every piece becomes "<stem><first + i>".
QStringList numberedPairs(const QString &stem, const QStringList &pieces, int first)
{
    QStringList pairs;
    for (int i = 0; i < pieces.size(); ++i)
        pairs << stem + QString::number(first + i) << pieces.at(i);
    return pairs;
}

// The instance an answer names itself (e.g. "GPRS1: "), else -1.
int instanceInAnswer(const QString &answer, const QRegularExpression &re)
{
    const QRegularExpressionMatch m = re.match(answer);
    if (!m.hasMatch())
        return -1;
    const int digit = m.captured(1).toInt();
    return (digit == 0 || digit == 1) ? digit : -1;
}

// The password of the data link never reaches the log in clear.
QStringList maskedGprsPairs(const QStringList &pairs)
{
    QStringList out = pairs;
    for (int i = 0; i + 1 < out.size(); i += 2) {
        if (out.at(i) == QLatin1String("pass") && !out.at(i + 1).isEmpty())
            out[i + 1] = QStringLiteral("****");
    }
    return out;
}

const Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// Takes a keyword off the start of the text; false when it does not start so.
bool stripLeading(QString &text, const QString &keyword, Qt::CaseSensitivity cs = CI)
{
    if (!text.startsWith(keyword, cs))
        return false;
    text.remove(0, keyword.size());
    return true;
}

// The same for a keyword pattern anchored at the start ("^SETLIM\\d=").
bool stripLeading(QString &text, const QRegularExpression &keyword)
{
    const QRegularExpressionMatch m = keyword.match(text);
    if (!m.hasMatch() || m.capturedStart() != 0)
        return false;
    text.remove(0, m.capturedLength());
    return true;
}

} // namespace

Parsed parseAnswer(quint16 cmd, const QString &answer, int getterIndex)
{
    Parsed out;
    const Row *row = rowForNumber(cmd);
    if (!row)
        return out;

    QString a = answer;
    a.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));

    out.tag = row->element;
    if (row->twoInstances) {
        // Compiled once: every answer of a read passes here.
        static const QRegularExpression gprsRe(QStringLiteral("^GPRS(\\d): "));
        static const QRegularExpression setlimRe(QStringLiteral("^SETLIM(\\d)="));
        static const QRegularExpression roamingRe(QStringLiteral("^ROAMING(\\d)="),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression pinRe(QStringLiteral("^PIN(\\d) "));
        int named = -1;
        switch (row->readNumber) {
        case Cmd::GprsConfig: named = instanceInAnswer(a, gprsRe); break;
        case Cmd::AnalogInputLimit: named = instanceInAnswer(a, setlimRe); break;
        case Cmd::RoamingSim: named = instanceInAnswer(a, roamingRe); break;
        case Cmd::PinStatus: named = instanceInAnswer(a, pinRe); break;
        default: break;
        }
        out.instance = named >= 0 ? named : getterIndex;
        out.tag = row->element + QString::number(out.instance);
    }

    // The keyword opens the answer; only that one is taken off, so a value
    // that holds the same word (a tracker named "Rename me") keeps it.
    QString r = a;
    QStringList pairs;
    switch (row->readNumber) {
    case Cmd::Name: // device_name
        if (!a.startsWith(QLatin1String("Device Name"), CI) && !a.startsWith(QLatin1String("NAME"), CI))
            return Parsed();
        if (!stripLeading(r, QStringLiteral("Device Name ")))
            stripLeading(r, QStringLiteral("NAME "));
        // The answer quotes the name: the enclosing quotes go, the name stays whole.
        if (r.size() >= 2 && r.startsWith(QLatin1Char('"')) && r.endsWith(QLatin1Char('"')))
            r = r.mid(1, r.size() - 2);
        pairs << QStringLiteral("name") << r;
        break;
    case Cmd::Serv: { // server_params
        if (!a.startsWith(QLatin1String("SERVER"), CI))
            return Parsed();
        stripLeading(r, QStringLiteral("SERVER="));
        const QStringList servers = r.split(QLatin1Char(','));
        const QStringList names = row->attributes;
        for (int i = 0; i < 3 && i < servers.size(); ++i) {
            const QStringList hostPort = servers.at(i).split(QLatin1Char(':'));
            pairs << names.at(2 * i) << piece(hostPort, 0) << names.at(2 * i + 1) << piece(hostPort, 1);
        }
        break;
    }
    case Cmd::GprsConfig: { // gprs_settings_
        if (!a.startsWith(QLatin1String("GPRS"), CI))
            return Parsed();
        qCDebug(lcDevice) << "GPRS config parce";
        static const QRegularExpression gprsKey(QStringLiteral("^GPRS\\d: "));
        if (!stripLeading(r, gprsKey))
            stripLeading(r, QStringLiteral("GPRS: "));
        const QStringList p = r.split(QLatin1Char(','));
        if (p.size() != 3) {
            out.ok = true;
            out.special = QLatin1String(SpecialNoElement);
            return out;
        }
        // Blanks around the pieces and their keys are the answer's layout; a
        // blank inside an access point, login or password is the value's own.
        static const QRegularExpression keys[3] = {
            QRegularExpression(QStringLiteral("^APN\\s*=\\s*"), QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral("^user\\s*=\\s*"), QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral("^pass\\s*=\\s*"), QRegularExpression::CaseInsensitiveOption)};
        for (int i = 0; i < 3; ++i) {
            QString v = p.at(i).trimmed();
            if (!stripLeading(v, keys[i]))
                v.clear();
            pairs << row->attributes.at(i) << v;
            qCDebug(lcDevice) << "Params: " << maskedGprsPairs(pairs);
        }
        break;
    }
    case Cmd::QualityTrack: // quality_track
        if (!a.startsWith(QLatin1String("TRACK"), CI))
            return Parsed();
        stripLeading(r, QStringLiteral("TRACK "));
        pairs = existingPairs(row->attributes, r.split(QLatin1Char(',')));
        break;
    case Cmd::AuthPhones: { // phones
        if (!a.startsWith(QLatin1String("PHONES"), CI))
            return Parsed();
        stripLeading(r, QStringLiteral("PHONES"));
        // " (0)=", " (1)=" ... stand between the numbers; brackets inside a number stay.
        static const QRegularExpression numberKey(QStringLiteral(" \\(?\\d\\)?="));
        QStringList p = r.split(numberKey);
        p.removeFirst();
        pairs = numberedPairs(QStringLiteral("number_"), p, 0);
        break;
    }
    case Cmd::Period: { // period
        if (!a.startsWith(QLatin1String("PERIOD"), CI))
            return Parsed();
        stripLeading(r, QStringLiteral("PERIOD "));
        r.remove(QLatin1Char(' '));
        const QStringList p = r.split(QLatin1Char(','));
        const char *const keys[2] = {"min=", "max="};
        for (int i = 0; i < 2 && i < p.size(); ++i) {
            QString v = p.at(i);
            stripLeading(v, QString::fromLatin1(keys[i]), Qt::CaseSensitive);
            pairs << QString::fromLatin1(keys[i]).chopped(1) << v;
        }
        break;
    }
    case Cmd::Lls: // lls_adreses
        if (!a.startsWith(QLatin1String("LLS485"), CI))
            return Parsed();
        stripLeading(r, QStringLiteral("LLS485="));
        if (r == QLatin1String("-") || r.isEmpty())
            pairs << QStringLiteral("lls_adr0") << QStringLiteral("-");
        else
            pairs = numberedPairs(QStringLiteral("lls_adr"), r.split(QLatin1Char(',')), 0);
        break;
    case Cmd::Output: { // digital_output: the state goes to the window, not into the document
        static const QRegularExpression keyword(QStringLiteral("^OUTPUT\\d"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression outputKey(QStringLiteral("^OUTPUT\\d="),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (!a.contains(keyword))
            return Parsed();
        stripLeading(r, outputKey);
        pairs << QStringLiteral("param") << r;
        out.special = QLatin1String(SpecialOutputState);
        break;
    }
    case Cmd::AnalogInputLimit: { // input_limits_
        if (!a.startsWith(QLatin1String("SETLIM"), CI))
            return Parsed();
        static const QRegularExpression setlimKey(QStringLiteral("^SETLIM\\d="));
        stripLeading(r, setlimKey);
        pairs = fixedPairs(row->attributes, r.split(QLatin1Char(',')));
        break;
    }
    case Cmd::Proto: // protocol: an empty alternative keeps its place, so the third stays third
        if (!a.startsWith(QLatin1String("SETPROTOCOL"), CI))
            return Parsed();
        stripLeading(r, QStringLiteral("SETPROTOCOL="));
        pairs = fixedPairs(row->attributes, r.split(QLatin1Char(',')));
        break;
    case Cmd::RoamingSim: { // roaming_sim
        if (!a.startsWith(QLatin1String("ROAMING"), CI))
            return Parsed();
        static const QRegularExpression roamingKey(QStringLiteral("^ROAMING\\d="),
                                                   QRegularExpression::CaseInsensitiveOption);
        stripLeading(r, roamingKey);
        pairs << QStringLiteral("param") << r;
        break;
    }
    case Cmd::PinStatus: { // pin
        if (!a.startsWith(QLatin1String("PIN"), CI))
            return Parsed();
        static const QRegularExpression pinKey(QStringLiteral("^PIN\\d "));
        stripLeading(r, pinKey);
        pairs << QStringLiteral("status") << r;
        break;
    }
    case Cmd::RemConfig: { // remote_config: reduced to "1" or "0"
        if (!a.startsWith(QLatin1String("REMCFG"), CI))
            return Parsed();
        stripLeading(r, QStringLiteral("REMCFG="));
        const QString p1 = piece(r.split(QLatin1Char(',')), 1);
        pairs << QStringLiteral("param")
              << (p1.contains(QLatin1String("Enable"), CI) ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    }
    default: {
        // Rows whose keyword is their getter text and whose rest follows "KEYWORD=".
        const QString keyword = row->readText;
        if (!a.startsWith(keyword, CI))
            return Parsed();
        stripLeading(r, keyword + QLatin1Char('='));
        if (row->readNumber == 243 || row->readNumber == 245) // maxhdop, sathdop
            r.remove(QLatin1Char(' '));
        if (row->readNumber == 237 || row->readNumber == 239) { // white_list, dial_list
            const QStringList p = r.split(QLatin1Char(','));
            pairs << QStringLiteral("enabled") << p.at(0);
            pairs << numberedPairs(QStringLiteral("number_"), p.mid(1), 1);
        } else if (row->readNumber == 247) { // rfid
            if (r == QLatin1String("-")) {
                out.ok = true;
                out.special = QLatin1String(SpecialNoElement);
                return out;
            }
            pairs = numberedPairs(QStringLiteral("rfid_adr"), r.split(QLatin1Char(',')), 0);
        } else if (row->attributes.size() == 1) {
            pairs << row->attributes.at(0) << r;
        } else {
            pairs = fixedPairs(row->attributes, r.split(QLatin1Char(',')));
        }
        break;
    }
    }

    out.ok = true;
    out.pairs = pairs;
    return out;
}

namespace {

// "a,b,c," style lists: each non-empty address but the last followed by ",".
QString addressList(const QDomElement &e, const QString &stem, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const QString v = e.attribute(stem + QString::number(i));
        if (v.isEmpty())
            continue;
        text += v;
        if (i < count - 1)
            text += QLatin1Char(',');
    }
    return text;
}

QString joinedAttributes(const QDomElement &e, const QStringList &names)
{
    QStringList values;
    for (const QString &n : names)
        values << e.attribute(n);
    return values.join(QLatin1Char(','));
}

} // namespace

WriteCommand buildWriteCommand(const QDomElement &element, const QList<int> &readCmdList,
                               const QString &devicePassword)
{
    WriteCommand out;
    const QString tag = element.tagName();
    const Row *row = rowForElement(tag);
    if (!row || row->writeMark == WriteMark::None) {
        out.result = WriteResult::Rejected;
        return out;
    }
    out.number = row->writeNumber;
    if (row->writeMark == WriteMark::IfSupported && !readCmdList.contains(row->writeNumber)) {
        out.result = WriteResult::NotSupported;
        return out;
    }

    // A line break inside a value would reach the tracker as a second command.
    const QDomNamedNodeMap attrs = element.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr attr = attrs.item(i).toAttr();
        const QString why = TextSafety::commandRefusal(attr.value());
        if (!why.isEmpty()) {
            out.result = WriteResult::Refused;
            out.error = QStringLiteral("Element \"%1\": the value of \"%2\" contains %3; the element is not written")
                            .arg(tag, attr.name(), why);
            return out;
        }
    }

    // A value the command cannot carry would reach the tracker as something else.
    const QString unwritable = unwritableValue(element);
    if (!unwritable.isEmpty()) {
        out.result = WriteResult::Refused;
        out.error = QStringLiteral("Element \"%1\": %2; the element is not written").arg(tag, unwritable);
        return out;
    }

    const QDomElement &e = element;
    auto at = [&e](const char *name) { return e.attribute(QString::fromLatin1(name)); };
    const QString index = row->twoInstances ? tag.right(1) : QString();
    QString text;

    switch (row->readNumber) {
    case Cmd::Name: { // device_name: an empty name is sent as two quotes
        const QString name = at("name");
        text = name.isEmpty() ? QStringLiteral("NAME \"\"") : QStringLiteral("NAME ") + name;
        break;
    }
    case Cmd::Serv: { // server_params
        const QString ip = at("ip").remove(QLatin1Char(' '));
        if (ip.isEmpty()) {
            out.result = WriteResult::NotSupported;
            return out;
        }
        text = QStringLiteral("SETSERV ") + ip + QLatin1Char(':') + at("port");
        const QString dn = at("dn").remove(QLatin1Char(' '));
        const QString dnPort = at("dn_port");
        const bool altSent = !dn.isEmpty() && !dnPort.isEmpty();
        if (altSent)
            text += QLatin1Char(',') + dn + QLatin1Char(':') + dnPort;
        const QString thirdIp = at("third_ip").remove(QLatin1Char(' '));
        const QString thirdPort = at("third_port");
        if (!thirdIp.isEmpty() && !thirdPort.isEmpty()) {
            // The tracker takes servers by position: without the alternative
            // server the third one would land in its place.
            if (altSent)
                text += QLatin1Char(',') + thirdIp + QLatin1Char(':') + thirdPort;
            else
                qCWarning(lcDevice) << "Third server not written: no alternative server is set";
        }
        break;
    }
    case Cmd::AuthPhones: // phones: always five numbers
        text = QStringLiteral("PHONES ") + devicePassword;
        for (int i = 0; i < 5; ++i)
            text += QStringLiteral(" (%1)=").arg(i) + e.attribute(QStringLiteral("number_%1").arg(i));
        break;
    case Cmd::Lls: // lls_adreses
        text = at("lls_adr0") == QLatin1String("-")
                   ? QStringLiteral("LLS485 -")
                   : QStringLiteral("LLS485 ") + addressList(e, QStringLiteral("lls_adr"), 7);
        break;
    case Cmd::Output: // digital_output
        text = QStringLiteral("OUTPUT ") + at("param");
        break;
    case Cmd::Proto: { // protocol: third only after a non-empty alt
        text = QStringLiteral("SETPROTOCOL ") + at("main");
        const QString alt = at("alt");
        const QString third = at("third");
        if (!alt.isEmpty()) {
            text += QLatin1Char(',') + alt;
            if (!third.isEmpty())
                text += QLatin1Char(',') + third;
        }
        break;
    }
    case Cmd::GprsConfig: case Cmd::AnalogInputLimit: case Cmd::RoamingSim: // gprs_settings_, input_limits_, roaming_sim
        text = row->readText + index + QLatin1Char(' ') + joinedAttributes(e, row->attributes);
        break;
    case Cmd::StatusMask: { // statusMask: the priority only when set
        text = QStringLiteral("STATMASK ") + at("param");
        const QString priority = at("priority");
        if (!priority.isEmpty())
            text += QLatin1Char(',') + priority;
        break;
    }
    case Cmd::RfidSettings: // rfid
        text = at("rfid_adr0") == QLatin1String("-")
                   ? QStringLiteral("SETRFID -")
                   : QStringLiteral("SETRFID ") + addressList(e, QStringLiteral("rfid_adr"), 4);
        break;
    case Cmd::OwFixed: // ow_adr_settings
        text = QStringLiteral("OWFIXED ") + addressList(e, QStringLiteral("ow_adr"), 4);
        break;
    default: {
        // The getter word, a blank and the row's attributes joined by ","
        // (white_list and dial_list: enabled and exactly number_1..number_5).
        text = row->readText + QLatin1Char(' ') + joinedAttributes(e, row->attributes);
        break;
    }
    }

    const QString why = TextSafety::commandRefusal(text);
    if (!why.isEmpty()) {
        out.result = WriteResult::Refused;
        out.error = QStringLiteral("Element \"%1\": the device password contains %2; the element is not written")
                        .arg(tag, why);
        return out;
    }

    out.send = true;
    out.text = text;
    out.result = WriteResult::Send;
    return out;
}

} // namespace ParameterGroups

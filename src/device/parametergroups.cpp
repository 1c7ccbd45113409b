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

const QVector<Row> &rows()
{
    return ParameterTable::groups();
}

const Row *rowForNumber(quint16 cmd)
{
    return ParameterTable::groupForNumber(cmd);
}

const Row *rowForElement(const QString &tag)
{
    return ParameterTable::groupForElement(tag);
}

QString elementTag(const Row &row, int instance)
{
    return row.twoInstances ? row.element + QString::number(instance) : row.element;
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

namespace {

// The instance a two-instance answer names itself ("GPRS1: ", "SETLIM1="), else -1.
int namedInstance(const Row &row, const QString &a)
{
    // Compiled once: every answer of a read passes here.
    static const QRegularExpression gprsRe(QStringLiteral("^GPRS(\\d): "));
    static const QRegularExpression setlimRe(QStringLiteral("^SETLIM(\\d)="));
    static const QRegularExpression roamingRe(QStringLiteral("^ROAMING(\\d)="),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pinRe(QStringLiteral("^PIN(\\d) "));
    switch (row.readNumber) {
    case Cmd::GprsConfig: return instanceInAnswer(a, gprsRe);
    case Cmd::AnalogInputLimit: return instanceInAnswer(a, setlimRe);
    case Cmd::RoamingSim: return instanceInAnswer(a, roamingRe);
    case Cmd::PinStatus: return instanceInAnswer(a, pinRe);
    default: return -1;
    }
}

// The answer of a regular group: its getter text opens it, the answer key is
// taken off, and the rest gives the values in the row's order.
bool regularAnswer(const Row &row, const QString &a, QStringList &pairs)
{
    if (!a.startsWith(row.readText, CI))
        return false;
    QString r = a;
    stripLeading(r, row.answerKey);
    if (row.dropBlanks)
        r.remove(QLatin1Char(' '));
    const QStringList pieces
        = r.split(QLatin1Char(','), row.dropEmptyPieces ? Qt::SkipEmptyParts : Qt::KeepEmptyParts);
    if (row.attributes.size() == 1)
        pairs << row.attributes.at(0) << r;
    else if (row.piecesPresent)
        pairs = existingPairs(row.attributes, pieces);
    else
        pairs = fixedPairs(row.attributes, pieces);
    return true;
}

// The groups whose answers do not follow the regular form. Each returns false
// when the answer lacks its keyword; `a` is the answer without CR and LF.
using AnswerParser = bool (*)(const Row &row, const QString &a, Parsed &out);

bool nameAnswer(const Row &, const QString &a, Parsed &out)
{
    if (!a.startsWith(QLatin1String("Device Name"), CI) && !a.startsWith(QLatin1String("NAME"), CI))
        return false;
    QString r = a;
    if (!stripLeading(r, QStringLiteral("Device Name ")))
        stripLeading(r, QStringLiteral("NAME "));
    // The answer quotes the name: the enclosing quotes go, with blanks the
    // answer puts outside them; the name between them stays whole.
    const QString framed = r.trimmed();
    if (framed.size() >= 2 && framed.startsWith(QLatin1Char('"')) && framed.endsWith(QLatin1Char('"')))
        r = framed.mid(1, framed.size() - 2);
    out.pairs << QStringLiteral("name") << r;
    return true;
}

bool serverAnswer(const Row &row, const QString &a, Parsed &out)
{
    if (!a.startsWith(QLatin1String("SERVER"), CI))
        return false;
    QString r = a;
    stripLeading(r, QStringLiteral("SERVER="));
    const QStringList servers = r.split(QLatin1Char(','));
    // Blanks after a comma are the answer's layout: a host holds none of any
    // kind (its write sends it without), a port is a number.
    for (int i = 0; i < 3 && i < servers.size(); ++i) {
        const QStringList hostPort = servers.at(i).split(QLatin1Char(':'));
        out.pairs << row.attributes.at(2 * i) << ParameterTable::withPlainBlanks(piece(hostPort, 0)).remove(QLatin1Char(' '))
                  << row.attributes.at(2 * i + 1) << piece(hostPort, 1).trimmed();
    }
    return true;
}

} // namespace

const QVector<QRegularExpression> &fieldKeys(quint16 cmd)
{
    static const QVector<QRegularExpression> gprs = {
        QRegularExpression(QStringLiteral("^\\s*APN\\s*="), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("^\\s*user\\s*="), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("^\\s*pass\\s*="), QRegularExpression::CaseInsensitiveOption)};
    static const QVector<QRegularExpression> none;
    const Row *row = rowForNumber(cmd);
    return row && row->readNumber == Cmd::GprsConfig ? gprs : none;
}

namespace {

bool gprsAnswer(const Row &row, const QString &a, Parsed &out)
{
    if (!a.startsWith(QLatin1String("GPRS"), CI))
        return false;
    qCDebug(lcDevice) << "GPRS config parce";
    static const QRegularExpression gprsKey(QStringLiteral("^GPRS\\d: "));
    QString r = a;
    if (!stripLeading(r, gprsKey))
        stripLeading(r, QStringLiteral("GPRS: "));
    const QStringList p = r.split(QLatin1Char(','));
    if (p.size() != 3) {
        out.special = QLatin1String(SpecialUnreadable);
        return true;
    }
    // Blanks before a key and its "=" are the answer's layout; everything
    // after the "=" is the value as the tracker keeps it, blanks at its ends
    // included, so a write-back sends what was read.
    const QVector<QRegularExpression> &keys = fieldKeys(Cmd::GprsConfig);
    for (int i = 0; i < 3; ++i) {
        QString v = p.at(i);
        if (!stripLeading(v, keys.at(i)))
            v.clear();
        out.pairs << row.attributes.at(i) << v;
        qCDebug(lcDevice) << "Params: " << maskedGprsPairs(out.pairs);
    }
    return true;
}

bool phonesAnswer(const Row &, const QString &a, Parsed &out)
{
    if (!a.startsWith(QLatin1String("PHONES"), CI))
        return false;
    QString r = a;
    stripLeading(r, QStringLiteral("PHONES"));
    // " (0)=", " (1)=" ... stand between the numbers; brackets inside a number stay.
    static const QRegularExpression numberKey(QStringLiteral(" \\(?\\d\\)?="));
    QStringList p = r.split(numberKey);
    p.removeFirst();
    out.pairs = numberedPairs(QStringLiteral("number_"), p, 0);
    return true;
}

bool periodAnswer(const Row &, const QString &a, Parsed &out)
{
    if (!a.startsWith(QLatin1String("PERIOD"), CI))
        return false;
    QString r = a;
    stripLeading(r, QStringLiteral("PERIOD "));
    r.remove(QLatin1Char(' '));
    const QStringList p = r.split(QLatin1Char(','));
    const char *const keys[2] = {"min=", "max="};
    for (int i = 0; i < 2 && i < p.size(); ++i) {
        QString v = p.at(i);
        stripLeading(v, QString::fromLatin1(keys[i]), Qt::CaseSensitive);
        out.pairs << QString::fromLatin1(keys[i]).chopped(1) << v;
    }
    return true;
}

bool fuelSensorsAnswer(const Row &, const QString &a, Parsed &out)
{
    if (!a.startsWith(QLatin1String("LLS485"), CI))
        return false;
    QString r = a;
    stripLeading(r, QStringLiteral("LLS485="));
    if (r == QLatin1String("-") || r.isEmpty())
        out.pairs << QStringLiteral("lls_adr0") << QStringLiteral("-");
    else
        out.pairs = numberedPairs(QStringLiteral("lls_adr"), r.split(QLatin1Char(',')), 0);
    return true;
}

// The state goes to the window, not into the document.
bool outputAnswer(const Row &, const QString &a, Parsed &out)
{
    static const QRegularExpression keyword(QStringLiteral("^OUTPUT\\d"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression outputKey(QStringLiteral("^OUTPUT\\d="),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!a.contains(keyword))
        return false;
    QString r = a;
    stripLeading(r, outputKey);
    out.pairs << QStringLiteral("param") << r;
    out.special = QLatin1String(SpecialOutputState);
    return true;
}

// Two-instance groups whose answer key names the instance ("SETLIM1=", "PIN0 ").
bool instanceAnswer(const Row &row, const QString &a, Parsed &out)
{
    if (!a.startsWith(row.readText, CI))
        return false;
    static const QRegularExpression setlimKey(QStringLiteral("^SETLIM\\d="));
    static const QRegularExpression roamingKey(QStringLiteral("^ROAMING\\d="),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pinKey(QStringLiteral("^PIN\\d "));
    QString r = a;
    stripLeading(r, row.readNumber == Cmd::AnalogInputLimit ? setlimKey
                    : row.readNumber == Cmd::RoamingSim     ? roamingKey
                                                            : pinKey);
    if (row.attributes.size() == 1)
        out.pairs << row.attributes.at(0) << r;
    else
        out.pairs = fixedPairs(row.attributes, r.split(QLatin1Char(',')));
    return true;
}

// Reduced to "1" or "0".
bool remoteConfigAnswer(const Row &, const QString &a, Parsed &out)
{
    if (!a.startsWith(QLatin1String("REMCFG"), CI))
        return false;
    QString r = a;
    stripLeading(r, QStringLiteral("REMCFG="));
    const QString p1 = piece(r.split(QLatin1Char(',')), 1);
    out.pairs << QStringLiteral("param")
              << (p1.contains(QLatin1String("Enable"), CI) ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
}

// white_list, dial_list: "enabled", then the numbers from number_1.
bool callListAnswer(const Row &row, const QString &a, Parsed &out)
{
    if (!a.startsWith(row.readText, CI))
        return false;
    QString r = a;
    stripLeading(r, row.answerKey);
    const QStringList p = r.split(QLatin1Char(','));
    out.pairs << QStringLiteral("enabled") << p.at(0);
    out.pairs << numberedPairs(QStringLiteral("number_"), p.mid(1), 1);
    return true;
}

bool rfidAnswer(const Row &row, const QString &a, Parsed &out)
{
    if (!a.startsWith(row.readText, CI))
        return false;
    QString r = a;
    stripLeading(r, row.answerKey);
    if (r == QLatin1String("-"))
        out.special = QLatin1String(SpecialNoElement);
    else
        out.pairs = numberedPairs(QStringLiteral("rfid_adr"), r.split(QLatin1Char(',')), 0);
    return true;
}

// Named by the row's element, as the form binding names its own fills.
AnswerParser ownAnswerParser(const Row &row)
{
    static const QHash<QString, AnswerParser> parsers{
        {QStringLiteral("device_name"), nameAnswer},
        {QStringLiteral("server_params"), serverAnswer},
        {QStringLiteral("gprs_settings_"), gprsAnswer},
        {QStringLiteral("phones"), phonesAnswer},
        {QStringLiteral("period"), periodAnswer},
        {QStringLiteral("lls_adreses"), fuelSensorsAnswer},
        {QStringLiteral("digital_output"), outputAnswer},
        {QStringLiteral("input_limits_"), instanceAnswer},
        {QStringLiteral("roaming_sim"), instanceAnswer},
        {QStringLiteral("pin"), instanceAnswer},
        {QStringLiteral("remote_config"), remoteConfigAnswer},
        {QStringLiteral("white_list"), callListAnswer},
        {QStringLiteral("dial_list"), callListAnswer},
        {QStringLiteral("rfid"), rfidAnswer}};
    return parsers.value(row.element);
}

} // namespace

bool hasOwnAnswer(quint16 readNumber)
{
    const Row *row = rowForNumber(readNumber);
    return row && ownAnswerParser(*row) != nullptr;
}

namespace {

// The words an answer of the group opens with.
QStringList answerKeywords(const Row &row)
{
    switch (row.readNumber) {
    case Cmd::Name: return {QStringLiteral("Device Name"), QStringLiteral("NAME")};
    case Cmd::Serv: return {QStringLiteral("SERVER")};
    case Cmd::GprsConfig: return {QStringLiteral("GPRS")};
    case Cmd::Output: return {QStringLiteral("OUTPUT")};
    case Cmd::RemConfig: return {QStringLiteral("REMCFG")};
    default: return {row.readText.trimmed()};
    }
}

// Where the group's answer begins: the last line that opens with one of its
// keywords (blanks before it aside), so an echo of the command or other
// lines before the answer are passed over. Only line starts count:
// "DISCHARGE=" is no answer of CHARGE.
// -1 when no line opens with a keyword.
int answerStart(const Row &row, const QString &answer)
{
    const QStringList keywords = answerKeywords(row);
    auto opensHere = [&](int at) {
        for (const QString &key : keywords) {
            if (QStringView(answer).mid(at).startsWith(key, CI))
                return true;
        }
        return false;
    };
    int found = -1;
    int at = 0;
    while (at <= answer.size()) {
        // A line starts after the breaks that end the one before (blank lines too).
        while (at < answer.size() && (answer.at(at) == QLatin1Char('\r') || answer.at(at) == QLatin1Char('\n')))
            ++at;
        // Blanks before the keyword are the line's layout, not the answer.
        int word = at;
        while (word < answer.size() && (answer.at(word) == QLatin1Char(' ') || answer.at(word) == QLatin1Char('\t')))
            ++word;
        if (opensHere(word))
            found = word;
        const int cr = answer.indexOf(QLatin1Char('\r'), at);
        const int lf = answer.indexOf(QLatin1Char('\n'), at);
        if (cr < 0 && lf < 0)
            break;
        at = (cr < 0) ? lf : (lf < 0) ? cr : qMin(cr, lf);
    }
    return found;
}

} // namespace

Parsed parseAnswer(quint16 cmd, const QString &answer, int getterIndex)
{
    Parsed out;
    const Row *row = rowForNumber(cmd);
    if (!row)
        return out;

    const int start = answerStart(*row, answer);
    if (start < 0)
        return out;
    QString a = answer.mid(start);
    a.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));

    out.tag = row->element;
    if (row->twoInstances) {
        const int named = namedInstance(*row, a);
        out.instance = named >= 0 ? named : getterIndex;
        out.tag = row->element + QString::number(out.instance);
    }

    // The keyword opens the answer; only that one is taken off, so a value
    // that holds the same word (a tracker named "Rename me") keeps it.
    const AnswerParser own = row->ownAnswer ? ownAnswerParser(*row) : nullptr;
    const bool parsed = own ? own(*row, a, out) : regularAnswer(*row, a, out.pairs);
    if (!parsed)
        return Parsed();
    out.ok = true;
    if (out.special == QLatin1String(SpecialNoElement) || out.special == QLatin1String(SpecialUnreadable))
        out.pairs.clear();
    return out;
}

namespace {

// "a,,c," style lists: the places up to the last address, an empty one kept
// as a place, each but the list's last place followed by ",".
QString addressList(const QDomElement &e, const QString &stem, int count)
{
    int last = -1;
    for (int i = 0; i < count; ++i) {
        if (!e.attribute(stem + QString::number(i)).isEmpty())
            last = i;
    }
    QString text;
    for (int i = 0; i <= last; ++i) {
        text += e.attribute(stem + QString::number(i));
        if (i < count - 1)
            text += QLatin1Char(',');
    }
    return text;
}

// The numbers of an open-ended list past the places the row describes, up to
// the last one given: the tracker answered them, so they go back.
QStringList furtherEntries(const QDomElement &e, const Row &row)
{
    const QString stem = QStringLiteral("number_");
    int described = -1;
    for (const ParameterTable::Attribute &a : row.fields) {
        if (a.name.startsWith(stem))
            described = qMax(described, a.name.mid(stem.size()).toInt());
    }
    int last = described;
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        bool ok = false;
        const int n = a.name().startsWith(stem) ? a.name().mid(stem.size()).toInt(&ok) : -1;
        if (ok && !a.value().isEmpty() && QString::number(n) == a.name().mid(stem.size()))
            last = qMax(last, n);
    }
    QStringList entries;
    for (int n = described + 1; described >= 0 && n <= last; ++n)
        entries << e.attribute(stem + QString::number(n));
    return entries;
}

// The row's values joined by ",". A value the element lacks would reach the
// tracker as an empty one and wipe what it holds: an optional one goes as an
// empty place, a trailing one of a group whose answer gives only the pieces
// it has is left off, any other one makes the element unwritable (false).
bool joinedAttributes(const QDomElement &e, const Row &row, QString &text)
{
    QStringList values;
    for (const ParameterTable::Attribute &a : row.fields) {
        if (e.hasAttribute(a.name) || a.optional) {
            values << e.attribute(a.name);
            continue;
        }
        for (const ParameterTable::Attribute &later : row.fields.mid(values.size())) {
            if (e.hasAttribute(later.name) || !row.piecesPresent)
                return false;
        }
        break;
    }
    if (values.isEmpty() && !row.fields.isEmpty())
        return false;
    if (row.openEnded)
        values << furtherEntries(e, row);
    text = values.join(QLatin1Char(','));
    return true;
}

} // namespace

namespace {

// The groups whose command does not follow the regular form. Each returns
// false when the element is skipped like an unsupported one.
using CommandBuilder = bool (*)(const QDomElement &e, const QString &devicePassword, QString &text);

QString at(const QDomElement &e, const char *name)
{
    return e.attribute(QString::fromLatin1(name));
}

// The tracker takes a quote at each end of the name it is sent for its frame
// and drops it (NAME "" clears the name): a name that is empty or has a quote
// at an end goes in a frame of its own, any other name as it is.
bool nameCommand(const QDomElement &e, const QString &, QString &text)
{
    const QString name = at(e, "name");
    const QChar quote = QLatin1Char('"');
    const bool framed = name.isEmpty() || name.startsWith(quote) || name.endsWith(quote);
    text = QStringLiteral("NAME ") + (framed ? quote + name + quote : name);
    return true;
}

bool serverCommand(const QDomElement &e, const QString &, QString &text)
{
    const QString ip = at(e, "ip").remove(QLatin1Char(' '));
    if (ip.isEmpty())
        return false;
    text = QStringLiteral("SETSERV ") + ip + QLatin1Char(':') + at(e, "port");
    const QString dn = at(e, "dn").remove(QLatin1Char(' '));
    const QString dnPort = at(e, "dn_port");
    const bool altSent = !dn.isEmpty() && !dnPort.isEmpty();
    if (altSent)
        text += QLatin1Char(',') + dn + QLatin1Char(':') + dnPort;
    const QString thirdIp = at(e, "third_ip").remove(QLatin1Char(' '));
    const QString thirdPort = at(e, "third_port");
    if (!thirdIp.isEmpty() && !thirdPort.isEmpty()) {
        // The tracker takes servers by position: without the alternative
        // server the third one would land in its place.
        if (altSent)
            text += QLatin1Char(',') + thirdIp + QLatin1Char(':') + thirdPort;
        else
            qCWarning(lcDevice) << "Third server not written: no alternative server is set";
    }
    return true;
}

// Always five numbers.
bool phonesCommand(const QDomElement &e, const QString &devicePassword, QString &text)
{
    text = QStringLiteral("PHONES ") + devicePassword;
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral(" (%1)=").arg(i) + e.attribute(QStringLiteral("number_%1").arg(i));
    return true;
}

bool fuelSensorsCommand(const QDomElement &e, const QString &, QString &text)
{
    text = at(e, "lls_adr0") == QLatin1String("-") ? QStringLiteral("LLS485 -")
                                                   : QStringLiteral("LLS485 ") + addressList(e, QStringLiteral("lls_adr"), 7);
    return true;
}

bool outputCommand(const QDomElement &e, const QString &, QString &text)
{
    text = QStringLiteral("OUTPUT ") + at(e, "param");
    return true;
}

// The third only after a non-empty alternative.
bool protocolCommand(const QDomElement &e, const QString &, QString &text)
{
    text = QStringLiteral("SETPROTOCOL ") + at(e, "main");
    const QString alt = at(e, "alt");
    const QString third = at(e, "third");
    if (!alt.isEmpty()) {
        text += QLatin1Char(',') + alt;
        if (!third.isEmpty())
            text += QLatin1Char(',') + third;
    }
    return true;
}

// The priority only when set.
bool statusMaskCommand(const QDomElement &e, const QString &, QString &text)
{
    text = QStringLiteral("STATMASK ") + at(e, "param");
    const QString priority = at(e, "priority");
    if (!priority.isEmpty())
        text += QLatin1Char(',') + priority;
    return true;
}

bool rfidCommand(const QDomElement &e, const QString &, QString &text)
{
    text = at(e, "rfid_adr0") == QLatin1String("-") ? QStringLiteral("SETRFID -")
                                                    : QStringLiteral("SETRFID ") + addressList(e, QStringLiteral("rfid_adr"), 4);
    return true;
}

bool oneWireCommand(const QDomElement &e, const QString &, QString &text)
{
    text = QStringLiteral("OWFIXED ") + addressList(e, QStringLiteral("ow_adr"), 4);
    return true;
}

CommandBuilder ownCommandBuilder(const Row &row)
{
    static const QHash<QString, CommandBuilder> builders{
        {QStringLiteral("device_name"), nameCommand},       {QStringLiteral("server_params"), serverCommand},
        {QStringLiteral("phones"), phonesCommand},          {QStringLiteral("lls_adreses"), fuelSensorsCommand},
        {QStringLiteral("digital_output"), outputCommand},  {QStringLiteral("protocol"), protocolCommand},
        {QStringLiteral("statusMask"), statusMaskCommand},  {QStringLiteral("rfid"), rfidCommand},
        {QStringLiteral("ow_adr_settings"), oneWireCommand}};
    return builders.value(row.element);
}

// Why the element cannot be sent as it stands: a line break inside a value
// would reach the tracker as a second command, a value the command cannot
// carry as something else.
QString refusalOf(const QDomElement &element)
{
    const QString tag = element.tagName();
    const QDomNamedNodeMap attrs = element.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr attr = attrs.item(i).toAttr();
        const QString why = TextSafety::commandRefusal(attr.value());
        if (!why.isEmpty())
            return QStringLiteral("«%1» contains %2; not written").arg(ParameterTable::shownName(tag, attr.name()), why);
    }
    const QString unwritable = unwritableValue(element);
    if (!unwritable.isEmpty())
        return QStringLiteral("%1 Not written.").arg(unwritable);
    return QString();
}

} // namespace

bool hasOwnCommand(quint16 readNumber)
{
    const Row *row = rowForNumber(readNumber);
    return row && ownCommandBuilder(*row) != nullptr;
}

namespace {

// Every kind of blank goes to the tracker as a plain one, and is judged so.
QDomElement withPlainBlanks(const QDomElement &element)
{
    QDomElement plain = element.cloneNode(true).toElement();
    const QDomNamedNodeMap attrs = plain.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        QDomAttr a = attrs.item(i).toAttr();
        a.setValue(ParameterTable::withPlainBlanks(a.value()));
    }
    return plain;
}

} // namespace

WriteCommand buildWriteCommand(const QDomElement &given, const QList<int> &readCmdList,
                               const QString &devicePassword)
{
    const QDomElement element = withPlainBlanks(given);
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
    out.error = refusalOf(element);
    if (!out.error.isEmpty()) {
        out.result = WriteResult::Refused;
        return out;
    }

    QString text;
    const CommandBuilder own = row->ownCommand ? ownCommandBuilder(*row) : nullptr;
    if (own && !own(element, devicePassword, text)) {
        out.result = WriteResult::NotSupported;
        return out;
    }
    if (!own) {
        // The getter word (with the instance), a blank and the row's attributes joined by ",".
        const QString index = row->twoInstances ? tag.right(1) : QString();
        QString values;
        if (!joinedAttributes(element, *row, values)) {
            out.result = WriteResult::Refused;
            out.error = QStringLiteral("«%1»: values missing (%2); not written")
                            .arg(ParameterTable::shownName(tag),
                                 ParameterTable::missingAttributes(tag, attributePairs(element)).join(QStringLiteral(", ")));
            return out;
        }
        text = row->readText + index + QLatin1Char(' ') + values;
    }

    const QString why = TextSafety::commandRefusal(text);
    if (!why.isEmpty()) {
        out.result = WriteResult::Refused;
        out.error = QStringLiteral("«%1»: the device password contains %2; not written")
                        .arg(ParameterTable::shownName(tag), why);
        return out;
    }
    out.send = true;
    out.text = text;
    out.result = WriteResult::Send;
    return out;
}

} // namespace ParameterGroups

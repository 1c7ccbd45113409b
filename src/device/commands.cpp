#include "commands.h"

#include "parametergroups.h"

#include "platform/textsafety.h"

#include <QHash>
#include <QVector>
#include <QRegularExpression>

#include <algorithm>

namespace Commands {
namespace {
// What stands in a log or on the console in place of a secret.
const QString kMask = QStringLiteral("****");

struct Getter {
    const char *text;
    bool indexed;
    bool poll;
};

const QHash<int, Getter> &getters()
{
    // The configuration groups' read texts are their rows' (ParameterGroups);
    // here only the reads that are not a group, and the polls.
    static const QHash<int, Getter> table = {
        {Cmd::Imei, {"IMEI", false, false}},
        {Cmd::HostIp, {"SETHOST", true, false}},
        {Cmd::SerialNumber, {"SN", false, false}},
        {Cmd::Who, {"WHO", false, false}},
        // polls
        {Cmd::OneWireStatus, {"OWSTATUS", false, true}},
        {Cmd::Status, {"STATUS", false, true}},
        {Cmd::AnalogInput, {"INPUTS", false, true}},
        {Cmd::Fuel, {"FUEL", false, true}},
        {Cmd::InternalTemp, {"TEMP", false, true}},
        {Cmd::AccValues, {"ACC", false, true}},
        {Cmd::CanLogData, {"CANLOG", false, true}},
        {Cmd::Rfid, {"RFID", false, true}},
        {Cmd::Odometer, {"ODM", false, true}},
        {Cmd::ImeiStatus, {"IMEI", false, true}},
    };
    return table;
}

// Commands whose text carries a secret: the secret starts after the prefix.
// The PIN set is "PIN<n> <pin>"; "PIN<n> -" switches the PIN off and carries none.
const QRegularExpression &secretRe()
{
    static const QRegularExpression re(
        QStringLiteral("^(USB |REMOTE |PASS |PHONES |FsLogin |PIN\\d+ (?!-$))(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// The phone-list write carries the password first and the numbers after it
// (" (0)=..."); only the password is a secret.
const QRegularExpression &phonesRe()
{
    static const QRegularExpression re(QStringLiteral("^(PHONES )(.*?)((?: \\(\\d\\)=.*)?)$"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

ushort codeOf(QChar c) { return c.unicode(); }
ushort codeOf(char c) { return uchar(c); }

ushort lower(ushort c) { return (c >= 'A' && c <= 'Z') ? ushort(c + ('a' - 'A')) : c; }

// Index of `word` (lower-case ASCII) in `text` ignoring case, from `from`; -1 when absent.
template <typename Text>
int findWord(const Text &text, const char *word, int from)
{
    const int n = int(qstrlen(word));
    for (int i = qMax(0, from); i + n <= text.size(); ++i) {
        int k = 0;
        while (k < n && lower(codeOf(text.at(i + k))) == ushort(word[k]))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

bool isBlankOrBreak(ushort c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The mobile network password inside an answer (or a command) as the link
// reads it: with "GPRS" in the text, everything after its second comma (the
// answer's third value, whatever its label says, since the reader drops every
// blank and line break first); elsewhere the value after "pass=" up to the next
// comma. Each secret becomes one mask; line breaks inside it stay, so a raw
// record keeps its lines.
template <typename Text>
Text maskedSecrets(const Text &text, const Text &mask)
{
    QVector<QPair<int, int>> ranges;   // [start, end) of each secret
    auto labelEnd = [&text](int at) {
        // "pass" with blanks before "=": the index after "=", else -1.
        int j = at + 4;
        while (j < text.size() && isBlankOrBreak(codeOf(text.at(j))))
            ++j;
        return j < text.size() && codeOf(text.at(j)) == '=' ? j + 1 : -1;
    };
    if (findWord(text, "gprs", 0) >= 0) {
        int commas = 0;
        for (int i = 0; i < text.size(); ++i) {
            if (codeOf(text.at(i)) == ',' && ++commas == 2) {
                int start = i + 1;
                int j = start;
                while (j < text.size() && isBlankOrBreak(codeOf(text.at(j))))
                    ++j;
                if (findWord(text, "pass", j) == j && labelEnd(j) > 0)
                    start = labelEnd(j);
                ranges.append({start, int(text.size())});
                break;
            }
        }
    }
    // One pass: a "pass=" inside a value already masked ends at the same comma,
    // so the search goes on after that comma.
    for (int at = findWord(text, "pass", 0); at >= 0;) {
        const int start = labelEnd(at);
        if (start < 0) {
            at = findWord(text, "pass", at + 1);
            continue;
        }
        int end = start;
        while (end < text.size() && codeOf(text.at(end)) != ',')
            ++end;
        ranges.append({start, end});
        at = findWord(text, "pass", end);
    }
    if (ranges.isEmpty())
        return text;
    std::sort(ranges.begin(), ranges.end());
    Text out;
    int pos = 0;
    for (const auto &r : qAsConst(ranges)) {
        const int start = qMax(r.first, pos);
        if (r.second <= start)
            continue;
        out += text.mid(pos, start - pos);
        Text breaks;
        for (int i = start; i < r.second; ++i) {
            const ushort c = codeOf(text.at(i));
            if (c == '\r' || c == '\n')
                breaks += text.at(i);
        }
        if (breaks.size() < r.second - start)   // an empty value has nothing to hide
            out += mask;
        out += breaks;
        pos = r.second;
    }
    out += text.mid(pos);
    return out;
}
} // namespace

namespace {
// A group's row is the one key of its read: a row added to the table is read
// with no entry here.
const ParameterGroups::Row *groupRead(CommandNumber cmd)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    return row && row->readNumber == cmd ? row : nullptr;
}
} // namespace

QString getterText(CommandNumber cmd, int index, const QString &password)
{
    if (groupRead(cmd))
        return ParameterGroups::readCommandText(cmd, index, password);
    const auto it = getters().constFind(cmd);
    if (it == getters().constEnd())
        return QString();
    QString text = QLatin1String(it->text);
    if (it->indexed)
        text += QString::number(index);
    return text;
}

bool isGetter(CommandNumber cmd)
{
    if (groupRead(cmd))
        return true;
    const auto it = getters().constFind(cmd);
    return it != getters().constEnd() && !it->poll;
}

bool isPoll(CommandNumber cmd)
{
    const auto it = getters().constFind(cmd);
    return it != getters().constEnd() && it->poll;
}

bool isOneShot(CommandNumber cmd)
{
    switch (cmd) {
    case Cmd::ChangePass:
    case Cmd::EraseMemory:
    case Cmd::Reload:
    case Cmd::Reset:
    case Cmd::OutputState:
    case Cmd::SetPin:
    case Cmd::Console:
    case Cmd::DisablePin:
    case Cmd::DebugMode:
    case Cmd::RemCfgEnable:
    case Cmd::RemCfgDisable:
        return true;
    default:
        return false;
    }
}

QString login(const QString &loginWord, const QString &password)
{
    return loginWord + QLatin1Char(' ') + password;
}

QString login(bool remote, const QString &password)
{
    return login(remote ? QStringLiteral("REMOTE") : QStringLiteral("USB"), password);
}

QString changePass(const QString &oldPass, const QString &newPass)
{
    return QStringLiteral("PASS ") + oldPass + QLatin1Char(',') + newPass;
}

QString erase(const QString &param) { return QStringLiteral("ERASE ") + param; }

QString outputState(bool on) { return on ? QStringLiteral("OUTPUT0 1") : QStringLiteral("OUTPUT0 0"); }

QString setPin(const QString &pin, int simNum)
{
    return QStringLiteral("PIN") + QString::number(simNum) + QLatin1Char(' ') + pin;
}

QString disablePin(int simNum) { return QStringLiteral("PIN") + QString::number(simNum) + QStringLiteral(" -"); }

QString remoteConfig(bool enable)
{
    return enable ? QStringLiteral("REMCFG ENABLE") : QStringLiteral("REMCFG DISABLE");
}

QString reload() { return QStringLiteral("RELOAD"); }
QString reset() { return QStringLiteral("RESET"); }
QString syslogTargetUsb() { return QStringLiteral("SYSLOG TARGET=USB"); }

bool isQuietAnswer(CommandNumber cmd)
{
    return isPoll(cmd) && cmd != Cmd::CanLogData;
}

// The two sets differ: a send after STATUS is logged, one after the IMEI read
// or with nothing awaited is not.
bool isQuietSend(CommandNumber previous)
{
    if (previous == 0 || previous == Cmd::Imei)
        return true;
    return isQuietAnswer(previous) && previous != Cmd::Status;
}

bool isHidden(const QString &command)
{
    // A text the expressions cannot read may hold a secret they would miss.
    if (!TextSafety::isWellFormed(command))
        return true;
    static const char *const words[] = {"WrFile", "FSLOGIN", "FSLOGOUT", "USB"};
    for (const char *w : words) {
        if (command.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    }
    return secretRe().match(command).hasMatch();
}

QString masked(const QString &command)
{
    if (!TextSafety::isWellFormed(command))
        return kMask;
    QString out = command;
    const QRegularExpressionMatch phones = phonesRe().match(command);
    const QRegularExpressionMatch m = secretRe().match(command);
    if (phones.hasMatch())
        out = phones.captured(1) + kMask + phones.captured(3);
    else if (m.hasMatch())
        out = m.captured(1) + kMask;
    return maskedSecrets(out, kMask);
}

QString maskedAnswer(const QString &answer)
{
    if (!TextSafety::isWellFormed(answer))
        return kMask;
    return maskedSecrets(answer, kMask);
}

QByteArray maskedAnswerBytes(const QByteArray &bytes)
{
    return maskedSecrets(bytes, QByteArray("****"));
}

QString refusalReason(const QString &command)
{
    const QString why = TextSafety::commandRefusal(command);
    return why.isEmpty() ? why : QStringLiteral("the command contains ") + why;
}

} // namespace Commands

#include "answermatch.h"

#include "commands.h"
#include "fsanswers.h"
#include "fscommands.h"
#include "parametergroups.h"

#include <QRegularExpression>
#include <QStringList>

namespace AnswerMatch {
namespace {

bool has(const QString &answer, const char *keyword)
{
    return answer.contains(QLatin1String(keyword), Qt::CaseInsensitive);
}

// A line of the answer starts with the word (blanks before it aside).
bool lineStarts(const QString &answer, const QString &keyword, Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    const QStringList lines = answer.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(keyword, cs))
            return true;
    }
    return false;
}

// The identification's own form: the firmware and the serial number named
// with their labels. An answer that only holds the words (an IMEI or SN
// answer, a listing with a file "fw.bin") is not one.
bool isIdentification(const QString &answer)
{
    return answer.contains(QLatin1String("FW: ")) && answer.contains(QLatin1String("SN: "));
}

// The word each live-status answer starts with; the readings that test
// their keyword test some of them in capitals.
struct PollWord {
    CommandNumber cmd;
    const char *keyword;
    Qt::CaseSensitivity cs;
};
const PollWord kPollWords[] = {
    {Cmd::OneWireStatus, "OWSTATUS", Qt::CaseSensitive}, {Cmd::AnalogInput, "INPUTS", Qt::CaseInsensitive},
    {Cmd::Fuel, "FUEL", Qt::CaseInsensitive},            {Cmd::InternalTemp, "TEMP", Qt::CaseSensitive},
    {Cmd::AccValues, "ACC", Qt::CaseSensitive},          {Cmd::CanLogData, "CANLOG", Qt::CaseInsensitive},
    {Cmd::Rfid, "RFID", Qt::CaseInsensitive},            {Cmd::Odometer, "ODM", Qt::CaseInsensitive},
};

// Text some request's reading takes: a file answer, the status, an
// identification, a login verdict, a poll's or a group's answer. Anything
// else is no request's own (a refusal such as "ERR", garbage): the reading
// of a group or a one-shot command takes it for its request as its refusal.
bool namesARequest(const QString &answer)
{
    static const char *const words[] = {"RDFILE=", "WRFILE=", "RDDIR=", "MKFILE=", "RMFILE=", "MVFILE=",
                                        "FSLOGIN=", "FSLOGOUT=", "ID=", "PASS OK", "PASS FAIL"};
    for (const char *word : words) {
        if (lineStarts(answer, QLatin1String(word)))
            return true;
    }
    if (isIdentification(answer))
        return true;
    for (const PollWord &poll : kPollWords) {
        if (lineStarts(answer, QLatin1String(poll.keyword)))
            return true;
    }
    for (const ParameterGroups::Row &row : ParameterGroups::rows()) {
        if (ParameterGroups::parseAnswer(row.readNumber, answer, 0).ok)
            return true;
    }
    return false;
}

// The word a one-shot command's own answer holds, or nullptr (a refusal
// is any text that names no request).
const char *oneShotKeyword(CommandNumber cmd)
{
    switch (cmd) {
    case Cmd::ChangePass: return "PASS";
    case Cmd::SetPin:
    case Cmd::DisablePin: return "PIN";
    case Cmd::RemCfgEnable:
    case Cmd::RemCfgDisable: return "REMCFG";
    case Cmd::OutputState: return "OUTPUT";
    case Cmd::EraseMemory: return "ERASE";
    case Cmd::Reload:
    case Cmd::Reset: return "Reloading";
    default: return nullptr;
    }
}

Verdict refusalOr(bool own, const QString &answer)
{
    if (own)
        return Verdict::Own;
    return namesARequest(answer) ? Verdict::Foreign : Verdict::Refusal;
}

Verdict configVerdict(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    const int instance = commandInstance(cmd, commandText);
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(cmd, answer, qMax(0, instance));
    if (!parsed.ok)
        return refusalOr(false, answer);
    // Its keyword, but another instance's: never this request's.
    const bool other = row && row->twoInstances && instance >= 0 && parsed.instance != instance;
    return other ? Verdict::Foreign : Verdict::Own;
}

Verdict verdict(bool own)
{
    return own ? Verdict::Own : Verdict::Foreign;
}

Verdict ownAnswer(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    switch (cmd) {
    case Cmd::Status:
        return verdict(answer.trimmed().startsWith(QLatin1String("ID=")));
    case Cmd::Who:
        return verdict(isIdentification(answer));
    case Cmd::Login:
        return verdict(has(answer, "PASS"));
    case Cmd::Imei:
    case Cmd::ImeiStatus:
        return verdict(has(answer, "IMEI") && !isIdentification(answer));
    case Cmd::SerialNumber:
        return verdict(has(answer, "SN") && !isIdentification(answer));
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
        return verdict(has(answer, "RDFILE"));
    case FsCmd::WriteChunk:
        return verdict(has(answer, "WRFILE="));
    default:
        break;
    }
    for (const PollWord &poll : kPollWords) {
        if (poll.cmd == cmd)
            return verdict(lineStarts(answer, QLatin1String(poll.keyword), poll.cs));
    }
    if (cmd >= FsCmd::RootDir && cmd <= FsCmd::CleanupRemove)
        return verdict(answer.contains(FsCmd::commandWord(cmd), Qt::CaseInsensitive));
    if (ParameterGroups::rowForNumber(cmd))
        return configVerdict(cmd, commandText, answer);
    // A one-shot command's own answer, or its refusal.
    const char *keyword = oneShotKeyword(cmd);
    return refusalOr(keyword && has(answer, keyword), answer);
}

} // namespace

int commandInstance(CommandNumber cmd, const QString &commandText)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    if (!row || !row->twoInstances || !commandText.startsWith(row->readText, Qt::CaseInsensitive))
        return -1;
    const int at = row->readText.size();
    const QChar digit = at < commandText.size() ? commandText.at(at) : QChar();
    return digit == QLatin1Char('0') ? 0 : digit == QLatin1Char('1') ? 1 : -1;
}

qint64 chunkOffset(const QString &commandText)
{
    // The path may hold commas; offset and count are the last two fields.
    bool ok = false;
    const qint64 offset = commandText.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(','), -2, -2).toLongLong(&ok);
    return ok && offset >= 0 ? offset : -1;
}

qint64 answeredOffset(CommandNumber cmd, const QString &answer)
{
    if (cmd == FsCmd::WriteChunk)
        return FsAnswers::parseChunkWritten(answer).offset;
    if (cmd == FsCmd::ReadChunk || cmd == FsCmd::ReadOpenEnded)
        return FsAnswers::parseChunkRead(answer).offset;
    return -1;
}

bool isWhole(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    switch (cmd) {
    case Cmd::Status:
    case Cmd::Console:
    case FsCmd::RootDir:
    case FsCmd::ReadDir:
    case FsCmd::FileProperties:
        return false;
    case Cmd::Who: {
        const int at = answer.lastIndexOf(QLatin1String("IMEI: "));
        return at >= 0 && !answer.mid(at + 6).trimmed().isEmpty();
    }
    default:
        break;
    }
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    if (!row)
        return true;
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(
        cmd, QString(answer).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')), qMax(0, commandInstance(cmd, commandText)));
    // A refusal, or a group's answer that gives its last field (one that
    // gives no element may be cut short).
    if (parsed.special == QLatin1String(ParameterGroups::SpecialNoElement))
        return false;
    return !parsed.ok || !parsed.special.isEmpty() || row->attributes.isEmpty()
        || (parsed.pairs.size() >= 2 * row->attributes.size() && !parsed.pairs.last().trimmed().isEmpty());
}

Verdict judge(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    // Nothing named (a bare send) or typed by the person: any text answers it.
    if (cmd == 0 || cmd == Cmd::Console || cmd == Cmd::DebugMode)
        return Verdict::Own;
    // The command as a port that echoes gives it back is no answer; only a
    // group's write may be answered with its own text.
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    if (answer.trimmed().compare(commandText.trimmed(), Qt::CaseInsensitive) == 0 && (!row || row->readNumber == cmd))
        return Verdict::Foreign;
    if (answer.contains(QLatin1String("Not supported!")) || has(answer, "Access denied!"))
        return Verdict::Own;
    return ownAnswer(cmd, commandText, answer);
}

} // namespace AnswerMatch

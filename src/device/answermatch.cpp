#include "answermatch.h"

#include "commands.h"
#include "fsanswers.h"
#include "fscommands.h"
#include "parametergroups.h"
#include "statusparsers.h"

#include <QRegularExpression>
#include <QStringList>

namespace AnswerMatch {
namespace {

QString bare(const QString &answer)
{
    return QString(answer).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

bool has(const QString &answer, const char *keyword)
{
    return answer.contains(QLatin1String(keyword), Qt::CaseInsensitive);
}

bool isIdentification(const QString &answer)
{
    return StatusParsers::parseIdentification(answer).ok;
}

// A line the tracker writes on its own: its debug log ("[ALL/I] GPS: fix
// 3D") or a notice of a module ("GSM: registered"). No request's answer, and
// no refusal either.
bool isUnsolicited(const QString &line)
{
    static const QRegularExpression own(QStringLiteral("^\\s*(\\[[^\\]]*\\]|(?!ERR)[A-Z]{2,6}: )"));
    return own.match(line).hasMatch();
}

// The word a one-shot command's own answer starts with, or nullptr (its
// refusal is any text that names no request). The handler reads the same
// answer for its outcome.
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
    case Cmd::DebugMode: return "SYSLOG";
    default: return nullptr;
    }
}
const CommandNumber kOneShots[] = {Cmd::ChangePass, Cmd::SetPin,    Cmd::RemCfgEnable, Cmd::OutputState,
                                   Cmd::EraseMemory, Cmd::Reload, Cmd::DebugMode};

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

bool isOneShotAnswer(CommandNumber cmd, const QString &answer)
{
    const char *keyword = oneShotKeyword(cmd);
    return keyword && lineStarts(answer, QLatin1String(keyword));
}

bool isFsAnswer(CommandNumber cmd, const QString &answer)
{
    return answer.contains(FsCmd::commandWord(cmd), Qt::CaseInsensitive);
}

// Text some request's reading takes: a file answer, a poll's, the
// identification, a login verdict, a one-shot command's or a group's answer.
// Anything else but the tracker's own lines is no request's (a refusal such
// as "ERR", garbage): a group's or a one-shot command's reading takes it for
// its request's refusal.
bool namesARequest(const QString &answer)
{
    static const char *const words[] = {"RDFILE=", "WRFILE=", "RDDIR=", "MKFILE=", "RMFILE=", "MVFILE=",
                                        "FSLOGIN=", "FSLOGOUT=", "PASS OK", "PASS FAIL"};
    for (const char *word : words) {
        if (lineStarts(answer, QLatin1String(word)))
            return true;
    }
    if (isIdentification(answer))
        return true;
    if (StatusParsers::isAnyReading(answer))
        return true;
    for (CommandNumber cmd : kOneShots) {
        if (isOneShotAnswer(cmd, answer))
            return true;
    }
    for (const ParameterGroups::Row &row : ParameterGroups::rows()) {
        if (ParameterGroups::parseAnswer(row.readNumber, answer, 0).ok)
            return true;
    }
    return false;
}

Verdict refusalOr(bool own, const QString &answer)
{
    if (own)
        return Verdict::Own;
    return namesARequest(answer) || isUnsolicited(answer) ? Verdict::Foreign : Verdict::Refusal;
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
    if (StatusParsers::hasReading(cmd))
        return verdict(!StatusParsers::answerOf(cmd, answer).isNull());
    switch (cmd) {
    case Cmd::Who:
        return verdict(isIdentification(answer));
    case Cmd::Login:
        return verdict(lineStarts(answer, QStringLiteral("PASS")));
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
        return verdict(has(answer, "RDFILE"));
    case FsCmd::WriteChunk:
        return verdict(has(answer, "WRFILE="));
    default:
        break;
    }
    if (cmd >= FsCmd::RootDir && cmd <= FsCmd::CleanupRemove)
        return verdict(isFsAnswer(cmd, answer));
    if (ParameterGroups::rowForNumber(cmd))
        return configVerdict(cmd, commandText, answer);
    // A one-shot command's own answer, or its refusal.
    return refusalOr(isOneShotAnswer(cmd, answer), answer);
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

Shape shape(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    switch (cmd) {
    case Cmd::Console:
        return Shape::MayGoOn;
    case Cmd::Who:
        return StatusParsers::parseIdentification(answer).whole ? Shape::Whole : Shape::Cut;
    case Cmd::Status:
        // Its last field closes it; one cut before it waits for the rest.
        return answer.contains(QLatin1String("Course=")) ? Shape::Whole : Shape::Cut;
    case FsCmd::RootDir:
    case FsCmd::ReadDir: {
        // A listing may go on over lines; a refusal of it is whole.
        const FsAnswers::Directory listing = FsAnswers::parseDirectory(bare(answer));
        return listing.ok && listing.status == 0 ? Shape::MayGoOn : Shape::Whole;
    }
    case FsCmd::FileProperties: {
        // One file's own entry.
        const FsAnswers::Directory listing = FsAnswers::parseDirectory(bare(answer));
        return listing.ok && listing.status == 0 && listing.entries.isEmpty() ? Shape::Cut : Shape::Whole;
    }
    default:
        break;
    }
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    if (row && row->readNumber == Cmd::GprsConfig) {
        // Its three fields each with its key: a line cut at a comma lacks one.
        const QString text = bare(answer);
        static const QRegularExpression keys(QStringLiteral("APN\\s*=.*,\\s*user\\s*=.*,\\s*pass\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
        return !ParameterGroups::parseAnswer(cmd, text, qMax(0, commandInstance(cmd, commandText))).ok
                       || keys.match(text).hasMatch()
                   ? Shape::Whole
                   : Shape::Cut;
    }
    // A group's answer line is whole at its end, empty last fields or fewer
    // fields than the group has included; so is every other answer.
    return Shape::Whole;
}

bool isWhole(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    return shape(cmd, commandText, answer) == Shape::Whole;
}

bool continues(CommandNumber cmd, const QString &line)
{
    if (cmd == Cmd::Console)
        return true;
    static const QRegularExpression debugLine(QStringLiteral("^\\s*\\["));
    if (debugLine.match(line).hasMatch() || namesARequest(line))
        return false;
    // The identification goes on with its labels; the rest never with a
    // module's notice.
    if (cmd != Cmd::Who && isUnsolicited(line))
        return false;
    // A listing goes on with entries only.
    if (cmd == FsCmd::RootDir || cmd == FsCmd::ReadDir || cmd == FsCmd::FileProperties)
        return line.contains(QLatin1Char(',')) || line.contains(QLatin1Char(';'));
    return true;
}

Verdict judge(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    // Nothing named (a bare send) or typed by the person: any text answers it.
    if (cmd == 0 || cmd == Cmd::Console || cmd == Cmd::DebugMode)
        return Verdict::Own;
    // The command as a port that echoes gives it back is no answer; only a
    // group's write may be answered with its own text (the link tells an
    // echo of it by the tracker's echo of every command).
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    if (answer.trimmed().compare(commandText.trimmed(), Qt::CaseInsensitive) == 0 && (!row || row->readNumber == cmd))
        return Verdict::Foreign;
    if (answer.contains(QLatin1String("Not supported!")) || has(answer, "Access denied!"))
        return Verdict::Own;
    return ownAnswer(cmd, commandText, answer);
}

} // namespace AnswerMatch

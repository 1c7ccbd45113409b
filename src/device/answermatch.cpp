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

// The kinds of answer, each read by the parser its handler uses.
enum class Kind { Typed, Poll, Identification, Login, OneShot, Group, Listing, OneFile, Chunk, FileStatus, None };

Kind kindOf(CommandNumber cmd)
{
    if (cmd == 0 || cmd == Cmd::Console || cmd == Cmd::DebugMode)
        return Kind::Typed;
    if (StatusParsers::hasReading(cmd))
        return Kind::Poll;
    switch (cmd) {
    case Cmd::Who: return Kind::Identification;
    case Cmd::Login: return Kind::Login;
    case FsCmd::RootDir:
    case FsCmd::ReadDir: return Kind::Listing;
    case FsCmd::FileProperties:
    case FsCmd::TransferCheck: return Kind::OneFile;
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
    case FsCmd::WriteChunk: return Kind::Chunk;
    default: break;
    }
    if (cmd >= FsCmd::RootDir && cmd <= FsCmd::CleanupRemove)
        return Kind::FileStatus;
    if (ParameterGroups::rowForNumber(cmd))
        return Kind::Group;
    return Commands::isOneShot(cmd) ? Kind::OneShot : Kind::None;
}

QString bare(const QString &answer)
{
    return QString(answer).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// A line of the tracker's debug log ("[ALL/I] GPS: fix 3D", "[FS/D] RdDir
// /sd/ start"): never an answer, wherever it stands. (Text of several lines
// is read line by line by each reading.)
bool isDebugLine(const QString &line)
{
    int at = 0;
    while (at < line.size() && line.at(at).isSpace())
        ++at;
    return at < line.size() && line.at(at) == QLatin1Char('[') && !line.contains(QLatin1Char('\n'))
        && !line.contains(QLatin1Char('\r'));
}

// The word a one-shot command's own answer starts with. The handler reads
// the same answer for its outcome.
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

bool opensWith(const QString &answer, const char *keyword)
{
    return keyword && answer.trimmed().startsWith(QLatin1String(keyword), Qt::CaseInsensitive);
}

Verdict verdict(bool own)
{
    return own ? Verdict::Own : Verdict::Foreign;
}

// A group's or a one-shot command's own answer, else its refusal when the
// tracker refuses, else no answer of its (a modem's notice, a late answer).
Verdict ownOrRefused(bool own, const QString &answer)
{
    return own ? Verdict::Own : isRefusal(answer) ? Verdict::Refusal : Verdict::Foreign;
}

// The answer of a request with a rule for an answer without its keyword (a
// poll, the identification, the login, a group, a listing): its own, else
// unread, unless the line is one of the tracker's own or an identification
// (which tells of a restart, never of a damaged answer).
Verdict ownOrUnread(bool own, const QString &answer)
{
    if (own)
        return Verdict::Own;
    return isTrackerLine(answer) || StatusParsers::parseIdentification(answer).ok ? Verdict::Foreign : Verdict::Unread;
}

Verdict groupVerdict(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    const int instance = commandInstance(cmd, commandText);
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(cmd, answer, qMax(0, instance));
    if (!parsed.ok)
        return isRefusal(answer) ? Verdict::Refusal : ownOrUnread(false, answer);
    // Its keyword, but another instance's: never this request's.
    const bool other = row && row->twoInstances && instance >= 0 && parsed.instance != instance;
    return other ? Verdict::Foreign : Verdict::Own;
}

Verdict ownAnswer(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    switch (kindOf(cmd)) {
    case Kind::Typed: return Verdict::Own;
    case Kind::Poll: return ownOrUnread(!StatusParsers::answerOf(cmd, answer).isNull(), answer);
    case Kind::Identification: return ownOrUnread(StatusParsers::parseIdentification(answer).ok, answer);
    case Kind::Login: return ownOrUnread(opensWith(answer, "PASS"), answer);
    case Kind::OneShot: return ownOrRefused(opensWith(answer, oneShotKeyword(cmd)), answer);
    case Kind::Group: return groupVerdict(cmd, commandText, answer);
    case Kind::Listing:
    case Kind::OneFile: return ownOrUnread(FsAnswers::opens(answer, QStringLiteral("RDDIR")), answer);
    case Kind::Chunk:
    case Kind::FileStatus: return verdict(FsAnswers::opens(answer, FsCmd::commandWord(cmd)));
    case Kind::None: break;
    }
    return ownOrRefused(false, answer);
}

// The fields of a group's answer after its keyword ("GPRS0: ").
QStringList fieldsOf(const QString &answer)
{
    return bare(answer).section(QStringLiteral(": "), 1, -1).split(QLatin1Char(','));
}

bool hasField(const QStringList &fields, const QRegularExpression &key)
{
    for (const QString &field : fields) {
        if (key.match(field).hasMatch())
            return true;
    }
    return false;
}

// A group answer cut at a comma lacks one of the fields its keys name.
bool lacksField(CommandNumber cmd, const QString &answer)
{
    const QStringList fields = fieldsOf(answer);
    for (const QRegularExpression &key : ParameterGroups::fieldKeys(cmd)) {
        if (!hasField(fields, key))
            return true;
    }
    return false;
}

// The rest of a group's answer cut at a comma or just before one: a line
// that opens with a field's key the answer still lacks, with the comma
// between them at one side of the cut only.
bool opensLackingField(CommandNumber cmd, const QString &answer, const QString &line)
{
    const QString fields = bare(answer).section(QStringLiteral(": "), 1, -1).trimmed();
    const bool commaOwed = !fields.isEmpty() && !fields.endsWith(QLatin1Char(','));
    QString rest = line.trimmed();
    if (rest.startsWith(QLatin1Char(',')) != commaOwed)
        return false;
    if (commaOwed)
        rest.remove(0, 1);
    for (const QRegularExpression &key : ParameterGroups::fieldKeys(cmd)) {
        if (key.match(rest).hasMatch())
            return !hasField(fieldsOf(answer), key);
    }
    return false;
}

// A group's answer over lines: the blanks before a line's rest are the
// line's layout, not the end of the value before the cut.
QString joinedFields(const QString &answer)
{
    // Every group answer passes here: split by hand, no expression to build.
    QString text;
    bool first = true;
    for (QString line : answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line.remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        int from = 0;
        while (!first && from < line.size() && line.at(from) == QLatin1Char(' '))
            ++from;
        text += line.midRef(from);
        first = false;
    }
    return text;
}

} // namespace

bool isTrackerLine(const QString &line)
{
    // A modem's unsolicited result: "+WORD:" or one of its bare codes.
    static const QRegularExpression modem(QStringLiteral("^\\s*(\\+[A-Z][A-Z0-9 ]*:|(RING|NO CARRIER|NO DIALTONE|BUSY|NO ANSWER)\\s*$)"));
    // A navigation receiver's sentence: "$", a talker and a sentence word, a comma.
    static const QRegularExpression nmea(QStringLiteral("^\\s*\\$[A-Z]{5},"));
    // A module's notice outside the debug output ("GSM: registered").
    static const QRegularExpression module(QStringLiteral("^\\s*(GSM|GPS|GNSS|GPRS|SRV):\\s"));
    return isDebugLine(line) || modem.match(line).hasMatch() || nmea.match(line).hasMatch()
        || module.match(line).hasMatch();
}

bool isRefusal(const QString &line)
{
    static const QRegularExpression refusal(QStringLiteral("^\\s*(ERR|Wrong parameters!)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return refusal.match(line).hasMatch();
}

Word wordOf(const QString &answer)
{
    static const struct {
        const char *text;
        Word word;
        Qt::CaseSensitivity cs;
    } words[] = {{"Not supported!", Word::NotSupported, Qt::CaseSensitive},
                 {"Access denied!", Word::AccessDenied, Qt::CaseInsensitive},
                 {"Reloading...", Word::Reloading, Qt::CaseInsensitive},
                 {"PASS OK", Word::PassOk, Qt::CaseInsensitive},
                 {"PASS FAIL", Word::PassFail, Qt::CaseInsensitive}};
    const QString line = bare(answer).trimmed();
    for (const auto &w : words) {
        if (line.compare(QLatin1String(w.text), w.cs) == 0)
            return w.word;
    }
    return Word::None;
}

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
    if (cmd == Cmd::Console)
        return Shape::MayGoOn;
    if (cmd == Cmd::Status)
        // Its last field closes it; one cut before it waits for the rest.
        return !answer.contains(QLatin1String("Course=")) && !StatusParsers::answerOf(cmd, answer).isNull()
            ? Shape::Cut
            : Shape::Whole;
    switch (kindOf(cmd)) {
    case Kind::Identification: {
        // Cut before its IMEI; any other answer ("Not supported!") is whole.
        const StatusParsers::Identification id = StatusParsers::parseIdentification(answer);
        return id.ok && !id.whole ? Shape::Cut : Shape::Whole;
    }
    case Kind::Listing: {
        // A listing may go on over lines; a refusal of it is whole. One line
        // of two entries or more is a listing written in one line; its line
        // broken by the tracker's writes follows at once.
        const FsAnswers::Directory listing = FsAnswers::parseDirectory(bare(answer));
        if (!listing.ok || listing.status != 0)
            return Shape::Whole;
        const bool oneLine = answer.trimmed().count(QLatin1Char('\n')) == 0;
        return oneLine && listing.entries.size() >= 2 ? Shape::MayGoOn : Shape::MayPause;
    }
    case Kind::OneFile: {
        // One file's own entry.
        const FsAnswers::Directory listing = FsAnswers::parseDirectory(bare(answer));
        return listing.ok && listing.status == 0 && listing.entries.isEmpty() ? Shape::Cut : Shape::Whole;
    }
    case Kind::Group:
        // A group whose fields each have a key lacks one when cut at a comma.
        return !ParameterGroups::fieldKeys(cmd).isEmpty() && lacksField(cmd, answer)
                       && ParameterGroups::parseAnswer(cmd, bare(answer), qMax(0, commandInstance(cmd, commandText))).ok
                   ? Shape::Cut
                   : Shape::Whole;
    default:
        // A group's answer line is whole at its end, empty last fields or
        // fewer fields than the group has included; so is every other answer.
        return Shape::Whole;
    }
}

bool continues(CommandNumber cmd, const QString &answer, const QString &line)
{
    switch (kindOf(cmd)) {
    case Kind::Typed: return cmd == Cmd::Console;
    case Kind::Listing:
    case Kind::OneFile: return FsAnswers::isEntryLine(line);
    case Kind::Identification: return StatusParsers::addsLabel(bare(answer), line);
    case Kind::Poll: return cmd == Cmd::Status && StatusParsers::continuesStatus(line);
    case Kind::Group: return opensLackingField(cmd, answer, line);
    default: return false;
    }
}

QString joined(CommandNumber cmd, const QString &answer)
{
    const Kind kind = kindOf(cmd);
    if (kind == Kind::Listing || kind == Kind::OneFile)
        return FsAnswers::joinedListing(answer.split(QRegularExpression(QStringLiteral("[\r\n]"))));
    if (kind == Kind::Group)
        return joinedFields(answer);
    return bare(answer);
}

bool isEcho(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    if (answer.trimmed().compare(commandText.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    // A group's write may be answered with its own text, and a fuel poll with
    // no sensors with its keyword alone: an echo only by its place.
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    return (!row || row->readNumber == cmd) && !StatusParsers::takesKeywordAlone(cmd);
}

Verdict judge(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    // Nothing named (a bare send) or typed by the person: any text answers it.
    if (kindOf(cmd) == Kind::Typed)
        return Verdict::Own;
    // The command as a port that echoes gives it back is no answer, nor is
    // the tracker's debug output.
    if (isEcho(cmd, commandText, answer) || isDebugLine(answer))
        return Verdict::Foreign;
    const Word word = wordOf(answer);
    if (word == Word::NotSupported || word == Word::AccessDenied)
        return Verdict::Own;
    return ownAnswer(cmd, commandText, answer);
}

} // namespace AnswerMatch

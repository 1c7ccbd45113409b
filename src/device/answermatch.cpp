#include "answermatch.h"

#include "commands.h"
#include "fsanswers.h"
#include "fscommands.h"
#include "parametergroups.h"

namespace AnswerMatch {
namespace {

bool has(const QString &answer, const char *keyword)
{
    return answer.contains(QLatin1String(keyword), Qt::CaseInsensitive);
}

// The word each live-status answer carries.
const char *pollKeyword(CommandNumber cmd)
{
    switch (cmd) {
    case Cmd::OneWireStatus: return "OWSTATUS";
    case Cmd::AnalogInput: return "INPUTS";
    case Cmd::Fuel: return "FUEL";
    case Cmd::InternalTemp: return "TEMP";
    case Cmd::AccValues: return "ACC";
    case Cmd::CanLogData: return "CANLOG";
    case Cmd::Rfid: return "RFID";
    case Cmd::Odometer: return "ODM";
    case Cmd::ImeiStatus: return "IMEI";
    default: return nullptr;
    }
}

Verdict verdict(bool belongs)
{
    return belongs ? Verdict::Belongs : Verdict::Unknown;
}

Verdict chunkVerdict(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    const bool reading = cmd != FsCmd::WriteChunk;
    if (!has(answer, reading ? "RDFILE" : "WRFILE"))
        return Verdict::Unknown;
    const qint64 answered = reading ? FsAnswers::parseChunkRead(answer).offset
                                    : FsAnswers::parseChunkWritten(answer).offset;
    // The protocol leaves the second field unused: only an offset that is
    // given and matches says whose chunk it is.
    return verdict(answered >= 0 && answered == chunkOffset(commandText));
}

Verdict configVerdict(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    const ParameterGroups::Row *row = ParameterGroups::rowForNumber(cmd);
    const int instance = commandInstance(cmd, commandText);
    const ParameterGroups::Parsed parsed = ParameterGroups::parseAnswer(cmd, answer, qMax(0, instance));
    if (!parsed.ok)
        return Verdict::Unknown;
    if (row && row->twoInstances && instance >= 0 && parsed.instance != instance)
        return Verdict::Foreign;
    return Verdict::Belongs;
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

Verdict judge(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    switch (cmd) {
    case 0:
    case Cmd::Console:
    case Cmd::DebugMode:
        return Verdict::Unknown;   // any text may answer a typed command
    case Cmd::Status:
        return verdict(answer.trimmed().startsWith(QLatin1String("ID=")));
    case Cmd::Who:
        return verdict(has(answer, "FW"));
    case Cmd::Login:
        return verdict(has(answer, "PASS OK") || has(answer, "PASS FAIL"));
    case Cmd::Imei:
        return verdict(has(answer, "IMEI"));
    case Cmd::SerialNumber:
        return verdict(has(answer, "SN"));
    case FsCmd::ReadChunk:
    case FsCmd::ReadOpenEnded:
    case FsCmd::WriteChunk:
        return chunkVerdict(cmd, commandText, answer);
    default:
        break;
    }
    if (const char *keyword = pollKeyword(cmd))
        return verdict(has(answer, keyword));
    if (cmd >= FsCmd::RootDir && cmd <= FsCmd::CleanupRemove)
        return verdict(answer.contains(FsCmd::commandWord(cmd), Qt::CaseInsensitive));
    if (ParameterGroups::rowForNumber(cmd))
        return configVerdict(cmd, commandText, answer);
    return Verdict::Unknown;
}

} // namespace AnswerMatch

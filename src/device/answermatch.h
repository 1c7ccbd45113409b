#pragma once
#include "devicetypes.h"

#include <QString>

// Whether an answer is the one a request sent as `commandText` (number `cmd`)
// waits for, judged by the same reading that will handle it: the group's
// keyword at the start of a line and its instance, a poll's or identity
// answer's keyword (StatusParsers::answerOf), the listing's or chunk's
// keyword, the identification's own form (StatusParsers::parseIdentification):
// the functions its handler parses it with. The
// exchange asks it for the request in flight only; what that request does
// not accept is dropped, whatever came before.
namespace AnswerMatch {

enum class Verdict {
    Foreign,   // not this request's: dropped
    Own,       // its own answer (or one every request takes)
    Refusal,   // no request's at all ("ERR", garbage; never the tracker's own
               // debug or notice lines): a group's or a one-shot command's
               // reading takes it as its refusal, unless its own answer
               // follows in the same read
    Doubtful,  // may be an earlier request's answer again (a chunk answer that
               // names no offset of its own): held a while, and taken only
               // when its request's own does not follow
};
// `answer`: one line, or the whole answer, line ends removed or kept.
// Every request also takes "Not supported!" and the tracker's "Access
// denied!": the link acts on those whatever it asked. An identification is
// WHO's alone (another request's may be a late answer of an ended session).
Verdict judge(CommandNumber cmd, const QString &commandText, const QString &answer);
inline bool accepts(CommandNumber cmd, const QString &commandText, const QString &answer)
{
    return judge(cmd, commandText, answer) != Verdict::Foreign;
}

// How the answer, its lines so far, stands by its own reading: whole (a
// group's line, a status with its last field, an identification with its
// IMEI, a chunk answer, a refusal), cut (its reading knows more must come:
// an identification without its IMEI, a group's fields cut at a comma), or
// one that may go on over lines (a listing, a typed command's output), which
// is whole once the line has been quiet (Transport::lineQuietMs).
enum class Shape { Whole, Cut, MayGoOn };
Shape shape(CommandNumber cmd, const QString &commandText, const QString &answer);
bool isWhole(CommandNumber cmd, const QString &commandText, const QString &answer);
// Whether `line`, after the first lines of an answer to `cmd` that is not
// whole, is more of that answer: never a line of the tracker's own (debug
// output, a module's notice) nor another request's answer.
bool continues(CommandNumber cmd, const QString &line);

// The instance a command of a two-instance group names ("SETGPRS1", "SETLIM0 1,2",
// "ROAMING1 0", "PIN0"), or -1.
int commandInstance(CommandNumber cmd, const QString &commandText);
// The offset a file chunk command asks for or sends ("RdFile p,1024,1024",
// "WrFile p,0,12;..."), or -1.
qint64 chunkOffset(const QString &commandText);
// The offset a chunk answer names in its second field, or -1 when it names
// none (the field is not a number) or the answer is no chunk answer.
qint64 answeredOffset(CommandNumber cmd, const QString &answer);

} // namespace AnswerMatch

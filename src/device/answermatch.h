#pragma once
#include "devicetypes.h"

#include <QString>

// Whose an answer is and where it ends, each answer kind read by the parser
// its handler uses: a group's keyword at the start of a line and its
// instance (ParameterGroups::parseAnswer), a poll's or identity answer's
// keyword (StatusParsers::answerOf), the identification's labels
// (StatusParsers::parseIdentification), the file answers' keyword opening
// the line (FsAnswers). The exchange asks it for the request in flight only:
// that request reads each line first, and what it does not take is dropped,
// whatever came before.
namespace AnswerMatch {

enum class Verdict {
    Foreign,   // not this request's: dropped (the tracker's own line, a
               // modem's notice, another request's or a late answer)
    Own,       // its own answer (or one every request takes)
    Refusal,   // the tracker refuses the command ("ERR", "Wrong
               // parameters!"): a group's or a one-shot command's reading
               // takes it, unless its own answer follows a moment later
    Doubtful,  // may be an earlier request's answer again (a chunk answer that
               // names no offset of its own): held a while, and taken only
               // when its request's own does not follow
    Unread,    // no reading takes it, and it is none of the tracker's own
               // lines (a damaged answer, a form no reading knows): held a
               // while for its request's own answer, then that request's
               // answer without its keyword. Only a request with a rule for
               // such an answer (a poll, the identification, the login, a
               // group, a listing) gets it; for the others it is Foreign.
};
// `answer`: one line, or the whole answer, line ends removed or kept.
// Every request also takes the words "Not supported!" and "Access denied!"
// (wordOf): the link acts on those whatever it asked. An identification is
// WHO's alone (another request's may be a late answer of an ended session).
// A line of the tracker's debug log is no request's.
Verdict judge(CommandNumber cmd, const QString &commandText, const QString &answer);
// The tracker's answers that are a word of their own, never a field: each
// is a whole line, read from its start, blanks around it aside ("Not
// supported!" in its own letter case, the others in any). A listing's entry
// or a group's value that holds one is data, and reads as None.
enum class Word { None, NotSupported, AccessDenied, Reloading, PassOk, PassFail };
Word wordOf(const QString &answer);
// The tracker's refusal of a command: its error texts, never a line no
// reading knows.
bool isRefusal(const QString &line);
// A line the tracker says of its own, never an answer: its debug output
// ("[ALL/I] GPS: fix 3D"), a modem's notice ("+CREG: 1", "RING"), a
// module's ("GSM: registered") or a position sentence ("$GPGGA,...").
bool isTrackerLine(const QString &line);
// Whether `answer` is the command's own text given back by a tracker that
// echoes, whatever it may hold: the text of a getter, a file command or a
// one-shot. A group's write answered with its own text and the fuel poll's
// keyword alone (no sensors) are their answers; the link tells their echo
// by its place only (a tracker seen echoing, before the answer).
bool isEcho(CommandNumber cmd, const QString &commandText, const QString &answer);

// How the answer, its lines so far, stands by its own reading: whole (a
// group's line, a status with its last field, an identification with its
// IMEI, a chunk answer, a refusal), cut (its reading knows more must come:
// an identification without its IMEI, a group's fields cut at a comma), or
// one that may go on over lines (a listing, a typed command's output), which
// is whole once the line has been quiet (Transport::lineQuietMs). A listing
// that may be sent one entry a line (its first line holds one entry or none,
// or it has gone on over lines) may pause between entries while the tracker
// reads its card: it is whole once no entry came for such a pause.
enum class Shape { Whole, Cut, MayGoOn, MayPause };
Shape shape(CommandNumber cmd, const QString &commandText, const QString &answer);
// Whether `line`, after the lines `answer` of an answer to `cmd` not yet
// whole, is more of it by that answer's own reading: a listing's entries,
// the labels an identification lacks, the fields a group's answer cut at a
// comma lacks, a status's fields, anything after a typed command. Another
// request's keyword inside such a line changes nothing.
bool continues(CommandNumber cmd, const QString &answer, const QString &line);
// The answer as handed on: its lines joined (a listing's with each entry
// read from its own line), line ends removed.
QString joined(CommandNumber cmd, const QString &answer);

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

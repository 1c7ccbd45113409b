#pragma once
#include "devicetypes.h"

#include <QString>

// Whether an answer is the one a request sent as `commandText` (number `cmd`)
// waits for. The exchange asks this only when an earlier send may still owe
// an answer (a request sent again after a time-out, or one given up): the
// tracker answers in order, so an answer that is recognisably an earlier
// request's is dropped instead of being taken for the request in flight.
namespace AnswerMatch {

enum class Verdict {
    Unknown,    // nothing in the answer says whose it is (no keyword, a garbled line)
    Belongs,    // the request's keyword, and its instance or offset where the answer names one
    Foreign,    // the request's keyword, but naming another instance of its group
};

// `answer`: the whole answer, line ends removed or kept.
Verdict judge(CommandNumber cmd, const QString &commandText, const QString &answer);

// The instance a command of a two-instance group names ("SETGPRS1", "SETLIM0 1,2",
// "ROAMING1 0", "PIN0"), or -1.
int commandInstance(CommandNumber cmd, const QString &commandText);
// The offset a file chunk command asks for or sends ("RdFile p,1024,1024",
// "WrFile p,0,12;..."), or -1.
qint64 chunkOffset(const QString &commandText);

} // namespace AnswerMatch

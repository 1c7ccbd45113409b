#pragma once
// Checks and escapes for text that comes from outside (a tracker, a server, a
// file, a typed line) before it becomes part of a tracker command line or of a
// log line.
#include <QString>

namespace TextSafety {

// The text holds no unpaired surrogate: it is valid UTF-16 and so can be
// encoded, matched by a regular expression and masked.
bool isWellFormed(const QString &text);

// A control character (C0, DEL or C1) other than CR, LF and NUL.
bool isOtherControl(QChar c);

// Why the text may not become part of a tracker command line, as a short
// English reason for the log; empty when it may. CR, LF and NUL would start a
// second command or cut this one, the other control characters (tab and ESC
// among them) reach the tracker as commands of their own, and text that is not
// valid UTF-16 cannot be encoded as it stands (nor reliably masked).
QString commandRefusal(const QString &text);
inline bool isCommandSafe(const QString &text) { return commandRefusal(text).isEmpty(); }

// The text for a log line or a terminal: control characters other than tab,
// CR and LF become "\xHH" (DEL and C1 as "\u00HH"), unpaired surrogates
// "\uDXXX"; everything else stays as it is.
QString escapedForLog(const QString &text);

// The text with the user part ("user:password@") taken out of every address
// in it, for anything that reaches a log, a box or a status line.
QString withoutUserInfo(const QString &text);

} // namespace TextSafety

#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The answers of the tracker's file system, as plain functions: each takes the
// whole answer (line ends removed), read from its start, and says what it
// holds. A status or count
// that is not a decimal number (nor, for a status, the word "OK") makes the
// answer unusable, never a success.
namespace FsAnswers {

// Status of an answer "<KEYWORD>=<status>[,...]"; the word "OK" (any case)
// is status 0. `ok` is false when the keyword is missing or the status is
// neither a number nor "OK".
struct Status
{
    bool ok = false;
    int status = -1;
};
Status parseStatus(const QString &answer, const QString &keyword);

// "RDDIR=<status>[.<digits>];name,attributes,size[,...];..." A status with a
// fraction after a dot counts by its integer part; `statusText` is the status
// part as sent, also when it is no number. Entries without a name are left
// out. A name may hold commas: an entry is split at the last attribute text
// followed by a size ("-rw-rw-rw-,123"), or else before its last two items
// when the last is a size; what comes before is the name, further items are
// kept in order.
struct Directory
{
    bool ok = false;
    int status = -1;
    QString statusText;
    QList<QStringList> entries;
};
Directory parseDirectory(const QString &answer);
QStringList parseDirectoryEntry(const QString &part);
// The entry of the file `name` (its last path element) in a listing of it,
// the tracker's case aside, as its file system ignores case; empty when the
// listing holds none (another file's entry is none).
QStringList fileEntry(const Directory &listing, const QString &name);

// Whether the answer opens with "<keyword>=" (case ignored, blanks before it
// aside): the test every file answer's reading starts with.
bool opens(const QString &answer, const QString &keyword);
// Whether a line of a listing after its first holds entries only, each with
// its name, attributes and size: a modem's notice or a position sentence
// after a listing's first line is none.
bool isEntryLine(const QString &line);
// The lines of a listing as one answer: each entry read from its own line
// (a line that does not end its last entry with ";" is ended so).
QString joinedListing(const QStringList &lines);

// True for a status word of a listing that refuses access ("DENIED" and the
// like), which an access code may open.
bool isAccessRefusal(const QString &statusText);

// "RDFILE=<status>,<offset>,<count>;<Base64>". For status 0 `ok` also needs a
// numeric count and a payload that decodes as Base64. The second field is not
// used by the protocol: `offset` is -1 unless it is a number (the offset the
// request asked for, where the tracker says it).
struct ChunkRead
{
    bool ok = false;
    int status = -1;
    qint64 offset = -1;
    qint64 count = -1;
    QByteArray payload;
};
ChunkRead parseChunkRead(const QString &answer);

// "WRFILE=<status>,<offset>,<count>". For status 0 `ok` also needs a numeric
// count; `offset` as for a chunk read.
struct ChunkWritten
{
    bool ok = false;
    int status = -1;
    qint64 offset = -1;
    qint64 count = -1;
};
ChunkWritten parseChunkWritten(const QString &answer);

// True for an answer to a chunk request, read or write, whatever its status
// or payload (a listing that happens to hold the words is none).
bool isChunkAnswer(const QString &answer);

// True for a name that may become a file in a PC folder as it is: not empty,
// not "." or "..", without "/", "\" or control characters.
bool isSafeLocalName(const QString &name);
// True for a name the file commands can carry: not empty, without ",", ";"
// or control characters (those separate or end the command's fields).
bool isCommandSafeName(const QString &name);

} // namespace FsAnswers

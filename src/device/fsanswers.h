#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The answers of the tracker's file system, as plain functions: each takes the
// whole answer (line ends removed) and says what it holds. A status or count
// that is not a decimal number makes the answer unusable, never a success.
namespace FsAnswers {

// Status of an answer "<KEYWORD>=<status>[,...]". `ok` is false when the
// keyword is missing or the status is no number.
struct Status
{
    bool ok = false;
    int status = -1;
};
Status parseStatus(const QString &answer, const QString &keyword);

// "RDDIR=<status>[.<digits>];name,attributes,size[,...];..." A status with a
// fraction after a dot counts by its integer part. Entries without a name are
// left out; every item of an entry is kept in order.
struct Directory
{
    bool ok = false;
    int status = -1;
    QList<QStringList> entries;
};
Directory parseDirectory(const QString &answer);

// "RDFILE=<status>,<offset>,<count>;<Base64>". For status 0 `ok` also needs a
// numeric count and a payload that decodes as Base64.
struct ChunkRead
{
    bool ok = false;
    int status = -1;
    qint64 count = -1;
    QByteArray payload;
};
ChunkRead parseChunkRead(const QString &answer);

// "WRFILE=<status>,<offset>,<count>". For status 0 `ok` also needs a numeric count.
struct ChunkWritten
{
    bool ok = false;
    int status = -1;
    qint64 count = -1;
};
ChunkWritten parseChunkWritten(const QString &answer);

// True for a name that may become a file in a PC folder as it is: not empty,
// not "." or "..", without "/", "\" or control characters.
bool isSafeLocalName(const QString &name);
// True for a name the file commands can carry: not empty, without ",", ";"
// or control characters (those separate or end the command's fields).
bool isCommandSafeName(const QString &name);

} // namespace FsAnswers

/*
 * Holds a small file system in one map from path to entry and answers text commands on it. A
 * command passes through answer() to plainAnswer(), which handles login and logout, turns down
 * everything else while logged out, and then hands the argument to one handler per command word.
 * Directories have no child lists: membership is worked out from the path text, so handlers
 * normalize paths before they look them up. Reads and writes also share the fault counter and the
 * chunk limit. When a success word is set, answer() swaps it in last, so the handlers themselves
 * deal only in status numbers.
 */
#include "trackerfilesystem.h"

#include <QMap>
#include <QRegularExpression>

namespace {

// The leading "d" matters: Entry::isDir() looks at nothing else to tell a directory from a file.
const QString dirAttributes = QStringLiteral("drw-rw-rw-");
constexpr qint64 kChunkCap = 4096;

// The command word and its argument; file commands are matched without regard to case.
bool splitCommand(const QString &command, QString *word, QString *arg)
{
    const int blank = command.indexOf(QLatin1Char(' '));
    *word = (blank < 0 ? command : command.left(blank)).toLower();
    *arg = blank < 0 ? QString() : command.mid(blank + 1);
    return true;
}

// "path,offset,count": the path may hold commas, the last two fields are the numbers.
QStringList splitTransfer(const QString &arg)
{
    const QStringList parts = arg.split(QLatin1Char(','));
    if (parts.size() <= 3)
        return parts;
    // Counting from the right keeps commas in the path: "/sd/a,b.txt,0,100" splits into four
    // parts, and the first two are joined again to give "/sd/a,b.txt", "0", "100". With three
    // parts or fewer there is nothing to join, and the callers check that exactly three came back.
    return QStringList{parts.mid(0, parts.size() - 2).join(QLatin1Char(','))} + parts.mid(parts.size() - 2);
}

// Offsets and counts are plain decimal; anything else is refused.
bool toCount(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    // Text that is no number, or too large for 64 bits, fails the conversion; a negative number
    // converts but is refused here. Callers use the value only when this returns true.
    return ok && *value >= 0;
}

} // namespace

// Rebuilds the tree and logs out, but leaves the transfer fault, its chunk counter, the chunk
// limit and the success word as they were, so a test's settings outlive a reset.
void TrackerFileSystem::reset()
{
    m_entries.clear();
    m_loggedIn = false;
    m_entries.insert(QStringLiteral("/"), Entry{ dirAttributes, {} });
    makeDirectory(QStringLiteral("/flash"));
    makeDirectory(QStringLiteral("/sd"));
    // Each byte equals its own index, 0 to 255, so a shifted or truncated transfer shows up in the
    // data, and bytes that are not text are covered too.
    QByteArray block(256, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i);
    putFile(QStringLiteral("/flash/settings.bin"), block, QStringLiteral("brw-rw-rw-"));
    QByteArray log;
    // Each line is 39 bytes long, so the loop stops after 67 lines with 2613 bytes. The running
    // number makes every line different, which reveals a chunk put in the wrong place.
    for (int i = 0; log.size() < 2600; ++i)
        log += QStringLiteral("%1 power on, GSM registered, GPS fix\n").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
    putFile(QStringLiteral("/sd/log.txt"), log);
    putFile(QStringLiteral("/sd/empty.txt"), QByteArray());
}

// Gives the key under which a path is stored: "sd/" becomes "/sd", and blank text becomes "/". The
// exact key is tried first, and only then a scan that ignores case, so "/SD/LOG.TXT" yields
// "/sd/log.txt". A path that matches no entry comes back in the case it was sent, which is how a
// new entry gets its spelling.
QString TrackerFileSystem::normalized(const QString &path) const
{
    QString p = path.trimmed();
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (m_entries.contains(p))
        return p;
    for (auto it = m_entries.keyBegin(); it != m_entries.keyEnd(); ++it) {
        if (it->compare(p, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return p;
}

// The root is its own parent: "/" and "/sd" both give "/". Code that looks for children therefore
// has to leave the root itself out.
QString TrackerFileSystem::parentOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString TrackerFileSystem::nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Replaces an entry already at that path, attributes included. The parent directory is neither
// checked nor created here, unlike in makeFile().
void TrackerFileSystem::putFile(const QString &path, const QByteArray &data, const QString &attributes)
{
    m_entries.insert(normalized(path), Entry{ attributes, data });
}

void TrackerFileSystem::makeDirectory(const QString &path)
{
    m_entries.insert(normalized(path), Entry{ dirAttributes, {} });
}

bool TrackerFileSystem::isFileCommand(const QString &command)
{
    static const QRegularExpression words(
        QStringLiteral("^(RdDir|RdFile|WrFile|MkFile|RmFile|MvFile)( |$)|^(FsLogin( |$)|FsLogout$)"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(command).hasMatch();
}

QString TrackerFileSystem::answer(const QString &command, const QString &accessCode)
{
    QString out = plainAnswer(command, accessCode);
    // The lookahead accepts a 0 only as the whole status field, so with the word "OK" the answer
    // "RDFILE=0,0,100;" becomes "RDFILE=OK,0,100;". The anchor keeps the match at the start of the
    // answer, away from offsets, counts and file data.
    static const QRegularExpression success(QStringLiteral("^([A-Z]+=)0(?=[,;.]|$)"));
    if (!m_successWord.isEmpty())
        out.replace(success, QStringLiteral("\\1") + m_successWord);
    return out;
}

QString TrackerFileSystem::plainAnswer(const QString &command, const QString &accessCode)
{
    QString word, arg;
    splitCommand(command, &word, &arg);
    if (word == QLatin1String("fslogin")) {
        // An empty access code never logs in, not even with an empty argument. A failed attempt
        // also ends a login that was in force.
        m_loggedIn = !accessCode.isEmpty() && arg == accessCode;
        return m_loggedIn ? QStringLiteral("FSLOGIN=0") : QStringLiteral("FSLOGIN=1");
    }
    if (word == QLatin1String("fslogout")) {
        m_loggedIn = false;
        return QStringLiteral("FSLOGOUT=0");
    }
    if (!m_loggedIn) {
        // Until the access code is given, every file command asks for it.
        const QString upper = word.toUpper();
        // The transfer commands carry their offset and count fields even when refused, so these
        // answers keep the shape of a normal one; the other commands give the bare status.
        return upper == QLatin1String("RDFILE") ? QStringLiteral("RDFILE=3,0,0;")
             : upper == QLatin1String("WRFILE") ? QStringLiteral("WRFILE=3,0,0")
                                                : upper + QStringLiteral("=3");
    }
    if (word == QLatin1String("rddir"))
        return readDir(arg);
    if (word == QLatin1String("rdfile"))
        return readFile(arg);
    if (word == QLatin1String("wrfile"))
        return writeFile(arg);
    if (word == QLatin1String("mkfile"))
        return makeFile(arg);
    if (word == QLatin1String("rmfile"))
        return removeFile(arg);
    // What remains is MvFile, as long as the caller let through only commands that isFileCommand()
    // accepts; any other word would end up here as well.
    return moveFile(arg);
}

QString TrackerFileSystem::entryText(const QString &path) const
{
    const Entry &e = m_entries[path];
    return nameOf(path) + QLatin1Char(',') + e.attributes + QLatin1Char(',') + QString::number(e.data.size());
}

QString TrackerFileSystem::listing(const QString &dir) const
{
    QString out = QStringLiteral("RDDIR=0;");
    // The map is sorted by key, so entries come out in path order. Only direct children qualify:
    // "/sd/a/x" has the parent "/sd/a" and is not listed for "/sd".
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it.key() != QLatin1String("/") && parentOf(it.key()) == dir)
            out += entryText(it.key()) + QLatin1Char(';');
    }
    return out;
}

QString TrackerFileSystem::readDir(const QString &arg) const
{
    const QString path = normalized(arg);
    if (!m_entries.contains(path))
        return QStringLiteral("RDDIR=1");
    if (m_entries[path].isDir())
        return listing(path);
    // A file path asks for that file's own entry (its size before a read).
    return QStringLiteral("RDDIR=0;") + entryText(path) + QLatin1Char(';');
}

bool TrackerFileSystem::parseTransferFault(const QString &name, TransferFault *fault)
{
    static const QMap<QString, TransferFault> names = {
        {QStringLiteral("none"), TransferFault::None},         {QStringLiteral("short"), TransferFault::ShortAck},
        {QStringLiteral("over"), TransferFault::OverAck},      {QStringLiteral("zero"), TransferFault::ZeroAck},
        {QStringLiteral("error"), TransferFault::ErrorStatus}, {QStringLiteral("silent"), TransferFault::Silent},
    };
    if (!names.contains(name.toLower()))
        return false;
    *fault = names.value(name.toLower());
    return true;
}

// Counts a chunk only while a fault is set. The old count is compared before it goes up, so chunks
// are numbered from 0: with m_faultFromChunk at 2, two chunks are answered normally and the third
// is the first to fail.
TrackerFileSystem::TransferFault TrackerFileSystem::chunkFault()
{
    if (m_fault == TransferFault::None)
        return TransferFault::None;
    return m_chunksSinceFault++ >= m_faultFromChunk ? m_fault : TransferFault::None;
}

QString TrackerFileSystem::readFile(const QString &arg)
{
    // Taken before the arguments are checked, so a refused request uses up a chunk number as well.
    // It must be called once per request, since each call moves the counter.
    const TransferFault fault = chunkFault();
    const QStringList parts = splitTransfer(arg);
    qint64 offset = 0, count = 0;
    const QString path = normalized(parts.value(0));
    // The order of these tests matters: at() needs the three parts, and the non-const [] would
    // insert an empty entry for an unknown path if contains() did not come first.
    if (parts.size() != 3 || !toCount(parts.at(1), &offset) || !toCount(parts.at(2), &count)
        || !m_entries.contains(path) || m_entries[path].isDir())
        return QStringLiteral("RDFILE=1,0,0;");
    const qint64 cap = m_chunkLimit > 0 ? qMin<qint64>(m_chunkLimit, kChunkCap) : kChunkCap;
    // Reading at or past the end gives an empty chunk with status 0 and count 0, not an error. The
    // offset is clamped to INT_MAX before the cast, so a huge one cannot wrap round to a valid
    // position.
    const QByteArray chunk = m_entries[path].data.mid(int(qMin<qint64>(offset, INT_MAX)), int(qMin(count, cap)));
    qint64 acknowledged = chunk.size();
    switch (fault) {
    case TransferFault::Silent: return QString();
    case TransferFault::ErrorStatus: return QStringLiteral("RDFILE=1,%1,0;").arg(offset);
    // Only the reported count changes in these cases; the full chunk is still sent, so count and
    // data disagree.
    case TransferFault::ShortAck: acknowledged = qMax<qint64>(0, acknowledged - 1); break;
    case TransferFault::OverAck: acknowledged += 1; break;
    case TransferFault::ZeroAck: acknowledged = 0; break;
    case TransferFault::None: break;
    }
    return QStringLiteral("RDFILE=0,%1,%2;").arg(offset).arg(acknowledged) + QString::fromLatin1(chunk.toBase64());
}

QString TrackerFileSystem::writeFile(const QString &arg)
{
    const TransferFault fault = chunkFault();
    const int semicolon = arg.indexOf(QLatin1Char(';'));
    // Without a semicolon the index is -1 and left() returns the whole argument, so the refusal
    // below can still echo the offset field as it was sent.
    const QStringList parts = splitTransfer(arg.left(semicolon));
    qint64 offset = 0, count = 0;
    const QString path = normalized(parts.value(0));
    const QString failed = QStringLiteral("WRFILE=1,%1,0").arg(parts.value(1));
    // These two faults come before the argument checks, so a malformed write is met with silence
    // too, whereas readFile() reports bad arguments even under the silent fault.
    if (fault == TransferFault::Silent)
        return QString();
    if (fault == TransferFault::ErrorStatus)
        return failed;
    if (semicolon < 0 || parts.size() != 3 || !toCount(parts.at(1), &offset) || !toCount(parts.at(2), &count)
        || !m_entries.contains(path) || m_entries[path].isDir())
        return failed;
    const auto decoded = QByteArray::fromBase64Encoding(arg.mid(semicolon + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    QByteArray &data = m_entries[path].data;
    // The decoded size must equal the announced count, and a write may start at the end of the
    // file at most, so files grow without gaps.
    if (!decoded || decoded.decoded.size() != count || offset > data.size())
        return failed;
    qint64 taken = m_chunkLimit > 0 ? qMin<qint64>(count, m_chunkLimit) : count;
    qint64 acknowledged = taken;
    switch (fault) {
    // Lowering both values keeps the count honest about what was stored; in the next case only the
    // count is raised, so it claims a byte that was not taken.
    case TransferFault::ShortAck: taken = acknowledged = qMax<qint64>(0, taken - 1); break;
    case TransferFault::OverAck: acknowledged = taken + 1; break;
    case TransferFault::ZeroAck: taken = acknowledged = 0; break;
    default: break;
    }
    const QByteArray kept = decoded.decoded.left(int(taken));
    // Overwrites what overlaps and appends the rest: 4 bytes at offset 8 of a 10-byte file replace
    // 2 bytes and leave 12. Data beyond the written range stays.
    data.replace(int(offset), qMin(kept.size(), data.size() - int(offset)), kept);
    return QStringLiteral("WRFILE=0,%1,%2").arg(offset).arg(acknowledged);
}

QString TrackerFileSystem::makeFile(const QString &arg)
{
    const QStringList parts = arg.split(QLatin1Char(','));
    const QString path = normalized(parts.value(0));
    const QString attributes = parts.size() > 1 && !parts.at(1).isEmpty() ? parts.at(1) : QStringLiteral("-rw-rw-rw-");
    const QString parent = parentOf(path);
    if (path == QLatin1String("/") || !m_entries.contains(parent) || !m_entries[parent].isDir())
        return QStringLiteral("MKFILE=1");
    // An existing entry may be made again only as the same kind; a file cannot turn into a
    // directory or the other way round. Attributes starting with "d" ask for a directory.
    if (m_entries.contains(path) && m_entries[path].isDir() != attributes.startsWith(QLatin1Char('d')))
        return QStringLiteral("MKFILE=1");
    // Making an existing file again empties it, as a fresh create would.
    m_entries.insert(path, Entry{ attributes, {} });
    return QStringLiteral("MKFILE=0");
}

QString TrackerFileSystem::removeFile(const QString &arg)
{
    const QString path = normalized(arg);
    if (path == QLatin1String("/") || !m_entries.contains(path))
        return QStringLiteral("RMFILE=1");
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (parentOf(it.key()) == path && it.key() != QLatin1String("/"))
            return QStringLiteral("RMFILE=1"); // a directory must be empty first
    }
    m_entries.remove(path);
    return QStringLiteral("RMFILE=0");
}

QString TrackerFileSystem::moveFile(const QString &arg)
{
    const QStringList parts = arg.split(QLatin1Char(','));
    const QString from = normalized(parts.value(0));
    const QString to = normalized(parts.value(1));
    const QString toParent = parentOf(to);
    // A directory cannot move into itself, as its new parent would vanish with the move.
    if (parts.size() != 2 || from == QLatin1String("/") || !m_entries.contains(from) || m_entries.contains(to)
        || !m_entries.contains(toParent) || !m_entries[toParent].isDir()
        || to.startsWith(from + QLatin1Char('/')))
        return QStringLiteral("MVFILE=1");
    // A directory takes everything below it along.
    QMap<QString, Entry> moved;
    // Entries are taken out first and put back after the loop, so the iteration never meets a key
    // it has just added. Moving "/sd/a" to "/flash/b" turns "/sd/a/x" into "/flash/b/x"; the slash
    // in the prefix test keeps "/sd/ab" out of it.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it.key() == from || it.key().startsWith(from + QLatin1Char('/'))) {
            moved.insert(to + it.key().mid(from.size()), it.value());
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = moved.begin(); it != moved.end(); ++it)
        m_entries.insert(it.key(), it.value());
    return QStringLiteral("MVFILE=0");
}

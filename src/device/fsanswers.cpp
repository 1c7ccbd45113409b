/*
 * Turns the text of the tracker's file answers into structs and judges single lines, statuses and
 * names. The answer parsers share one path: afterPrefix() strips the keyword, toStatusWord() reads
 * the status, then the remaining fields are split out. Their ok says that the text could be read,
 * not that the tracker succeeded, so a caller such as FileTransfer checks ok and status both. No
 * function keeps state between calls.
 */
#include "fsanswers.h"

#include <QRegularExpression>

#include <climits>

namespace FsAnswers {
namespace {

// The text after "<keyword>=" (case ignored) that opens the answer, blanks
// before it aside; null when the answer does not open so (a debug line that
// names the command, "[FS/D] RdDir /sd/ start", is none).
QString afterPrefix(const QString &answer, const QString &keyword)
{
    const QString prefix = keyword + QLatin1Char('=');
    int at = 0;
    while (at < answer.size() && (answer.at(at) == QLatin1Char(' ') || answer.at(at) == QLatin1Char('\t')))
        ++at;
    if (!QStringView(answer).mid(at).startsWith(prefix, Qt::CaseInsensitive))
        return QString();
    QString rest = answer.mid(at + prefix.size());
    // Null means "not this answer" to the callers, so an answer that ends at its "=" has to give
    // an empty string that is not null.
    if (rest.isNull())
        rest = QLatin1String("");
    return rest;
}

// A plain decimal number, optionally signed, nothing else but blanks around it.
bool toNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// A number of bytes: decimal, not negative.
bool toCount(const QString &text, qint64 *value)
{
    // On false, *value may already hold 0 or the negative number, so callers go by the result
    // alone.
    return toNumber(text, value) && *value >= 0;
}

// The chunk answers' second field is not used by the protocol: an offset
// when it is one, else -1, and never a reason to refuse the answer.
qint64 secondField(const QString &text)
{
    qint64 offset = -1;
    return toCount(text, &offset) ? offset : -1;
}

bool toStatus(const QString &text, int *status)
{
    qint64 value = 0;
    // Checked before narrowing: 4294967296 cast to a 32-bit int would become 0, a success.
    if (!toNumber(text, &value) || value < INT_MIN || value > INT_MAX)
        return false;
    *status = int(value);
    return true;
}

// A status as the tracker's file answers give it: a number, or the word "OK"
// (any case) that some firmware says in place of 0.
bool toStatusWord(const QString &text, int *status)
{
    if (text.trimmed().compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0) {
        *status = 0;
        return true;
    }
    return toStatus(text, status);
}

bool isAttributeText(const QString &text)
{
    static const QRegularExpression attributes(QStringLiteral("^[-bd][-rwx]{9}$"));
    return attributes.match(text).hasMatch();
}

bool isSizeText(const QString &text)
{
    // The loop below would accept an empty text. Digits are not bounded in number, so a size that
    // passes here may still be too large for toLongLong().
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QStringList parseDirectoryEntry(const QString &part)
{
    const QStringList items = part.split(QLatin1Char(','));
    // Up to three fields come back unchecked and possibly fewer than three, so callers test the
    // size or use value().
    if (items.size() <= 3)
        return items;
    int attributesAt = -1;
    // A name may hold commas, so the attributes are sought from the right.
    // "a,b.txt,-rw-rw-rw-,120" splits into four items, the match is at 2, and items 0 and 1 are
    // joined again as "a,b.txt".
    for (int i = items.size() - 2; i >= 1; --i) {
        if (isAttributeText(items.at(i)) && isSizeText(items.at(i + 1))) {
            attributesAt = i;
            break;
        }
    }
    // With no known attribute text, a last field of digits still fixes the layout: "a,b,x,7" gives
    // "a,b", "x" and "7".
    if (attributesAt < 0 && isSizeText(items.last()))
        attributesAt = items.size() - 2;
    if (attributesAt < 0)
        return items;
    return QStringList{items.mid(0, attributesAt).join(QLatin1Char(','))} + items.mid(attributesAt);
}

QStringList fileEntry(const Directory &listing, const QString &name)
{
    for (const QStringList &entry : listing.entries) {
        // at(0) exists because a split yields at least one item; the first match wins.
        if (entry.at(0).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QStringList();
}

bool opens(const QString &answer, const QString &keyword)
{
    return !afterPrefix(answer, keyword).isNull();
}

bool isEntryLine(const QString &line)
{
    bool entries = false;
    for (const QString &part : line.trimmed().split(QLatin1Char(';'))) {
        // A closing ";" leaves an empty part, which is no fault; a line of nothing else still
        // returns false.
        if (part.isEmpty())
            continue;
        const QStringList items = parseDirectoryEntry(part);
        if (items.size() < 3 || items.at(0).isEmpty() || !isAttributeText(items.at(1)) || !isSizeText(items.at(2)))
            return false;
        entries = true;
    }
    return entries;
}

QString joinedListing(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        // Blanks at a line's ends are the line's layout, not a name.
        const QString entries = line.trimmed();
        if (entries.isEmpty())
            continue;
        // A line may break before or after its ";", so one is added only where it lacks: "RDDIR=0"
        // and "RDDIR=0;" both join to the same text.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        text += entries;
    }
    return text;
}

bool isAccessRefusal(const QString &statusText)
{
    static const QRegularExpression refusal(QStringLiteral("DEN(Y|IED)|REFUS|FORBID|AUTH|LOGIN"),
                                            QRegularExpression::CaseInsensitiveOption);
    return refusal.match(statusText).hasMatch();
}

Status parseStatus(const QString &answer, const QString &keyword)
{
    Status out;
    const QString rest = afterPrefix(answer, keyword);
    if (rest.isNull())
        return out;
    const QString text = rest.section(QLatin1Char(','), 0, 0).section(QLatin1Char(';'), 0, 0);
    out.ok = toStatusWord(text, &out.status);
    return out;
}

Directory parseDirectory(const QString &answer)
{
    Directory out;
    const QString rest = afterPrefix(answer, QStringLiteral("RDDIR"));
    if (rest.isNull())
        return out;
    const QStringList parts = rest.split(QLatin1Char(';'));
    // Kept before the status is read, so the wording survives when it is no status.
    out.statusText = parts.at(0).trimmed();
    // Only what precedes the first dot counts: "0.5" reads as 0.
    if (!toStatusWord(parts.at(0).section(QLatin1Char('.'), 0, 0), &out.status))
        return out;
    out.ok = true;
    // Entries are gathered whatever the status says.
    for (int i = 1; i < parts.size(); ++i) {
        const QStringList items = parseDirectoryEntry(parts.at(i));
        if (!items.at(0).isEmpty())
            out.entries.append(items);
    }
    return out;
}

ChunkRead parseChunkRead(const QString &answer)
{
    ChunkRead out;
    const QString rest = afterPrefix(answer, QStringLiteral("RDFILE"));
    if (rest.isNull())
        return out;
    const int semicolon = rest.indexOf(QLatin1Char(';'));
    // Without a semicolon, left(-1) gives the whole text, so a bare "RDFILE=5" still yields its
    // status.
    const QStringList fields = rest.left(semicolon).split(QLatin1Char(','));
    if (!toStatusWord(fields.at(0), &out.status))
        return out;
    if (out.status != 0) {
        out.ok = true;
        return out;
    }
    if (fields.size() < 3 || semicolon < 0 || !toCount(fields.at(2), &out.count))
        return out;
    out.offset = secondField(fields.at(1));
    const QByteArray text = rest.mid(semicolon + 1).trimmed().toLatin1();
    // One invalid character rejects the whole chunk instead of being skipped, which would shift
    // the bytes after it.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return out;
    out.payload = decoded.decoded;
    out.ok = true;
    return out;
}

ChunkWritten parseChunkWritten(const QString &answer)
{
    ChunkWritten out;
    const QString rest = afterPrefix(answer, QStringLiteral("WRFILE"));
    if (rest.isNull())
        return out;
    const QStringList fields = rest.split(QLatin1Char(','));
    if (!toStatusWord(fields.at(0), &out.status))
        return out;
    if (out.status != 0) {
        out.ok = true;
        return out;
    }
    // "WRFILE=0,512,256" gives offset 512 and count 256; with "x" as second field the offset is -1
    // and the answer still ok.
    out.ok = fields.size() >= 3 && toCount(fields.at(2), &out.count);
    if (out.ok)
        out.offset = secondField(fields.at(1));
    return out;
}

bool isChunkAnswer(const QString &answer)
{
    // Trimming also removes leading line breaks, which afterPrefix() does not skip. Only the
    // opening is judged, not the fields.
    const QString text = answer.trimmed();
    if (text.startsWith(QLatin1String("RDDIR"), Qt::CaseInsensitive))
        return false;
    return !afterPrefix(text, QStringLiteral("RDFILE")).isNull() || !afterPrefix(text, QStringLiteral("WRFILE")).isNull();
}

bool isSafeLocalName(const QString &name)
{
    // FileTransfer::localTarget() appends the name to the folder unchanged, so a separator or ".."
    // would lead elsewhere.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isCommandSafeName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar ch : name) {
        // Comma and semicolon separate fields and entries, and control characters include the line
        // end. A slash is allowed here, unlike in isSafeLocalName().
        if (ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace FsAnswers

#include "updateprotocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTime>

#include <cstring>

namespace UpdateProtocol {
namespace {

constexpr int kMaxTextBytes = 64 * 1024;
constexpr int kMaxHeadBytes = 1024;
const QByteArray kComplete = QByteArrayLiteral("complite");
const QByteArray kChunkWord = QByteArrayLiteral("WRFILE");

bool startsWithNoCase(const QByteArray &bytes, int at, const QByteArray &word)
{
    return bytes.size() - at >= word.size() && qstrnicmp(bytes.constData() + at, word.constData(), word.size()) == 0;
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
           || c == '=';
}

// Where a message may start: a chunk, a JSON text or the end word.
bool isMessageStart(const QByteArray &bytes, int at)
{
    return bytes.at(at) == '{' || startsWithNoCase(bytes, at, kChunkWord)
           || bytes.mid(at, kComplete.size()) == kComplete;
}

// The bytes from `at` to the end are the beginning of a chunk word or of the
// end word, cut where a read ended: the rest of the word is on its way.
bool mayStartMessage(const QByteArray &bytes, int at)
{
    const int n = bytes.size() - at;
    return n > 0
           && ((n < kChunkWord.size() && qstrnicmp(bytes.constData() + at, kChunkWord.constData(), uint(n)) == 0)
               || (n < kComplete.size() && memcmp(bytes.constData() + at, kComplete.constData(), size_t(n)) == 0));
}

// Length of the JSON text at the front, or -1 while its closing brace is missing.
int jsonLength(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// The chunk at the front, or 0 while more of it is to come.
int takeChunk(const QByteArray &bytes, bool flush, Message *out, int *checked)
{
    const int semicolon = bytes.indexOf(';');
    if (semicolon < 0 || semicolon > kMaxHeadBytes) {
        if (!flush && bytes.size() <= kMaxHeadBytes)
            return 0;
        // A head without its end: the whole run is one refused chunk.
        out->kind = Message::Chunk;
        return semicolon < 0 ? bytes.size() : semicolon + 1;
    }
    out->kind = Message::Chunk;
    QByteArray head = bytes.left(semicolon).mid(kChunkWord.size());
    if (head.startsWith(' '))
        head.remove(0, 1);
    const QList<QByteArray> fields = head.split(',');
    out->fileName = fields.value(0);
    out->offsetField = fields.value(1);
    out->countField = fields.value(2);
    const bool countOk = !isImpossibleCount(out->countField);
    const int count = countOk ? out->countField.trimmed().toInt() : -1;
    const int need = countOk ? (count + 2) / 3 * 4 : -1;

    const int dataStart = semicolon + 1;
    // What an earlier call found to be Base64 need not be looked at again.
    int run = qBound(0, *checked, bytes.size() - dataStart);
    while (dataStart + run < bytes.size() && isBase64Char(bytes.at(dataStart + run)))
        ++run;
    const bool runEnded = dataStart + run < bytes.size();

    int taken = run;
    bool lengthOk = false;
    if (need >= 0 && run >= need) {
        // The announced length is there. Base64 letters beyond it belong to
        // this chunk unless the next message starts right after it ("complite"
        // is made of Base64 letters too).
        const int after = dataStart + need;
        if (run == need || isMessageStart(bytes, after)) {
            taken = need;
            lengthOk = true;
        } else if (!runEnded && !flush && mayStartMessage(bytes, after)) {
            return 0;   // the next message's word is not all there yet
        }
    } else if (!runEnded && !flush && need >= 0) {
        *checked = run;
        return 0;   // the rest of the chunk is on its way
    }
    if (lengthOk) {
        const auto decoded =
            QByteArray::fromBase64Encoding(bytes.mid(dataStart, taken), QByteArray::AbortOnBase64DecodingErrors);
        out->data = decoded.decoded;
        out->wellFormed = decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok && out->data.size() == count;
    }
    return dataStart + taken;
}

} // namespace

bool isImpossibleCount(const QByteArray &countField)
{
    bool ok = false;
    const int count = countField.trimmed().toInt(&ok);
    return !ok || count < 0 || count > kMaxChunkBytes;
}

QList<Message> takeMessages(QByteArray &buffer, bool flush, int *checked)
{
    const int known = checked ? *checked : 0;
    int waiting = 0;   // how much of the chunk left waiting is known to be Base64
    QList<Message> messages;
    int pos = 0;
    while (pos < buffer.size()) {
        const char c = buffer.at(pos);
        if (c == '\0' || c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            ++pos;
            continue;
        }
        const QByteArray rest = QByteArray::fromRawData(buffer.constData() + pos, buffer.size() - pos);
        Message m;
        int length = 0;
        if (startsWithNoCase(rest, 0, kChunkWord)) {
            // Only the chunk at the very front can be the one an earlier call saw.
            int run = pos == 0 ? known : 0;
            length = takeChunk(rest, flush, &m, &run);
            if (length == 0)
                waiting = run;
        } else if (c == '{') {
            length = jsonLength(rest);
            if (length < 0)
                length = flush || rest.size() > kMaxTextBytes ? rest.size() : 0;
            m.text = QByteArray(rest.constData(), length);   // a copy: `rest` only borrows the buffer
        } else if (rest.startsWith(kComplete)) {
            length = kComplete.size();
            m.text = kComplete;
        } else if (!flush && mayStartMessage(rest, 0)) {
            length = 0;   // a word cut by the end of the read
        } else {
            // Text of no known form runs to the next message (or to a word
            // the read cut short).
            length = 1;
            while (length < rest.size() && !isMessageStart(rest, length) && (flush || !mayStartMessage(rest, length)))
                ++length;
            m.text = QByteArray(rest.constData(), length);
        }
        if (length == 0)
            break;
        messages.append(m);
        pos += length;
    }
    buffer.remove(0, pos);
    if (checked)
        *checked = waiting;
    return messages;
}

Answer classify(const QByteArray &text)
{
    Answer a;
    const QString s = QString::fromUtf8(text);
    a.complete = s.contains(QLatin1String("complite"));
    a.fwUpToDate = s.contains(QLatin1String("\"fw\":\"up to date\""));
    a.swUpToDate = s.contains(QLatin1String("\"sw\":\"up to date\""));
    static const QRegularExpression offerRe(QStringLiteral("\"sw\":\"(\\d+\\.\\d+\\.\\d+)\""));
    const QRegularExpressionMatch offer = offerRe.match(s);
    if (offer.hasMatch()) {
        a.offer = true;
        a.offeredVersion = offer.captured(1);
        static const QRegularExpression sizeRe(QStringLiteral("\"size\":(\\d+)"));
        const QRegularExpressionMatch size = sizeRe.match(s);
        if (size.hasMatch()) {
            bool ok = false;
            const int value = size.captured(1).toInt(&ok);
            a.size = ok ? value : 0;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        if (doc.isObject())
            a.fileName = doc.object().value(QLatin1String("params")).toObject().value(QLatin1String("fileName")).toString();
    }
    return a;
}

bool isNewerVersion(const QString &offered, const QString &current)
{
    const QStringList a = offered.split(QLatin1Char('.'));
    const QStringList b = current.split(QLatin1Char('.'));
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        bool okA = false;
        bool okB = false;
        const qulonglong x = a.value(i, QStringLiteral("0")).toULongLong(&okA);
        const qulonglong y = b.value(i, QStringLiteral("0")).toULongLong(&okB);
        if (!okA || !okB)
            return true;
        if (x != y)
            return x > y;
    }
    return false;
}

namespace {
QByteArray request(const char *type, const char *afterType, const char *versionKey, const QString &version,
                   const QString &stamp, const QByteArray &tail)
{
    return QByteArray("{\"type\": \"") + type + "\",\"origin\": \"configurator\"," + afterType + "\"params\": {\""
           + versionKey + "\": \"" + version.toUtf8() + "\",\"imei\": \"" + stamp.toUtf8() + tail;
}
const QByteArray kConfiguratorTail = QByteArrayLiteral("\", \"sn\": \"conf\",\"attribute\":\"conf_orvo5xx\"}}");
} // namespace

QByteArray firmwareCheckRequest(const QString &version, const QString &stamp, const QString &model)
{
    return request("update", "", "fw", version, stamp, "\",\"dev\": \"" + model.toUtf8() + "\"}}");
}

QByteArray softwareCheckRequest(const QString &version, const QString &stamp)
{
    return request("update", "", "sw", version, stamp, kConfiguratorTail);
}

QByteArray downloadRequest(const QString &version, const QString &stamp)
{
    return request("download", " ", "sw", version, stamp, kConfiguratorTail);
}

QString timeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
}

QByteArray acceptChunk(const QByteArray &offsetField, const QByteArray &countField)
{
    return "WRFILE=0," + offsetField + ',' + countField;
}

QByteArray refuseChunk()
{
    return QByteArrayLiteral("WRFILE=1");
}

} // namespace UpdateProtocol

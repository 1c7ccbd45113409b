#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// What the configurator and the update server say to each other over TCP.
// Requests are single JSON texts without a terminator. The server answers with
// JSON texts, the end-of-transfer word "complite", and file chunks written
// like the tracker's own file-system command, "WRFILE name,offset,count;"
// followed by the chunk in Base64, each of which the client acknowledges.
// Nothing marks where one answer ends, so the reader frames them itself: a
// JSON text ends at its closing brace and a chunk after the Base64 length its
// count announces, whether they arrive in pieces or several in one read.
namespace UpdateProtocol {

// The largest chunk the reader waits for; a longer announcement is refused.
constexpr int kMaxChunkBytes = 1 << 20;
// More than the largest chunk in Base64 with its head: what a reader holds of
// answers not yet whole never grows beyond this.
constexpr int kMaxPendingBytes = 2 * kMaxChunkBytes;

// A chunk head's count that no chunk can have: no number, negative or beyond
// the largest chunk. Such an answer is refused as soon as its head is read.
bool isImpossibleCount(const QByteArray &countField);

struct Message
{
    enum Kind { Text, Chunk };
    Kind kind = Text;
    QByteArray text;   // Text: the whole answer as received

    // Chunk: the head fields as received and the decoded bytes.
    QByteArray fileName;
    QByteArray offsetField;
    QByteArray countField;
    QByteArray data;
    // The Base64 text decoded cleanly to exactly the announced count.
    bool wellFormed = false;
};

// Takes every whole message off the front of `buffer`, leaving an unfinished
// one there. A chunk whose count is impossible is taken with the Base64 text
// there is so far, never waited for. With `flush` (nothing more came for a while) an unfinished message
// is taken as it is: a chunk then counts as not well formed.
// `checked`, when given, carries from one call to the next how much of an
// unfinished chunk's data at the front is known to be Base64, so that a large
// chunk read in many pieces is not scanned again from its start each time; it
// is only valid while the caller only appends to `buffer` (set it to 0 when
// the buffer is emptied).
QList<Message> takeMessages(QByteArray &buffer, bool flush = false, int *checked = nullptr);

// What a text answer says. Several may hold at once; the client acts on the
// first of: complete, firmware up to date, configurator up to date, offer.
struct Answer
{
    bool complete = false;
    bool fwUpToDate = false;
    bool swUpToDate = false;
    bool offer = false;
    QString offeredVersion;   // the "sw" member's version
    qint64 size = 0;          // "size", 0 when absent or out of range
    QString fileName;         // member "fileName" of the object "params"
};
Answer classify(const QByteArray &text);

// `offered` ("1.4.0") is a later version than `current`, number by number;
// true too when `current` is no such version, as nothing says otherwise.
bool isNewerVersion(const QString &offered, const QString &current);

// Requests; `stamp` is the time of day "hhmmsszzz" the server takes as an id.
QByteArray firmwareCheckRequest(const QString &version, const QString &stamp, const QString &model);
QByteArray softwareCheckRequest(const QString &version, const QString &stamp);
QByteArray downloadRequest(const QString &version, const QString &stamp);
QString timeStamp();

// Acknowledgements of a chunk, as a tracker gives them.
QByteArray acceptChunk(const QByteArray &offsetField, const QByteArray &countField);
QByteArray refuseChunk();

} // namespace UpdateProtocol

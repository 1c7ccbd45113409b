// The update server's answers: framing of answers that arrive in any pieces
// takes the same messages as the whole answer at once, every message is
// classified, and a chunk's data is never larger than allowed.
#include "fuzzcheck.h"

#include "files_updates/updateprotocol.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

// The messages that mean something: JSON texts, the end word and chunks.
// Text of no known form is only logged, and may be cut where the pieces are.
QByteArray describe(const QList<UpdateProtocol::Message> &messages)
{
    QByteArray out;
    for (const UpdateProtocol::Message &m : messages) {
        if (m.kind == UpdateProtocol::Message::Text) {
            if (m.text.startsWith('{') || m.text == "complite")
                out += "T:" + m.text.toHex() + '\n';
        } else {
            out += "C:" + m.fileName.toHex() + ',' + m.offsetField.toHex() + ',' + m.countField.toHex() + ','
                   + m.data.toHex() + (m.wellFormed ? ",ok" : ",bad") + '\n';
        }
    }
    return out;
}

void checkMessages(const QList<UpdateProtocol::Message> &messages)
{
    for (const UpdateProtocol::Message &m : messages) {
        FUZZ_CHECK(m.data.size() <= UpdateProtocol::kMaxChunkBytes, QString::number(m.data.size()));
        if (m.kind == UpdateProtocol::Message::Text) {
            const UpdateProtocol::Answer a = UpdateProtocol::classify(m.text);
            FUZZ_CHECK(a.size >= 0, QString::number(a.size));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const size_t piece = in.ConsumeIntegralInRange<size_t>(1, 64);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray answer = QByteArray::fromStdString(rest);

    // All at once.
    QByteArray whole = answer;
    QList<UpdateProtocol::Message> once = UpdateProtocol::takeMessages(whole);
    once += UpdateProtocol::takeMessages(whole, true);
    FUZZ_CHECK(whole.isEmpty(), QString::fromLatin1(whole.toHex()));
    checkMessages(once);

    // In pieces, the way the socket may deliver it, with the scan of a
    // waiting chunk carried over as the client does it.
    QByteArray buffer;
    int checked = 0;
    QList<UpdateProtocol::Message> pieces;
    for (int at = 0; at < answer.size(); at += int(piece)) {
        buffer += answer.mid(at, int(piece));
        pieces += UpdateProtocol::takeMessages(buffer, false, &checked);
    }
    pieces += UpdateProtocol::takeMessages(buffer, true, &checked);
    FUZZ_CHECK(buffer.isEmpty(), QString::fromLatin1(buffer.toHex()));
    checkMessages(pieces);
    // A broken chunk head or a text past its limit is cut where it outgrows
    // the buffer; what follows it is framed from there.
    for (const QList<UpdateProtocol::Message> *list : {&once, &pieces})
        for (const UpdateProtocol::Message &m : *list)
            if ((m.kind == UpdateProtocol::Message::Chunk && !m.wellFormed)
                || (m.kind == UpdateProtocol::Message::Text && m.text.startsWith('{') && !m.text.endsWith('}')))
                return 0;
    FUZZ_CHECK(describe(once) == describe(pieces), QString::fromLatin1(describe(once) + "\n--\n" + describe(pieces)));
    return 0;
}

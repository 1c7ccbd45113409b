// The tracker's file-system answers: any text parses without harm, a usable
// answer never carries a negative count (nor an offset below -1, none), a listing entry keeps all its text,
// and a name called safe for a PC folder can never leave it. Whose answer it
// is is judged for any text without harm.
#include "fuzzcheck.h"

#include "device/answermatch.h"
#include "device/fsanswers.h"
#include "device/fscommands.h"
#include "device/parametergroups.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string keywordBytes = in.ConsumeRandomLengthString(12);
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QString keyword = QString::fromUtf8(keywordBytes.data(), int(keywordBytes.size()));
    const QString answer = QString::fromUtf8(rest.data(), int(rest.size()));

    const FsAnswers::Status status = FsAnswers::parseStatus(answer, keyword);
    // The tracker's file answers carry their keyword and "=" in any case.
    FUZZ_CHECK(!status.ok || answer.contains(keyword + QLatin1Char('='), Qt::CaseInsensitive), answer);

    const FsAnswers::Directory dir = FsAnswers::parseDirectory(answer);
    for (const QStringList &entry : dir.entries) {
        FUZZ_CHECK(!entry.isEmpty() && !entry.first().isEmpty(), answer);
        // A file's own entry is found by its name, whatever the case. Some
        // letters (the dotless i) have an upper case that is not the same
        // letter in a caseless comparison; such a name is asked as it is.
        const QString upper = entry.first().toUpper();
        const QString asked = upper.compare(entry.first(), Qt::CaseInsensitive) == 0 ? upper : entry.first();
        FUZZ_CHECK(FsAnswers::fileEntry(dir, asked).value(0).compare(entry.first(), Qt::CaseInsensitive) == 0,
                   answer);
    }

    // An entry is only cut into items: nothing of it is lost or added.
    FUZZ_CHECK(FsAnswers::parseDirectoryEntry(answer).join(QLatin1Char(',')) == answer, answer);
    FsAnswers::isAccessRefusal(dir.statusText);

    // A listing's line of entries is read from its own line: each of its
    // entries is one of the listing's, whatever line came before.
    if (FsAnswers::isEntryLine(answer) && !answer.contains(QLatin1Char('\r')) && !answer.contains(QLatin1Char('\n'))) {
        int parts = 0;
        for (const QString &part : answer.trimmed().split(QLatin1Char(';')))
            parts += part.isEmpty() ? 0 : 1;
        const QString listing = FsAnswers::joinedListing({QStringLiteral("RDDIR=0;a,-rw-rw-rw-,1"), answer});
        FUZZ_CHECK(FsAnswers::parseDirectory(listing).entries.size() == parts + 1, answer);
    }
    const FsAnswers::ChunkRead read = FsAnswers::parseChunkRead(answer);
    // The second field is not used by the protocol: an offset, or -1 for none.
    FUZZ_CHECK(!read.ok || read.status != 0 || (read.count >= 0 && read.offset >= -1), answer);
    const FsAnswers::ChunkWritten written = FsAnswers::parseChunkWritten(answer);
    FUZZ_CHECK(!written.ok || written.status != 0 || (written.count >= 0 && written.offset >= -1), answer);

    // Whose answer it is, judged for a chunk request and a two-instance
    // group named by the first part of the input: a chunk request takes only
    // its keyword, and the offset it names is the one its reading finds.
    for (CommandNumber cmd : {FsCmd::ReadChunk, FsCmd::WriteChunk, CommandNumber(107), CommandNumber(7)}) {
        const bool accepted = AnswerMatch::judge(cmd, keyword, answer) != AnswerMatch::Verdict::Foreign;
        const AnswerMatch::Word word = AnswerMatch::wordOf(answer);
        if (accepted && cmd == FsCmd::WriteChunk && word != AnswerMatch::Word::NotSupported
            && word != AnswerMatch::Word::AccessDenied)
            FUZZ_CHECK(answer.contains(QLatin1String("WRFILE="), Qt::CaseInsensitive)
                           || (answer.contains(QLatin1String("FW: ")) && answer.contains(QLatin1String("SN: "))),
                       answer);
    }
    // An answer a chunk's reading takes is a chunk answer to the check after
    // a transfer, unless it is a listing.
    if ((read.ok || written.ok) && !answer.trimmed().startsWith(QLatin1String("RDDIR"), Qt::CaseInsensitive))
        FUZZ_CHECK(FsAnswers::isChunkAnswer(answer), answer);
    FUZZ_CHECK(AnswerMatch::answeredOffset(FsCmd::ReadChunk, answer) == read.offset, answer);
    FUZZ_CHECK(AnswerMatch::answeredOffset(FsCmd::WriteChunk, answer) == written.offset, answer);

    // Every file answer reads its status one way: a chunk answer's status is
    // the one the plain reading finds, the word "OK" included.
    const FsAnswers::Status readStatus = FsAnswers::parseStatus(answer, QStringLiteral("RDFILE"));
    FUZZ_CHECK(!read.ok || (readStatus.ok && readStatus.status == read.status), answer);
    const FsAnswers::Status writtenStatus = FsAnswers::parseStatus(answer, QStringLiteral("WRFILE"));
    FUZZ_CHECK(!written.ok || (writtenStatus.ok && writtenStatus.status == written.status), answer);
    const FsAnswers::Status dirStatus = FsAnswers::parseStatus(answer, QStringLiteral("RDDIR"));
    // A listing's status part without "," or "." is the same text to both.
    if (!dir.statusText.contains(QLatin1Char(',')) && !dir.statusText.contains(QLatin1Char('.')))
        FUZZ_CHECK(dir.ok == dirStatus.ok && (!dir.ok || dir.status == dirStatus.status), answer);

    if (FsAnswers::isSafeLocalName(answer)) {
        FUZZ_CHECK(answer != QLatin1String(".") && answer != QLatin1String(".."), answer);
        FUZZ_CHECK(!answer.contains(QLatin1Char('/')) && !answer.contains(QLatin1Char('\\')), answer);
    }
    if (FsAnswers::isCommandSafeName(answer))
        FUZZ_CHECK(!answer.contains(QLatin1Char(',')) && !answer.contains(QLatin1Char(';')), answer);
    return 0;
}

// The file system's answer parsers: a status or count that is no number makes
// an answer unusable, never a success.
#include "device/fsanswers.h"

#include <QtTest>

namespace {
// The offset a chunk answer names in its second field, -1 when it names none.
qint64 secondField(const QString &answer)
{
    bool ok = false;
    // Sections count from zero, so this is the text between the first and second comma:
    // "WRFILE=0,1024,512" gives 1024. A missing, empty or lettered field fails the conversion, and
    // "-5" converts but is below zero, so each of them ends as -1.
    const qint64 offset = answer.section(',', 1, 1).toLongLong(&ok);
    return ok && offset >= 0 ? offset : -1;
}
} // namespace

// Qt Test runs each slot once for every row its "_data" partner adds, with a fresh fetch of the
// columns. The rows keep two things apart: ok says whether the answer could be read, status says
// what the tracker replied. An answer with status 1 or 3 is therefore ok, and a caller has to look
// at both.
class TstFsAnswers : public QObject
{
    Q_OBJECT
private slots:
    // In rows that expect ok to be false the status column is only a filler: status() compares it
    // just for readable answers.
    void status_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::newRow("zero") << "MKFILE=0" << "MKFILE" << true << 0;
        QTest::newRow("case ignored") << "mkfile=0" << "MKFILE" << true << 0;
        QTest::newRow("one") << "RMFILE=1" << "RMFILE" << true << 1;
        QTest::newRow("word OK") << "FSLOGIN=OK" << "FSLOGIN" << true << 0;
        // The keyword is matched without regard to case, the status ends at the first comma, and
        // blanks around it are dropped: "mkfile= ok ,x" leaves " ok ", then "ok", which reads as
        // 0.
        QTest::newRow("word ok, items") << "mkfile= ok ,x" << "MKFILE" << true << 0;
        QTest::newRow("other word") << "MKFILE=ERROR" << "MKFILE" << false << -1;
        // The word has to match whole. A test for a leading "OK" would take this answer for a
        // success.
        QTest::newRow("OK and more") << "FSLOGIN=OKAY" << "FSLOGIN" << false << -1;
        QTest::newRow("empty") << "MKFILE=" << "MKFILE" << false << -1;
        // The equals sign is part of the prefix, so a keyword followed by a blank and a number is
        // not read.
        QTest::newRow("no prefix") << "MKFILE 0" << "MKFILE" << false << -1;
        QTest::newRow("other keyword") << "RMFILE=0" << "MKFILE" << false << -1;
        QTest::newRow("trailing items") << "FSLOGIN=0,1" << "FSLOGIN" << true << 0;
        // The number is beyond 2147483647, the largest a 32-bit int holds. It has to be refused,
        // since a wrapped value could pass for some other status.
        QTest::newRow("huge") << "MVFILE=99999999999" << "MVFILE" << false << -1;
    }
    void status()
    {
        QFETCH(QString, answer);
        QFETCH(QString, keyword);
        QFETCH(bool, ok);
        QFETCH(int, status);
        const FsAnswers::Status s = FsAnswers::parseStatus(answer, keyword);
        QCOMPARE(s.ok, ok);
        if (ok)
            QCOMPARE(s.status, status);
    }

    // Each expected entry is written as its fields joined by "|", a character none of the test
    // names holds, so a field split at the wrong comma shows up in the comparison.
    void directory_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("listing") << "RDDIR=0;a.txt,-rw-rw-rw-,12;logs,drw-rw-rw-,0;" << true << 0
                                 << QStringList{"a.txt|-rw-rw-rw-|12", "logs|drw-rw-rw-|0"};
        QTest::newRow("only status") << "RDDIR=0" << true << 0 << QStringList();
        // Only the part before the dot counts as the status, so "0.25" reads as 0 and the entries
        // after the first semicolon are still taken.
        QTest::newRow("fraction") << "rddir=0.25;x,-,1" << true << 0 << QStringList{"x|-|1"};
        // After the status come the pieces ",-rw,1", an empty one and "y,b,2,extra". The first has
        // no name and the second has nothing, so both are dropped without making the answer
        // unusable; the field beyond the usual three is kept.
        QTest::newRow("nameless left out") << "RDDIR=0;,-rw,1;;y,b,2,extra" << true << 0
                                           << QStringList{"y|b|2|extra"};
        // A name may itself hold commas, so the attribute field marks where it ends: in
        // "b,c,d,brw-rw-rw-,7" the pieces before "brw-rw-rw-" are joined again into the name
        // "b,c,d".
        QTest::newRow("comma in a name") << "RDDIR=0;имя файла, 1.txt,-rw-rw-rw-,123;b,c,d,brw-rw-rw-,7" << true << 0
                                         << QStringList{"имя файла, 1.txt|-rw-rw-rw-|123", "b,c,d|brw-rw-rw-|7"};
        // Counting fields back from the end would not do here: the last two are "0" and "x", which
        // would push the attributes into the name.
        QTest::newRow("comma, further items") << "RDDIR=0;a,b,drw-rw-rw-,0,x" << true << 0
                                              << QStringList{"a,b|drw-rw-rw-|0|x"};
        // Four pieces, as in "y,b,2,extra" above, yet there the name is "y" and here it is "a,b".
        // The number of pieces cannot decide it; the look of "-r" as an attribute field does.
        QTest::newRow("comma, other attributes") << "RDDIR=0;a,b,-r,5" << true << 0 << QStringList{"a,b|-r|5"};
        // A status other than 0 is still a readable answer, with no entries.
        QTest::newRow("login needed") << "RDDIR=3" << true << 3 << QStringList();
        QTest::newRow("letters") << "RDDIR=x;a,-,1" << false << -1 << QStringList();
        QTest::newRow("no prefix") << "RDDIR" << false << -1 << QStringList();
    }
    void directory()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(QStringList, entries);
        const FsAnswers::Directory d = FsAnswers::parseDirectory(answer);
        QCOMPARE(d.ok, ok);
        if (!ok)
            return;
        QCOMPARE(d.status, status);
        QStringList got;
        for (const QStringList &e : d.entries)
            got << e.join('|');
        QCOMPARE(got, entries);
    }

    // A status word is kept to be shown; the refusing ones may be opened by the access code.
    void statusWords_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refusal");
        QTest::newRow("denied") << "RDDIR=DENIED" << "DENIED" << true;
        // The text runs to the first semicolon and is trimmed but keeps its case for display; the
        // test for a refusal has to ignore case.
        QTest::newRow("lower case, entries") << "rddir= access denied ;a,-,1" << "access denied" << true;
        QTest::newRow("login") << "RDDIR=NEED LOGIN" << "NEED LOGIN" << true;
        QTest::newRow("busy") << "RDDIR=BUSY" << "BUSY" << false;
        // A numeric status is kept as text too, and a number is not taken for a refusal.
        QTest::newRow("number") << "RDDIR=1" << "1" << false;
        QTest::newRow("empty") << "RDDIR=" << "" << false;
    }
    void statusWords()
    {
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(bool, refusal);
        const FsAnswers::Directory d = FsAnswers::parseDirectory(answer);
        // The ok flag is left out on purpose: a word such as "DENIED" is no status, yet its text
        // must still be there for the caller.
        QCOMPARE(d.statusText, text);
        QCOMPARE(FsAnswers::isAccessRefusal(d.statusText), refusal);
    }

    void chunkRead_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QByteArray>("payload");
        // "YWJj" is base64 for the three bytes "abc", which agrees with the count of 3 in the
        // third field.
        QTest::newRow("chunk") << "RDFILE=0,0,3;YWJj" << true << 0 << qint64(3) << QByteArray("abc");
        // A count of 0 with nothing after the semicolon is a valid chunk. The semicolon itself is
        // required: "RDFILE=0,0,3" below is refused for lack of it.
        QTest::newRow("empty chunk") << "RDFILE=0,1024,0;" << true << 0 << qint64(0) << QByteArray();
        QTest::newRow("error") << "RDFILE=1,0,0;" << true << 1 << qint64(-1) << QByteArray();
        QTest::newRow("status letters") << "RDFILE=a,0,3;YWJj" << false << -1 << qint64(-1) << QByteArray();
        QTest::newRow("count letters") << "RDFILE=0,0,x;YWJj" << false << 0 << qint64(-1) << QByteArray();
        QTest::newRow("negative count") << "RDFILE=0,0,-3;YWJj" << false << 0 << qint64(-3) << QByteArray();
        QTest::newRow("no payload part") << "RDFILE=0,0,3" << false << 0 << qint64(-1) << QByteArray();
        // The asterisk is outside the base64 alphabet. QByteArray::fromBase64 skips such
        // characters by default, so this row holds only while the decoding is strict.
        QTest::newRow("bad base64") << "RDFILE=0,0,3;Y*Jj" << false << 0 << qint64(3) << QByteArray();
        QTest::newRow("missing fields") << "RDFILE=0;YWJj" << false << 0 << qint64(-1) << QByteArray();
        // The second field is not used by the protocol: whatever it holds,
        // the chunk is read (its offset is -1 unless it is one).
        QTest::newRow("offset letters") << "RDFILE=0,x,3;YWJj" << true << 0 << qint64(3) << QByteArray("abc");
        QTest::newRow("offset empty") << "RDFILE=0,,3;YWJj" << true << 0 << qint64(3) << QByteArray("abc");
        QTest::newRow("offset negative") << "RDFILE=0,-5,3;YWJj" << true << 0 << qint64(3) << QByteArray("abc");
    }
    void chunkRead()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(qint64, count);
        QFETCH(QByteArray, payload);
        const FsAnswers::ChunkRead c = FsAnswers::parseChunkRead(answer);
        QCOMPARE(c.ok, ok);
        if (!ok)
            return;
        QCOMPARE(c.status, status);
        // A chunk answer with another status is checked for that status alone; the count of -1 in
        // the "error" row is never compared.
        if (status == 0) {
            // The expected offset is worked out from the answer instead of having a column: 1024
            // for "RDFILE=0,1024,0;", and -1 where the field is "x", empty or "-5".
            QCOMPARE(c.offset, secondField(answer));
            QCOMPARE(c.count, count);
            QCOMPARE(c.payload, payload);
        }
    }

    void chunkWritten_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("count");
        QTest::newRow("taken") << "WRFILE=0,1024,512" << true << 0 << qint64(512);
        QTest::newRow("error") << "WRFILE=1,0,0" << true << 1 << qint64(-1);
        QTest::newRow("status letters") << "WRFILE=done,0,512" << false << -1 << qint64(-1);
        QTest::newRow("count letters") << "WRFILE=0,0,all" << false << 0 << qint64(-1);
        // With status 0 the count is required, as the caller could not tell how much was taken.
        QTest::newRow("no count") << "WRFILE=0" << false << 0 << qint64(-1);
        QTest::newRow("negative offset") << "WRFILE=0,-1024,512" << true << 0 << qint64(512);
        QTest::newRow("offset letters") << "WRFILE=0,next,512" << true << 0 << qint64(512);
        QTest::newRow("keyword only") << "WRFILE" << false << -1 << qint64(-1);
    }
    void chunkWritten()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(qint64, count);
        const FsAnswers::ChunkWritten w = FsAnswers::parseChunkWritten(answer);
        QCOMPARE(w.ok, ok);
        if (!ok)
            return;
        QCOMPARE(w.status, status);
        if (status == 0) {
            QCOMPARE(w.offset, secondField(answer));
            QCOMPARE(w.count, count);
        }
    }

    // What the check after a transfer counts as a chunk answer no chunk
    // asked for: any chunk answer, however damaged, and no listing.
    void chunkAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("chunk");
        QTest::newRow("read") << "RDFILE=0,0,3;YWJj" << true;
        QTest::newRow("read refused") << "rdfile=1,0,0;" << true;
        QTest::newRow("written, blank before") << " WRFILE=0,0,1024" << true;
        // parseChunkWritten refuses this same answer, yet it still counts as a chunk answer: the
        // two functions answer different questions.
        QTest::newRow("written, no count") << "WRFILE=0" << true;
        QTest::newRow("listing") << "RDDIR=0;f.bin,-rw-rw-rw-,4096;" << false;
        // The keyword counts only at the start of the answer. A search anywhere in the text would
        // find "WRFILE=" in this file name.
        QTest::newRow("listing of a file named like an answer") << "RDDIR=0;WRFILE=0,-rw-rw-rw-,4;" << false;
        QTest::newRow("not supported") << "Not supported!" << false;
        QTest::newRow("keyword without its sign") << "RDFILE" << false;
    }
    void chunkAnswer()
    {
        QFETCH(QString, answer);
        // QTEST compares the result with the named column of the current row, so "chunk" needs no
        // fetch of its own.
        QTEST(FsAnswers::isChunkAnswer(answer), "chunk");
    }

    // One reading of the status for every file answer: the word "OK" is 0
    // wherever a number may stand, any other word is no status.
    void statusWordEveryAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::newRow("login OK") << "FSLOGIN=OK" << true << 0;
        QTest::newRow("create ok, blanks") << "MKFILE= ok " << true << 0;
        QTest::newRow("listing OK") << "RDDIR=OK;a.txt,-rw-rw-rw-,12;" << true << 0;
        // The fraction is cut off before the word is compared, so "Ok.1" reads as "Ok" and gives
        // 0.
        QTest::newRow("listing Ok, fraction") << "rddir=Ok.1;a.txt,-rw-rw-rw-,12" << true << 0;
        QTest::newRow("listing OK alone") << "RDDIR=OK" << true << 0;
        QTest::newRow("chunk read OK") << "RDFILE=OK,0,3;YWJj" << true << 0;
        QTest::newRow("chunk read ok, blank") << "rdfile= ok,0,3;YWJj" << true << 0;
        QTest::newRow("chunk written OK") << "WRFILE=OK,1024,512" << true << 0;
        QTest::newRow("chunk written ok") << "wrfile=ok,0,3" << true << 0;
        QTest::newRow("listing OKAY") << "RDDIR=OKAY;a.txt,-rw-rw-rw-,12" << false << -1;
        QTest::newRow("chunk read ERROR") << "RDFILE=ERROR,0,3;YWJj" << false << -1;
        QTest::newRow("chunk written NOK") << "WRFILE=NOK,0,3" << false << -1;
        QTest::newRow("chunk read number") << "RDFILE=1,0,0;" << true << 1;
    }
    void statusWordEveryAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(int, status);
        // The answer's own keyword picks the parser below, in upper case because some rows send it
        // in lower case. Keywords without a parser of their own, here FSLOGIN and MKFILE, go to
        // parseStatus.
        const QString keyword = answer.section('=', 0, 0).toUpper();
        bool parsedOk = false;
        int parsed = -1;
        if (keyword == "RDDIR") {
            const FsAnswers::Directory d = FsAnswers::parseDirectory(answer);
            parsedOk = d.ok;
            parsed = d.status;
            // "RDDIR=OK" alone lists nothing, so the entry is checked only for rows that name the
            // file.
            if (d.ok && d.status == 0 && answer.contains("a.txt"))
                QCOMPARE(d.entries.value(0), (QStringList{"a.txt", "-rw-rw-rw-", "12"}));
        } else if (keyword == "RDFILE") {
            const FsAnswers::ChunkRead c = FsAnswers::parseChunkRead(answer);
            parsedOk = c.ok;
            parsed = c.status;
            if (c.ok && c.status == 0)
                QCOMPARE(c.payload, QByteArray("abc"));
        } else if (keyword == "WRFILE") {
            const FsAnswers::ChunkWritten w = FsAnswers::parseChunkWritten(answer);
            parsedOk = w.ok;
            parsed = w.status;
            // The third field is the count: 512 in "WRFILE=OK,1024,512".
            if (w.ok && w.status == 0)
                QCOMPARE(w.count, answer.section(',', 2, 2).toLongLong());
        } else {
            const FsAnswers::Status s = FsAnswers::parseStatus(answer, keyword);
            parsedOk = s.ok;
            parsed = s.status;
        }
        QCOMPARE(parsedOk, ok);
        if (ok)
            QCOMPARE(parsed, status);
        // The plain status reading agrees wherever it reads the same text.
        if (keyword != "RDDIR") {
            // Listings are left out because their status ends at a semicolon or a dot, while
            // parseStatus reads up to a comma: "RDDIR=OK;a.txt,-rw-rw-rw-,12;" would give it
            // "OK;a.txt". In chunk answers a comma ends the status, so both readings must agree.
            const FsAnswers::Status s = FsAnswers::parseStatus(answer, keyword);
            QCOMPARE(s.ok, ok);
            if (ok)
                QCOMPARE(s.status, status);
        }
    }

    void names_data()
    {
        // The two checks are independent, and neither includes the other: "a/b" passes only as
        // part of a command, "a,b" only as a local file name. Code that uses a name in both places
        // needs both checks.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("command");
        QTest::newRow("plain") << "log.txt" << true << true;
        QTest::newRow("cyrillic") << QString::fromUtf8("журнал.txt") << true << true;
        QTest::newRow("empty") << "" << false << false;
        // The dot names stand for the folder itself and its parent, so they cannot name a local
        // file, though a command may carry them.
        QTest::newRow("dot") << "." << false << true;
        QTest::newRow("dot dot") << ".." << false << true;
        QTest::newRow("slash") << "a/b" << false << true;
        QTest::newRow("backslash") << "a\\b" << false << true;
        QTest::newRow("control") << "a\tb" << false << false;
        // Commas and semicolons separate fields and entries in this protocol's text, while a local
        // file name may hold them.
        QTest::newRow("comma") << "a,b" << true << false;
        QTest::newRow("semicolon") << "a;b" << true << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, local);
        QFETCH(bool, command);
        QCOMPARE(FsAnswers::isSafeLocalName(name), local);
        QCOMPARE(FsAnswers::isCommandSafeName(name), command);
    }
};

// No application object is created, which suits parsers that work on strings alone. A test added
// here that needs an event loop or timers would need another main macro.
QTEST_APPLESS_MAIN(TstFsAnswers)
#include "tst_fsanswers.moc"

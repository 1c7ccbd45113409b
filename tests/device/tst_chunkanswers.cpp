// File chunks against an in-memory transport. An answer naming another
// chunk's offset never lands in the file, whether a re-send or the tracker
// brought it twice; a tracker that leaves the second field (which the
// protocol does not use) constant still transfers at the line's pace once
// that is known, a lost answer costing one time-out.
#include "filesizelimit.h"
#include "linkquestions.h"
#include "readlink.h"

#include "device/deviceinterface.h"
#include "device/exchangeengine.h"
#include "device/filetransfer.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/timerscale.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using ReadLink::states;
constexpr int kChunk = 1024;

QByteArray pattern(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char((i / kChunk) * 37 + i % 251);
    return out;
}

// An erased flash block: every chunk the same.
QByteArray erased(int size)
{
    return QByteArray(size, char(0xFF));
}

QByteArray readAnswer(const QByteArray &file, int offset)
{
    const QByteArray part = file.mid(offset, kChunk);
    return "RDFILE=0," + QByteArray::number(offset) + ',' + QByteArray::number(part.size()) + ';' + part.toBase64()
           + "\r\n";
}

QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}
bool logContains(const char *text)
{
    return !g_log.filter(QLatin1String(text)).isEmpty();
}

// How a transfer reaches its file: read, written over in place, or written
// into a file the upload makes first (anew, or after removing the old one).
enum class How { Read, InPlace, New, Replaced };

QByteArray writeAnswer(int offset)
{
    return "WRFILE=0," + QByteArray::number(offset) + ',' + QByteArray::number(kChunk) + "\r\n";
}
} // namespace

class TstChunkAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_supported;
    FakeTransport *t = nullptr;   // owned by the link
    std::unique_ptr<DeviceInterface> di;
    std::unique_ptr<QSignalSpy> stateSpy;

    // The chunk request or chunk last sent, without its data.
    QString lastChunkCommand() const { return t->writtenLines().last().section(';', 0, 0); }

    // Starts a transfer of `file`, up to its first chunk command.
    void beginTransfer(bool writing, const QByteArray &file)
    {
        if (writing) {
            QFile pc(m_dir->filePath("f.bin"));
            QVERIFY(pc.open(QIODevice::WriteOnly) && pc.write(file) == file.size());
            pc.close();
            di->writeFileToDevice("/sd/", pc.fileName());
        } else {
            di->getFileProperties("/sd/f.bin", m_dir->filePath("in"));
            t->feed(fileListed(file));
            // A listing may run over lines: it is whole once the line is quiet.
            QTRY_VERIFY(lastChunkCommand().startsWith("RdFile"));
        }
    }
    // Starts a transfer of `file` (4 chunks) and has its first two chunks answered.
    void startTransfer(bool writing, const QByteArray &file)
    {
        beginTransfer(writing, file);
        if (QTest::currentTestFailed())
            return;
        for (int offset : {0, kChunk})
            t->feed(writing ? writeAnswer(offset) : readAnswer(file, offset));
        QCOMPARE(lastChunkCommand(), chunkCommand(writing, 2 * kChunk));
    }
    static QString chunkCommand(bool writing, int offset, const QString &path = QStringLiteral("/sd/f.bin"))
    {
        return QString("%1 %2,%3,%4").arg(writing ? "WrFile" : "RdFile", path).arg(offset).arg(kChunk);
    }
    // A chunk answer of a tracker that leaves the second field at 0.
    static QByteArray constantAnswer(bool writing, const QByteArray &file, int chunk)
    {
        QByteArray answer = writing ? writeAnswer(chunk * kChunk) : readAnswer(file, chunk * kChunk);
        return answer.replace("=0," + QByteArray::number(chunk * kChunk) + ',', "=0,0,");
    }
    static QByteArray fileListed(const QByteArray &file)
    {
        return "RDDIR=0;f.bin,-rw-rw-rw-," + QByteArray::number(file.size()) + ";\r\n";
    }
    // The PC copy of f.bin an earlier read left, which a failed read must keep.
    QByteArray fileReadBefore()
    {
        const QByteArray old("the file read before");
        QFile pc(m_dir->filePath("in/f.bin"));
        [&] { QVERIFY(pc.open(QIODevice::WriteOnly) && pc.write(old) == old.size()); }();
        return old;
    }
    void verifyReadFile(const QByteArray &file, const QString &name = QStringLiteral("f.bin"))
    {
        QFile in(m_dir->filePath("in/" + name));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), file);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_dir->path()).mkpath("in"));
        Platform::setApplicationDirOverride(m_dir->path());
        Platform::setTimerScale(0.01);
        Platform::setQuestionHandler([](const Platform::Question &) { return int(Platform::No); });
        t = new FakeTransport;
        di = std::make_unique<DeviceInterface>(t);
        answerLinkQuestions(di.get());
        ReadLink::readDone(this, *di, t, &m_supported);
        stateSpy = std::make_unique<QSignalSpy>(di.get(), &DeviceInterface::changeDeviceStatus);
        g_log.clear();
        qInstallMessageHandler(captureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        stateSpy.reset();
        di.reset();
        Platform::setQuestionHandler({});
        Platform::setTimerScale(1.0);
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
    }

    // The chunk at 2048 is sent again after its time-out and both sends are
    // answered, the two answers apart or in one read: the second is dropped
    // (its offset tells it), the next chunk still gets its own answer, and
    // the file arrives whole and in order.
    void resentChunkAnsweredTwice_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("oneRead");
        QTest::newRow("read") << false << false;
        QTest::newRow("read, one read") << false << true;
        QTest::newRow("write") << true << false;
        QTest::newRow("write, one read") << true << true;
    }
    void resentChunkAnsweredTwice()
    {
        QFETCH(bool, writing);
        QFETCH(bool, oneRead);
        // The time-out comes when the test says.
        Platform::setTimerScale(1.0);
        const QByteArray file = pattern(4 * kChunk);
        startTransfer(writing, file);
        di->answerTimeout();
        const QString again = QString("%1 /sd/f.bin,%2,%3").arg(writing ? "WrFile" : "RdFile").arg(2 * kChunk).arg(kChunk);
        QCOMPARE(lastChunkCommand(), again);

        const QByteArray answer = writing ? writeAnswer(2 * kChunk) : readAnswer(file, 2 * kChunk);
        if (oneRead) {
            t->feed(answer + answer);
        } else {
            t->feed(answer);
            t->feed(answer);
        }
        const int sent = t->writtenLines().size();
        QCOMPARE(lastChunkCommand(), QString("%1 /sd/f.bin,%2,%3").arg(writing ? "WrFile" : "RdFile").arg(3 * kChunk).arg(kChunk));
        QVERIFY(di->answerTimerActive());
        QVERIFY(!states(*stateSpy).contains(writing ? STATE_WRITE_FILE_DONE : STATE_READ_FILE_DONE));

        t->feed(writing ? writeAnswer(3 * kChunk) : readAnswer(file, 3 * kChunk));
        // No chunk more: a write lists its folder again, a read asks nothing.
        QCOMPARE(t->writtenLines().size(), sent + (writing ? 1 : 0));
        QVERIFY(!t->writtenLines().last().contains(QString::number(4 * kChunk)));
        QVERIFY(states(*stateSpy).contains(writing ? STATE_WRITE_FILE_DONE : STATE_READ_FILE_DONE));
        QVERIFY(!states(*stateSpy).contains(writing ? STATE_WRITE_FILE_ERROR : STATE_READ_FILE_ERROR));
        if (!writing) {
            QFile in(m_dir->filePath("in/f.bin"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), file);
        }
    }

    // The tracker answers a chunk twice with no re-send, the second answer
    // apart, in the same read, or (on the second chunk, before the tracker
    // is known to echo offsets) while the next chunk is in flight: the
    // answer again is dropped, never written at the next offset nor taken
    // for its acknowledgement, and the transfer ends whole with the last
    // chunk's own answer.
    void chunkAnsweredTwice_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("oneRead");
        QTest::addColumn<int>("twice");   // the offset answered twice
        QTest::newRow("read") << false << false << 2 * kChunk;
        QTest::newRow("read, one read") << false << true << 2 * kChunk;
        QTest::newRow("read, second chunk") << false << false << 0;
        QTest::newRow("write") << true << false << 2 * kChunk;
        QTest::newRow("write, one read") << true << true << 2 * kChunk;
        QTest::newRow("write, second chunk") << true << false << 0;
    }
    void chunkAnsweredTwice()
    {
        QFETCH(bool, writing);
        QFETCH(bool, oneRead);
        QFETCH(int, twice);
        const QByteArray file = pattern(4 * kChunk);
        auto answerAt = [&](int offset) { return writing ? writeAnswer(offset) : readAnswer(file, offset); };
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        if (twice == 0) {
            // The first chunk's answer comes again while the second is in flight.
            beginTransfer(writing, file);
            if (QTest::currentTestFailed())
                return;
            t->feed(answerAt(0));
            QCOMPARE(lastChunkCommand(), chunkCommand(writing, kChunk));
            t->feed(answerAt(0));
            if (writing) {
                // Taken at once: the check before the next chunk sees the
                // chunk's own answer and shows the first for a copy.
                QCOMPARE(lastChunkCommand(), QStringLiteral("RdDir /sd/f.bin"));
                t->feed(answerAt(kChunk));
                t->feed(fileListed(file));
                QTRY_COMPARE(lastChunkCommand(), chunkCommand(writing, 2 * kChunk));
            } else {
                // Held: bytes taken from a copy would be stored at once.
                QCOMPARE(lastChunkCommand(), chunkCommand(writing, kChunk));
                t->feed(answerAt(kChunk));
            }
            t->feed(answerAt(2 * kChunk));
        } else {
            startTransfer(writing, file);
            if (oneRead) {
                t->feed(answerAt(twice) + answerAt(twice));
            } else {
                t->feed(answerAt(twice));
                t->feed(answerAt(twice));
            }
        }
        QCOMPARE(lastChunkCommand(), chunkCommand(writing, 3 * kChunk));
        QVERIFY(ended.isEmpty());
        QVERIFY(logContains("Answer dropped"));
        t->feed(answerAt(3 * kChunk));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
        QCOMPARE(ended.at(0).at(3).toLongLong(), qint64(file.size()));
        QCOMPARE(t->writtenLines().filter(writing ? "WrFile" : "RdFile").size(), 4);
        if (!writing)
            verifyReadFile(file);
    }

    // A tracker that leaves the second field constant (or gives no number
    // there): once it is known not to echo offsets, every answer is the chunk
    // in flight's, so one lost answer costs one time-out and its re-send,
    // and every later chunk goes as soon as the one before is answered.
    // Which kind of tracker it is shows on the second chunk: an answer there
    // that is the first one's text again (every write acknowledgement, a run
    // of erased flash blocks) may be that answer twice over on an echoing
    // tracker, so it is held a moment for the chunk's own answer, and taken
    // when none follows.
    void constantSecondFieldAfterOneLoss_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("sameChunks");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("read") << false << false << QByteArray("0");
        QTest::newRow("read, erased blocks") << false << true << QByteArray("0");
        QTest::newRow("read, no number") << false << true << QByteArray("next");
        QTest::newRow("write") << true << false << QByteArray("0");
        QTest::newRow("write, no number") << true << false << QByteArray("");
    }
    void constantSecondFieldAfterOneLoss()
    {
        QFETCH(bool, writing);
        QFETCH(bool, sameChunks);
        QFETCH(QByteArray, field);
        constexpr int kChunks = 8;
        constexpr int kLost = 5;
        const QByteArray file = sameChunks ? erased(kChunks * kChunk) : pattern(kChunks * kChunk);
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        beginTransfer(writing, file);
        if (QTest::currentTestFailed())
            return;
        auto answerAt = [&](int chunk) {
            return constantAnswer(writing, file, chunk).replace("=0,0,", "=0," + field + ',');
        };
        const bool ambiguous = field == "0" && (writing || sameChunks);
        int timeouts = 0;
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            QCOMPARE(lastChunkCommand(), chunkCommand(writing, chunk * kChunk));
            if (chunk == 1 && ambiguous && writing) {
                // The first answer's text again: taken, and the file's listing
                // shows no other answer owed before it.
                t->feed(answerAt(chunk));
                QCOMPARE(lastChunkCommand(), QStringLiteral("RdDir /sd/f.bin"));
                t->feed(fileListed(file));
                QTRY_COMPARE(lastChunkCommand(), chunkCommand(writing, (chunk + 1) * kChunk));
                continue;
            }
            if (chunk == 1 && ambiguous) {
                t->feed(answerAt(chunk));   // the first answer's text again: held
                QCOMPARE(lastChunkCommand(), chunkCommand(writing, chunk * kChunk));
                QTRY_COMPARE(lastChunkCommand(), chunkCommand(writing, (chunk + 1) * kChunk));
                continue;
            }
            if (chunk == kLost) {
                QVERIFY(di->answerTimerActive());   // its answer is lost
                di->answerTimeout();
                ++timeouts;
                QCOMPARE(lastChunkCommand(), chunkCommand(writing, chunk * kChunk));
            }
            t->feed(answerAt(chunk));
            if (chunk == kLost || chunk == kChunks - 1) {
                // The re-sent chunk's answer, and the last one, wait for the
                // file's listing: no chunk answer is owed before it.
                QCOMPARE(lastChunkCommand(), QStringLiteral("RdDir /sd/f.bin"));
                QVERIFY(ended.isEmpty());
                t->feed(fileListed(file));
            }
        }
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
        QCOMPARE(timeouts, 1);
        // Each chunk once, plus the re-sends of the time-outs.
        QCOMPARE(t->writtenLines().filter(writing ? "WrFile" : "RdFile").size(), kChunks + timeouts);
        if (!writing)
            verifyReadFile(file);
    }

    // A tracker that leaves the second field at 0 answers one chunk twice:
    // once on its own (the copy is then taken for the next chunk, and every
    // later answer for the chunk after its own), or after a time-out and
    // its re-send, the second answer apart or in the same read. A re-sent
    // chunk's answer waits for the file's listing, which shows its second
    // answer for what it is, and the transfer goes on whole; a copy nothing
    // accounts for shows before the listing that ends the transfer, which
    // fails it: a read keeps the PC file that was there.
    void constantSecondFieldAnsweredTwice_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<int>("twice");     // the chunk answered twice
        QTest::addColumn<bool>("resent");   // after its time-out and re-send
        QTest::addColumn<bool>("oneRead");
        for (bool writing : {false, true}) {
            const char *kind = writing ? "write" : "read";
            QTest::addRow("%s, copy", kind) << writing << 2 << false << false;
            QTest::addRow("%s, copy in one read", kind) << writing << 2 << false << true;
            QTest::addRow("%s, re-sent chunk", kind) << writing << 2 << true << false;
            QTest::addRow("%s, re-sent chunk, one read", kind) << writing << 2 << true << true;
            QTest::addRow("%s, re-sent last chunk", kind) << writing << 3 << true << false;
        }
    }
    void constantSecondFieldAnsweredTwice()
    {
        QFETCH(bool, writing);
        QFETCH(int, twice);
        QFETCH(bool, resent);
        QFETCH(bool, oneRead);
        constexpr int kChunks = 4;
        Platform::setTimerScale(1.0);   // the time-out comes when the test says
        const QByteArray file = pattern(kChunks * kChunk);
        const QByteArray old = fileReadBefore();
        if (QTest::currentTestFailed())
            return;
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        beginTransfer(writing, file);
        if (QTest::currentTestFailed())
            return;
        const QString check = QStringLiteral("RdDir /sd/f.bin");
        int answered = 0;   // chunk answers written, each chunk's in its turn
        auto answerNext = [&] {
            // A write's second answer is its first one's text again: the
            // file's listing shows whose it is.
            const bool checked = writing && answered == 1;
            t->feed(constantAnswer(writing, file, answered++));
            if (checked) {
                QCOMPARE(lastChunkCommand(), check);
                t->feed(fileListed(file));
                QTRY_COMPARE(lastChunkCommand(), chunkCommand(writing, 2 * kChunk));
            }
        };
        while (answered < twice)
            answerNext();
        QCOMPARE(lastChunkCommand(), chunkCommand(writing, twice * kChunk));
        if (resent) {
            di->answerTimeout();
            QCOMPARE(lastChunkCommand(), chunkCommand(writing, twice * kChunk));
        }
        const QByteArray again = constantAnswer(writing, file, twice);
        if (oneRead) {
            t->feed(again + again);
        } else {
            t->feed(again);
            t->feed(again);
        }
        ++answered;
        if (resent && twice < kChunks - 1) {
            // The listing drains the second answer; the next chunk goes after it.
            QCOMPARE(lastChunkCommand(), check);
            t->feed(fileListed(file));
            while (answered < kChunks)
                answerNext();
        } else if (!resent) {
            // The copy was taken for the next chunk, and so on to the last.
            while (lastChunkCommand() != check && answered < kChunks)
                answerNext();
        }
        QCOMPARE(lastChunkCommand(), check);
        QVERIFY(ended.isEmpty());
        if (!resent)
            answerNext();   // the last chunk's own answer: owed to none any more
        t->feed(fileListed(file));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(t->writtenLines().filter(writing ? "WrFile" : "RdFile").size(), kChunks + (resent ? 1 : 0));
        if (resent) {
            QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
            if (!writing)
                verifyReadFile(file);
            return;
        }
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Failed));
        QCOMPARE(states(*stateSpy).last(), int(writing ? STATE_WRITE_FILE_ERROR : STATE_READ_FILE_ERROR));
        verifyReadFile(old);
    }

    // The second chunk of a write is answered with the first one's text: the
    // tracker leaves the field at 0, or it echoes offsets and answered the
    // first chunk twice. The answer is taken at once and the file's listing
    // goes before the next chunk: no chunk answer before its answer, the
    // chunk's own naming its offset, or that text once more each tell whose
    // it was; anything else may have moved the file by a chunk and fails it.
    void secondWriteAnswerRepeated_data()
    {
        QTest::addColumn<QByteArray>("before");   // chunk answers before the listing's
        QTest::addColumn<bool>("echoes");
        QTest::addColumn<bool>("done");
        const QByteArray shortOwn = "WRFILE=0," + QByteArray::number(kChunk) + ",1\r\n";
        QTest::newRow("none") << QByteArray() << false << true;
        QTest::newRow("the chunk's own") << writeAnswer(kChunk) << true << true;
        QTest::newRow("the copy again") << writeAnswer(0) << false << true;
        QTest::newRow("its own with another count") << shortOwn << true << false;
        QTest::newRow("a later chunk's") << writeAnswer(2 * kChunk) << true << false;
        QTest::newRow("its own twice") << writeAnswer(kChunk) + writeAnswer(kChunk) << true << true;
        QTest::newRow("the copy and a later chunk's") << writeAnswer(0) + writeAnswer(2 * kChunk) << false << false;
    }
    void secondWriteAnswerRepeated()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, echoes);
        QFETCH(bool, done);
        const QByteArray file = pattern(4 * kChunk);
        const QString check = QStringLiteral("RdDir /sd/f.bin");
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        beginTransfer(true, file);
        if (QTest::currentTestFailed())
            return;
        t->feed(writeAnswer(0));
        t->feed(writeAnswer(0));
        QCOMPARE(lastChunkCommand(), check);   // not held: the listing goes at once
        if (!before.isEmpty())
            t->feed(before);
        t->feed(fileListed(file));
        if (!done) {
            QTRY_COMPARE(ended.size(), 1);
            QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Failed));
            QCOMPARE(t->writtenLines().filter("WrFile").size(), 2);
            return;
        }
        for (int chunk : {2, 3}) {
            QTRY_COMPARE(lastChunkCommand(), chunkCommand(true, chunk * kChunk));
            t->feed(echoes ? writeAnswer(chunk * kChunk) : writeAnswer(0));
        }
        if (!echoes) {
            // Known to name no offsets: the last answer waits for the listing too.
            QCOMPARE(lastChunkCommand(), check);
            t->feed(fileListed(file));
        }
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
        QCOMPARE(ended.at(0).at(3).toLongLong(), qint64(file.size()));
        QCOMPARE(t->writtenLines().filter("WrFile").size(), 4);
    }

    // The file's listing after the last chunk, from a tracker that leaves the
    // second field at 0, is never answered: sent again like a chunk, then
    // the transfer fails as any unanswered chunk does, and a read keeps the
    // PC file that was there.
    void checkUnanswered_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void checkUnanswered()
    {
        QFETCH(bool, writing);
        Platform::setTimerScale(1.0);   // the time-outs come when the test says
        const QByteArray file = pattern(2 * kChunk);
        const QByteArray old = fileReadBefore();
        if (QTest::currentTestFailed())
            return;
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        beginTransfer(writing, file);
        if (QTest::currentTestFailed())
            return;
        t->feed(constantAnswer(writing, file, 0));
        Platform::setTimerScale(0.01);   // a write's second answer is held a moment
        t->feed(constantAnswer(writing, file, 1));
        Platform::setTimerScale(1.0);
        QTRY_COMPARE(lastChunkCommand(), QStringLiteral("RdDir /sd/f.bin"));
        int questions = 0;
        connect(di.get(), &DeviceInterface::questionAsked, this, [&questions] { ++questions; });
        for (int i = 0; i <= ExchangeEngine::kMaxResends && ended.isEmpty(); ++i)
            di->answerTimeout();
        QCOMPARE(t->writtenLines().filter("RdDir /sd/f.bin").size(), (writing ? 1 : 2) + ExchangeEngine::kMaxResends);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Failed));
        QCOMPARE(questions, 0);   // told as a failed transfer, not asked about
        verifyReadFile(old);
    }

    // The file's listing that ends a transfer from a tracker naming no
    // offsets has the last word: the file's own entry, on the answer's line
    // or the next, must hold the bytes the tracker acknowledged, else the
    // transfer fails as any other does, and a read keeps the PC file that was
    // there. Another file's entry, or one without a size, tells nothing of
    // this file. A file the upload made anew holds exactly what was sent; one
    // written over in place may keep a longer tail, a log may grow while it
    // is read, and a block file keeps its own size.
    void listingJudgesTheTransfer_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QByteArray>("listed");    // "|" parts come apart, each a line
        QTest::addColumn<QString>("failure");   // empty: done
        const QString other = QStringLiteral("на трекере файл размером %1 байт, а %2 2048 байт");
        const QString missing = QStringLiteral("трекер не показал файл после передачи");
        const QString noSize = QStringLiteral("трекер показал файл без размера");
        const QList<std::pair<How, const char *>> hows = {
            {How::Read, "read"}, {How::InPlace, "write in place"}, {How::New, "new file"}, {How::Replaced, "replaced"}};
        for (const auto &[how, kind] : hows) {
            const QString moved = how == How::Read ? QStringLiteral("получено") : QStringLiteral("передано");
            const int h = int(how);
            QTest::addRow("%s, listed whole", kind) << h << QByteArray("RDDIR=0;f.bin,-rw-rw-rw-,2048;") << QString();
            QTest::addRow("%s, entry on the next line", kind)
                << h << QByteArray("RDDIR=0;|f.bin,-rw-rw-rw-,2048;") << QString();
            QTest::addRow("%s, name in the tracker's case", kind)
                << h << QByteArray("RDDIR=0;F.BIN,-rw-rw-rw-,2048;") << QString();
            QTest::addRow("%s, own entry after another", kind)
                << h << QByteArray("RDDIR=0;g.bin,-rw-rw-rw-,10;f.bin,-rw-rw-rw-,2048;") << QString();
            QTest::addRow("%s, listed shorter", kind)
                << h << QByteArray("RDDIR=0;f.bin,-rw-rw-rw-,2047;") << other.arg(2047).arg(moved);
            QTest::addRow("%s, another file listed", kind)
                << h << QByteArray("RDDIR=0;other.bin,-rw-rw-rw-,10240;") << missing;
            QTest::addRow("%s, another file on the next line", kind)
                << h << QByteArray("RDDIR=0;|other.bin,-rw-rw-rw-,2048;") << missing;
            QTest::addRow("%s, refused", kind) << h << QByteArray("RDDIR=1") << missing;
            QTest::addRow("%s, no entry", kind) << h << QByteArray("RDDIR=0;") << missing;
            QTest::addRow("%s, empty size", kind) << h << QByteArray("RDDIR=0;f.bin,-rw-rw-rw-,;") << noSize;
            QTest::addRow("%s, no size", kind) << h << QByteArray("RDDIR=0;f.bin,-rw-rw-rw-;") << noSize;
            QTest::addRow("%s, size no number", kind) << h << QByteArray("RDDIR=0;f.bin,-rw-rw-rw-,2k;") << noSize;
            QTest::addRow("%s, block file", kind) << h << QByteArray("RDDIR=0;f.bin,brw-rw-rw-,0;") << QString();
            // Grown since it was read, or a tail kept: more than was sent.
            const bool longerAgrees = how == How::Read || how == How::InPlace;
            QTest::addRow("%s, listed 2048 bytes longer", kind)
                << h << QByteArray("RDDIR=0;f.bin,-rw-rw-rw-,4096;")
                << (longerAgrees ? QString() : other.arg(4096).arg(moved));
        }
    }
    void listingJudgesTheTransfer()
    {
        QFETCH(int, how);
        QFETCH(QByteArray, listed);
        QFETCH(QString, failure);
        const bool writing = How(how) != How::Read;
        const QByteArray old = fileReadBefore();
        const QByteArray file = pattern(2 * kChunk);
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        if (How(how) == How::New || How(how) == How::Replaced) {
            QFile pc(m_dir->filePath("f.bin"));
            QVERIFY(pc.open(QIODevice::WriteOnly) && pc.write(file) == file.size());
            pc.close();
            if (How(how) == How::New) {
                di->makeFileBeforeWrite("/sd/", pc.fileName());
            } else {
                di->delFileBeforeWrite("/sd/", pc.fileName());
                QCOMPARE(t->writtenLines().last(), QStringLiteral("RmFile /sd/f.bin"));
                t->feed("RMFILE=0\r\n");
            }
            QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("MkFile /sd/f.bin,-rw-rw-rw-,0"));
            t->feed("MKFILE=0\r\n");
        } else {
            beginTransfer(writing, file);
        }
        for (int chunk = 0; chunk < 2 && !QTest::currentTestFailed(); ++chunk) {
            QTRY_COMPARE(lastChunkCommand(), chunkCommand(writing, chunk * kChunk));
            t->feed(constantAnswer(writing, file, chunk));
        }
        QTRY_COMPARE(lastChunkCommand(), QStringLiteral("RdDir /sd/f.bin"));
        QVERIFY(ended.isEmpty());
        for (const QByteArray &line : listed.split('|'))
            t->feed(line + "\r\n");
        QTRY_COMPARE(ended.size(), 1);
        const QList<int> told = states(*stateSpy);
        if (failure.isEmpty()) {
            QCOMPARE(ended.at(0).at(2).toString(), QString());
            QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
            QVERIFY(told.contains(writing ? STATE_WRITE_FILE_DONE : STATE_READ_FILE_DONE));
            if (!writing)
                verifyReadFile(file);
            return;
        }
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Failed));
        QCOMPARE(ended.at(0).at(2).toString(), failure);
        QCOMPARE(ended.at(0).at(3).toLongLong(), qint64(file.size()));   // every byte acknowledged
        QCOMPARE(told.last(), int(writing ? STATE_WRITE_FILE_ERROR : STATE_READ_FILE_ERROR));
        QVERIFY(!told.contains(writing ? STATE_WRITE_FILE_DONE : STATE_READ_FILE_DONE));
        verifyReadFile(old);
    }

    // The size a read goes by is its own file's, the entry on the answer's
    // line or the next; another file's entry gives none, and the file is read
    // until a chunk comes short.
    void propertiesReadTheFilesOwnEntry_data()
    {
        QTest::addColumn<QByteArray>("listed");   // "|" parts come apart, each a line
        QTest::addColumn<QString>("first");
        QTest::newRow("own entry") << QByteArray("RDDIR=0;f.bin,-rw-rw-rw-,500;") << "RdFile /sd/f.bin,0,500";
        QTest::newRow("on the next line") << QByteArray("RDDIR=0;|f.bin,-rw-rw-rw-,500;") << "RdFile /sd/f.bin,0,500";
        QTest::newRow("after another") << QByteArray("RDDIR=0;g.bin,-rw-rw-rw-,10;F.bin,-rw-rw-rw-,500;")
                                       << "RdFile /sd/f.bin,0,500";
        QTest::newRow("another file only") << QByteArray("RDDIR=0;g.bin,-rw-rw-rw-,10;") << "RdFile /sd/f.bin,0,1024";
    }
    void propertiesReadTheFilesOwnEntry()
    {
        QFETCH(QByteArray, listed);
        QFETCH(QString, first);
        di->getFileProperties("/sd/f.bin", m_dir->filePath("in"));
        for (const QByteArray &line : listed.split('|'))
            t->feed(line + "\r\n");
        QTRY_COMPARE(lastChunkCommand(), first);
    }

    // A read stopped with its chunk sent twice: both late answers come, one
    // while the next Get asks for its file's size, one while that file's
    // first chunk is in flight. Neither lands in the next file.
    void lateChunkOfStoppedReadStaysOut()
    {
        const QByteArray file = pattern(4 * kChunk);
        startTransfer(false, file);
        di->answerTimeout();
        QCOMPARE(lastChunkCommand(), chunkCommand(false, 2 * kChunk));
        di->abortReadOrWrite();

        const QByteArray next = pattern(2 * kChunk).mid(7, 2 * kChunk - 7) + "1234567";
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        di->getFileProperties("/sd/g.bin", m_dir->filePath("in"));
        t->feed(readAnswer(file, 2 * kChunk));
        t->feed("RDDIR=0;g.bin,-rw-rw-rw-," + QByteArray::number(next.size()) + ";\r\n");
        QTRY_COMPARE(lastChunkCommand(), chunkCommand(false, 0, "/sd/g.bin"));
        t->feed(readAnswer(file, 2 * kChunk));
        QCOMPARE(lastChunkCommand(), chunkCommand(false, 0, "/sd/g.bin"));
        t->feed(readAnswer(next, 0));
        t->feed(readAnswer(next, kChunk));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
        verifyReadFile(next, "g.bin");
    }

    // A read without a known size ends with a short chunk, however long it
    // runs: its bytes go to the PC file as they come, bounded by the disk
    // alone. A disk that does not take them ends the read as not saved, and
    // nothing of it is left on the PC.
    void openEndedReadBoundedByTheDisk_data()
    {
        QTest::addColumn<int>("chunks");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("past 8 MiB") << 9 * 1024 << false;
        QTest::newRow("disk full") << 200 << true;
    }
    void openEndedReadBoundedByTheDisk()
    {
        QFETCH(int, chunks);
        QFETCH(bool, diskFull);
        QSignalSpy ended(di.get(), &DeviceInterface::fileTransferEnded);
        di->getFileProperties("/flash/blk.bin", m_dir->filePath("in"));
        t->feed("RDDIR=0;blk.bin,brw-rw-rw-,0;\r\n");
        QTRY_VERIFY(lastChunkCommand().startsWith("RdFile"));
        const QByteArray part = QByteArray(kChunk, 'b').toBase64();
        std::unique_ptr<FileSizeLimit> full(diskFull ? new FileSizeLimit(64 * kChunk) : nullptr);
        for (int i = 0; i < chunks && ended.isEmpty(); ++i)
            t->feed("RDFILE=0," + QByteArray::number(qint64(i) * kChunk) + ",1024;" + part + "\r\n");
        if (ended.isEmpty())
            t->feed("RDFILE=0," + QByteArray::number(qint64(chunks) * kChunk) + ",3;YWJj\r\n");
        full.reset();
        QCOMPARE(ended.size(), 1);
        if (!diskFull) {
            QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::Done));
            QCOMPARE(QFileInfo(m_dir->filePath("in/blk.bin")).size(), qint64(chunks) * kChunk + 3);
            return;
        }
        QCOMPARE(ended.at(0).at(1).toInt(), int(TransferEnd::NotSaved));
        QVERIFY(!ended.at(0).at(2).toString().isEmpty());   // the system's word for it
        QCOMPARE(states(*stateSpy).last(), int(STATE_READ_FILE_ERROR));
        QCOMPARE(t->writtenLines().filter("RdFile").size(), 65);
        QCOMPARE(QDir(m_dir->filePath("in")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstChunkAnswers)
#include "tst_chunkanswers.moc"

// File chunks against an in-memory transport. The answer a chunk request sent
// again after its time-out still owes is dropped (its offset tells it) and
// never lands in the file; without a re-send the answer's second field, which
// the protocol leaves unused, changes nothing.
#include "filesizelimit.h"
#include "linkquestions.h"
#include "readlink.h"

#include "device/deviceinterface.h"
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

QByteArray readAnswer(const QByteArray &file, int offset)
{
    const QByteArray part = file.mid(offset, kChunk);
    return "RDFILE=0," + QByteArray::number(offset) + ',' + QByteArray::number(part.size()) + ';' + part.toBase64()
           + "\r\n";
}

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

    // Starts a transfer of `file` (4 chunks) and has its first two chunks answered.
    void startTransfer(bool writing, const QByteArray &file)
    {
        if (writing) {
            QFile pc(m_dir->filePath("f.bin"));
            QVERIFY(pc.open(QIODevice::WriteOnly) && pc.write(file) == file.size());
            pc.close();
            di->writeFileToDevice("/sd/", pc.fileName());
        } else {
            di->getFileProperties("/sd/f.bin", m_dir->filePath("in"));
            t->feed("RDDIR=0;f.bin,-rw-rw-rw-," + QByteArray::number(file.size()) + ";\r\n");
        }
        for (int offset : {0, kChunk})
            t->feed(writing ? writeAnswer(offset) : readAnswer(file, offset));
        QCOMPARE(lastChunkCommand(), QString("%1 /sd/f.bin,%2,%3").arg(writing ? "WrFile" : "RdFile").arg(2 * kChunk).arg(kChunk));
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
    }
    void cleanup()
    {
        stateSpy.reset();
        di.reset();
        Platform::setQuestionHandler({});
        Platform::setTimerScale(1.0);
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
    }

    // The chunk at 2048 is sent again after its time-out and both sends are
    // answered, the two answers apart or in one read: the one the re-send
    // owes is dropped (its offset tells it), the next chunk still gets its
    // own answer, and the file arrives whole and in order.
    void owedAnswerDropped_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("oneRead");
        QTest::newRow("read") << false << false;
        QTest::newRow("read, one read") << false << true;
        QTest::newRow("write") << true << false;
        QTest::newRow("write, one read") << true << true;
    }
    void owedAnswerDropped()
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

    // The protocol leaves the chunk answers' second field unused: without a
    // re-send, whatever it holds the transfer goes on and ends whole.
    void secondFieldNotUsed_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("read, ahead") << false << QByteArray("3072");
        QTest::newRow("read, zero") << false << QByteArray("0");
        QTest::newRow("read, word") << false << QByteArray("next");
        QTest::newRow("write, ahead") << true << QByteArray("3072");
        QTest::newRow("write, empty") << true << QByteArray("");
    }
    void secondFieldNotUsed()
    {
        QFETCH(bool, writing);
        QFETCH(QByteArray, field);
        const QByteArray file = pattern(4 * kChunk);
        startTransfer(writing, file);
        for (int offset : {2 * kChunk, 3 * kChunk}) {
            QByteArray answer = writing ? writeAnswer(offset) : readAnswer(file, offset);
            answer.replace("=0," + QByteArray::number(offset) + ',', "=0," + field + ',');
            t->feed(answer);
        }
        QVERIFY(states(*stateSpy).contains(writing ? STATE_WRITE_FILE_DONE : STATE_READ_FILE_DONE));
        if (!writing) {
            QFile in(m_dir->filePath("in/f.bin"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), file);
        }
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

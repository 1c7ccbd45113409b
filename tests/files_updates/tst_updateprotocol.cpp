// The update server's answers as the client frames and reads them, and the
// requests it sends.
#include "files_updates/updateprotocol.h"

#include <QtTest>

// Drives the UpdateProtocol functions with made-up server bytes and compares the results with
// spelled-out expectations. Framing is tested by appending each read to one buffer, from which
// takeMessages removes whatever it can settle, leaving an unfinished message for the next read.
// The texts found that way are what classify judges, tested here on its own with ready texts.
// Version comparison, chunk replies and outgoing requests are checked as plain calls, the requests
// byte for byte.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
// The payload is always data in Base64; a count of 0 or more replaces only the announced size,
// which is how the rows make chunks that are too short or too long. chunk(0, "abcdef", 7)
// announces 7 bytes and carries 6.
QByteArray chunk(int offset, const QByteArray &data, int count = -1)
{
    return "WRFILE update.bin," + QByteArray::number(offset) + ','
           + QByteArray::number(count < 0 ? data.size() : count) + ';' + data.toBase64();
}

// One line per message: "T:<text>" or "C:<offset>,<count>:ok|bad:<bytes>".
QStringList summary(const QList<UpdateProtocol::Message> &messages)
{
    // Offset and count are printed as the raw bytes received, not as numbers, so a row can show
    // that " 0 " and "003" survive unchanged.
    QStringList out;
    for (const auto &m : messages) {
        if (m.kind == UpdateProtocol::Message::Text)
            out << "T:" + QString::fromUtf8(m.text);
        else
            out << QStringLiteral("C:%1,%2:%3:%4")
                       .arg(QString::fromLatin1(m.offsetField), QString::fromLatin1(m.countField),
                            m.wellFormed ? "ok" : "bad")
                       .arg(m.data.size());
    }
    return out;
}
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. QFETCH looks a column up by name and type, so both slots must agree on
// them.
class TstUpdateProtocol : public QObject
{
    Q_OBJECT
private slots:
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<bool>("flushAtEnd");
        QTest::addColumn<QStringList>("expected");
        // What must remain in the buffer after the last read; empty means all bytes were used up.
        QTest::addColumn<QByteArray>("left");

        const QByteArray data(1000, 'x');
        // 25 bytes of header and 1336 Base64 letters, 1361 in all. The cuts in the rows below
        // count from the start of this text, header included.
        const QByteArray c = chunk(0, data);
        QTest::newRow("one chunk") << QList<QByteArray>{c} << false << QStringList{"C:0,1000:ok:1000"} << QByteArray();
        // The first read ends right after "WRFILE ", before the file name; the second ends inside
        // the letters.
        QTest::newRow("chunk split over reads")
            << QList<QByteArray>{c.left(7), c.mid(7, 500), c.mid(507)} << false << QStringList{"C:0,1000:ok:1000"}
            << QByteArray();
        QTest::newRow("complite with the last chunk")
            << QList<QByteArray>{chunk(2000, "abc") + "complite"} << false << QStringList{"C:2000,3:ok:3", "T:complite"}
            << QByteArray();
        // Seven bytes need 12 Base64 letters and only 8 came. The flush ends the wait: the chunk
        // is reported bad and its bytes leave the buffer.
        QTest::newRow("chunk short, then silence")
            << QList<QByteArray>{chunk(0, "abcdef", 7)} << true << QStringList{"C:0,7:bad:0"} << QByteArray();
        // The same bytes without a flush give no message and stay whole in the buffer, since the
        // rest may still come.
        QTest::newRow("chunk short, waiting") << QList<QByteArray>{chunk(0, "abcdef", 7)} << false << QStringList{}
                                              << chunk(0, "abcdef", 7);
        // Three bytes need 4 letters, but 16 follow. The surplus letters go with the bad chunk and
        // must not turn up as text.
        QTest::newRow("chunk longer than announced")
            << QList<QByteArray>{chunk(0, "abcdefghijkl", 3)} << false << QStringList{"C:0,3:bad:0"} << QByteArray();
        // The chunk ends at the first character outside Base64. What follows is framed anew, so
        // the JSON answer behind the damage is still found.
        QTest::newRow("not Base64")
            << QList<QByteArray>{"WRFILE a,0,3;YW*J{\"fw\":\"up to date\"}"} << false
            << QStringList{"C:0,3:bad:0", "T:*J", "T:{\"fw\":\"up to date\"}"} << QByteArray();
        QTest::newRow("count no number") << QList<QByteArray>{"WRFILE a,0,x;YWJj"} << true << QStringList{"C:0,x:bad:0"}
                                         << QByteArray();
        // The fields must come through untrimmed because acceptChunk sends them back as they are,
        // while the count still has to be understood as 3.
        QTest::newRow("lower-case word, blanks kept")
            << QList<QByteArray>{"wrfile a, 0 ,003;YWJj"} << false << QStringList{"C: 0 ,003:ok:3"} << QByteArray();
        QTest::newRow("JSON split")
            << QList<QByteArray>{"{\"sw\":\"1.", "4.0\",\"size\":5}"} << false
            << QStringList{"T:{\"sw\":\"1.4.0\",\"size\":5}"} << QByteArray();
        // Braces inside a quoted string do not count towards the nesting; otherwise the first
        // object would end at the wrong place.
        QTest::newRow("braces inside strings")
            << QList<QByteArray>{"{\"a\":\"}{\"}{\"fw\":\"up to date\"}"} << false
            << QStringList{"T:{\"a\":\"}{\"}", "T:{\"fw\":\"up to date\"}"} << QByteArray();
        // The length 11 is given because a NUL in the literal would otherwise end the array after
        // two bytes.
        QTest::newRow("NUL and line ends between")
            << QList<QByteArray>{QByteArray("\r\n\0complite", 11)} << false << QStringList{"T:complite"}
            << QByteArray();
        QTest::newRow("unknown text") << QList<QByteArray>{"hello{\"x\":1}"} << false
                                      << QStringList{"T:hello", "T:{\"x\":1}"} << QByteArray();
        // A read may end inside a word: the rest of it comes with the next.
        QTest::newRow("end word cut after an answer")
            << QList<QByteArray>{"{\"fw\":\"up to date\"}com", "plite"} << false
            << QStringList{"T:{\"fw\":\"up to date\"}", "T:complite"} << QByteArray();
        QTest::newRow("end word cut after a chunk")
            << QList<QByteArray>{chunk(0, "abc") + "compl", "ite"} << false << QStringList{"C:0,3:ok:3", "T:complite"}
            << QByteArray();
        // "WRF" could begin a chunk, so it is held back while "busy " is already handed out with
        // its blank.
        QTest::newRow("chunk word cut after text")
            << QList<QByteArray>{"busy WRF", "ILE a,0,3;YWJj"} << false << QStringList{"T:busy ", "C:0,3:ok:3"}
            << QByteArray();
        // Held back as a possible "complite", the piece is released as ordinary text once the
        // flush says nothing more will come.
        QTest::newRow("word start, then silence")
            << QList<QByteArray>{"comp"} << true << QStringList{"T:comp"} << QByteArray();
        // The '*' replaces the character at index 530, in the fourth read. With a carried scan
        // position the earlier letters are not looked at again, so this row shows that damage
        // behind that position is still found.
        QTest::newRow("chunk in many reads, broken late")
            << QList<QByteArray>{c.left(30), c.mid(30, 200), c.mid(230, 300), "*" + c.mid(531)} << false
            << QStringList{"C:0,1000:bad:0", "T:*" + QString::fromLatin1(c.mid(531))} << QByteArray();
        // A count no chunk can have is refused at once, not waited out.
        QTest::newRow("count no number, letters still coming")
            << QList<QByteArray>{"WRFILE x,0,abc;", "AAAA", "AAAA"} << false
            << QStringList{"C:0,abc:bad:0", "T:AAAA", "T:AAAA"} << QByteArray();
        // Letters in the same read as the refused header go with the chunk; those of the next read
        // are text.
        QTest::newRow("count beyond any chunk, letters still coming")
            << QList<QByteArray>{"WRFILE x,0,2000000;AAAA", "AAAA"} << false
            << QStringList{"C:0,2000000:bad:0", "T:AAAA"} << QByteArray();
        QTest::newRow("huge announced count")
            << QList<QByteArray>{"WRFILE a,0,99999999;YWJj;"} << false << QStringList{"C:0,99999999:bad:0", "T:;"}
            << QByteArray();
    }
    void framing()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(bool, flushAtEnd);
        QFETCH(QStringList, expected);
        QFETCH(QByteArray, left);
        // As it stands, and with the scan of a waiting chunk carried over
        // from read to read as the client does it.
        for (const bool carried : {false, true}) {
            QByteArray buffer;
            // Must outlive the single call: takeMessages gets its address each time, so the
            // position found in one read is there for the next. It starts at 0 with each fresh
            // buffer.
            int checked = 0;
            int *hint = carried ? &checked : nullptr;
            QList<UpdateProtocol::Message> messages;
            for (const QByteArray &read : reads) {
                buffer += read;
                messages += UpdateProtocol::takeMessages(buffer, false, hint);
            }
            if (flushAtEnd)
                messages += UpdateProtocol::takeMessages(buffer, true, hint);
            QCOMPARE(summary(messages), expected);
            QCOMPARE(buffer, left);
        }
    }

    void chunkBytesAndHead()
    {
        QByteArray buffer = chunk(4000, QByteArray("\x00\x01\xff", 3));
        const auto messages = UpdateProtocol::takeMessages(buffer);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).fileName, QByteArray("update.bin"));
        QCOMPARE(messages.at(0).data, QByteArray("\x00\x01\xff", 3));
        // The reply repeats offset and count exactly as received, blanks and leading zeros
        // included.
        QCOMPARE(UpdateProtocol::acceptChunk(" 0 ", "003"), QByteArray("WRFILE=0, 0 ,003"));
        QCOMPARE(UpdateProtocol::refuseChunk(), QByteArray("WRFILE=1"));
    }

    void classify_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("fileName");

        QTest::newRow("fw up to date") << QByteArray("{\"fw\":\"up to date\"}") << "f" << "" << qint64(0) << "";
        QTest::newRow("sw up to date") << QByteArray("{\"sw\":\"up to date\"}") << "s" << "" << qint64(0) << "";
        // One blank after the colon is enough for the answer not to be recognised.
        QTest::newRow("blanks do not count") << QByteArray("{\"fw\": \"up to date\"}") << "" << "" << qint64(0) << "";
        QTest::newRow("offer")
            << QByteArray("{\"sw\":\"1.4.0\",\"size\":123456,\"params\":{\"fileName\":\"conf_1.4.0.zip\"}}") << "o"
            << "1.4.0" << qint64(123456) << "conf_1.4.0.zip";
        // The version must come from "sw", not from the first thing that looks like a version.
        QTest::newRow("offer, other version first")
            << QByteArray("{\"note\":\"9.9.9\",\"sw\":\"1.4.0\"}") << "o" << "1.4.0" << qint64(0) << "";
        // The offer stands without braces or a comma between the fields. The size would fit a
        // qint64, yet is expected as 0, while the version is kept.
        QTest::newRow("offer, no JSON, size too big")
            << QByteArray("\"sw\":\"2.0.0\" \"size\":99999999999") << "o" << "2.0.0" << qint64(0) << "";
        QTest::newRow("complite") << QByteArray("complite") << "c" << "" << qint64(0) << "";
        // Two numbers do not make a version, so there is no offer.
        QTest::newRow("nothing") << QByteArray("{\"sw\":\"1.4\"}") << "" << "" << qint64(0) << "";
    }
    void classify()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, kinds);
        QFETCH(QString, version);
        QFETCH(qint64, size);
        QFETCH(QString, fileName);
        const UpdateProtocol::Answer a = UpdateProtocol::classify(text);
        // Each flag adds its letter, so a flag set by mistake shows up too: a firmware answer also
        // taken for an offer would read "fo", not "f".
        QString found;
        if (a.complete)
            found += 'c';
        if (a.fwUpToDate)
            found += 'f';
        if (a.swUpToDate)
            found += 's';
        if (a.offer)
            found += 'o';
        QCOMPARE(found, kinds);
        QCOMPARE(a.offeredVersion, version);
        QCOMPARE(a.size, size);
        QCOMPARE(a.fileName, fileName);
    }

    void newerVersion_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        QTest::newRow("later patch") << "1.3.6" << "1.3.5" << true;
        // 10 is greater than 9 as a number, though "1.10.0" sorts before "1.9.9" as text.
        QTest::newRow("by number, not text") << "1.10.0" << "1.9.9" << true;
        QTest::newRow("same") << "1.3.5" << "1.3.5" << false;
        QTest::newRow("older") << "1.2.9" << "1.3.5" << false;
        // The second part decides, 3 against 30, before 10 and 0 are compared.
        QTest::newRow("older, longer text") << "1.3.10" << "1.30.0" << false;
        // An own version that is no number must not block updates: the offer counts as newer.
        QTest::newRow("own version unknown") << "1.0.0" << "dev" << true;
    }
    void newerVersion()
    {
        QFETCH(QString, offered);
        QFETCH(QString, current);
        QTEST(UpdateProtocol::isNewerVersion(offered, current), "newer");
    }

    void requests()
    {
        QCOMPARE(UpdateProtocol::firmwareCheckRequest("1.2.10", "101112123", "Orvo501"),
                 QByteArray("{\"type\": \"update\",\"origin\": \"configurator\",\"params\": {\"fw\": \"1.2.10\","
                            "\"imei\": \"101112123\",\"dev\": \"Orvo501\"}}"));
        QCOMPARE(UpdateProtocol::softwareCheckRequest("1.3.5", "000000001"),
                 QByteArray("{\"type\": \"update\",\"origin\": \"configurator\",\"params\": {\"sw\": \"1.3.5\","
                            "\"imei\": \"000000001\", \"sn\": \"conf\",\"attribute\":\"conf_orvo5xx\"}}"));
        // Blanks count in these comparisons: this request has one before "params", the two checks
        // above have none.
        QCOMPARE(UpdateProtocol::downloadRequest("1.3.5", "235959999"),
                 QByteArray("{\"type\": \"download\",\"origin\": \"configurator\", \"params\": {\"sw\": \"1.3.5\","
                            "\"imei\": \"235959999\", \"sn\": \"conf\",\"attribute\":\"conf_orvo5xx\"}}"));
        // Only the form is tested, nine digits and nothing else, the form of the values passed in
        // above.
        QVERIFY(QRegularExpression("^\\d{9}$").match(UpdateProtocol::timeStamp()).hasMatch());
    }
};

// No application object is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TstUpdateProtocol)
#include "tst_updateprotocol.moc"

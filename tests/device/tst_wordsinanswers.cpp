// The tracker's one-line words ("Access denied!", "Reloading...", "Not
// supported!", "PASS OK", "PASS FAIL") decide a session only as lines of
// their own: inside a listing's entries or a group's values they are data
// (their reading's table, then the link). A mobile-data answer cut before
// the comma of its last field is joined whole when its rest comes, and named
// missed when it never does. Against an in-memory transport.
#include "linkquestions.h"
#include "readlink.h"

#include "device/answermatch.h"
#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/settingsstore.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(AnswerMatch::Word)

namespace {
using ReadLink::kWho;

const QStringList kWordNames = {"Access denied!.txt", "Reloading....log", "Not supported!.txt",
                                "PASS OK",            "PASS FAIL",        "ERR",
                                "Wrong parameters!",  "Access denied!",   "Reloading...",
                                "Not supported!"};

QStringList names(const QSignalSpy &listed)
{
    QStringList out;
    for (const QStringList &entry : listed.value(0).value(0).value<QList<QStringList>>())
        out << entry.value(0);
    return out;
}
} // namespace

class TstWordsInAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<int> m_supported;
    QStringList m_boxes;
    FakeTransport *t = nullptr;   // owned by the link
    std::unique_ptr<DeviceInterface> di;
    QDomDocument m_read;

    // A new read of the groups `supported` names, up to its first group's request.
    void readGroups(const QList<int> &supported)
    {
        m_supported = supported;
        t->written.clear();
        di->readConfiguration();
        t->feed(kWho);
        t->feed("PASS OK\r\n");
    }
    // The element of the document last read (kept while the document is).
    QDomElement readElement(const QString &tag)
    {
        m_read.setContent(di->configBuffer()->data());
        return m_read.documentElement().firstChildElement(tag);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(m_dir->path());
        SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
        m_boxes.clear();
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            m_boxes << q.text;
            return int(Platform::No);
        });
        t = new FakeTransport;
        di = std::make_unique<DeviceInterface>(t);
        answerLinkQuestions(di.get());
        m_supported = {};
        ReadLink::readDone(this, *di, t, &m_supported);
    }
    void cleanup()
    {
        di.reset();
        Platform::setQuestionHandler({});
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
    }

    // The tracker's one-line words, read as whole lines from their start; a
    // listing's entry or a value that holds one is no word.
    void words_data()
    {
        using Word = AnswerMatch::Word;
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Word>("word");
        QTest::newRow("access denied") << "Access denied!" << Word::AccessDenied;
        QTest::newRow("access denied, small letters, line end") << "access denied!\r\n" << Word::AccessDenied;
        QTest::newRow("access denied after a blank") << " Access denied!" << Word::AccessDenied;
        QTest::newRow("not supported") << "Not supported!" << Word::NotSupported;
        QTest::newRow("not supported, other letters") << "NOT SUPPORTED!" << Word::None;
        QTest::newRow("restart") << "Reloading..." << Word::Reloading;
        QTest::newRow("restart, small letters") << "reloading..." << Word::Reloading;
        QTest::newRow("login accepted") << "PASS OK" << Word::PassOk;
        QTest::newRow("login accepted, small letters") << "pass ok" << Word::PassOk;
        QTest::newRow("login refused") << "PASS FAIL\r\n" << Word::PassFail;
        QTest::newRow("login, more after the word") << "PASS OKAY" << Word::None;
        QTest::newRow("both login words") << "PASS OK\r\nPASS FAIL\r\n" << Word::None;
        QTest::newRow("refusal") << "ERR" << Word::None;
        QTest::newRow("listing entry") << "RDDIR=0;Access denied!.txt,-rw-rw-rw-,3;" << Word::None;
        QTest::newRow("listing entry line") << "Reloading....log,-rw-rw-rw-,3;" << Word::None;
        QTest::newRow("entry named after the word") << "Not supported!,-rw-rw-rw-,3;" << Word::None;
        QTest::newRow("name") << "Device Name \"Access denied!\"" << Word::None;
        QTest::newRow("server host") << "SERVER=Reloading...:20500" << Word::None;
        QTest::newRow("mobile data") << "GPRS0: APN=PASS OK,user=,pass=" << Word::None;
        QTest::newRow("word later on the line") << "[ALL/I] Access denied!" << Word::None;
        QTest::newRow("empty") << "" << Word::None;
    }

    void words()
    {
        QFETCH(QString, answer);
        QTEST(AnswerMatch::wordOf(answer), "word");
    }

    // Entries named after every word: the listing is whole and shown; no
    // new login, no restart, no read, nothing "not supported".
    void listingEntriesNamedAfterWords_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QByteArray oneLine = "RDDIR=0;a.txt,-rw-rw-rw-,1;";
        QByteArray lines = "RDDIR=0;a.txt,-rw-rw-rw-,1;\r\n";
        QByteArray blanks = " RDDIR=0;a.txt,-rw-rw-rw-,1;\r\n";
        for (const QString &name : kWordNames) {
            const QByteArray entry = name.toUtf8() + ",-rw-rw-rw-,3;";
            oneLine += entry;
            lines += entry + "\r\n";
            blanks += " " + entry + "\r\n";
        }
        QTest::newRow("in one line") << oneLine + "\r\n";
        QTest::newRow("one entry a line") << lines;
        QTest::newRow("one entry a line, each after a blank") << blanks;
        QTest::newRow("echoed, after the tracker's own line")
            << "RdDir /sd/\r\n[FS/D] RdDir /sd/ start\r\n" + lines;
    }
    void listingEntriesNamedAfterWords()
    {
        QFETCH(QByteArray, answer);
        QSignalSpy listed(di.get(), &DeviceInterface::setRootDirectories);
        QSignalSpy ended(di.get(), &DeviceInterface::listingEnded);
        QSignalSpy lost(di.get(), &DeviceInterface::sessionLost);
        QSignalSpy unsupported(di.get(), &DeviceInterface::commandNotSupported);
        di->readDirectory(QStringLiteral("/sd/"));
        t->feed(answer);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(names(listed), QStringList{"a.txt"} + kWordNames);
        QCoreApplication::processEvents();   // a restart seen is acted on once the line is done with
        QCOMPARE(lost.count(), 0);
        QCOMPARE(unsupported.count(), 0);
        QCOMPARE(t->writtenLines(), QStringList{"RdDir /sd/"});
        QCOMPARE(m_boxes, QStringList());
    }

    // A group whose values hold the words is read with them, and written
    // back with them: no new login, no restart, nothing "not supported".
    void groupValuesHoldingWords_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        for (const char *word : {"Access denied!", "Reloading...", "Not supported!", "PASS OK", "PASS FAIL"}) {
            QTest::newRow(qPrintable(QStringLiteral("name %1").arg(word)))
                << 101 << "Device Name \"" + QByteArray(word) + "\"\r\n" << "device_name" << "name" << word;
        }
        QTest::newRow("server host") << 109 << QByteArray("SERVER=Reloading...:20500\r\n") << "server_params" << "ip"
                                     << "Reloading...";
        QTest::newRow("mobile data user") << 107 << QByteArray("GPRS0: APN=Not supported!,user=Access denied!,pass=PASS OK\r\n")
                                          << "gprs_settings_0" << "user" << "Access denied!";
    }
    void groupValuesHoldingWords()
    {
        QFETCH(int, number);
        QFETCH(QByteArray, answer);
        QFETCH(QString, tag);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QSignalSpy lost(di.get(), &DeviceInterface::sessionLost);
        QSignalSpy missed(di.get(), &DeviceInterface::readGroupsMissed);
        QSignalSpy readEnded(di.get(), &DeviceInterface::configReadEnded);
        readGroups({number});
        const QString getter = t->writtenLines().last();
        t->feed(answer);
        if (number == 107)
            t->feed("GPRS1: APN=b,user=,pass=\r\n");
        QTRY_COMPARE(readEnded.count(), 1);
        QCOMPARE(readEnded.at(0).at(0).toBool(), true);
        QCOMPARE(missed.count(), 0);
        QCOMPARE(readElement(tag).attribute(attribute), value);
        QCoreApplication::processEvents();
        QCOMPARE(lost.count(), 0);
        QCOMPARE(t->writtenLines().filter(QStringLiteral("USB")).size(), 1);
        QCOMPARE(t->writtenLines().filter(getter).size(), 1);

        // Written back, the tracker answers with the same values.
        QString changes;
        QTextStream stream(&changes);
        readElement(tag).save(stream, 0);
        QSignalSpy written(di.get(), &DeviceInterface::configWriteEnded);
        t->written.clear();
        ReadLink::startWrite(*di, changes.toUtf8());
        QCOMPARE(t->writtenLines().size(), 1);
        t->feed(answer);
        QCOMPARE(t->writtenLines().last(), QStringLiteral("RELOAD"));
        t->feed("Reloading...\r\n");
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toBool(), true);
        QCOMPARE(written.at(0).at(1).toStringList(), QStringList());
        QCOMPARE(written.at(0).at(2).toStringList(), QStringList());
        QCOMPARE(lost.count(), 0);
        QCOMPARE(m_boxes, QStringList());
    }

    // The words as lines of their own still act: after a blank, after the
    // echo, after the tracker's own lines.
    void wordsOnLinesOfTheirOwn_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("alone") << false << QByteArray();
        QTest::newRow("after a blank") << false << QByteArray(" ");
        QTest::newRow("after the echo") << true << QByteArray();
        QTest::newRow("after the tracker's own lines") << false << QByteArray("[ALL/I] GPS: fix 3D\r\n+CREG: 1,5\r\n");
    }
    void wordsOnLinesOfTheirOwn()
    {
        QFETCH(bool, echo);
        QFETCH(QByteArray, before);
        const auto say = [&](const QByteArray &word) {
            t->feed((echo ? t->writtenLines().last().toUtf8() + "\r\n" : QByteArray()) + before + word + "\r\n");
        };
        QSignalSpy lost(di.get(), &DeviceInterface::sessionLost);
        QSignalSpy missed(di.get(), &DeviceInterface::readGroupsMissed);
        QSignalSpy readEnded(di.get(), &DeviceInterface::configReadEnded);
        QSignalSpy ended(di.get(), &DeviceInterface::commandEnded);
        QSignalSpy states(di.get(), &DeviceInterface::changeDeviceStatus);
        // "Access denied!": a new login, and the request once more.
        readGroups({101, 109});
        QCOMPARE(t->writtenLines().last(), QStringLiteral("SETSERV"));
        say("Access denied!");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("USB 1234"));
        say("PASS OK");
        QCOMPARE(t->writtenLines().last(), QStringLiteral("SETSERV"));
        QCOMPARE(lost.count(), 1);
        say("SERVER=1.2.3.4:5");
        // "Not supported!": the group is not read, and said so.
        QCOMPARE(t->writtenLines().last(), QStringLiteral("Name"));
        say("Not supported!");
        QTRY_COMPARE(t->writtenLines().filter(QStringLiteral("Name")).size(), 2);
        say("Not supported!");
        QTRY_COMPARE(readEnded.count(), 1);
        QCOMPARE(readEnded.at(0).at(0).toBool(), true);
        QCOMPARE(missed.value(0).value(0).toStringList(), QStringList{"device_name"});
        // "Reloading...": the restart's own answer.
        di->reloadDevice();
        say("Reloading...");
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(1).toBool(), true);
        QVERIFY(states.contains(QVariantList{int(STATE_RELOAD)}));
        QCOMPARE(lost.count(), 1);
        QCOMPARE(m_boxes, QStringList());
    }

    // "PASS OK" and "PASS FAIL" of a login, each as the login's own answer.
    void loginWords_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << QByteArray("PASS OK\r\n") << true << false;
        QTest::newRow("accepted, after a blank") << QByteArray(" pass ok\r\n") << true << false;
        QTest::newRow("refused") << QByteArray("PASS FAIL\r\n") << false << true;
        QTest::newRow("neither") << QByteArray("PASS OKAY\r\n") << false << false;
    }
    void loginWords()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, loggedIn);
        QFETCH(bool, refused);
        QSignalSpy failed(di.get(), &DeviceInterface::authenticationFail);
        QSignalSpy readEnded(di.get(), &DeviceInterface::configReadEnded);
        QSignalSpy asked(di.get(), &DeviceInterface::questionAsked);
        m_supported = {};
        di->readConfiguration();
        t->feed(kWho);
        t->feed(answer);
        QCOMPARE(readEnded.count(), loggedIn ? 1 : 0);
        QCOMPARE(failed.count(), refused ? 1 : 0);
        // An answer that is neither: the person is asked whether to try again.
        QCOMPARE(asked.count(), !loggedIn && !refused ? 1 : 0);
    }

    // The mobile data answer cut just before the comma of its password: whole
    // once its rest comes; named missed when it never does.
    void mobileDataCutBeforeAComma_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<QString>("user");
        QTest::newRow("rest at once") << QByteArray("GPRS0: APN=internet,user=u1\r\n") << QByteArray(",pass=secret\r\n")
                                      << "u1";
        QTest::newRow("each line after a blank") << QByteArray(" GPRS0: APN=internet,user=u1\r\n")
                                                 << QByteArray(" ,pass=secret\r\n") << "u1";
        QTest::newRow("a notice between") << QByteArray("GPRS0: APN=internet,user=u1\r\n+CREG: 1,5\r\n")
                                          << QByteArray(",pass=secret\r\n") << "u1";
        QTest::newRow("rest never comes") << QByteArray("GPRS0: APN=internet,user=u1\r\n") << QByteArray() << "";
    }
    void mobileDataCutBeforeAComma()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, rest);
        QFETCH(QString, user);
        QSignalSpy missed(di.get(), &DeviceInterface::readGroupsMissed);
        QSignalSpy readEnded(di.get(), &DeviceInterface::configReadEnded);
        readGroups({107});
        QCOMPARE(t->writtenLines().last(), QStringLiteral("SETGPRS0"));
        t->feed(first);
        t->feed(rest);
        QTRY_COMPARE(t->writtenLines().last(), QStringLiteral("SETGPRS1"));
        t->feed("GPRS1: APN=b,user=,pass=\r\n");
        QTRY_COMPARE(readEnded.count(), 1);
        QCOMPARE(readEnded.at(0).at(0).toBool(), true);
        const QDomElement sim0 = readElement(QStringLiteral("gprs_settings_0"));
        if (rest.isEmpty()) {
            QVERIFY(sim0.isNull());
            QCOMPARE(missed.value(0).value(0).toStringList(), QStringList{"gprs_settings_0"});
        } else {
            QCOMPARE(missed.count(), 0);
            QCOMPARE(sim0.attribute(QStringLiteral("apn")), QStringLiteral("internet"));
            QCOMPARE(sim0.attribute(QStringLiteral("user")), user);
            QCOMPARE(sim0.attribute(QStringLiteral("pass")), QStringLiteral("secret"));
        }
        QCOMPARE(t->writtenLines().filter(QStringLiteral("SETGPRS")).size(), 2);
    }

    // A group read without the element it should give (a mobile data answer
    // of four pieces) is named missed too.
    void groupReadWithoutItsElement()
    {
        QSignalSpy missed(di.get(), &DeviceInterface::readGroupsMissed);
        QSignalSpy readEnded(di.get(), &DeviceInterface::configReadEnded);
        readGroups({107, 247});
        t->feed("SETRFID=-\r\n");   // no readers: read, nothing to store
        t->feed("GPRS0: APN=a,user=b,pass=c,d\r\n");
        t->feed("GPRS1: APN=b,user=,pass=\r\n");
        QTRY_COMPARE(readEnded.count(), 1);
        QCOMPARE(missed.value(0).value(0).toStringList(), QStringList{"gprs_settings_0"});
    }
};

QTEST_GUILESS_MAIN(TstWordsInAnswers)
#include "tst_wordsinanswers.moc"

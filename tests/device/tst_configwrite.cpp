// The write's steps as a table: a group that lacks a value the tracker holds
// (never read) is read by its own getter first and sent with the edit over
// the answer; one that gives no reading is not sent; a write the tracker
// confirmed nothing of is told so, whatever the reason.
#include "device/configwrite.h"

#include <QtTest>

namespace {
// Every command the catalogue could name: the firmware takes them all.
QList<int> supported()
{
    QList<int> all;
    for (int n = 0; n < 400; ++n)
        all << n;
    return all;
}

QByteArray changes(const QString &elements)
{
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>" + elements + "</configuration>").toUtf8();
}
} // namespace

class TstConfigWrite : public QObject
{
    Q_OBJECT
private slots:
    // `answers`: for each request sent, what came back: "ok" (confirmed),
    // "read:TAG:name=value,..." (a getter's answer), "none" (no reading), "unsupported".
    void steps_data()
    {
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("notRead");
        QTest::addColumn<bool>("wroteNothing");
        QTest::newRow("whole group, no read") << "<voice_param loudness=\"3\" mic_gain=\"7\"/>" << QStringList{"ok"}
                                              << QStringList{"VOICE 3,7"} << "" << false;
        QTest::newRow("read again, edit over the answer")
            << "<voice_param loudness=\"3\"/>" << QStringList{"read:voice_param:loudness=80,mic_gain=7", "ok"}
            << QStringList{"VOICE", "VOICE 3,7"} << "" << false;
        QTest::newRow("second instance by its own getter")
            << "<gprs_settings_1 apn=\"apn.one\"/>"
            << QStringList{"read:gprs_settings_1:apn=old,user=u1,pass=p1", "ok"}
            << QStringList{"SETGPRS1", "SETGPRS1 apn.one,u1,p1"} << "" << false;
        QTest::newRow("the other instance's answer is no reading")
            << "<gprs_settings_1 apn=\"apn.one\"/>"
            << QStringList{"read:gprs_settings_0:apn=old,user=u0,pass=p0", "none"}
            << QStringList{"SETGPRS1", "SETGPRS1"} << "gprs_settings_1" << true;
        QTest::newRow("no reading twice: not written, the rest goes")
            << "<voice_param loudness=\"3\"/><device_name name=\"Bus\"/>" << QStringList{"none", "none", "ok"}
            << QStringList{"VOICE", "VOICE", "NAME Bus"} << "voice_param" << false;
        QTest::newRow("getter not supported: not read, not asked again")
            << "<voice_param loudness=\"3\"/>" << QStringList{"unsupported"} << QStringList{"VOICE"}
            << "voice_param" << true;
        // Its command cannot leave the gain out: the group is refused, as a file's would be.
        QTest::newRow("a short answer is not read again")
            << "<voice_param loudness=\"3\"/>" << QStringList{"read:voice_param:loudness=80"}
            << QStringList{"VOICE"} << "" << true;
        QTest::newRow("every element not supported") << "<voice_param loudness=\"3\" mic_gain=\"7\"/><device_name name=\"Bus\"/>"
                                                     << QStringList{"unsupported", "unsupported"}
                                                     << QStringList{"VOICE 3,7", "NAME Bus"} << "" << true;
        QTest::newRow("only identification") << "<imei param=\"1\"/><fw_ver param=\"2\"/>" << QStringList{}
                                             << QStringList{} << "" << true;
    }
    void steps()
    {
        QFETCH(QString, elements);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, sent);
        QFETCH(QString, notRead);
        QFETCH(bool, wroteNothing);
        ConfigWrite write;
        QVERIFY(write.load(changes(elements)));
        write.startSending();
        QStringList got;
        QString told;
        for (ConfigWrite::Step step = write.next(supported(), QString());; step = write.next(supported(), QString())) {
            if (!step.notRead.isEmpty())
                told = step.notRead;
            if (step.done)
                break;
            QVERIFY2(got.size() < 10, qPrintable(got.join(" | ")));
            got << step.text;
            QCOMPARE(step.reading, step.text.indexOf(QLatin1Char(' ')) < 0);
            const QString answer = answers.value(got.size() - 1);
            if (answer == QLatin1String("ok")) {
                write.confirmInFlight();
            } else if (answer == QLatin1String("unsupported")) {
                write.inFlightUnsupported();
            } else if (answer.startsWith(QLatin1String("read:"))) {
                QStringList pairs;
                for (const QString &field : answer.section(':', 2).split(','))
                    pairs << field.section('=', 0, 0) << field.section('=', 1);
                write.confirmInFlight(answer.section(':', 1, 1), pairs);
            }
        }
        QCOMPARE(got, sent);
        QCOMPARE(write.wroteNothing(), wroteNothing);
        const ConfigWrite::Report report = write.end();
        if (!notRead.isEmpty()) {
            QVERIFY(report.failed.contains(notRead));
            QCOMPARE(told, notRead);
        }
    }

    // Lists the person only added numbers to: read again, the numbers go in
    // the tracker's free places; a number it holds is not added twice, other
    // fields go as edited; numbers that find no place leave the list unwritten.
    void addedLists_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("sent");   // empty: not written, no room
        const QString phones = "number_0=+71,number_1=,number_2=+73,number_3=,number_4=";
        QTest::newRow("in the free places, in order")
            << "<phones number_0=\"+75\" number_1=\"+76\"/>" << phones << "PHONES 1234 (0)=+71 (1)=+75 (2)=+73 (3)=+76 (4)=";
        QTest::newRow("a number held is not added twice")
            << "<phones number_0=\"+73\" number_1=\"+75\"/>" << phones << "PHONES 1234 (0)=+71 (1)=+75 (2)=+73 (3)= (4)=";
        QTest::newRow("white list: its flag as edited")
            << "<white_list enabled=\"1\" number_1=\"+75\"/>"
            << "enabled=0,number_1=+71,number_2=,number_3=,number_4=,number_5=" << "WHITELIST 1,+71,+75,,,";
        QTest::newRow("no free place left")
            << "<phones number_0=\"+75\" number_1=\"+76\" number_2=\"+77\" number_3=\"+78\"/>" << phones << "";
    }
    void addedLists()
    {
        QFETCH(QString, element);
        QFETCH(QString, read);
        QFETCH(QString, sent);
        ConfigWrite write;
        const QString tag = element.section(' ', 0, 0).mid(1);
        QVERIFY(write.load(changes(element), {tag}));
        write.startSending();
        ConfigWrite::Step step = write.next(supported(), QStringLiteral("1234"));
        QVERIFY2(step.reading, qPrintable(step.text));
        QStringList pairs;
        for (const QString &field : read.split(','))
            pairs << field.section('=', 0, 0) << field.section('=', 1);
        write.confirmInFlight(tag, pairs);
        step = write.next(supported(), QStringLiteral("1234"));
        QCOMPARE(step.noRoom, sent.isEmpty() ? tag : QString());
        QCOMPARE(step.done ? QString() : step.text, sent);
        if (sent.isEmpty())
            QVERIFY(write.end().failed.contains(tag));
    }
};

QTEST_MAIN(TstConfigWrite)
#include "tst_configwrite.moc"

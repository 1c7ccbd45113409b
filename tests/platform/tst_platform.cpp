#include "app/settings/settingsform.h"
#include "platform/appdir.h"
#include "platform/timerscale.h"
#include "platform/desktop.h"
#include "platform/textsafety.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void applicationDirOverride()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        QCOMPARE(Platform::applicationDir(), dir.path());
        QCOMPARE(SettingsForm::settingsFilePath(), dir.path() + "/settings.conf");
        Platform::setApplicationDirOverride(QString());
        QCOMPARE(Platform::applicationDir(), QCoreApplication::applicationDirPath());
    }

    void settingsRoundTrip()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        QVERIFY(SettingsForm::loadValue("Device", "MaxPackSize").isNull());
        SettingsForm::saveValue("Device", "MaxPackSize", 512);
        QVERIFY(QFile::exists(dir.path() + "/settings.conf"));
        QCOMPARE(SettingsForm::loadValue("Device", "MaxPackSize").toInt(), 512);
        Platform::setApplicationDirOverride(QString());
    }

    void messageBoxHandlerAnswers()
    {
        QString seen;
        Platform::setMessageBoxHandler([&](QMessageBox &box) {
            seen = box.windowTitle() + "|" + box.text();
            return int(QMessageBox::No);
        });
        QCOMPARE(Platform::question(nullptr, "Заголовок", "Текст?"), QMessageBox::No);
        QCOMPARE(seen, QString("Заголовок|Текст?"));
        Platform::setMessageBoxHandler({});
    }

    void commandRefusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "SETSERV 1.2.3.4:5" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("cyrillic and a pair") << QString::fromUtf8("Маз \xF0\x9F\x9A\x97") << true;
        QTest::newRow("LF") << "a\nb" << false;
        QTest::newRow("NUL") << QString("a") + QChar(0) << false;
        QTest::newRow("lone high") << QString("a") + QChar(0xD800) << false;
        QTest::newRow("lone low") << QString(QChar(0xDC00)) + "a" << false;
        QTest::newRow("two highs") << QString(QChar(0xD800)) + QChar(0xD801) + QChar(0xDC00) << false;
    }
    void commandRefusal()
    {
        QFETCH(QString, text);
        QFETCH(bool, safe);
        QCOMPARE(TextSafety::isCommandSafe(text), safe);
        QCOMPARE(TextSafety::commandRefusal(text).isEmpty(), safe);
    }

    void timerScale()
    {
        QCOMPARE(Platform::scaledMs(5000), 5000);
        Platform::setTimerScale(0.01);
        QCOMPARE(Platform::scaledMs(5000), 50);
        QCOMPARE(Platform::scaledMs(10), 1);
        Platform::setTimerScale(1.0);
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"

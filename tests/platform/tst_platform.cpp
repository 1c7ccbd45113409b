#include "app/settings/settingsform.h"
#include "platform/appdir.h"
#include "platform/timerscale.h"
#include "platform/desktop.h"
#include "platform/filewrite.h"
#include "platform/questions.h"
#include "platform/textsafety.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "filesizelimit.h"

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

    // A run without a person answers every box as if Escape closed it.
    // A question withdrawn while its box is open closes the box unanswered;
    // another question's box stays.
    void withdrawnQuestionClosesItsBox()
    {
        Platform::Question question;
        question.title = QStringLiteral("Чтение конфигурации");
        question.text = QStringLiteral("Терминал не отвечает на команду.");
        question.buttons = Platform::Yes | Platform::No;
        Platform::Question other = question;
        other.text = QStringLiteral("Другой вопрос");
        QTimer::singleShot(0, [&] {
            Platform::withdraw(other);
            QVERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            Platform::withdraw(question);
        });
        QCOMPARE(Platform::ask(question), int(Platform::NoButton));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void escapeAnswer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("escape");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes no") << int(QMessageBox::Yes | QMessageBox::No) << 0 << int(QMessageBox::No);
        QTest::newRow("yes no, default yes") << int(QMessageBox::Yes | QMessageBox::No) << -1 << int(QMessageBox::No);
        QTest::newRow("yes no cancel") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << 0
                                       << int(QMessageBox::Cancel);
        QTest::newRow("ok") << int(QMessageBox::Ok) << 0 << int(QMessageBox::Ok);
        QTest::newRow("open cancel") << int(QMessageBox::Open | QMessageBox::Cancel) << 0 << int(QMessageBox::Cancel);
        QTest::newRow("retry abort") << int(QMessageBox::Retry | QMessageBox::Abort) << 0 << int(QMessageBox::Abort);
        QTest::newRow("own escape button") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
                                           << int(QMessageBox::Yes);
        QTest::newRow("none to tell") << int(QMessageBox::Yes | QMessageBox::YesToAll) << 0
                                      << int(QMessageBox::NoButton);
    }
    void escapeAnswer()
    {
        QFETCH(int, buttons);
        QFETCH(int, escape);
        QFETCH(int, answer);
        QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::StandardButtons(buttons));
        if (escape > 0)
            box.setEscapeButton(QMessageBox::StandardButton(escape));
        if (escape < 0)
            box.setDefaultButton(QMessageBox::Yes);
        QCOMPARE(Platform::escapeAnswer(box), answer);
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

    void withoutUserInfo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in an error text")
            << "Error transferring ftp://updater:s3cret@10.0.0.1:21/conf.zip - server replied: Login incorrect."
            << "Error transferring ftp://10.0.0.1:21/conf.zip - server replied: Login incorrect.";
        QTest::newRow("user only") << "ftp://klerm@host/a" << "ftp://host/a";
        QTest::newRow("@ in the password") << "ftp://u:p@ss@host/a@b" << "ftp://host/a@b";
        QTest::newRow("two addresses") << "http://a:b@x/ and ftp://c:d@y" << "http://x/ and ftp://y";
        QTest::newRow("none") << "mail me at a@b.c, ftp://host/x" << "mail me at a@b.c, ftp://host/x";
        QTest::newRow("blanks in the password")
            << "Error while downloading ftp://orvouser:se cret pw@127.0.0.1:2121/u.zip: not retrievable."
            << "Error while downloading ftp://127.0.0.1:2121/u.zip: not retrievable.";
        QTest::newRow("percent-encoded") << "ftp://orvouser:p%40ss%2Fw%20x@host:21/u.zip" << "ftp://host:21/u.zip";
        QTest::newRow("blank and @, no path") << "ftp://u:a b@c@host:21: Login failed." << "ftp://host:21: Login failed.";
        QTest::newRow("at the end") << "see ftp://u:p w@host" << "see ftp://host";
        QTest::newRow("no user, port") << "ftp://127.0.0.1:2121/x.zip: gone" << "ftp://127.0.0.1:2121/x.zip: gone";
    }
    void withoutUserInfo()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TextSafety::withoutUserInfo(text), shown);
    }

    // A set of files is written whole or not at all: a file that fails keeps
    // the set's other files as they were, and the failure names it and why.
    void wholeFileSets_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<qint64>("sizeLimit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("written") << "b.txt" << qint64(0) << "";
        QTest::newRow("folder missing") << "missing/b.txt" << qint64(0) << "папка не существует";
        QTest::newRow("a folder in the file's place") << "taken" << qint64(0) << "";
        QTest::newRow("disk full") << "b.txt" << qint64(64) << "на диске недостаточно места";
    }
    void wholeFileSets()
    {
        QFETCH(QString, second);
        QFETCH(qint64, sizeLimit);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString first = dir.filePath("a.txt");
        QFile old(first);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QVERIFY(QDir(dir.path()).mkdir("taken"));
        const QString path = dir.filePath(second);
        QString failed;
        QString why;
        bool written = false;
        {
            std::unique_ptr<FileSizeLimit> limit(sizeLimit ? new FileSizeLimit(rlim_t(sizeLimit)) : nullptr);
            written = Platform::writeWholeFiles({{first, "new"}, {path, QByteArray(1000, 'x')}}, &failed, &why);
        }
        QFile a(first);
        QVERIFY(a.open(QIODevice::ReadOnly));
        if (second == QLatin1String("b.txt") && !sizeLimit) {
            QVERIFY(written);
            QCOMPARE(a.readAll(), QByteArray("new"));
            QCOMPARE(QFileInfo(path).size(), 1000);
            return;
        }
        QVERIFY(!written);
        QCOMPARE(failed, path);
        QVERIFY(!why.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(why, reason);
        QCOMPARE(a.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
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

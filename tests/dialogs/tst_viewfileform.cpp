/*
 * Tests the file viewer, which shows a file from its own copy folder as text and as hex bytes and
 * then removes that copy. setFileName() turns a bare name into a path and process() reads, shows
 * and deletes, so they are called in that order. A name that could lead out of the folder gives an
 * empty path, and process() then touches nothing.
 */
#include "dialogs/viewfileform.h"
#include "dialogtestutil.h"
#include "platform/appdir.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>

class TstViewFileForm : public QObject
{
    Q_OBJECT
    TempAppDir app;

    // Returns the path in the form that filePath() is compared with, or an empty string if the
    // file can't be opened. The file is closed on return, so the bytes are on disk before the
    // viewer reads them.
    QString writeCopy(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(ViewFileForm::copyFolder());
        QFile f(ViewFileForm::copyFolder() + "/" + name);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(bytes);
        return f.fileName();
    }

private slots:
    // Runs before every test and every data row, so files left by one do not reach the next.
    void init() { app.reset(); }

    void showsTextAndBytesThenRemovesTheCopy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        // The explicit length keeps the zero byte from ending the array. Zero is shown as a space,
        // the line feed stays, and 0xff is widened as the signed value -1 to 0xFFFF.
        QTest::newRow("zero, line feed, high byte")
            << QByteArray("\x41\x00\x0a\xff", 4) << QString("A \n") + QChar(0xFFFF) << "41 00 0a ff ";
        QTest::newRow("tab stays") << QByteArray("a\tb") << "a\tb" << "61 09 62 ";
        // The byte is sign-extended on its way to a character: 0x80 is -128 and becomes 0xFF80,
        // not 0x0080.
        QTest::newRow("0x80") << QByteArray("\x80", 1) << QString(QChar(0xFF80)) << "80 ";
        QTest::newRow("empty") << QByteArray() << "" << "";
    }
    void showsTextAndBytesThenRemovesTheCopy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(ViewFileForm::textOf(bytes), text);
        QCOMPARE(ViewFileForm::hexOf(bytes), hex);

        const QString copy = writeCopy("log.txt", bytes);
        QPointer<ViewFileForm> viewer = new ViewFileForm;
        QVERIFY(viewer->isVisible());
        QVERIFY(!viewer->parentWidget());
        QCOMPARE(viewer->size(), QSize(641, 533));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Просмотр файла"));
        auto *ascii = viewer->findChild<QTextBrowser *>("asciiView");
        auto *hexView = viewer->findChild<QTextBrowser *>("hexView");
        QVERIFY(ascii->toPlainText().isEmpty());
        viewer->setFileName("log.txt");
        QCOMPARE(viewer->filePath(), copy);
        viewer->process();
        QCOMPARE(hexView->toPlainText(), hex);
        QCOMPARE(ascii->toPlainText(), text);
        QVERIFY(!QFile::exists(copy));

        QSignalSpy finished(viewer.data(), SIGNAL(finished(int)));
        viewer->findChild<QPushButton *>("closeButton")->click();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QVERIFY(!viewer->isVisible());
        // The viewer has no parent and closing merely hides it, so the test has to delete it.
        delete viewer;
    }

    // A name that is not a bare name inside the viewer's folder is neither read nor removed.
    void neverTouchesFilesOutsideItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../settings.conf";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("absolute") << "/settings.conf";
        QTest::newRow("backslash") << "..\\settings.conf";
        QTest::newRow("empty") << "";
    }
    void neverTouchesFilesOutsideItsFolder()
    {
        QFETCH(QString, name);
        QFile outside(app.filePath("settings.conf"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("keep me");
        outside.close();
        // The folder must exist, or a path leading up through it might fail to resolve and the
        // test would pass for the wrong reason.
        QDir().mkpath(ViewFileForm::copyFolder());

        ViewFileForm viewer;
        viewer.setFileName(name);
        QVERIFY(viewer.filePath().isEmpty());
        viewer.process();
        QVERIFY(outside.exists());
        QVERIFY(viewer.findChild<QTextBrowser *>("hexView")->toPlainText().isEmpty());
    }

    void aLinkInItsFolderIsRemovedNotItsTarget()
    {
        QFile target(app.filePath("settings.conf"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("keep me");
        target.close();
        QDir().mkpath(ViewFileForm::copyFolder());
        const QString link = ViewFileForm::copyFolder() + "/link.txt";
        QVERIFY(QFile::link(target.fileName(), link));
        ViewFileForm viewer;
        viewer.setFileName("link.txt");
        viewer.process();
        // isSymLink() looks at the link itself, whereas exists() follows it to the target.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(target.exists());
    }
};

QTEST_MAIN(TstViewFileForm)
#include "tst_viewfileform.moc"

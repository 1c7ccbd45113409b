/*
 * Checks the parsing of start-up switches, the version strings, and the log handler that passes Qt
 * messages to a log file, to standard error and, for debug messages, to a console window. The log
 * tests point the application directory at a temporary one, create the console if they need it,
 * install the handler and log some messages, then uninstall it and read the log file. Handler,
 * console, directory override and timer scale are shared by the whole process, so cleanup() resets
 * them after each test.
 */
#include "app/loghandler.h"
#include "app/startup.h"
#include "platform/appdir.h"
#include "platform/timerscale.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {
// Sends what the process writes to standard error into a file while it lives.
class StderrCapture
{
public:
    // Redirects file descriptor 2 itself, so it catches output however the process writes it, not
    // just what goes through one stream object.
    explicit StderrCapture(const QString &path) : filePath(path)
    {
        // Text buffered earlier must go to the real standard error, not into the capture file.
        fflush(stderr);
        saved = dup(2);
        FILE *f = fopen(qPrintable(path), "w");
        // Descriptor 2 now refers to the file independently of f, so closing f does not end the
        // capture.
        dup2(fileno(f), 2);
        fclose(f);
    }
    // A failed QVERIFY returns from the test early; the destructor still gives standard error back
    // then.
    ~StderrCapture() { restore(); }
    // Ends the capture before reading, so the file is complete. Messages logged after this call go
    // to the real standard error again.
    QByteArray text()
    {
        restore();
        QFile f(filePath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private:
    // Runs from both text() and the destructor; saved being -1 makes the second call do nothing.
    // The flush comes before dup2() so that text still buffered lands in the capture file.
    void restore()
    {
        if (saved < 0)
            return;
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        saved = -1;
    }
    QString filePath;
    int saved = -1;
};

// A file that cannot be opened reads as empty, so a check that some text is absent proves
// something only beside a check that other text is present.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // The handler is removed before the console is deleted, so no message is on its way to a
        // window being destroyed. When there is no console, deleting the null pointer does
        // nothing.
        LogHandler::uninstall();
        delete LogHandler::debugConsole();
        Platform::setApplicationDirOverride(QString());
        Platform::setTimerScale(1.0);
    }

    void switches_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("log");
        QTest::addColumn<bool>("console");
        QTest::addColumn<bool>("fs");
        QTest::newRow("none") << QStringList{"prog"} << false << false << false;
        QTest::newRow("log") << QStringList{"prog", "-log"} << true << false << false;
        QTest::newRow("all") << QStringList{"prog", "-fs", "-console", "-log"} << true << true << true;
        QTest::newRow("twice") << QStringList{"prog", "-log", "-log"} << true << false << false;
        // The first argument is the program's own name and is skipped, even if it looks like a
        // switch.
        QTest::newRow("program name is no switch") << QStringList{"-log"} << false << false << false;
        QTest::newRow("case") << QStringList{"prog", "-LOG", "-Console"} << false << false << false;
        QTest::newRow("double dash") << QStringList{"prog", "--log", "--fs"} << false << false << false;
        // Switches must match a whole argument: "-fs x" is a single argument containing a space,
        // not "-fs" followed by "x".
        QTest::newRow("with value") << QStringList{"prog", "-log=1", "-fs x"} << false << false << false;
    }
    void switches()
    {
        QFETCH(QStringList, args);
        const StartupOptions o = parseStartupSwitches(args);
        QTEST(o.logFile, "log");
        QTEST(o.debugConsole, "console");
        QTEST(o.fileManager, "fs");
    }

    void buildDateIsCompileDate()
    {
        // __DATE__ pads a one-digit day with a space, as in "Mar  5 2026"; simplified() reduces
        // that to "Mar 5 2026".
        QCOMPARE(buildDate(), QString::fromLatin1(__DATE__).simplified());
        QCOMPARE(configuratorVersion(), QStringLiteral("1.3.5"));
    }

    void colourTags_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("last item") << "Configuration read OK /C:14" << "Configuration read OK " << 14
                                   << QColor(255, 255, 0);
        QTest::newRow("red") << "Error /C:12" << "Error " << 12 << QColor(255, 0, 0);
        // All tags are cut out, but the first gives the number. The spaces around a tag stay, so
        // "a /C:9 b /C:12" becomes "a  b " with two spaces in the middle, and 9.
        QTest::newRow("two tags, first wins") << "a /C:9 b /C:12" << "a  b " << 9 << QColor(0, 0, 255);
        QTest::newRow("unknown number") << "x /C:3" << "x " << 3 << QColor(192, 192, 192);
        QTest::newRow("no tag") << "plain" << "plain" << 0 << QColor(192, 192, 192);
        // A tag needs a capital C and digits after the colon; anything else stays in the text, and
        // the number is 0.
        QTest::newRow("not a tag") << "/C:x /c:5" << "/C:x /c:5" << 0 << QColor(192, 192, 192);
        QTest::newRow("17") << "/C:17" << "" << 17 << QColor(255, 50, 145);
    }
    void colourTags()
    {
        QFETCH(QString, message);
        // Starts at a value no row expects, so a call that leaves the number unset fails even
        // where 0 is right.
        int number = -1;
        QTEST(LogHandler::stripColourTags(message, &number), "text");
        QTEST(number, "number");
        QTEST(LogHandler::consoleColour(number), "colour");
    }

    void fileLineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        // The day comes before the month, and all parts are padded with zeros: 5 March 2026 with
        // 10 ms gives "05.03.2026" and ".010".
        const QString s = "[05.03.2026 07:08:09.010]";
        QTest::newRow("debug") << int(QtDebugMsg) << "LogDebug" + s + ": text \n";
        QTest::newRow("warning") << int(QtWarningMsg) << "LogWarning" + s + ": text \n";
        QTest::newRow("critical") << int(QtCriticalMsg) << "LogCritical" + s + ": text \n";
        QTest::newRow("fatal") << int(QtFatalMsg) << "LogFatal" + s + ": text \n";
        QTest::newRow("info") << int(QtInfoMsg) << "LogInfo" + s + ": text \n";
    }
    void fileLineFormat()
    {
        QFETCH(int, type);
        const QDateTime stamp(QDate(2026, 3, 5), QTime(7, 8, 9, 10));
        QTEST(LogHandler::fileLine(QtMsgType(type), stamp, "text "), "line");
    }

    void handlerWritesFileStderrAndConsole()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        {
            // The inner scope closes the file, so its line is on disk before the handler opens the
            // same path.
            QFile old(LogHandler::logFilePath());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("LogDebug[01.01.2026 00:00:00.000]: earlier run\n");
        }
        QTextEdit *console = LogHandler::createDebugConsole();
        QCOMPARE(console->windowTitle(), QStringLiteral("Orvo500 Debug Log"));
        QVERIFY(console->isReadOnly());
        LogHandler::install();
        StderrCapture err(dir.filePath("stderr.txt"));
        // QDebug puts a space between the two items. Cutting the tag leaves that space at the end,
        // and the comparisons below expect it.
        qDebug().noquote() << "Configuration read OK" << "/C:12";
        qWarning("a warning /C:14");
        const QByteArray errText = err.text();
        LogHandler::uninstall();

        const QString file = QString::fromLocal8Bit(readAll(LogHandler::logFilePath()));
        const QStringList lines = file.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);   // "-console" appends to the earlier file
        QCOMPARE(lines.at(0), QStringLiteral("LogDebug[01.01.2026 00:00:00.000]: earlier run"));
        // The stamp is the real time of the run, so only its shape can be checked.
        QVERIFY2(QRegularExpression(R"(^LogDebug\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\]: Configuration read OK $)")
                     .match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
        QVERIFY(lines.at(2).startsWith("LogWarning["));
        QVERIFY(lines.at(2).endsWith("]: a warning "));
        QVERIFY(!file.contains("/C:"));

        QVERIFY(errText.contains("Debug: Configuration read OK \n"));
        // Two spaces: one was in front of the tag in the message, the other separates the message
        // from the source position in brackets.
        QVERIFY(errText.contains("Warning: a warning  ("));
        QVERIFY(!errText.contains("/C:"));

        // Only the debug line reaches the console, in red and without its tag.
        QCOMPARE(console->document()->blockCount(), 1);
        // An empty document also has one block, so the count alone does not show that a line
        // arrived; the text has to be checked too.
        const QTextBlock block = console->document()->firstBlock();
        QCOMPARE(block.text(), QStringLiteral("Configuration read OK "));
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
    }

    // An answer or a file value with ESC sequences must not drive the terminal
    // that shows standard error, nor reach the log file raw.
    void controlCharactersAreEscapedInLogs()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        LogHandler::install();
        StderrCapture err(dir.filePath("stderr.txt"));
        qDebug().noquote() << QStringLiteral("Answer: ") + QChar(0x1b) + "[2J" + QChar(0x9b) + "31m"
                                  + QChar(0x7f) + QChar(0xD800) + "x\ty" << "/C:10";
        const QByteArray errText = err.text();
        LogHandler::uninstall();
        const QByteArray file = readAll(LogHandler::logFilePath());
        for (const QByteArray &text : {errText, file}) {
            QVERIFY2(text.contains("Answer: \\x1B[2J\\u009B31m\\u007F\\uD800x\ty"), text.constData());
            QVERIFY(!text.contains('\x1b'));
            // These two bytes are U+009B in UTF-8, the form in which it would slip through
            // unescaped.
            QVERIFY(!text.contains("\xc2\x9b"));
        }
    }

    // The debug console shows what a tracker sent as text, never as markup.
    void debugConsoleShowsMarkupAsText()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        QTextEdit *console = LogHandler::createDebugConsole();
        LogHandler::install();
        StderrCapture err(dir.filePath("stderr.txt"));
        qDebug().noquote() << "Answer: <font color=green>PASS OK</font><span style=\"display:none\">x</span>";
        // Called only to end the capture; the text itself is not needed here.
        err.text();
        LogHandler::uninstall();
        QCOMPARE(console->document()->blockCount(), 1);
        // Read as HTML, the tags would be missing from the block's text, so finding them there
        // shows that the line was inserted as plain text.
        QCOMPARE(console->document()->firstBlock().text(),
                 QStringLiteral("Answer: <font color=green>PASS OK</font><span style=\"display:none\">x</span>"));
    }

    void linesFromOtherThreadsReachTheConsoleOnItsThread()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        QTextEdit *console = LogHandler::createDebugConsole();
        LogHandler::install();
        StderrCapture err(dir.filePath("stderr.txt"));
        QThread *worker = QThread::create([] { qDebug("from a worker /C:10"); });
        worker->start();
        // The main thread runs no event loop while it waits, so a handler that blocked until the
        // console had taken the line would hang here.
        worker->wait();
        delete worker;
        err.text();
        // QTRY_COMPARE processes events while it polls, which lets a line queued for the console's
        // thread arrive.
        QTRY_COMPARE(console->document()->firstBlock().text(), QStringLiteral("from a worker "));
        QCOMPARE(console->document()->firstBlock().begin().fragment().charFormat().foreground().color(),
                 QColor(0, 255, 0));
        LogHandler::uninstall();
        QVERIFY(readAll(LogHandler::logFilePath()).contains("from a worker"));
    }

    void deletedConsoleIsAbsent()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        QTextEdit *console = LogHandler::createDebugConsole();
        LogHandler::install();
        // Deleted while the handler is still installed: debugConsole() must turn null by itself,
        // or the next message would go to a dead widget.
        delete console;
        QVERIFY(!LogHandler::debugConsole());
        qDebug("after the console is gone");   // must not crash
        LogHandler::uninstall();
        QVERIFY(readAll(LogHandler::logFilePath()).contains("after the console is gone"));
    }

    void unopenableLogFileStillReachesStderrAndConsole()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        // A folder blocks opening the file whatever rights the test runs with, which removed write
        // permission would not do for root.
        QVERIFY(QDir(dir.path()).mkdir("orvo500.log"));   // a folder where the file should be
        QTextEdit *console = LogHandler::createDebugConsole();
        LogHandler::install();
        StderrCapture err(dir.filePath("stderr.txt"));
        qDebug("no file but still shown /C:2");
        const QByteArray errText = err.text();
        LogHandler::uninstall();
        QVERIFY(errText.contains("Debug: no file but still shown \n"));
        QCOMPARE(console->document()->firstBlock().text(), QStringLiteral("no file but still shown "));
    }

    // A log file that could not be opened is tried again on a later message,
    // though not on every message.
    void unopenableLogFileIsTriedAgainLater()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        QVERIFY(QDir(dir.path()).mkdir("orvo500.log"));   // a folder where the file should be
        LogHandler::install();
        StderrCapture err(dir.filePath("stderr.txt"));
        // This message makes the first, failing attempt, from which the waiting interval counts.
        qDebug("while the name is taken");
        QVERIFY(QDir(dir.path()).rmdir("orvo500.log"));
        qDebug("right after");
        QVERIFY(!QFile::exists(LogHandler::logFilePath()));   // the next attempt waits its interval

        // Shrinks the interval so that the next attempt falls due almost at once.
        Platform::setTimerScale(0.0001);
        // The comma expression logs a message on each poll and then looks for the file, because it
        // is a message that sets off a new attempt.
        QTRY_VERIFY_WITH_TIMEOUT((qDebug("written once the file opens"), QFile::exists(LogHandler::logFilePath())),
                                 5000);
        qDebug("and kept open");
        const QByteArray errText = err.text();
        LogHandler::uninstall();
        QVERIFY(errText.contains("The log file"));
        const QByteArray file = readAll(LogHandler::logFilePath());
        QVERIFY(file.contains("written once the file opens"));
        QVERIFY(file.contains("and kept open"));
        // Messages that missed the file are not written to it later.
        QVERIFY(!file.contains("right after"));
    }

    void logSwitchStartsEmptyFile()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        {
            QFile old(LogHandler::logFilePath());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old\n");
        }
        // Removal before install() is what empties the log; installing alone appends to an
        // existing file.
        LogHandler::removeLogFile();
        LogHandler::install();
        StderrCapture err(dir.filePath("stderr.txt"));
        qDebug("first");
        qDebug("second");
        err.text();
        LogHandler::uninstall();
        const QByteArray file = readAll(LogHandler::logFilePath());
        QVERIFY(!file.contains("old"));
        // Exactly two lines: the old one is gone, and the second message did not replace the
        // first.
        QCOMPARE(file.count('\n'), 2);
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the QTextEdit console needs.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"

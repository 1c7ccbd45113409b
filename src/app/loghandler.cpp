#include "loghandler.h"

#include "platform/appdir.h"
#include "platform/textsafety.h"
#include "platform/timerscale.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTextCodec>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace LogHandler {
namespace {

const QRegularExpression &colourTagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(/C:\\d+)"));
    return pattern;
}

// A log file that could not be opened (folder not writable yet, file locked)
// is tried again on a later message, but not on every one.
constexpr int kReopenIntervalMs = 10000;

struct LogFile
{
    QFile file;
    QTextStream stream;
    QElapsedTimer sinceAttempt;   // invalid until the first attempt of this install
    QString failure;              // the first failure to open, until the window takes it
    bool failureTold = false;     // the window says it once per run
};

QMutex &handlerMutex()
{
    static QMutex mutex(QMutex::Recursive);
    return mutex;
}

LogFile &logFile()
{
    static LogFile log;
    return log;
}

void closeLogFile()
{
    LogFile &log = logFile();
    log.stream.setDevice(nullptr);
    if (log.file.isOpen())
        log.file.close();
    log.sinceAttempt.invalidate();
}

QTextStream *openLogStream()
{
    LogFile &log = logFile();
    if (!log.file.isOpen()
        && (!log.sinceAttempt.isValid() || log.sinceAttempt.elapsed() >= Platform::scaledMs(kReopenIntervalMs))) {
        log.sinceAttempt.start();
        log.file.setFileName(logFilePath());
        if (log.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            log.stream.setDevice(&log.file);
            log.stream.setCodec(QTextCodec::codecForLocale());
        } else {
            // Straight to standard error: a log line here would come back into the handler.
            fprintf(stderr, "The log file %s cannot be opened: %s\n", qPrintable(log.file.fileName()),
                    qPrintable(log.file.errorString()));
            if (!log.failureTold && log.failure.isEmpty())
                log.failure = log.file.fileName() + QLatin1Char('\n') + log.file.errorString();
        }
    }
    return log.file.isOpen() ? &log.stream : nullptr;
}

QPointer<QTextEdit> &consolePointer()
{
    static QPointer<QTextEdit> console;
    return console;
}

const char *orEmpty(const char *text)
{
    return text ? text : "";
}

// A line at the end of the debug console in its colour, always as plain text:
// an answer or a file value quoted in it is no markup.
void appendToConsole(QTextEdit *console, const QColor &colour, const QString &text)
{
    QScrollBar *bar = console->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(console->document());
    cursor.movePosition(QTextCursor::End);
    if (!console->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    if (atEnd)
        bar->setValue(bar->maximum());
}

} // namespace

QString logFilePath()
{
    return Platform::applicationDir() + QStringLiteral("/orvo500.log");
}

QString stripColourTags(const QString &text, int *colourNumber)
{
    const QRegularExpressionMatch match = colourTagPattern().match(text);
    if (colourNumber)
        *colourNumber = match.hasMatch() ? match.captured(1).mid(3).toInt() : 0;
    QString stripped = text;
    stripped.remove(colourTagPattern());
    return stripped;
}

QColor consoleColour(int colourNumber)
{
    switch (colourNumber) {
    case 2: return QColor(0, 127, 14);
    case 8: return QColor(64, 64, 64);
    case 9: return QColor(0, 0, 255);
    case 10: return QColor(0, 255, 0);
    case 12: return QColor(255, 0, 0);
    case 13: return QColor(255, 0, 255);
    case 14: return QColor(255, 255, 0);
    case 15: return QColor(255, 255, 255);
    case 16: return QColor(255, 106, 0);
    case 17: return QColor(255, 50, 145);
    default: return QColor(192, 192, 192);
    }
}

QString fileLine(QtMsgType type, const QDateTime &stamp, const QString &text)
{
    const QString when = QLatin1Char('[') + stamp.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"))
                         + QLatin1Char(']');
    const char *format = nullptr;
    switch (type) {
    case QtDebugMsg: format = "LogDebug%1: %2\n"; break;
    case QtWarningMsg: format = "LogWarning%1: %2\n"; break;
    case QtCriticalMsg: format = "LogCritical%1: %2\n"; break;
    case QtFatalMsg: format = "LogFatal%1: %2\n"; break;
    case QtInfoMsg: format = "LogInfo%1: %2\n"; break;
    }
    if (!format)
        return QString();
    return QString::fromLatin1(format).arg(when, text);
}

void removeLogFile()
{
    closeLogFile();
    QFile::remove(logFilePath());
}

void install()
{
    qInstallMessageHandler(messageHandler);
}

void uninstall()
{
    qInstallMessageHandler(nullptr);
    closeLogFile();
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt's own worker threads may log too; the file and the console are shared.
    QMutexLocker locker(&handlerMutex());

    int colourNumber = 0;
    // Control characters from a tracker or a file must not drive the terminal
    // (ESC sequences) or hide parts of the line: they are shown escaped.
    const QString text = TextSafety::escapedForLog(stripColourTags(message, &colourNumber));

    QTextEdit *console = consolePointer().data();
    if (console && console->thread() != QThread::currentThread()) {
        // A widget is only touched on its own thread: hand the line over.
        if (type == QtDebugMsg) {
            const QColor colour = consoleColour(colourNumber);
            QMetaObject::invokeMethod(console, [console, colour, text]() { appendToConsole(console, colour, text); },
                                      Qt::QueuedConnection);
        }
        console = nullptr;
    }

    const QByteArray local = text.toLocal8Bit();
    switch (type) {
    case QtDebugMsg:
        fprintf(stderr, "Debug: %s\n", local.constData());
        if (console)
            appendToConsole(console, consoleColour(colourNumber), text);
        break;
    case QtWarningMsg:
        fprintf(stderr, "Warning: %s (%s:%u, %s)\n", local.constData(), orEmpty(context.file),
                unsigned(context.line), orEmpty(context.function));
        break;
    case QtCriticalMsg:
        fprintf(stderr, "Critical: %s (%s:%u, %s)\n", local.constData(), orEmpty(context.file),
                unsigned(context.line), orEmpty(context.function));
        break;
    case QtFatalMsg:
        fprintf(stderr, "Fatal: %s (%s:%u, %s)\n", local.constData(), orEmpty(context.file),
                unsigned(context.line), orEmpty(context.function));
        break;
    case QtInfoMsg:
        fprintf(stderr, "Info: %s (%s:%u, %s)\n", local.constData(), orEmpty(context.file),
                unsigned(context.line), orEmpty(context.function));
        break;
    }

    // Each line reaches the file system before the handler returns.
    if (QTextStream *stream = openLogStream()) {
        *stream << fileLine(type, QDateTime::currentDateTime(), text);
        stream->flush();
        logFile().file.flush();
    }

    if (type == QtFatalMsg)
        std::abort();
}

QTextEdit *createDebugConsole()
{
    auto *console = new QTextEdit;
    console->setWindowTitle(QStringLiteral("Orvo500 Debug Log"));
    console->setGeometry(50, 50, 680, 340);
    console->setReadOnly(true);
    console->setFont(QFont(QStringLiteral("Courier New"), 10));
    console->setTextColor(QColor(192, 192, 192));
    console->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    console->document()->setMaximumBlockCount(0);

    // The menu lives for the whole run, like the console's owner, the process.
    static QMenu *menu = nullptr;
    if (!menu) {
        menu = new QMenu;
        menu->addAction(QStringLiteral("Clear log"));
    }
    QObject::connect(menu->actions().constFirst(), SIGNAL(triggered()), console, SLOT(clear()));
    console->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens where the mouse is, also when the request came from the keyboard.
    QObject::connect(console, &QWidget::customContextMenuRequested, console,
                     [](const QPoint &) { menu->popup(QCursor::pos()); });
    consolePointer() = console;
    console->show();
    return console;
}

QTextEdit *debugConsole()
{
    return consolePointer().data();
}

QString takeOpenFailure()
{
    QMutexLocker lock(&handlerMutex());
    LogFile &log = logFile();
    if (log.failureTold || log.failure.isEmpty())
        return QString();
    log.failureTold = true;
    return log.failure;
}

} // namespace LogHandler

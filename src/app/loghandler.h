#pragma once
// The program's own message handler: every qDebug()/qWarning()... line goes to
// the log file "orvo500.log" beside the executable, to standard error and (debug
// lines only) to the debug console window, coloured by the "/C:n" tag that the
// message may carry.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class QTextEdit;

namespace LogHandler {

// The log file's name inside Platform::applicationDir().
QString logFilePath();

// Removes every "/C:<digits>" tag from text; colourNumber gets the number of the
// first tag (0 when there is none).
QString stripColourTags(const QString &text, int *colourNumber = nullptr);

// Console text colour for a tag number (grey for an unknown number or none).
QColor consoleColour(int colourNumber);

// One line of the log file, line end included ("LogDebug[dd.MM.yyyy hh:mm:ss.zzz]: text\n").
QString fileLine(QtMsgType type, const QDateTime &stamp, const QString &text);

// Deletes the log file (the "-log" switch: each run starts an empty file).
void removeLogFile();

// Installs the handler. The log file is opened for appending and kept open;
// while it cannot be opened the lines still reach standard error and the
// console, and a later message tries again (at most every ten seconds).
void install();
// Restores Qt's default handler and closes the log file (tests).
void uninstall();
// The file name and reason when the log file could not be opened; given once
// per run, so the window says it once and standard error has the rest.
QString takeOpenFailure();

// The message handler itself (public for tests).
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The debug console: a parentless read-only text view, shown at once. Returns it;
// debugConsole() reads null again once it has been destroyed.
QTextEdit *createDebugConsole();
QTextEdit *debugConsole();

} // namespace LogHandler

#include "loghandler.h"
#include "mainwindow.h"
#include "startup.h"

#include "app/applog.h"
#include "platform/desktop.h"
#include "platform/textsafety.h"

#include <QApplication>
#include <QPushButton>
#include <QFontDatabase>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    if (QFontDatabase::addApplicationFont(QStringLiteral(":/font/font/ptsans.ttf")) < 0)
        qCWarning(lcApp, "The PT Sans font could not be loaded from the program's resources");

    const StartupOptions options = parseStartupSwitches(QCoreApplication::arguments());
    if (options.logFile)
        LogHandler::removeLogFile();
    if (options.logFile || options.debugConsole)
        LogHandler::install();
    if (options.debugConsole)
        LogHandler::createDebugConsole();

    // A run without a person (scripts, tests) must never wait on a message box:
    // the box's text goes to standard error and counts as closed with Escape.
    if (qEnvironmentVariableIntValue("ORVO_NONINTERACTIVE") == 1) {
        Platform::setMessageBoxHandler([](QMessageBox &box) {
            fprintf(stderr, "%s: %s\n", qPrintable(TextSafety::escapedForLog(box.windowTitle())),
                    qPrintable(TextSafety::escapedForLog(box.text())));
            return Platform::escapeAnswer(box);
        });
    }

    QCoreApplication::addLibraryPath(QStringLiteral("./sqldrivers/"));
    QCoreApplication::addLibraryPath(QStringLiteral("."));

    auto *window = new MainWindow;
    if (!window->startedUp()) {
        // The catalogue is missing or damaged: the user has been told, nothing runs.
        delete window;
        return 1;
    }
    if (QTextEdit *console = LogHandler::debugConsole()) {
        QObject::connect(window, SIGNAL(closeDebugLog()), console, SLOT(close()));
        QObject::connect(window, SIGNAL(deleteDebugLog()), console, SLOT(deleteLater()));
    }
    window->setFsItemVisible(options.fileManager);
    window->show();
    const int code = app.exec();
    delete window;
    return code;
}

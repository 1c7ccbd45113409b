#pragma once
#include <QStringList>

// The command-line switches of the configurator. Only whole, case-sensitive
// arguments count; anything else is ignored.
struct StartupOptions
{
    bool logFile = false;       // "-log": start an empty log file and log to it
    bool debugConsole = false;  // "-console": log and show the debug console
    bool fileManager = false;   // "-fs": show the tracker file-manager row
};

// arguments as QCoreApplication::arguments() gives them (program name first).
StartupOptions parseStartupSwitches(const QStringList &arguments);

// The version shown in the about box and logged at start, and the day this
// program was compiled ("Sep 14 2018" style).
QString configuratorVersion();
QString buildDate();

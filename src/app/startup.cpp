#include "startup.h"

StartupOptions parseStartupSwitches(const QStringList &arguments)
{
    StartupOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("-log"))
            options.logFile = true;
        else if (arg == QLatin1String("-console"))
            options.debugConsole = true;
        else if (arg == QLatin1String("-fs"))
            options.fileManager = true;
    }
    return options;
}

QString configuratorVersion()
{
    return QStringLiteral("1.3.5");
}

QString buildDate()
{
    // __DATE__ pads a one-digit day with a blank ("Sep  4 2018"); one blank is kept.
    return QString::fromLatin1(__DATE__).simplified();
}

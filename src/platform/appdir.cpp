#include "appdir.h"

#include <QCoreApplication>
#include <QDir>

namespace Platform {
namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString applicationDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    // ORVO_APP_DIR lets a person run the program against a folder of its own.
    const QString env = qEnvironmentVariable("ORVO_APP_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void setApplicationDirOverride(const QString &dir)
{
    overrideDir() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

} // namespace Platform

/*
 * Hands an unpacked update over to its installation script and ends the program. Both steps can be
 * replaced through stored functions, which are asked first, so a test neither starts a process nor
 * exits. Without a replacement the platform chosen at build time decides whether the script is run
 * or its folder is shown to the user.
 */
#include "updatelauncher.h"

#include "desktop.h"
#include "platformlog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <cstdlib>

namespace Platform {
namespace {
std::function<UpdateStart(const QString &)> &starter()
{
    static std::function<UpdateStart(const QString &)> s;
    return s;
}
std::function<void()> &ender()
{
    static std::function<void()> e;
    return e;
}
} // namespace

UpdateStart startUpdateScript(const QString &scriptPath, QWidget *parent)
{
    if (starter())
        return starter()(scriptPath);
#ifdef Q_OS_WIN
    Q_UNUSED(parent)
    const bool ok = QProcess::startDetached(QStringLiteral("cmd.exe"),
                                            {QStringLiteral("/C"), QDir::toNativeSeparators(scriptPath)},
                                            QFileInfo(scriptPath).absolutePath());
    // Started means that cmd.exe was launched; the script's own outcome is not known here, as the
    // process is detached.
    return ok ? UpdateStart::Started : UpdateStart::Failed;
#else
    const QString folder = QFileInfo(scriptPath).absolutePath();
    qCDebug(lcPlatform).noquote() << "Update unpacked into" << folder << "; its Windows script is not run here";
    openUrl(QUrl::fromLocalFile(folder));
    information(parent, QCoreApplication::translate("Platform", "Обновление конфигуратора"),
                QCoreApplication::translate("Platform",
                                            "Обновление распаковано в папку %1.\nЕго сценарий установки "
                                            "startupd.cmd написан для Windows и на этой системе не запускается: "
                                            "установите обновление вручную.")
                    .arg(QDir::toNativeSeparators(folder)));
    return UpdateStart::LeftToUser;
#endif
}

void setUpdateScriptStarter(std::function<UpdateStart(const QString &)> s) { starter() = std::move(s); }

void endProcessForUpdate()
{
    if (ender()) {
        // Control goes back to the caller when the replacement returns, which std::exit() never
        // does.
        ender()();
        return;
    }
    // Runs exit handlers and destroys static objects, but does not unwind the stack: destructors
    // of local objects in the calling functions are not run.
    std::exit(0);
}

void setProcessEnder(std::function<void()> e) { ender() = std::move(e); }

} // namespace Platform

#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace Platform {

// Starting a configurator update that has been unpacked beside the program.
// The update brings a Windows command script; on Windows it is started as a
// process of its own, after which the program ends. Elsewhere no such script
// can run: the unpacked folder is opened and the user is told how to go on,
// and nothing is started.
enum class UpdateStart { Started, LeftToUser, Failed };
UpdateStart startUpdateScript(const QString &scriptPath, QWidget *parent);
void setUpdateScriptStarter(std::function<UpdateStart(const QString &scriptPath)> starter);   // empty restores

// Ends the process at once with exit status 0, for the update script to
// replace the program's files; tests replace it.
void endProcessForUpdate();
void setProcessEnder(std::function<void()> ender);

} // namespace Platform

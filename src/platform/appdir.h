#pragma once
#include <QString>

namespace Platform {

// The folder beside the executable: settings.conf, devices.db, logs, firmware,
// translations and reports all live there. Tests point it at a temporary folder.
QString applicationDir();
void setApplicationDirOverride(const QString &dir);   // empty restores the real one

} // namespace Platform

#pragma once
// For harnesses that need widgets: an offscreen application, with a runtime
// folder of its own when the environment gives none, and Qt's messages quiet.
#include "fuzzcheck.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace Fuzz {

inline void startWidgetApplication(int *argc, char ***argv)
{
    silenceQtMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    new QApplication(*argc, *argv);
}

} // namespace Fuzz

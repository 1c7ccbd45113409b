#pragma once
#include <QLoggingCategory>

// Log lines of the tracker file manager and the updates.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

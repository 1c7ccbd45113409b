#pragma once
#include <QLoggingCategory>

// Log lines of the program's dialogs.
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

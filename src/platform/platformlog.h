#pragma once
#include <QLoggingCategory>

// Log lines of the ground floor: serial ports, device changes, questions.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

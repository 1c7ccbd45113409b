#pragma once
#include <QLoggingCategory>

// The window's log lines: start-up, device states, polling, actions.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

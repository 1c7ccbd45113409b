#pragma once
#include <QLoggingCategory>

// The device link's log lines (discovery, the exchange, the sequences).
Q_DECLARE_LOGGING_CATEGORY(lcDevice)

#pragma once
#include <QLoggingCategory>

// The calibration's lines in the program log (judgements, counters, files).
Q_DECLARE_LOGGING_CATEGORY(lcCalibration)

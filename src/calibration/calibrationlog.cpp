/*
 * Defines the single category object behind the calibration's log output.
 */
#include "calibrationlog.h"

Q_LOGGING_CATEGORY(lcCalibration, "orvo.calibration")

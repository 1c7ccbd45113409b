/*
 * Defines the lcDevice category, which Qt logging rules select as orvo.device.
 */
#include "devicelog.h"

Q_LOGGING_CATEGORY(lcDevice, "orvo.device")

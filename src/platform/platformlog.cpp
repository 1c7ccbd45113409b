/*
 * Defines the logging category, named "orvo.platform", that the log calls here write to.
 */
#include "platformlog.h"

Q_LOGGING_CATEGORY(lcPlatform, "orvo.platform")

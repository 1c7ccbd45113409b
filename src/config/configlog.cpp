/*
 * Defines the logging category lcConfig, filtered by the name "orvo.config".
 */
#include "configlog.h"

Q_LOGGING_CATEGORY(lcConfig, "orvo.config")

/*
 * Defines once the log category that sources including the header share.
 */
#include "fileslog.h"

Q_LOGGING_CATEGORY(lcFiles, "orvo.files")

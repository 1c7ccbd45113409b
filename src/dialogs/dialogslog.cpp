/*
 * Defines the logging category that the dialogs write to.
 */
#include "dialogslog.h"

Q_LOGGING_CATEGORY(lcDialogs, "orvo.dialogs")

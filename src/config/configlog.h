#pragma once
#include <QLoggingCategory>

// Log lines of the configuration documents, the catalogue and the form binding.
Q_DECLARE_LOGGING_CATEGORY(lcConfig)

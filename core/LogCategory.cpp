#include "LogCategory.h"

// Debug messages off by default; warnings and above as Qt's own.
Q_LOGGING_CATEGORY(vvmLog, "vvm", QtInfoMsg)

#pragma once

#include <QLoggingCategory>

// The program's short trace tags ("Start", "OnlinA", "close"...). Off unless QT_LOGGING_RULES turns them on:
// QT_LOGGING_RULES="vvm.debug=true". Keys and delays the user records, and anything typed, never go here.
Q_DECLARE_LOGGING_CATEGORY(vvmLog)

#pragma once

#include <QString>

// usersetting/SensorPage/Level.ini: its first line is a DPI level count in decimal.

// An empty first line or a missing file gives 1; a line that is not a number gives 0.
int ReadLevelCountFile(const QString& path);

// Writes the count as decimal digits without a line break, replacing the file whole; false on failure.
bool WriteLevelCountFile(const QString& path, int count);

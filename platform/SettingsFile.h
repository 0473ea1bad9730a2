#pragma once

#include <QString>

#include <functional>

class QSettings;

// INI files the program keeps through QSettings (Macro.ini, registry.ini), changed with the file written
// whole: QSettings' own write can put a short file in place on a full disk. change works on a QSettings
// over a copy of the file, in the same format and codec (none: QSettings' default); the file is replaced by
// the result only when the copy was read back whole. False when nothing was changed.
namespace SettingsFile
{
    bool change(const QString& path, const char* codec, const std::function<void(QSettings&)>& change);
} // namespace SettingsFile

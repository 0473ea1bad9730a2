#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSettings;

// INI files the program keeps through QSettings (Macro.ini, registry.ini), changed with the file written
// whole: QSettings' own write can put a short file in place on a full disk. change works on a QSettings
// over a scratch copy of the file (".<name>.XXXXXX" beside it), in the same format and codec (none:
// QSettings' default); the file is replaced by the result only when the copy was read back whole.
// A file QSettings cannot read is set aside under a name of its own ("<name>.damaged-<time>") and the change
// begins a fresh one, so later changes are kept; the set-aside listener hears of it.
namespace SettingsFile
{
    // False, with the reason in error when one is given, when nothing was changed.
    bool change(const QString& path, const char* codec, const std::function<void(QSettings&)>& change,
                QString* error = nullptr);

    // Called with the file and the name it was set aside under, on the thread of the change; an empty
    // listener hears nothing. Returns the listener that was in place.
    using SetAsideListener = std::function<void(const QString& path, const QString& aside)>;
    SetAsideListener setSetAsideListener(SetAsideListener listener);

    // Removes the scratch copies of each file that a killed process left beside it. Only while no other
    // process may be changing the files.
    void removeLeftovers(const QStringList& paths);
} // namespace SettingsFile

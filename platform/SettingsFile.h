#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSettings;

// INI files the program keeps through QSettings (Macro.ini, registry.ini), changed with the file written
// whole: QSettings' own write can put a short file in place on a full disk. change works on a QSettings
// over a scratch copy of the file, in the same format and codec (none: QSettings' default); the file is
// replaced by the result only when the copy was read back whole, and not at all when the result holds the
// bytes the file holds. Scratch files live in a folder of the program's own beside the file
// (".vorn-vuzoza-mouse-scratch"), never beside the file itself.
// A file QSettings reads with an error keeps every key QSettings read of it: the change starts from those
// keys. When the file held more than those keys (a line QSettings cannot parse, or a file it cannot read at
// all), the original is first set aside under a name of its own ("<name>.damaged-<time>"), linked or moved
// there, never copied; the set-aside listener hears of it. Only a regular file is read.
namespace SettingsFile
{
    // False, with the reason in error when one is given, when nothing was changed.
    bool change(const QString& path, const char* codec, const std::function<void(QSettings&)>& change,
                QString* error = nullptr);

    // Called with the file and the name its original was set aside under, on the thread of the change; an
    // empty listener hears nothing. Returns the listener that was in place.
    using SetAsideListener = std::function<void(const QString& path, const QString& aside)>;
    SetAsideListener setSetAsideListener(SetAsideListener listener);

    // Removes the scratch files a killed process left in the program's scratch folder beside each file: only
    // regular files in that folder, never through a link. Only while no other process may be changing the files.
    void removeLeftovers(const QStringList& paths);

    // While one lives, before runs on the changing thread just before a file is replaced by its new bytes,
    // with the file's path: tests end the process there as a kill would.
    class BeforeReplace
    {
    public:
        explicit BeforeReplace(std::function<void(const QString& path)> before);
        ~BeforeReplace();
        BeforeReplace(const BeforeReplace&) = delete;
        BeforeReplace& operator=(const BeforeReplace&) = delete;

    private:
        std::function<void(const QString& path)> m_previous;
    };
} // namespace SettingsFile

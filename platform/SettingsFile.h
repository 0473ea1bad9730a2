#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// INI files the program keeps through QSettings (Macro.ini, registry.ini), changed one key at a time and written
// whole: QSettings' own write can put a short file in place on a full disk.
//
// A change is decided from the values QSettings reads of the file: one that leaves them as they are makes, writes
// and removes no file at all. Otherwise QSettings makes the new file in a folder of the program's own beside the
// file (".vorn-vuzoza-mouse-scratch"), from the file's bytes and in its codec (none: QSettings' default), and the
// new file replaces the old by a rename once it reads back every value it carries. What a file holds never makes a
// change fail: a value QSettings cannot write back as it read it is left out of the new file, and whenever the new
// file would not hold every line of the old one as it was (a note, a byte-order mark, other line ends, a line
// QSettings cannot parse, a value left out), apart from the lines of the key changed, the original is first kept
// aside under a name of its own ("<name>.damaged-<time>"), linked or moved there, never copied, and the set-aside
// listener hears of it. A file QSettings wrote itself is never kept aside. Only a regular file is read.
namespace SettingsFile
{
    // Sets key ("group/name", as QSettings names it) to value. False, with the file and the system's reason in
    // error when one is given, when the file was left as it was.
    bool setValue(const QString& path, const char* codec, const QString& key, const QVariant& value,
                  QString* error = nullptr);
    // Removes key and every key below it, as QSettings::remove does.
    bool remove(const QString& path, const char* codec, const QString& key, QString* error = nullptr);

    // Why a file's original was kept aside: the new file holds every value read of it, in QSettings' own form
    // (its notes, marks and stray lines are only in the original), or some values could not be carried into it.
    enum class Aside
    {
        Rewritten,
        ValuesLeftOut,
    };
    // Called with the file, the name its original was kept under and why, on the thread of the change; an empty
    // listener hears nothing. Returns the listener that was in place.
    using SetAsideListener = std::function<void(const QString& path, const QString& aside, Aside why)>;
    SetAsideListener setSetAsideListener(SetAsideListener listener);

    // Removes the scratch files a killed process left in the program's scratch folder beside each file: only
    // regular files in that folder, never through a link. Only while no other process may be changing the files.
    void removeLeftovers(const QStringList& paths);

    // Where a change stands when a test's hook runs: its new file was written in the scratch folder, or the file
    // is about to be replaced by it.
    enum class Step
    {
        Written,
        Replace,
    };
    // While one lives, its hook runs on the changing thread at each step, with the file's path: tests end the
    // process there as a kill would, or change the file's place meanwhile.
    class AtStep
    {
    public:
        explicit AtStep(std::function<void(Step step, const QString& path)> hook);
        ~AtStep();
        AtStep(const AtStep&) = delete;
        AtStep& operator=(const AtStep&) = delete;

    private:
        std::function<void(Step, const QString&)> m_previous;
    };
} // namespace SettingsFile

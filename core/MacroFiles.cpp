/*
 * Maps macro names to files in the per-user macro folder and protects those files when a device
 * block overwrites them. Two process-wide stores, each cleared through RegisterProcessStateReset,
 * hold the blocks seen for each name and the fill failure reasons without duplicates.
 * KeepUserMacroFile parses a file, puts its rows in the device's form through BuildBlock and
 * BlockItems, and compares them with the incoming block and the noted ones. When none of them
 * match, it copies the file to a suffixed name. Every path comes from MacroFilePath, which is
 * empty for a name that cannot be a file.
 */
#include "MacroFiles.h"

#include "core/MacroFile.h"
#include "core/MacroNames.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
    // The blocks NoteDeviceMacros was given, by name, each once.
    QHash<QString, QVector<MacroBlock>>& deviceMacros()
    {
        static QHash<QString, QVector<MacroBlock>> blocks;
        return blocks;
    }
    // The registration runs during static initialisation, and the bool exists only to make it run.
    [[maybe_unused]] const bool deviceMacrosReset = RegisterProcessStateReset([] { deviceMacros().clear(); });

    QStringList& fillFailures()
    {
        static QStringList reasons;
        return reasons;
    }
    [[maybe_unused]] const bool fillFailuresReset = RegisterProcessStateReset([] { fillFailures().clear(); });
} // namespace

QString MacroFolderPath()
{
    return AppDataFolder() + QStringLiteral("/usersetting/MacroPage");
}

QFileInfoList MacroFolderEntries()
{
    return QDir(MacroFolderPath())
        .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

QString MacroFilePath(const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    return MacroFolderPath() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

bool WriteMacroFile(const QString& name, const QString& text, QString* error)
{
    const QString path = MacroFilePath(name);
    if (path.isEmpty())
        return false;
    // A CR LF is added to text, so "5" is written as the three bytes 5, CR, LF.
    return WholeFile::write(path, text.toUtf8() + "\r\n", error);
}

QByteArray FilledMacroFileBytes(const QString& repeatText, const MacroBlock& block)
{
    // The repeat line ends in CR LF but the rows end in LF, unlike MacroFile::Text, which uses CR
    // LF throughout.
    return repeatText.toUtf8() + "\r\n" + MacroFile::ItemLines(MacroFile::BlockItems(block), "\n");
}

bool MacroFileHolds(const QString& name, const QByteArray& bytes)
{
    const QString path = MacroFilePath(name);
    return !path.isEmpty() && WholeFile::holds(path, bytes);
}

void NoteDeviceMacros(const FlashDataMap& record)
{
    // All 16 buttons are scanned, and only those whose function type is KeyMacro add their block.
    for (int button = 0; button < 16; ++button) {
        if (record.keyFunctions[button].type != KeyMacro)
            continue;
        const MacroBlock& block = record.macroBlocks[button];
        QVector<MacroBlock>& held = deviceMacros()[MacroBlockName(block)];
        // Blocks are compared byte for byte, so two blocks with the same events but different
        // unused bytes are both kept.
        const auto same = [&](const MacroBlock& other) { return std::memcmp(&other, &block, sizeof block) == 0; };
        if (std::none_of(held.cbegin(), held.cend(), same))
            held.append(block);
    }
}

bool KeepUserMacroFile(const QString& name, const MacroBlock& block, QString& kept, QString* error)
{
    kept.clear();
    const QString path = MacroFilePath(name);
    QFile file(path);
    // A name with no path, or a file that cannot be opened, needs no keeping: the result is true
    // and kept stays empty.
    if (path.isEmpty() || !RegularFile::open(file))
        return true;
    const QByteArray bytes = file.readAll();
    const QVector<MacroItem> items = MacroFile::Parse(bytes).items;
    if (items.isEmpty())
        return true;
    // Compared as the mouse would hold them: the file's rows keep no last delay.
    const QVector<MacroItem> events = MacroFile::BlockItems(MacroFile::BuildBlock(name, items));
    // File rows key, 5ms, key, 7ms become key, 5ms, key, which equals the rows of a block that
    // holds those two events.
    const auto heldByMouse = [&](const MacroBlock& other) { return MacroFile::BlockItems(other) == events; };
    const QVector<MacroBlock> held = deviceMacros().value(name);
    if (heldByMouse(block) || std::any_of(held.cbegin(), held.cend(), heldByMouse))
        return true;
    // Suffixes -1 to -99 are tried in order, and the name is cut so that name and suffix fit
    // MacroNameBytes. The suffix is ASCII, so its size in characters equals its size in bytes: a
    // 30-byte name keeps its first 28 bytes before "-1".
    for (int n = 1; n < 100; ++n) {
        const QString suffix = QStringLiteral("-%1").arg(n);
        const QString candidate = Utf8Prefix(name, MacroNameBytes - suffix.size()) + suffix;
        const QString keptPath = MacroFilePath(candidate);
        // A name that is already taken is passed over rather than overwritten.
        if (QFileInfo::exists(keptPath))
            continue;
        if (!WholeFile::write(keptPath, bytes, error))
            return false;
        kept = candidate;
        return true;
    }
    // When all 99 names are taken, nothing is kept, and false tells the caller not to replace the
    // file.
    return false;
}

void NoteMacroFillFailure(const QString& reason)
{
    // Each reason appears once, however often it is noted.
    if (!fillFailures().contains(reason))
        fillFailures() << reason;
}

QStringList TakeMacroFillFailures()
{
    // Hands back the reasons and leaves the list empty for the next fill.
    return std::exchange(fillFailures(), {});
}

QString MacroBlockName(const MacroBlock& block)
{
    const void* end = std::memchr(block.name, 0, sizeof(block.name));
    const int length = end ? static_cast<int>(static_cast<const uint8_t*>(end) - block.name)
                           : static_cast<int>(sizeof(block.name));
    return QString::fromUtf8(reinterpret_cast<const char*>(block.name), length);
}

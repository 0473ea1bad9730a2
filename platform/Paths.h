#pragma once

#include <QString>

// The program folder (beside the executable) holds the shipped files; the per-user folder the user's.
QString ProgramFolder();
QString ProgramFile(const QString& relativePath);
// $XDG_DATA_HOME/Vorn Vuzoza Mouse, or ~/.local/share/Vorn Vuzoza Mouse. Read at every call, so tests can move it.
QString AppDataFolder();
// Where the core-dump writer puts its files: the per-user Exception folder, beside the crash dumps.
QString CoreDumpFolder();

#pragma once

#include <QString>

// Starting the program with the desktop session: the XDG autostart entry, which stands where the
// Windows build keeps its Run registry value.
namespace Autostart
{
    // $XDG_CONFIG_HOME/autostart/vorn-vuzoza-mouse.desktop (~/.config when the variable is unset or relative).
    // Read at every call, so tests can move it.
    QString entryPath();
    // The Exec value that starts program: quoted and escaped by the desktop-entry rules, so a path with
    // blanks, quotes, "$", "`", "\", "%" or a line break starts as it stands.
    QString execValue(const QString& program);
    // Writes the entry for program, atomically; false when it could not be written.
    bool enable(const QString& program);
    // Removes the entry; true when none is left.
    bool disable();
} // namespace Autostart

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Slots a window names on_<object>_<signal>() whose form has no such object, so Qt warns
// "No matching signal for <slot>" each time that window connects its slots by name.
namespace BindingAllowances
{
    // The unbound slots of one window class, as Qt writes them; empty for a window that has none.
    QStringList forWindow(const QString& className);
    // The slot a "No matching signal for <slot>" warning names; empty for any other message.
    QString unboundSlot(const QString& message);
    // Whether some window's allowance names this slot.
    bool allowed(const QString& slot);
    // Drops the warnings for allowed slots and hands every other message to the handler it
    // replaces, which it returns.
    QtMessageHandler installFilter();
} // namespace BindingAllowances

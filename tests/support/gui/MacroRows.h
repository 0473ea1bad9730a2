#pragma once

#include <QStringList>

class QListWidget;

// The macro page's lists as texts a test can compare.
namespace MacroRows
{
    // Each item's text.
    QStringList texts(const QListWidget* list);
    // Event rows written "A+" (key down), "A-" (key up) and "10ms" (a delay); an item of another type shows
    // it ("A?", "10ms type 2"), so a wrong icon shows too.
    QStringList events(const QListWidget* list);
    // Clicks the one item with this text, as the user picks a macro; a test failure when there is not
    // exactly one or the click did not make it current.
    void click(QListWidget* list, const QString& text);
    // A language row for the macro page's table: "text <i>" items, with the list's menu entries at 19 to 24.
    QStringList languageRow();
} // namespace MacroRows

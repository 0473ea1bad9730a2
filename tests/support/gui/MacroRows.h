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
} // namespace MacroRows

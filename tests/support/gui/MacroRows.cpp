#include "MacroRows.h"

#include <QListWidget>

QStringList MacroRows::texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList MacroRows::events(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->text().contains("ms"))
            rows << (item->type() == 0 ? item->text() : item->text() + " type " + QString::number(item->type()));
        else
            rows << item->text() + (item->type() == 1 ? "-" : item->type() == 0 ? "+" : "?");
    }
    return rows;
}

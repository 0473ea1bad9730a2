/*
 * Turns the macro page's list widgets into strings a test can compare, clicks an item as a user
 * would, and builds a language row.
 */
#include "MacroRows.h"

#include <QListWidget>
#include <QTest>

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
        // A text containing "ms" is a delay row: type 0 prints bare, and any other type appends
        // its number. Otherwise type 1 adds "-", type 0 adds "+", and anything else adds "?"; for
        // example, text A of type 1 gives "A-".
        if (item->text().contains("ms"))
            rows << (item->type() == 0 ? item->text() : item->text() + " type " + QString::number(item->type()));
        else
            rows << item->text() + (item->type() == 1 ? "-" : item->type() == 0 ? "+" : "?");
    }
    return rows;
}

void MacroRows::click(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // A failed QCOMPARE returns from this helper only, skipping the click, while the calling test
    // goes on.
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QCOMPARE(list->currentItem(), found.first());
}

QStringList MacroRows::languageRow()
{
    QStringList row;
    for (int i = 0; i < 25; ++i)
        row << QString("text %1").arg(i);
    // Indexes 19 to 24 are overwritten with the menu texts; the other nineteen keep "text <i>".
    row[19] = "Macro-";
    row[20] = "Export";
    row[21] = "Rename";
    row[22] = "Delete";
    row[23] = "New";
    row[24] = "Import";
    return row;
}

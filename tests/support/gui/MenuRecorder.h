#pragma once

#include "common/MenuRunner.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

// Answers every menu opened through MenuRunner while it lives, as a user would, and records what was
// shown in order; the runner in place before comes back when it goes. An entry is named by its object
// name or its text, in the menu or its submenus; a menu with no entry to pick is dismissed.
class MenuRecorder
{
public:
    struct Shown
    {
        QString objectName;
        QStringList entries; // the texts of its actions, "-" for a separator
        QPoint pos;
    };

    MenuRecorder();
    ~MenuRecorder();
    MenuRecorder(const MenuRecorder&) = delete;
    MenuRecorder& operator=(const MenuRecorder&) = delete;

    // Picks that entry in the next menu shown; choices are taken one per menu, in order.
    void choose(const QString& entry);

    QList<Shown> shown;
    // The entries picked, by text; an entry named but missing from its menu shows as "?<name>".
    QStringList picked;

private:
    QAction* run(QMenu& menu, const QPoint& pos);

    QStringList m_choices;
    MenuRunner::Runner m_previous;
};

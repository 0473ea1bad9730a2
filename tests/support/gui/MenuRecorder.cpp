/*
 * Stands in for MenuRunner while alive: the constructor installs run as the runner and keeps the
 * one it replaced, and the destructor puts that one back. Each menu is recorded, then answered
 * with the next queued choice that findEntry locates. A menu is dismissed with null when no choice
 * is queued.
 */
#include "MenuRecorder.h"

#include <QAction>
#include <QMenu>

namespace
{
    // The first entry of the menu or its submenus with that object name or text.
    QAction* findEntry(const QMenu& menu, const QString& name)
    {
        for (QAction* action : menu.actions()) {
            // Entries are tried in order, each followed by its submenu, so the first match in that
            // depth-first walk wins; a separator never matches.
            if (!action->isSeparator() && (action->objectName() == name || action->text() == name))
                return action;
            if (action->menu()) {
                if (QAction* inner = findEntry(*action->menu(), name))
                    return inner;
            }
        }
        return nullptr;
    }
} // namespace

MenuRecorder::MenuRecorder()
    : m_previous(MenuRunner::setRunner([this](QMenu& menu, const QPoint& pos) { return run(menu, pos); }))
{
}

MenuRecorder::~MenuRecorder()
{
    MenuRunner::setRunner(std::move(m_previous));
}

void MenuRecorder::choose(const QString& entry)
{
    m_choices << entry;
}

QAction* MenuRecorder::run(QMenu& menu, const QPoint& pos)
{
    Shown entry{menu.objectName(), {}, pos};
    for (const QAction* action : menu.actions())
        entry.entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    shown.append(entry);
    // Dismissing returns null and consumes no choice.
    if (m_choices.isEmpty())
        return nullptr;
    // A choice is consumed even when nothing matches it; the miss is recorded with "?" before the
    // name, and null dismisses the menu.
    const QString name = m_choices.takeFirst();
    QAction* action = findEntry(menu, name);
    picked << (action ? action->text() : QLatin1Char('?') + name);
    return action;
}

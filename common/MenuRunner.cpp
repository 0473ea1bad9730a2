#include "MenuRunner.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace
{
    MenuRunner::Runner& currentRunner()
    {
        static MenuRunner::Runner runner;
        return runner;
    }

    bool holds(const QMenu& menu, const QAction* action)
    {
        for (const QAction* entry : menu.actions()) {
            if (entry == action || (entry->menu() && holds(*entry->menu(), action)))
                return true;
        }
        return false;
    }

    QAction* pickWith(const MenuRunner::Runner& runner, QMenu& menu, const QPoint& pos)
    {
        QAction* action = runner(menu, pos);
        // As a click would: a separator, a disabled entry or an action of no menu of this one does nothing.
        if (!action || action->isSeparator() || !action->isEnabled() || !holds(menu, action))
            return nullptr;
        action->trigger();
        return action;
    }
} // namespace

QAction* MenuRunner::exec(QMenu& menu, const QPoint& pos)
{
    // A copy, so a runner that replaces itself while the menu runs stays alive.
    const Runner runner = currentRunner();
    if (runner)
        return pickWith(runner, menu, pos);
    return menu.exec(pos);
}

void MenuRunner::popup(QMenu& menu, const QPoint& pos)
{
    const Runner runner = currentRunner();
    if (runner)
        pickWith(runner, menu, pos);
    else
        menu.popup(pos);
}

MenuRunner::Runner MenuRunner::setRunner(Runner runner)
{
    return std::exchange(currentRunner(), std::move(runner));
}

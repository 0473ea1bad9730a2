#pragma once

#include <QPoint>

#include <functional>

class QAction;
class QMenu;

// Every context menu of ours opens through here, so a test can pick an entry instead of a user.
class MenuRunner
{
public:
    // Picks one of the menu's actions, or none (the menu was dismissed).
    using Runner = std::function<QAction*(QMenu& menu, const QPoint& pos)>;

    // Shows the menu at pos and waits for a choice, as QMenu::exec; returns the action triggered, or nullptr.
    static QAction* exec(QMenu& menu, const QPoint& pos);
    // Shows the menu at pos without waiting, as QMenu::popup.
    static void popup(QMenu& menu, const QPoint& pos);
    // Returns the runner that was in place; an empty runner restores QMenu's own.
    // With a runner in place both calls return at once: the action it picks is triggered, if enabled.
    static Runner setRunner(Runner runner);
};

#include "ModalRunner.h"

#include "common/WindowLook.h"

#include <QDialog>

#include <utility>

namespace
{
    ModalRunner::Runner& currentRunner()
    {
        static ModalRunner::Runner runner;
        return runner;
    }
} // namespace

int ModalRunner::exec(QDialog& dialog)
{
    // A copy, so a runner that replaces itself while the dialog runs stays alive.
    const Runner runner = currentRunner();
    if (runner)
        return runner(dialog);
    return dialog.exec();
}

int ModalRunner::exec(QDialog& dialog, const QWidget* anchor, QPoint shift)
{
    WindowLook::placeOver(dialog, anchor, shift);
    return exec(dialog);
}

ModalRunner::Runner ModalRunner::setRunner(Runner runner)
{
    return std::exchange(currentRunner(), std::move(runner));
}

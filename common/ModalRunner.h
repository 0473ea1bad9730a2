#pragma once

#include <QPoint>

#include <functional>

class QDialog;
class QWidget;

// Every modal exec() of ours goes through here, so a test can answer a dialog instead of a user.
class ModalRunner
{
public:
    using Runner = std::function<int(QDialog&)>;

    static int exec(QDialog& dialog);
    // Centres the dialog over anchor, shifted, then runs it.
    static int exec(QDialog& dialog, const QWidget* anchor, QPoint shift = {});
    // Returns the runner that was in place; an empty runner restores QDialog::exec.
    static Runner setRunner(Runner runner);
};

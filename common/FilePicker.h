#pragma once

#include <QString>

#include <functional>

class QWidget;

// The standard open and save dialogs, answerable by tests. The Windows start folder "G:" is the
// user's home folder here.
namespace FilePicker
{
    enum class Mode
    {
        Open,
        Save,
    };
    // Gets the mode, caption and filter; returns the chosen path, or an empty text for a cancel.
    using Answer = std::function<QString(Mode mode, const QString& caption, const QString& filter)>;

    QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter);
    // Returns the answer that was in place; an empty answer restores the real dialogs.
    Answer setAnswer(Answer answer);
} // namespace FilePicker

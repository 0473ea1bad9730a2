#pragma once

#include <QString>

#include <functional>

class QWidget;

// The standard open and save dialogs, answerable by tests. The Windows start folder "G:" is the
// user's home folder here. A name saved without an extension gets the filter's, as the Windows dialog adds it,
// so the file shows in the matching open dialog.
namespace FilePicker
{
    enum class Mode
    {
        Open,
        Save,
    };
    // Gets the mode, caption and filter; returns the chosen path as the user typed it, or an empty text for a cancel.
    using Answer = std::function<QString(Mode mode, const QString& caption, const QString& filter)>;

    QString openFileName(QWidget* parent, const QString& caption, const QString& filter);
    QString saveFileName(QWidget* parent, const QString& caption, const QString& filter);
    // Returns the answer that was in place; an empty answer restores the real dialogs.
    Answer setAnswer(Answer answer);

    // The first extension a filter names: "bin" for "File(*.bin)"; empty for none.
    QString filterSuffix(const QString& filter);
    // path with the filter's extension added when its file name holds no dot (QFileDialog's default suffix rule).
    QString withDefaultSuffix(const QString& path, const QString& filter);
} // namespace FilePicker

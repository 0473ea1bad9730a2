/*
 * Sends both file requests through pick, which asks the answer held in a function-local static
 * when one is set and otherwise shows a QFileDialog opening in the home folder. setAnswer swaps
 * that answer and returns the old one so it can be put back. Only save results pass through
 * withDefaultSuffix.
 */
#include "FilePicker.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

#include <utility>

namespace
{
    FilePicker::Answer& currentAnswer()
    {
        static FilePicker::Answer answer;
        return answer;
    }

    QString pick(FilePicker::Mode mode, QWidget* parent, const QString& caption, const QString& filter)
    {
        // Copied, so an answer that calls setAnswer while it runs is not destroyed mid-call.
        const FilePicker::Answer answer = currentAnswer();
        if (answer) {
            const QString typed = answer(mode, caption, filter);
            return mode == FilePicker::Mode::Save ? FilePicker::withDefaultSuffix(typed, filter) : typed;
        }
        if (mode == FilePicker::Mode::Open)
            return QFileDialog::getOpenFileName(parent, caption, QDir::homePath(), filter);
        QFileDialog dialog(parent, caption, QDir::homePath(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(FilePicker::filterSuffix(filter));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return FilePicker::withDefaultSuffix(dialog.selectedFiles().value(0), filter);
    }
} // namespace

QString FilePicker::openFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    return pick(Mode::Open, parent, caption, filter);
}

QString FilePicker::saveFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    return pick(Mode::Save, parent, caption, filter);
}

FilePicker::Answer FilePicker::setAnswer(Answer answer)
{
    return std::exchange(currentAnswer(), std::move(answer));
}

QString FilePicker::filterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)*]+)"));
    return pattern.match(filter).captured(1);
}

QString FilePicker::withDefaultSuffix(const QString& path, const QString& filter)
{
    const QString suffix = filterSuffix(filter);
    // For "/home/u/data" and "File(*.bin)" the name is "data", giving "/home/u/data.bin";
    // "/home/u/data.txt" and an empty path, whose name is empty, come back unchanged.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (suffix.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

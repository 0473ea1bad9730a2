#include "FilePicker.h"

#include <QDir>
#include <QFileDialog>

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
        const FilePicker::Answer answer = currentAnswer();
        if (answer)
            return answer(mode, caption, filter);
        if (mode == FilePicker::Mode::Open)
            return QFileDialog::getOpenFileName(parent, caption, QDir::homePath(), filter);
        return QFileDialog::getSaveFileName(parent, caption, QDir::homePath(), filter);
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

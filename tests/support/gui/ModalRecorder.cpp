#include "ModalRecorder.h"

#include "common/ModalRunner.h"

#include <QAbstractButton>
#include <QDialog>

ModalRecorder::ModalRecorder()
{
    ModalRunner::setRunner([this](QDialog& dialog) {
        const QString className = QString::fromLatin1(dialog.metaObject()->className());
        shown.append({className, dialog.pos(), dialog.size()});
        if (inspect)
            inspect(dialog);
        if (runForReal.contains(className))
            return dialog.exec();
        const QString buttonName = m_answers.value(className);
        auto* button = buttonName.isEmpty() ? nullptr : dialog.findChild<QAbstractButton*>(buttonName);
        if (button)
            button->click();
        else
            dialog.reject();
        return dialog.result();
    });
}

ModalRecorder::~ModalRecorder()
{
    ModalRunner::setRunner({});
}

void ModalRecorder::answer(const QString& className, const QString& buttonName)
{
    m_answers.insert(className, buttonName);
}

QStringList ModalRecorder::classNames() const
{
    QStringList names;
    for (const Shown& entry : shown)
        names << entry.className;
    return names;
}

void ModalRecorder::clear()
{
    shown.clear();
}

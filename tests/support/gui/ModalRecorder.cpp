/*
 * Replaces the ModalRunner runner for its lifetime and answers each dialog from a table of
 * handlers. run records the dialog's class, name, place, size and label text, and calls inspect.
 * It then picks a handler by object name, then by class name, then the fallback, and rejects the
 * dialog when none applies. A later entry under the same name replaces the earlier one.
 */
#include "ModalRecorder.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QtTest>

ModalRecorder::ModalRecorder()
    : m_previous(ModalRunner::setRunner([this](QDialog& dialog) { return run(dialog); }))
{
}

ModalRecorder::~ModalRecorder()
{
    ModalRunner::setRunner(std::move(m_previous));
}

int ModalRecorder::run(QDialog& dialog)
{
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    shown.append({className, dialog.objectName(), dialog.pos(), dialog.size(), label ? label->text() : QString()});
    if (inspect)
        inspect(dialog);
    // A copy: the handler may change the answers while it runs.
    Handler handler = m_handlers.value(dialog.objectName());
    // With an empty object name, a handler stored under "" is never used; the class name decides,
    // and null is the result when it has no handler either.
    if (!handler || dialog.objectName().isEmpty())
        handler = m_handlers.value(className);
    if (!handler)
        handler = m_others;
    if (handler)
        return handler(dialog);
    // Without a handler, the dialog's rejected result is returned, as exec() would return it.
    dialog.reject();
    return dialog.result();
}

void ModalRecorder::answer(const QString& dialog, const QString& buttonName)
{
    answerWith(dialog, [buttonName](QDialog& shownDialog) {
        // An empty button name skips the search, so it always rejects.
        auto* button = buttonName.isEmpty() ? nullptr : shownDialog.findChild<QAbstractButton*>(buttonName);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            shownDialog.reject();
        // The result is whatever the click set; a click that closes nothing leaves the result as
        // it was.
        return shownDialog.result();
    });
}

void ModalRecorder::answerWith(const QString& dialog, Handler handler)
{
    m_handlers.insert(dialog, std::move(handler));
}

void ModalRecorder::runForReal(const QString& dialog)
{
    // exec() runs the dialog's own event loop, so the test waits until the dialog closes itself.
    answerWith(dialog, [](QDialog& shownDialog) { return shownDialog.exec(); });
}

void ModalRecorder::answerOthersWith(Handler handler)
{
    m_others = std::move(handler);
}

QStringList ModalRecorder::classNames() const
{
    QStringList names;
    for (const Shown& entry : shown)
        names << entry.className;
    return names;
}

int ModalRecorder::count(const QString& dialog) const
{
    int found = 0;
    // Matches either name; a dialog whose class and object names are both equal to the argument
    // still counts once.
    for (const Shown& entry : shown)
        found += (entry.className == dialog || (!entry.objectName.isEmpty() && entry.objectName == dialog)) ? 1 : 0;
    return found;
}

void ModalRecorder::clear()
{
    // Only the record is emptied; the handlers, the fallback and inspect stay.
    shown.clear();
}

#pragma once

#include "common/ModalRunner.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

// Answers every dialog run through ModalRunner while it lives, as a user would, and records what was shown
// in order; the runner in place before comes back when it goes, even when a check failed in between.
// A dialog is named by its object name or its class name (the object name is tried first). A dialog
// without an answer is closed with reject() (Escape), unless answerOthersWith() says otherwise.
class ModalRecorder
{
public:
    using Handler = std::function<int(QDialog&)>;

    struct Shown
    {
        QString className;
        QString objectName;
        QPoint pos;
        QSize size;
        QString label; // the text of its QLabel "label" as shown, when it has one
    };

    ModalRecorder();
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    // Clicks the button with that object name; a button that is missing rejects the dialog.
    void answer(const QString& dialog, const QString& buttonName);
    // The handler answers; what it returns is what exec() returns.
    void answerWith(const QString& dialog, Handler handler);
    // Runs the dialog for real (one that closes itself).
    void runForReal(const QString& dialog);
    // Answers every dialog that has no answer of its own.
    void answerOthersWith(Handler handler);
    // Runs before the answer, with the dialog as the opener left it.
    std::function<void(QDialog&)> inspect;

    QList<Shown> shown;
    QStringList classNames() const;
    // How many dialogs of that object or class name were shown.
    int count(const QString& dialog) const;
    void clear();

private:
    int run(QDialog& dialog);

    QHash<QString, Handler> m_handlers;
    Handler m_others;
    ModalRunner::Runner m_previous;
};

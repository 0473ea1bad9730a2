#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

// Answers every dialog run through ModalRunner while it lives, as a user would, and records what was shown.
// A dialog is closed with reject() (Escape) unless a button to click was named for its class.
class ModalRecorder
{
public:
    struct Shown
    {
        QString className;
        QPoint pos;
        QSize size;
    };

    ModalRecorder();
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    // Clicks the button with that object name on dialogs of that class.
    void answer(const QString& className, const QString& buttonName);
    // Dialogs of these classes run for real (ones that close themselves).
    QStringList runForReal;
    // Runs before the answer, with the dialog as the opener left it.
    std::function<void(QDialog&)> inspect;

    QList<Shown> shown;
    QStringList classNames() const;
    void clear();

private:
    QHash<QString, QString> m_answers;
};

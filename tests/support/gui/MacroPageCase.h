#pragma once

#include "macro/Macro.h"
#include "tests/support/HubLog.h"
#include "tests/support/gui/DialogProbe.h"

#include <QListWidget>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

// What the macro-page test classes share: the page in a window of its own, its two lists, the path of a
// macro file, and a log of the hub signals the page sends the other pages. A test class derives from it,
// starts the case in its initTestCase, ends it in its cleanupTestCase and builds the page when it needs one.
class MacroPageCase : public QObject
{
protected:
    // The device waits at a hundredth, the language row the page reads, the hub log.
    void startCase();
    void endCase();
    // A new page in a shown, active window.
    void buildPage();

    template <typename T = QWidget> T* child(const char* name) const
    {
        return DialogProbe::child<T>(page, QLatin1String(name));
    }
    QListWidget* macros() const
    {
        return child<QListWidget>("listWidgetHong");
    }
    QListWidget* events() const
    {
        return child<QListWidget>("listWidgetKey");
    }
    static QString file(const QString& name);

    std::unique_ptr<QWidget> window;
    Macro* page = nullptr;
    std::unique_ptr<HubLog> hub;
};

/*
 * startCase and endCase bracket a test class: device waits at a hundredth, a language row for the
 * page, and a hub log of four signals. buildPage makes a fresh page in its own shown window.
 */
#include "MacroPageCase.h"

#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/Timing.h"
#include "tests/support/gui/MacroRows.h"

#include <QtTest>

void MacroPageCase::startCase()
{
    Timing::setScale(0.01);
    // Appends a row on each call, so MacroTexts grows by one for every startCase.
    MacroTexts.append(MacroRows::languageRow());
    hub = std::make_unique<HubLog>(QStringList{"UpDataMacro", "MacroRename", "DeleteMacroButton", "AddMacroButton"});
}

void MacroPageCase::endCase()
{
    // Resetting the window deletes the page too, since the page is its child.
    window.reset();
    hub.reset();
    Timing::setScale(1.0);
}

void MacroPageCase::buildPage()
{
    window = std::make_unique<QWidget>();
    page = new Macro(window.get());
    // The window takes the page's size, so the whole page is inside it.
    window->resize(page->size());
    window->show();
    // Active before any test step: a later focus-in would make the first macro current.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

QString MacroPageCase::file(const QString& name)
{
    return MacroFolderPath() + "/" + name + ".ini";
}

#pragma once

#include "buttons/Buttoninterface.h"
#include "tests/support/gui/DialogProbe.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

// What the button-page test classes share: the page on a simulated cable mouse of model 1, the device link
// open and the device waits at a hundredth, and the offline notices the page raises. A test class derives
// from it, opens the page in its initTestCase and closes it in its cleanupTestCase.
class ButtonPageCase : public QObject
{
protected:
    bool openPage();
    void closePage();

    template <typename T = QWidget> T* child(const QString& name) const
    {
        return DialogProbe::child<T>(page, name);
    }

    Buttoninterface* page = nullptr;
    int cableHandle = -1;
    QList<int> offline;
};

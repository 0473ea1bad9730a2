#pragma once

#include "protocol/FlashDataMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class Buttoninterface;

// The button page's twelve selectors and its factory vectors, for tests that assign functions.
namespace ButtonPageProbe
{
    // The selectors of buttons 0 to 11, in order.
    QStringList selectorNames();
    // ButtonType and ButtonValue1 as a factory fill leaves them.
    QVector<int> factoryTypes();
    QVector<int> factoryValues1();
    // The key record of one button, as bytes.
    QByteArray keyRecordBytes(const FlashDataMap& record, int button);
    // The page as a fill leaves it, with the function list and a panel open: factory vectors, every
    // selector labelled "was <index>", only `selector` checked (none when empty), and an option of an
    // earlier function still checked.
    void openOn(Buttoninterface* page, const QString& selector);
} // namespace ButtonPageProbe

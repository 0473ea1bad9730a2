/*
 * Holds the button page's factory layout as data and puts a page into the state a fill leaves it
 * in. The selector names, types and first values line up by index, so entry i of each describes
 * button i. openOn writes these vectors into the page, labels and unchecks every selector, then
 * checks the requested one and opens the panels the tests act on.
 */
#include "ButtonPageProbe.h"

#include "buttons/Buttoninterface.h"
#include "tests/support/gui/DialogProbe.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

QStringList ButtonPageProbe::selectorNames()
{
    return {"FireKey", "RightKey", "BackKey", "TopMusic", "StartPause", "BackMusic",
            "Button7", "Button8",  "Button9", "Button10", "Button11",   "Button12"};
}

QVector<int> ButtonPageProbe::factoryTypes()
{
    // Entry i is button i's type; for example, button 9 (Button10) has type 7 and first value 0.
    return {1, 1, 1, 1, 1, 2, 2, 2, 7, 7, 4, 0};
}

QVector<int> ButtonPageProbe::factoryValues1()
{
    return {1, 2, 4, 8, 16, 1, 2, 3, 0, 0, 10, 0};
}

QByteArray ButtonPageProbe::keyRecordBytes(const FlashDataMap& record, int button)
{
    // Copies sizeof(KeyRecord) raw bytes of that button's entry; the caller keeps button within
    // keyRecords.
    return QByteArray(reinterpret_cast<const char*>(&record.keyRecords[button]), sizeof(KeyRecord));
}

void ButtonPageProbe::openOn(Buttoninterface* page, const QString& selector)
{
    page->ButtonType = factoryTypes();
    page->ButtonValue1 = factoryValues1();
    page->ButtonValue2 = QVector<int>(12, 0);
    // Each selector gets "was <i>", so a test can tell whether the page rewrote a label.
    for (int i = 0; i < 12; ++i)
        DialogProbe::child<QAbstractButton>(page, selectorNames().at(i))->setText(QStringLiteral("was %1").arg(i));
    // An exclusive group keeps one button checked; turning exclusivity off lets every selector be
    // cleared, and turning it back on before the check restores one-at-a-time behaviour.
    page->SelectorGroup->setExclusive(false);
    for (QAbstractButton* button : page->SelectorGroup->buttons())
        button->setChecked(false);
    page->SelectorGroup->setExclusive(true);
    if (!selector.isEmpty())
        DialogProbe::child<QAbstractButton>(page, selector)->setChecked(true);
    DialogProbe::child<QAbstractButton>(page, "VolumeUp_24")->setChecked(true);
    DialogProbe::child<QStackedWidget>(page, "stackedWidget")
        ->setCurrentWidget(DialogProbe::child<QWidget>(page, "page_2"));
    DialogProbe::child<QStackedWidget>(page, "stackedWidget_2")
        ->setCurrentWidget(DialogProbe::child<QWidget>(page, "page_8"));
    // A zero-width bar takes no room from the area's content.
    DialogProbe::child<QScrollArea>(page, "scrollArea_11")
        ->verticalScrollBar()
        ->setStyleSheet("QScrollBar {width:0px;}");
}

/*
 * Exercises the selection page inside one DialogMain that initTestCase builds, shows and keeps for
 * the whole process, so every case starts from what the previous ones left. Several cases restore
 * devices, language or window state at their end. showReceivers fills the HIDUsbSim simulator,
 * rescans the page and waits until FoundDevices reaches the expected count. The cases page the
 * receiver tiles with the arrow buttons, trace the order of the language signals, follow the
 * repair button and its hint, store the notice check box, count the window buttons' size requests,
 * and check what Enter does.
 */
#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "core/Globals.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/SimulatedSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

// The selection page's own controls, on the real top window.
class TestSelectionControls : public QObject
{
    Q_OBJECT

private:
    // Found once in initTestCase and used by every case, since the window outlives them all.
    DialogMain* window = nullptr;
    QWidget* page = nullptr;
    QStackedWidget* tilePages = nullptr;
    QToolButton* left = nullptr;
    QToolButton* right = nullptr;

    template <typename T> T* child(const char* name) const
    {
        return DialogProbe::child<T>(page, QString::fromLatin1(name));
    }

    // Device classes cycle through 1, 2, 4 and 8, and the first four receivers are Model1Mid, the
    // rest Model2Mid. Eight receivers therefore give classes 1, 2, 4, 8, 1, 2, 4, 8. The rescan is
    // asynchronous, so the count is polled.
    void showReceivers(int count)
    {
        HIDUsbSim::resetEmpty();
        const int classes[] = {1, 2, 4, 8};
        for (int i = 0; i < count; ++i)
            HIDUsbSim::attach(HIDUsbSim::receiver(classes[i % 4], i < 4 ? HIDUsbSim::Model1Mid : HIDUsbSim::Model2Mid));
        SimulatedSetup::rescanSelectionPage();
        QTRY_COMPARE(FoundDevices.size(), count);
    }

    // Which arrows are shown, "L", "R", "LR" or "".
    QString arrows() const
    {
        // isVisibleTo(page) judges each arrow relative to the page, whatever the state of the
        // window around it.
        return QString(left->isVisibleTo(page) ? "L" : "") + (right->isVisibleTo(page) ? "R" : "");
    }

private Q_SLOTS:
    void initTestCase()
    {
        Timing::setScale(0.05);
        HIDUsbSim::resetToDefaults();
        DialogMain::setTrayAvailableOverride(1);
        // An empty quit handler, so nothing the cases trigger can end the test process through
        // quit.
        DialogMain::setQuitHandler([] {});
        window = new DialogMain(nullptr); // kept for the process, as in the program
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The device pages, which keep the repair dialog, follow the first frame.
        QTRY_COMPARE(window->findChild<QStackedWidget*>("stackedWidgetMain")->count(), 2);
        // SelectionPage is a global that the window sets as it builds the page.
        page = SelectionPage;
        QVERIFY(page);
        tilePages = child<QStackedWidget>("stackedWidget");
        left = child<QToolButton>("LeftButton");
        right = child<QToolButton>("RightButton");
    }

    void pagingTwoPages()
    {
        // Four receivers make two tile pages, and the first page shows only the right arrow.
        showReceivers(4);
        QCOMPARE(tilePages->count(), 2);
        QCOMPARE(tilePages->currentIndex(), 0);
        QCOMPARE(arrows(), QStringLiteral("R"));
        // Setting the labels to the opposite of the second page's state makes the swap on the
        // click visible.
        child<QLabel>("label_2")->show();
        child<QLabel>("label_3")->hide();

        QTest::mouseClick(right, Qt::LeftButton);
        QCOMPARE(tilePages->currentIndex(), 1);
        QCOMPARE(arrows(), QStringLiteral("L"));
        QVERIFY(!child<QLabel>("label_2")->isVisibleTo(page));
        QVERIFY(child<QLabel>("label_3")->isVisibleTo(page));

        QTest::mouseClick(left, Qt::LeftButton);
        QCOMPARE(tilePages->currentIndex(), 0);
        QCOMPARE(arrows(), QStringLiteral("R"));
    }

    void pagingThreePages()
    {
        showReceivers(8);
        QCOMPARE(tilePages->count(), 3);
        // Each step clicks an arrow, then expects the tile page it leads to and the arrows shown
        // there. Only the middle page would show both.
        const struct
        {
            QToolButton* arrow;
            int page;
            const char* shown;
        } steps[] = {{right, 1, "R"}, {right, 2, "L"}, {left, 1, "L"}, {left, 0, "R"}};
        for (const auto& step : steps) {
            QTest::mouseClick(step.arrow, Qt::LeftButton);
            QCOMPARE(tilePages->currentIndex(), step.page);
            QCOMPARE(arrows(), QString::fromLatin1(step.shown));
        }
        // Puts the default devices back and restarts USB change handling, so later cases see the
        // usual device set.
        HIDUsbSim::resetToDefaults();
        StartUsbChanged(DialogChange::UsbChangedCallback, 600);
    }

    void languageChoice()
    {
        // Each step is checked as the next one happens, so the order shows.
        QStringList order;
        // The lambda reads the stored value and CurrentLanguage while SigAllLanguage is being
        // delivered. This proves both were set before the language pass, not after it.
        const auto onAll = connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, [&](int index) {
            order << QString("All(%1) stored=%2 current=%3")
                         .arg(index)
                         .arg(MacroIni::Instance()->GetValue("Language", "Language"))
                         .arg(CurrentLanguage.load());
        });
        const auto onSameB = connect(PostMsg::Instance(), &PostMsg::SigLanguageSameB, this,
                                     [&](int index) { order << QString("SameB(%1)").arg(index); });
        auto* combo = child<QComboBox>("comboBox");
        combo->addItem("Second"); // the form holds one language; a second one shows the index travel
        MacroIni::Instance()->SetValue("Language", "Language", "0");
        // Activating index 1 must store "1", set the current language, emit SigAllLanguage and
        // then SigLanguageSameB, in that order.
        emit combo->activated(1);
        QCOMPARE(order, (QStringList{"All(1) stored=1 current=1", "SameB(1)"}));

        // The settings page's choice only moves the combo: nothing stored, no language pass.
        order.clear();
        MacroIni::Instance()->SetValue("Language", "Language", "0");
        PostMsg::Instance()->EmitLanguageSameA(0);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(order, QStringList());
        QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QStringLiteral("0"));

        disconnect(onAll);
        disconnect(onSameB);
        combo->removeItem(1);
        // Resetting to language 0 and running a full pass puts back what the rest of the cases
        // expect.
        CurrentLanguage = 0;
        PostMsg::Instance()->EmitAllLanguage(0);
    }

    void repairButtonAndHint()
    {
        auto* repair = child<QWidget>("Repair");
        auto* hint = child<QLabel>("label_2");
        // false means the repair button and RepairHint show, and true means they are hidden and
        // ConnectHint shows.
        PostMsg::Instance()->EmitUpDateButton(false);
        QVERIFY(repair->isVisible());
        QCOMPARE(hint->text(), RepairHint);
        PostMsg::Instance()->EmitUpDateButton(true);
        QVERIFY(!repair->isVisible());
        QCOMPARE(hint->text(), ConnectHint);
    }

    void noticeCheckBox()
    {
        auto* box = child<QCheckBox>("NoApear");
        box->setChecked(false);
        // The box starts unchecked, so the first click stores "1" and the second stores "0".
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(MacroIni::Instance()->GetValue("FindNew", "IsShow"), QStringLiteral("1"));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(MacroIni::Instance()->GetValue("FindNew", "IsShow"), QStringLiteral("0"));
    }

    void windowButtons()
    {
        QSignalSpy size(PostMsg::Instance(), &PostMsg::SigChangeSize);
        QTest::mouseClick(child<QToolButton>("MinButton"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>("CloseButton"), Qt::LeftButton);
        // Minimise asks for size 2 and close asks for size 3, each as one SigChangeSize.
        QCOMPARE(size.count(), 2);
        QCOMPARE(size.at(0).at(0).toInt(), 2);
        QCOMPARE(size.at(1).at(0).toInt(), 3);
        // Undoes what the two clicks did to the window and the tray, so later cases see a normal
        // window.
        window->showNormal();
        window->TrayIcon()->hide();
        StartUsbChanged(DialogChange::UsbChangedCallback, 600);
    }

    void enterKey()
    {
        // The notice frame first, then nothing while neither it nor the repair button shows.
        auto* notice = child<QWidget>("FindVer");
        notice->show();
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!notice->isVisible());
        PostMsg::Instance()->EmitUpDateButton(true);
        QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
        // UpdateRepairDialog holds a reference that must resolve to a QDialog here; it stays
        // hidden while the repair button is hidden.
        auto* repairDialog = qobject_cast<QDialog*>(UpdateRepairDialog.data());
        QVERIFY(repairDialog);
        QVERIFY(!repairDialog->isVisible());

        // The repair button shows: Enter opens the update and repair dialog over the page, without waiting.
        PostMsg::Instance()->EmitUpDateButton(false);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(repairDialog->isVisible());
        QVERIFY(repairDialog->isModal());
        const QPoint topLeft = page->mapToGlobal(QPoint(0, 0));
        // The dialog is centred on the page: a 400-wide dialog on an 800-wide page sits 200 pixels
        // in from the page's left edge.
        QCOMPARE(repairDialog->pos(), topLeft
                                          + QPoint((page->width() - repairDialog->width()) / 2,
                                                   (page->height() - repairDialog->height()) / 2));
        repairDialog->hide();

        // On the device pages the selection page is hidden, and so is its repair button.
        auto* stack = window->findChild<QStackedWidget*>("stackedWidgetMain");
        // Switching to the device pages hides the selection page, so Enter no longer reaches its
        // repair button.
        stack->setCurrentIndex(1);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!repairDialog->isVisible());
        stack->setCurrentIndex(0);
        // Hiding the repair button again leaves the page as the other cases found it.
        PostMsg::Instance()->EmitUpDateButton(true);
    }
};

VVM_TEST_MAIN(TestSelectionControls)
#include "TestSelectionControls.moc"

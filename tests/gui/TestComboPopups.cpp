/*
 * Checks that three combo boxes limited to five visible items really show five rows in their popup
 * and reach the rest by scrolling. Each data row builds a page through a factory and names the
 * combo inside it. The test shows the page, opens the popup and counts the rows whose rectangle
 * lies wholly inside the list's viewport. The DPI row first refills its level combo with eight
 * entries so that there are more than five to hide.
 */
#include "buttons/DebounceTime.h"
#include "macro/Macro.h"
#include "sensor/SensorDPI.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

#include <functional>
#include <memory>

using MakePage = std::function<QWidget*()>;
// Registering the factory type lets QTest carry it as a data column and QFETCH read it back.
Q_DECLARE_METATYPE(MakePage)

// The lists that ask for five visible items list five at a time and scroll to the rest, under the
// application's style too (Fusion would pop every item up over the box).
class TestComboPopups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fiveAtATime_data()
    {
        QTest::addColumn<MakePage>("make");
        QTest::addColumn<QString>("combo");
        QTest::newRow("macro page's event list") << MakePage([] { return new Macro(nullptr); }) << "ChooseEvent";
        QTest::newRow("DPI level count") << MakePage([] {
            auto* editor = new SensorDPI(nullptr);
            editor->ClearLevelCombo();
            for (int count = 1; count <= 8; ++count)
                editor->InsertLevelComboItem(count - 1, QString::number(count));
            return editor;
        }) << "ChooseEvent";
        QTest::newRow("debounce time") << MakePage([] { return new DebounceTime(nullptr); }) << "Debunce";
    }
    void fiveAtATime()
    {
        QFETCH(MakePage, make);
        QFETCH(QString, combo);
        // The page has no parent, so the unique_ptr owns it and deletes it when the row ends,
        // including after a failed check returns early.
        const std::unique_ptr<QWidget> page(make());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto* box = DialogProbe::child<QComboBox>(page.get(), combo);
        QCOMPARE(box->maxVisibleItems(), 5);
        // With five items or fewer, the count of five below would prove no limiting.
        QVERIFY(box->count() > 5);

        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        int shown = 0;
        for (int row = 0; row < box->count(); ++row)
            shown += list->viewport()->rect().contains(list->visualRect(box->model()->index(row, 0))) ? 1 : 0;
        QCOMPARE(shown, 5);
        // A positive maximum shows that the remaining rows are reached by scrolling rather than by
        // a taller popup.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        box->hidePopup();
    }
};

VVM_TEST_MAIN(TestComboPopups)
#include "TestComboPopups.moc"

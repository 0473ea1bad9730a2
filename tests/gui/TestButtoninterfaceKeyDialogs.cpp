/*
 * Drives the button page's fire-key and key-combination options through their modal dialogs
 * against the simulated HID device. init restores one starting state before every test: the
 * current record is zeroed, the simulated cable is the current device path, the fire defaults are
 * 10 and 3, and the simulator's logs are empty. Each test opens the function list on a selector
 * with ButtonPageProbe::openOn and installs a ModalRecorder that answers the named dialog, then
 * presses an option. It then checks the single record sent, the page's type and value vectors, the
 * selector's label and which stacked pages are showing. combinationBytes builds the key record the
 * device is expected to receive for a combination.
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "buttons/GroupKey.h"
#include "common/KeyboardHook.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ButtonPageCase.h"
#include "tests/support/gui/ButtonPageProbe.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <cstring>

namespace
{
    // One key of a combination as the device gets it: kind 0 a modifier bit, kind 1 a keyboard usage.
    struct Press
    {
        // 0 for a modifier bit, 1 for a keyboard code.
        int kind;
        int code;
    };

    // Presses in order, releases in reverse, 10 ms after each event.
    QByteArray combinationBytes(const QList<Press>& presses)
    {
        // Zero-filled and exactly one KeyRecord long. Byte 0 holds the event count, 2n. Each event
        // takes 8 bytes from offset 4: action (0 press, 1 release), kind, code, and a delay of 10
        // at the fifth byte. For example, presses {0,1} and {1,4} give 4 events: press at 4 and
        // 12, releases of code 4 at 20 and of modifier 1 at 28. The record must have room for all
        // 2n events.
        QByteArray bytes(int(sizeof(KeyRecord)), '\0');
        const int n = presses.size();
        bytes[0] = char(2 * n);
        const auto put = [&bytes](int event, int action, const Press& press) {
            const int at = 4 + 8 * event;
            bytes[at] = char(action);
            bytes[at + 1] = char(press.kind);
            bytes[at + 2] = char(press.code);
            bytes[at + 4] = 10;
        };
        for (int k = 0; k < n; ++k) {
            put(k, 0, presses.at(k));
            // Press k goes to slot k and its release to slot 2n-1-k, so releases mirror the
            // presses.
            put(2 * n - 1 - k, 1, presses.at(k));
        }
        return bytes;
    }

    // The virtual-key code fed to the dialog's hook. The data rows expect it to reach the device
    // as keyboard code 87.
    constexpr int VkNumPlus = 0x6B;
} // namespace

// Registers the list type so QTest can store it in a data column.
Q_DECLARE_METATYPE(QList<Press>)

// The two options that ask before they assign: the fire key and the key combination.
class TestButtoninterfaceKeyDialogs : public ButtonPageCase
{
    Q_OBJECT

private:

    // A left press, as the user clicks the option.
    void press(const QString& option)
    {
        // A press followed by a release at the option's centre.
        QTest::mousePress(child<QAbstractButton>(option), Qt::LeftButton);
        QTest::mouseRelease(child<QAbstractButton>(option), Qt::LeftButton);
    }

    // Returns the one record sent, copied into a FlashDataMap. With no send, several sends, a
    // rejected send or a wrong length, it warns and returns all zeros, so the caller's comparison
    // fails.
    FlashDataMap onlySent()
    {
        FlashDataMap onDevice;
        std::memset(&onDevice, 0, sizeof(onDevice));
        const QVector<HIDUsbSim::SentRecord> sent = SimDevices::sentDataMaps();
        if (sent.size() != 1 || !sent.first().accepted || sent.first().bytes.size() != int(sizeof(onDevice))) {
            qWarning("expected one whole record sent, got %d", int(sent.size()));
            return onDevice;
        }
        std::memcpy(&onDevice, sent.first().bytes.constData(), sizeof(onDevice));
        return onDevice;
    }

    QString stackPage(const char* stack)
    {
        return child<QStackedWidget>(stack)->currentWidget()->objectName();
    }
    QString scrollBarSheet()
    {
        return child<QScrollArea>("scrollArea_11")->verticalScrollBar()->styleSheet();
    }

    // Where both dialogs sit: centred over the page, 50 left and 70 up.
    QPoint dialogPlace(const QSize& dialog) const
    {
        // Centres the dialog on the page's global top-left, then moves it 50 left and 70 up. For
        // example, a 400x300 page and a 200x100 dialog give an offset of (50, 30).
        return page->mapToGlobal(QPoint(0, 0))
               + QPoint((page->width() - dialog.width()) / 2 - 50, (page->height() - dialog.height()) / 2 - 70);
    }

    // Nothing sent, and the current record still zero. The selector still reads "was N", and the
    // type and value vectors still hold their factory contents.
    void verifyUnchanged(int button)
    {
        QVERIFY(SimDevices::sentDataMaps().isEmpty());
        QCOMPARE(CurrentDataMap(), zeroRecord());
        QCOMPARE(child<QAbstractButton>(ButtonPageProbe::selectorNames().at(button))->text(),
                 QStringLiteral("was %1").arg(button));
        QCOMPARE(page->ButtonType, ButtonPageProbe::factoryTypes());
        QCOMPARE(page->ButtonValue1, ButtonPageProbe::factoryValues1());
        QCOMPARE(page->ButtonValue2, QVector<int>(12, 0));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(openPage());
        // dialogPlace maps from this position, so both the expected and the shown position follow
        // the move.
        page->move(200, 150);
    }
    void cleanupTestCase()
    {
        closePage();
    }
    void init()
    {
        // Clears the offline notices that the combination tests count.
        offline.clear();
        ResetProcessState();
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        SetCurrentDataMap(zeroRecord());
        // Marks a record as loaded, so the page works on the zeroed current record.
        RecordLoaded = true;
        // The starting values the fire dialog shows when the selector is not labelled as the fire
        // key.
        page->FireInterval = 10;
        page->FireCount = 3;
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }

    // The dialog starts from the button's own values when it already has the fire key, else from 10 and 3;
    // confirming it unchanged writes exactly those.
    void firePreset_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("labelledFireKey");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("count");
        // The selector's index is not always its list position: StartPause maps to 4, while
        // TopMusic maps to 3 in a later test.
        QTest::newRow("labelled as the fire key: its values") << "BackKey" << 2 << true << 120 << 0;
        QTest::newRow("another label: 10 and 3") << "BackKey" << 2 << false << 10 << 3;
        QTest::newRow("selector visited out of index order") << "StartPause" << 4 << true << 33 << 2;
    }
    void firePreset()
    {
        QFETCH(QString, selector);
        QFETCH(int, button);
        QFETCH(bool, labelledFireKey);
        QFETCH(int, interval);
        QFETCH(int, count);
        ButtonPageProbe::openOn(page, selector);
        // Values of a fire key that only the label tells from another function.
        page->ButtonValue1[button] = 120 + button;
        page->ButtonValue2[button] = 1;
        if (labelledFireKey) {
            // The label alone decides whether the selector already counts as the fire key, so it
            // copies DPI_6's text.
            child<QAbstractButton>(selector)->setText(child<QAbstractButton>("DPI_6")->text());
            page->ButtonValue1[button] = interval;
            page->ButtonValue2[button] = count;
        }
        ModalRecorder modal;
        QList<int> shown;
        // Records the spin boxes' starting values, then confirms with NewHong without editing
        // them.
        modal.answerWith("FireKey", [&](QDialog& dialog) {
            shown << DialogProbe::child<QSpinBox>(&dialog, "Time")->value()
                  << DialogProbe::child<QSpinBox>(&dialog, "Count")->value();
            QTest::mouseClick(DialogProbe::child<QToolButton>(&dialog, "NewHong"), Qt::LeftButton);
            return dialog.result();
        });
        press("DPI_6");
        QCOMPARE(shown, (QList<int>{interval, count}));
        QCOMPARE(modal.shown.size(), 1);
        QCOMPARE(modal.shown.first().pos, dialogPlace(modal.shown.first().size));

        FlashDataMap expected = zeroRecord();
        // Type 4 is the fire function. Interval and count are stored as single bytes.
        expected.keyFunctions[button] = KeyFunction{4, uint8_t(interval), uint8_t(count)};
        QCOMPARE(onlySent(), expected);
        QCOMPARE(child<QAbstractButton>(selector)->text(), child<QAbstractButton>("DPI_6")->text());
        QCOMPARE(page->ButtonType.at(button), 4);
        QCOMPARE(page->ButtonValue1.at(button), interval);
        QCOMPARE(page->ButtonValue2.at(button), count);
        QCOMPARE(page->FireInterval, interval);
        QCOMPARE(page->FireCount, count);
        // After a confirmed fire key the function list closes, the option panel returns to page_9,
        // the scroll bar widens to 10 px and no option stays checked.
        QCOMPARE(stackPage("stackedWidget"), "page");
        QCOMPARE(stackPage("stackedWidget_2"), "page_9");
        QCOMPARE(scrollBarSheet(), "QScrollBar {width:10px;}");
        QVERIFY(!page->FunctionGroup->checkedButton());
        QVERIFY(offline.isEmpty());
    }

    // Values the user typed reach the device, and later fire keys start from the page's kept values.
    void fireValuesTyped()
    {
        ButtonPageProbe::openOn(page, "Button9");
        ModalRecorder modal;
        modal.answerWith("FireKey", [](QDialog& dialog) {
            DialogProbe::child<QSpinBox>(&dialog, "Time")->setValue(200);
            DialogProbe::child<QSpinBox>(&dialog, "Count")->setValue(0);
            QTest::mouseClick(DialogProbe::child<QToolButton>(&dialog, "NewHong"), Qt::LeftButton);
            return dialog.result();
        });
        press("DPI_6");
        FlashDataMap expected = zeroRecord();
        // Button9 maps to index 8. The typed values 200 and 0 reach the device and become the
        // page's kept values.
        expected.keyFunctions[8] = KeyFunction{4, 200, 0};
        QCOMPARE(onlySent(), expected);
        QCOMPARE(page->FireInterval, 200);
        QCOMPARE(page->FireCount, 0);
    }

    // Offline the panels close at once: no dialog, no notice, nothing sent.
    void fireOffline()
    {
        ButtonPageProbe::openOn(page, "RightKey");
        // A path that is not the simulated cable's, so the page treats the device as offline.
        SetCurrentDevicePath("unplugged");
        ModalRecorder modal;
        press("DPI_6");
        QCOMPARE(modal.shown.size(), 0);
        QVERIFY(offline.isEmpty());
        verifyUnchanged(1);
        QCOMPARE(stackPage("stackedWidget"), "page");
        QCOMPARE(stackPage("stackedWidget_2"), "page_9");
        QCOMPARE(scrollBarSheet(), "QScrollBar {width:0px;}"); // the sheet the selector gave it stays
    }

    // Offline while the page fills itself the dialog still opens.
    void fireOfflineWhileFilling()
    {
        ButtonPageProbe::openOn(page, "RightKey");
        SetCurrentDevicePath("unplugged");
        // Cleared right after the press, so the flag does not reach later tests. The dialog is
        // cancelled, so nothing is written either way.
        ButtonFilling = true;
        ModalRecorder modal;
        modal.answer("FireKey", "NewHong_2");
        press("DPI_6");
        ButtonFilling = false;
        QCOMPARE(modal.count("FireKey"), 1);
        verifyUnchanged(1);
    }

    // Cancel, close and Escape write nothing; the function list stays open with the option checked.
    void fireNotConfirmed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "NewHong_2";
        QTest::newRow("close button") << "CloseButton";
        // An empty button name stands for pressing Escape in the dialog.
        QTest::newRow("Escape") << "";
    }
    void fireNotConfirmed()
    {
        QFETCH(QString, button);
        ButtonPageProbe::openOn(page, "BackMusic");
        ModalRecorder modal;
        modal.answerWith("FireKey", [&](QDialog& dialog) {
            DialogProbe::child<QSpinBox>(&dialog, "Time")->setValue(99);
            if (button.isEmpty())
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(DialogProbe::child<QToolButton>(&dialog, button), Qt::LeftButton);
            return dialog.result();
        });
        press("DPI_6");
        QCOMPARE(modal.count("FireKey"), 1);
        // BackMusic maps to index 5. The 99 typed into the dialog never reaches FireInterval.
        verifyUnchanged(5);
        QCOMPARE(page->FireInterval, 10);
        QCOMPARE(stackPage("stackedWidget"), "page_2");
        QVERIFY(child<QAbstractButton>("DPI_6")->isChecked());
    }

    // A double click assigns with the page's values before any dialog was confirmed.
    void fireDoubleClickBeforeAnyDialog()
    {
        ButtonPageProbe::openOn(page, "TopMusic");
        ModalRecorder modal;
        // Any dialog that opens is cancelled, so the record sent can only come from the double
        // click, with the defaults 10 and 3 from init.
        modal.answer("FireKey", "NewHong_2");
        auto* option = child<QAbstractButton>("DPI_6");
        QTest::mousePress(option, Qt::LeftButton);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, option->rect().center(), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        // A synthetic double-click event between the press and the release, sent straight to the
        // option.
        QApplication::sendEvent(option, &doubleClick);
        QTest::mouseRelease(option, Qt::LeftButton);
        FlashDataMap expected = zeroRecord();
        expected.keyFunctions[3] = KeyFunction{4, 10, 3};
        QCOMPARE(onlySent(), expected);
        QCOMPARE(child<QAbstractButton>("TopMusic")->text(), option->text());
        QCOMPARE(page->ButtonType.at(3), 4);
    }

    void fireWithoutSelector()
    {
        // With no selector open, the dialog is still shown and confirmed, but nothing is sent and
        // the function list closes.
        ButtonPageProbe::openOn(page, QString());
        ModalRecorder modal;
        modal.answer("FireKey", "NewHong");
        press("DPI_6");
        QCOMPARE(modal.count("FireKey"), 1);
        QVERIFY(HIDUsbSim::sentRecords().isEmpty());
        QCOMPARE(page->ButtonType, ButtonPageProbe::factoryTypes());
        QCOMPARE(stackPage("stackedWidget"), "page");
        QCOMPARE(stackPage("stackedWidget_2"), "page_9");
    }

    // The combination the dialog built, as the device receives it.
    void combinations_data()
    {
        QTest::addColumn<QStringList>("modifiers");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<Press>>("presses");
        // Modifiers are reported in click order, so Shift, Ctrl, Alt give codes 2, 1 and 4 in that
        // order.
        QTest::newRow("Shift+Ctrl+Alt: six modifier events")
            << QStringList{"Shift", "Ctrl", "Alt"} << QList<int>{} << "Shift+Ctrl+Alt"
            << QList<Press>{{0, 2}, {0, 1}, {0, 4}};
        // No input still yields one event pair, for key code 0.
        QTest::newRow("empty text: one empty key") << QStringList{} << QList<int>{} << "" << QList<Press>{{1, 0}};
        QTest::newRow("Ctrl+Num+: keypad plus as one key")
            << QStringList{"Ctrl"} << QList<int>{VkNumPlus} << "Ctrl+Num+" << QList<Press>{{0, 1}, {1, 87}};
        QTest::newRow("Ctrl+Alt+A") << QStringList{"Ctrl", "Alt"} << QList<int>{'A'} << "Ctrl+Alt+A"
                                    << QList<Press>{{0, 1}, {0, 4}, {1, 4}};
        // Two keys with no modifier: the label joins "Num+" and "A" with a plus.
        QTest::newRow("Num+ then A") << QStringList{} << QList<int>{VkNumPlus, 'A'} << "Num++A"
                                     << QList<Press>{{1, 87}, {1, 4}};
    }
    void combinations()
    {
        QFETCH(QStringList, modifiers);
        QFETCH(QList<int>, keys);
        QFETCH(QString, label);
        QFETCH(QList<Press>, presses);
        ManualClock clock;
        ButtonPageProbe::openOn(page, "Button11");
        ModalRecorder modal;
        modal.answerWith("GroupKey", [&](QDialog& shown) {
            auto& dialog = static_cast<GroupKey&>(shown);
            // When the dialog does not become active, the answer is -1 and no confirm is clicked.
            if (!DialogProbe::showActive(dialog))
                return -1;
            for (const QString& box : modifiers)
                DialogProbe::child<QCheckBox>(&dialog, box)->click();
            for (int key : keys)
                dialog.KeyHook->FeedKey(key, WM_KEYDOWN);
            QTest::mouseClick(DialogProbe::child<QToolButton>(&dialog, "NewHong"), Qt::LeftButton);
            return dialog.result();
        });
        press("DPI_8");
        QCOMPARE(modal.count("GroupKey"), 1);
        QCOMPARE(modal.shown.first().pos, dialogPlace(modal.shown.first().size));

        const FlashDataMap onDevice = onlySent();
        // Compares the raw bytes for index 10 first, so a mismatch shows the key record itself.
        QCOMPARE(ButtonPageProbe::keyRecordBytes(onDevice, 10), combinationBytes(presses));
        FlashDataMap expected = zeroRecord();
        // Type 5 is the combination function. Both values are 0, and the events live in
        // keyRecords.
        expected.keyFunctions[10] = KeyFunction{5, 0, 0};
        std::memcpy(&expected.keyRecords[10], combinationBytes(presses).constData(), sizeof(KeyRecord));
        QCOMPARE(onDevice, expected);
        // The page's current record is updated to match what the device received.
        QCOMPARE(CurrentDataMap(), expected);
        QCOMPARE(child<QAbstractButton>("Button11")->text(), label);
        QCOMPARE(page->ButtonType.at(10), 5);
        QCOMPARE(page->ButtonValue1.at(10), 0);
        QCOMPARE(page->ButtonValue2.at(10), 0);
        // The function list stays shown, unlike after every other assignment.
        QCOMPARE(stackPage("stackedWidget"), "page_2");
        QCOMPARE(stackPage("stackedWidget_2"), "page_9");
        QCOMPARE(scrollBarSheet(), "QScrollBar {width:10px;}");
        QVERIFY(!page->FunctionGroup->checkedButton());
        QVERIFY(offline.isEmpty());
    }

    void combinationCancelled()
    {
        ButtonPageProbe::openOn(page, "Button7");
        ModalRecorder modal;
        modal.answerWith("GroupKey", [](QDialog& shown) {
            auto& dialog = static_cast<GroupKey&>(shown);
            DialogProbe::child<QCheckBox>(&dialog, "Ctrl")->click();
            QTest::mouseClick(DialogProbe::child<QToolButton>(&dialog, "NewHong_2"), Qt::LeftButton);
            return dialog.result();
        });
        press("DPI_8");
        QCOMPARE(modal.count("GroupKey"), 1);
        verifyUnchanged(6);
        QCOMPARE(stackPage("stackedWidget"), "page_2");
        // After a cancel the option panel stays on page_8 and DPI_8 stays checked.
        QCOMPARE(stackPage("stackedWidget_2"), "page_8");
        QVERIFY(child<QAbstractButton>("DPI_8")->isChecked());
    }

    void combinationWithoutSelector()
    {
        ButtonPageProbe::openOn(page, QString());
        ModalRecorder modal;
        modal.answer("GroupKey", "NewHong");
        press("DPI_8");
        QCOMPARE(modal.count("GroupKey"), 1);
        QVERIFY(HIDUsbSim::sentRecords().isEmpty());
        QCOMPARE(page->ButtonType, ButtonPageProbe::factoryTypes());
        // Unlike the fire key, the combination option keeps the function list on page_2 even with
        // no selector.
        QCOMPARE(stackPage("stackedWidget"), "page_2");
        QCOMPARE(stackPage("stackedWidget_2"), "page_9");
    }

    // Offline the setter refuses: the notice, nothing written, the label and vectors stay.
    void combinationOffline()
    {
        ButtonPageProbe::openOn(page, "FireKey");
        SetCurrentDevicePath("unplugged");
        ModalRecorder modal;
        modal.answerWith("GroupKey", [](QDialog& shown) {
            DialogProbe::child<QCheckBox>(&shown, "Win")->click();
            QTest::mouseClick(DialogProbe::child<QToolButton>(&shown, "NewHong"), Qt::LeftButton);
            return shown.result();
        });
        press("DPI_8");
        // Exactly one offline notice, carrying 0. This is unlike fireOffline, which shows none.
        QCOMPARE(offline, QList<int>{0});
        verifyUnchanged(0);
        QCOMPARE(stackPage("stackedWidget"), "page_2");
    }
};

VVM_TEST_MAIN(TestButtoninterfaceKeyDialogs)
#include "TestButtoninterfaceKeyDialogs.moc"

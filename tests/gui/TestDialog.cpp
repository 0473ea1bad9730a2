/*
 * Exercises the device pages host against a simulated device library, with the program's timed
 * waits shortened: the order of its four pages and the buttons that switch them, its style sheets,
 * the battery display, the back arrow, close and minimise, the locking of page buttons while a
 * macro is recorded, key handling and the placing of the wait dialog. One host is built in
 * initTestCase and shared by every case, so each case that switches pages ends back on the first
 * page for the next one. Before each case, init clears the hub log and the recorded library calls,
 * removes the cache file and makes a loaded sample record current under a fixed cache name, so any
 * save in a case writes that record and nothing older.
 */
#include "app/Dialog.h"
#include "common/UpDataParam.h"
#include "buttons/Buttoninterface.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "HIDUsbSim.h"
#include "platform/Paths.h"
#include "settings/LampLight.h"
#include "tests/support/HubLog.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <memory>
#include <thread>

namespace
{
    // The cache name every case opens under; init removes its file first, so a case only ever sees
    // a file it wrote itself.
    const QString CacheName = QStringLiteral("Device_CID2B_MID11.bin");

    // A record that is all zero apart from three fields; the memset also clears any padding, so
    // every byte of it is defined when the saved file is compared with it byte for byte.
    FlashDataMap sampleRecord()
    {
        FlashDataMap record;
        std::memset(&record, 0, sizeof(record));
        record.dpiLevelCount = 3;
        record.reportRate = 8;
        record.padding7A[1] = 0x7B;
        return record;
    }
} // namespace

class TestDialog : public QObject
{
    Q_OBJECT

private:
    // Built and shown once in initTestCase and kept for the whole run; every case works on this
    // same window, so state a case leaves behind reaches the next one.
    Dialog* host = nullptr;
    // Records only the four hub signals named in initTestCase, as text such as
    // "ChangeMainDialog(0)" or "SetMacroPage", in the order they arrived; init clears it for each
    // case.
    std::unique_ptr<HubLog> hubEvents;

    // Looks up a named child of the host through DialogProbe; the name is taken as Latin-1.
    template <typename T>
    T* child(const char* name)
    {
        return DialogProbe::child<T>(host, QString::fromLatin1(name));
    }
    QStackedWidget* stack()
    {
        return child<QStackedWidget>("stackedWidgetDialog");
    }
    // The class name of the page the stack shows, for example "Sensor" after the sensor button was
    // clicked.
    QString shownPage()
    {
        return stack()->currentWidget()->metaObject()->className();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Shrinks the program's timed waits to a hundredth for the run; cleanupTestCase sets the
        // scale back to 1.
        Timing::setScale(0.01);
        // Cache files are written under Device_Info, so the folder must exist before any case
        // saves.
        QDir().mkpath(AppDataFolder() + "/Device_Info");
        HIDUsbSim::resetToDefaults();
        host = new Dialog(nullptr);
        host->show();
        hubEvents =
            std::make_unique<HubLog>(QStringList{"ChangeMainDialog", "SetMacroPage", "ChangeSize", "AddMacroButton"});
    }
    void cleanupTestCase()
    {
        Timing::setScale(1.0);
    }
    void init()
    {
        hubEvents->clear();
        HIDUsbSim::clearCalls();
        QFile::remove(DeviceCacheFile(CacheName));
        ResetProcessState();
        SetOpenedCacheName(CacheName);
        // A cache name and RecordLoaded together let a close or the back arrow save;
        // nothingSavedBeforeAnImageWasRead takes one or both away to see that nothing is written
        // then.
        RecordLoaded = true;
        SetCurrentDataMap(sampleRecord());
    }

    // Right after construction the first page is shown with its button checked, and several
    // widgets start hidden.
    void pagesInTheirStackOrder()
    {
        QStringList pages;
        for (int i = 0; i < stack()->count(); ++i)
            pages << stack()->widget(i)->metaObject()->className();
        QCOMPARE(pages, (QStringList{"Buttoninterface", "Sensor", "Macro", "FormSetting"}));
        QCOMPARE(shownPage(), QString("Buttoninterface"));
        QVERIFY(child<QToolButton>("ButtonMain")->isChecked());
        // The sensor page shares the constants of driver_sensor.h; the button page keeps its own copy.
        QVERIFY(!SensorDefineNames.isEmpty());
        QCOMPARE(SensorDefineNames.toVector(), host->findChild<Buttoninterface*>()->SensorNames);
        // Every picture the host's style sheets name must exist on disk.
        QCOMPARE(DialogProbe::missingPictures(host), QStringList{});
        for (const char* hidden : {"LightsButton", "line_6", "SetButton", "label_2", "label_3", "label"})
            QVERIFY2(child<QWidget>(hidden)->isHidden(), hidden);
    }

    // The sheets are written out in full here, so a slip in one selector or url shows.
    void styleSheetsLetterForLetter_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("sheet");
        // P ends with a slash, so each url is the program folder's Picture/Dialog path followed
        // directly by the file name.
        const QString P = ProgramFolder() + "/Picture/Dialog/";
        QTest::newRow("label_2") << "label_2" << "#label_2{color: rgb(230,232,236;);}";
        QTest::newRow("frame_2") << "frame_2" << "#frame_2{border-image: url(" + P + "BackGround.png);}";
        QTest::newRow("BatteryButtonC")
            << "BatteryButtonC"
            << "#BatteryButtonC{border:0px;background-image: url(" + P
                   + "Battery.png);background-position:center;background-repeat:no-repeat;}";
        QTest::newRow("label") << "label" << "#label{border-image: url(" + P + "Charg.png);}";
        // Page buttons carry a :checked picture and put the picture last in their base rule;
        // action buttons use :pressed instead and put it first; the texts differ in order and
        // spacing, and each sheet is compared character for character.
        const auto page = [&](const char* normal, const char* hover, const char* checked) {
            return "QToolButton{border: 0px;background-position:center;background-repeat:no-repeat;background-image: "
                   "url("
                   + P + normal + ");}QToolButton:hover{background-image:  url(" + P + hover
                   + ");}QToolButton:checked{background-image: url(" + P + checked + ");}";
        };
        const auto action = [&](const char* normal, const char* hover, const char* pressed) {
            return "QToolButton{border:0px;background-image: url(" + P + normal
                   + ");background-position:center;background-repeat:no-repeat;}QToolButton:hover{background-image: "
                     "url("
                   + P + hover + ");}QToolButton:pressed{background-image: url(" + P + pressed + ");}";
        };
        QTest::newRow("ButtonMain") << "ButtonMain" << page("Home.png", "HomeHover.png", "HomeChecked.png");
        QTest::newRow("SensorButton") << "SensorButton" << page("Sensor.png", "SensorHover.png", "SensorChecked.png");
        QTest::newRow("MacroButton") << "MacroButton" << page("Macro.png", "MacroHover.png", "MacroChecked.png");
        QTest::newRow("FormSetting") << "FormSetting" << page("Setting.png", "SettingHover.png", "SettingClick.png");
        QTest::newRow("LightsButton") << "LightsButton" << page("Light.png", "LightHover.png", "LightChecked.png");
        QTest::newRow("CloseButton") << "CloseButton" << action("Close.png", "CloseHover.png", "CloseClick.png");
        QTest::newRow("MinButton") << "MinButton" << action("Min.png", "MinHover.png", "MinClick.png");
        QTest::newRow("SetButton") << "SetButton" << action("Setting.png", "SettingHover.png", "SettingClick.png");
        QTest::newRow("UpArrow") << "UpArrow" << action("PageChange.png", "PageChangeHover.png", "PageChangeClick.png");
    }
    void styleSheetsLetterForLetter()
    {
        QFETCH(QString, widget);
        QFETCH(QString, sheet);
        QCOMPARE(child<QWidget>(qPrintable(widget))->styleSheet(), sheet);
    }

    // Each row clicks one page button; only the button page's click is expected to send
    // AddMacroButton on the hub.
    void pageButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("sensor") << "SensorButton" << "Sensor" << QStringList{};
        QTest::newRow("macro") << "MacroButton" << "Macro" << QStringList{};
        QTest::newRow("settings") << "FormSetting" << "FormSetting" << QStringList{};
        QTest::newRow("buttons rebuild their macro list") << "ButtonMain" << "Buttoninterface"
                                                          << QStringList{"AddMacroButton"};
    }
    void pageButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(QStringList, events);
        QTest::mouseClick(host->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(shownPage(), page);
        QCOMPARE(hubEvents->entries(), events);
        QVERIFY(host->findChild<QToolButton*>(button)->isChecked());
        // SigSecondPageChange brings the host back to the button page, so the next row starts from
        // it with ButtonMain checked.
        emit PostMsg::Instance()->SigSecondPageChange();
        QCOMPARE(shownPage(), QString("Buttoninterface"));
        QVERIFY(child<QToolButton>("ButtonMain")->isChecked());
    }

    // What the window shows of each page: the page stands inside the stack and the window, and so does every
    // scroll area on it (the settings page scrolls as a whole) with its scroll bar. The lighting page is put in
    // the stack for the check.
    void pagesFitTheirArea_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {"Buttoninterface", "Sensor", "Macro", "FormSetting", "LampLight"})
            QTest::newRow(page) << page;
    }
    // The lighting page is owned by the unique_ptr and deleted when the case returns; the other
    // pages are found in the stack by class name.
    void pagesFitTheirArea()
    {
        QFETCH(QString, page);
        std::unique_ptr<QWidget> added;
        if (page == "LampLight") {
            added = std::make_unique<LampLight>(nullptr);
            stack()->addWidget(added.get());
        }
        QWidget* shown = nullptr;
        for (int i = 0; i < stack()->count(); ++i) {
            if (stack()->widget(i)->metaObject()->className() == page)
                shown = stack()->widget(i);
        }
        QVERIFY(shown);
        stack()->setCurrentWidget(shown);
        // Posted layout requests are handled now, so the geometry checked below is the laid-out
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(shown->isVisible());

        const QWidget* window = host->window();
        // Maps a widget's rectangle into window coordinates: a viewport at (10, 5) inside a page
        // at (0, 60) of the window gives a rectangle at (10, 65) of the same size.
        const auto onWindow = [window](const QWidget* widget) {
            return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        };
        const auto text = [](const QRect& r) {
            return QStringLiteral("(%1, %2) to (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
        };
        // The area the pages may use is the stack's rectangle clipped to the window.
        const QRect area = onWindow(stack()) & window->rect();
        const QRect pageRect = onWindow(shown);
        QVERIFY2(pageRect.top() >= area.top() && pageRect.bottom() <= area.bottom(),
                 qPrintable(text(pageRect) + " outside " + text(area)));
        int scrolled = 0;
        for (QAbstractScrollArea* scroll : shown->findChildren<QAbstractScrollArea*>()) {
            // A scroll area moving with the contents of another one shows only as far as that one does.
            bool carried = false;
            // Climbs from the scroll area's parent up to the page; a widget whose parent is a
            // scroll area is that area's viewport, so any such step means this scroll area moves
            // inside another one's contents and is checked through that one.
            for (QWidget* up = scroll->parentWidget(); up != shown; up = up->parentWidget())
                carried = carried || qobject_cast<QAbstractScrollArea*>(up->parentWidget()) != nullptr;
            // Scroll areas that are hidden on the page, or carried by another scroll area, are not
            // counted or checked.
            if (carried || !scroll->isVisibleTo(shown))
                continue;
            ++scrolled;
            const QString name = scroll->objectName();
            QVERIFY2(area.contains(onWindow(scroll->viewport())),
                     qPrintable(name + " shows " + text(onWindow(scroll->viewport())) + " outside " + text(area)));
            const QScrollBar* bar = scroll->verticalScrollBar();
            if (bar->isVisibleTo(shown))
                QVERIFY2(area.contains(onWindow(bar)),
                         qPrintable(name + "'s scroll bar " + text(onWindow(bar)) + " outside " + text(area)));
        }
        // The settings page must have exactly one checked scroll area, the one it scrolls in as a
        // whole.
        if (page == "FormSetting")
            QCOMPARE(scrolled, 1);
        // Back to the first page, which the following cases expect.
        stack()->setCurrentIndex(0);
    }

    void batteryFromTheLibraryThread_data()
    {
        QTest::addColumn<bool>("charging");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("asText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fill");
        // Levels up to 15, and 0, fill red, 16 and above fill green; the level reads as text with
        // a percent sign only when asText is set, else as the bare number.
        QTest::newRow("15 is low, charging") << true << 15 << true << "15%" << "rgb(152, 43, 34)";
        QTest::newRow("16 is fine") << false << 16 << true << "16%" << "rgb(0, 255, 153)";
        QTest::newRow("empty") << false << 0 << false << "0" << "rgb(152, 43, 34)";
        QTest::newRow("full, charging") << true << 100 << true << "100%" << "rgb(0, 255, 153)";
    }
    void batteryFromTheLibraryThread()
    {
        QFETCH(bool, charging);
        QFETCH(int, level);
        QFETCH(bool, asText);
        QFETCH(QString, text);
        QFETCH(QString, fill);
        // The slot must have run before the emitting thread goes on: it reads the widgets' state then.
        LibraryThread::run([&] { PostMsg::Instance()->EmitBattery(charging, level, asText); });
        QCOMPARE(child<QProgressBar>("progressBar")->value(), level);
        // The charging picture shows only while charging, and label_2 takes the text yet stays
        // hidden in every row.
        QCOMPARE(child<QLabel>("label")->isVisible(), charging);
        QCOMPARE(child<QLabel>("label_2")->text(), text);
        QVERIFY(child<QLabel>("label_2")->isHidden());
        QCOMPARE(child<QProgressBar>("progressBar")->styleSheet(),
                 "#progressBar{border: none;background-color: transparent;}#progressBar::chunk {background-color: "
                     + fill + ";}");
    }

    void backArrow()
    {
        QTest::mouseClick(child<QToolButton>("SensorButton"), Qt::LeftButton);
        // Runs inside the back arrow's wait: the cache is saved and the device not yet closed.
        QStringList callsDuringWait;
        bool cachedDuringWait = false;
        // A zero timer fires from the event loop that the back arrow's wait runs, so the lambda
        // sees the state after the save and before the device is closed.
        QTimer::singleShot(0, this, [&] {
            callsDuringWait = HIDUsbSim::callNames();
            cachedDuringWait = QFile::exists(DeviceCacheFile(CacheName));
        });
        QTest::mouseClick(child<QToolButton>("UpArrow"), Qt::LeftButton);
        QCOMPARE(callsDuringWait, QStringList{"UsbServer_SetPCDriverStatus"});
        QVERIFY(cachedDuringWait);
        // After the click the device is closed with UsbServer_Exit, following the status call,
        // whose single argument is 0.
        const auto calls = HIDUsbSim::calls();
        QCOMPARE(HIDUsbSim::callNames(), (QStringList{"UsbServer_SetPCDriverStatus", "UsbServer_Exit"}));
        QCOMPARE(calls.first().args, QStringList{"0"});
        QCOMPARE(hubEvents->entries(), (QStringList{"ChangeMainDialog(0)", "SetMacroPage"}));
        QVERIFY(child<QToolButton>("ButtonMain")->isChecked());
        QFile cache(DeviceCacheFile(CacheName));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        const QByteArray content = cache.readAll();
        // The saved file is 10432 bytes; past its first four bytes it must hold the sample record
        // byte for byte.
        QCOMPARE(content.size(), 10432);
        QCOMPARE(content.mid(4), recordBytes(sampleRecord()));
    }

    // Minimising only asks the top window to change size, with 0, and saves nothing; closing asks
    // with 1 and saves the cache, while no library call is made here.
    void closeSavesAndMinimiseDoesNot()
    {
        QTest::mouseClick(child<QToolButton>("MinButton"), Qt::LeftButton);
        QCOMPARE(hubEvents->entries(), QStringList{"ChangeSize(0)"});
        QVERIFY(!QFile::exists(DeviceCacheFile(CacheName)));
        QTest::mouseClick(child<QToolButton>("CloseButton"), Qt::LeftButton);
        QCOMPARE(hubEvents->entries(), (QStringList{"ChangeSize(0)", "ChangeSize(1)"}));
        QCOMPARE(QFileInfo(DeviceCacheFile(CacheName)).size(), 10432);
        QVERIFY(HIDUsbSim::callNames().isEmpty()); // the top window closes the device
    }

    void nothingSavedBeforeAnImageWasRead_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("no image read since start") << false;
        QTest::newRow("the selected device's image not yet read") << true;
    }
    // init set RecordLoaded and a cache name; the first row also clears the name, the second keeps
    // it, and in both neither a close nor the back arrow may write any file under Device_Info.
    void nothingSavedBeforeAnImageWasRead()
    {
        QFETCH(bool, named);
        if (!named)
            SetOpenedCacheName(QString());
        RecordLoaded = false;
        QTest::mouseClick(child<QToolButton>("CloseButton"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>("UpArrow"), Qt::LeftButton);
        QVERIFY(QDir(AppDataFolder() + "/Device_Info").entryList(QDir::Files).isEmpty());
    }

    // Rows run in order on the shared host: the unknown value 5 comes right after recording
    // started, so it shows that the page buttons stay disabled, and the last row enables them
    // again for the cases after it.
    void recordingLocksThePageButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("recording starts") << 0 << false;
        QTest::newRow("unknown value changes nothing") << 5 << false;
        QTest::newRow("recording stops") << 1 << true;
    }
    void recordingLocksThePageButtons()
    {
        QFETCH(int, index);
        QFETCH(bool, enabledAfter);
        emit PostMsg::Instance()->SigStartRecord(index);
        for (const char* name : {"ButtonMain", "SensorButton", "MacroButton", "FormSetting", "LightsButton"})
            QCOMPARE(child<QToolButton>(name)->isEnabled(), enabledAfter);
        // The window's own buttons stay enabled whatever the index.
        for (const char* name : {"UpArrow", "MinButton", "CloseButton"})
            QVERIFY(child<QToolButton>(name)->isEnabled());
    }

    void escapeAndF12StayOnThePages_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("passedUp");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("F12") << int(Qt::Key_F12) << false;
        QTest::newRow("Space goes to the top window") << int(Qt::Key_Space) << true;
    }
    // A key sent straight to the host; Escape and F12 must be accepted there, while Space is left
    // ignored.
    void escapeAndF12StayOnThePages()
    {
        QFETCH(int, key);
        QFETCH(bool, passedUp);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(host, &press);
        QCOMPARE(!press.isAccepted(), passedUp); // an ignored key travels on to the parent
    }

    void waitRunsForTheDeviceThread_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("reRead");
        QTest::newRow("open") << 0 << false;
        QTest::newRow("re-read") << 1 << true;
    }
    void waitRunsForTheDeviceThread()
    {
        QFETCH(int, index);
        QFETCH(bool, reRead);
        // All three flags are set true before the signal; the wait dialog is then run for real and
        // its flag read when it shows.
        PassOnline = true;
        SensorApplied = true;
        ButtonApplied = true;
        bool flagSeen = false;
        ModalRecorder modal;
        modal.runForReal("UpDataParam");
        modal.inspect = [&](QDialog& dialog) {
            if (auto* wait = qobject_cast<UpDataParam*>(&dialog))
                flagSeen = wait->WaitForApplied;
        };
        // The signal comes from a thread of its own, as from the device thread; the thread is
        // joined before the dialog is counted, so the dialog is awaited through the GUI thread's
        // event loop.
        std::thread device([index] { PostMsg::Instance()->EmitUpDataParam(index); });
        device.join();
        QTRY_COMPARE(modal.count("UpDataParam"), 1);
        QCOMPARE(modal.shown.size(), 1);
        const QPoint placedAt = modal.shown.at(0).pos;
        const QSize dialogSize = modal.shown.at(0).size;
        QCOMPARE(flagSeen, reRead);
        const QPoint origin = host->mapToGlobal(QPoint(0, 0));
        // The wait is centred on the host and raised by 20 px: a 400 by 200 host at (100, 100) and
        // a 200 by 100 dialog give (200, 130).
        QCOMPARE(placedAt, QPoint(origin.x() + (host->width() - dialogSize.width()) / 2,
                                  origin.y() - 20 + (host->height() - dialogSize.height()) / 2));
    }
};

VVM_TEST_MAIN(TestDialog)
#include "TestDialog.moc"

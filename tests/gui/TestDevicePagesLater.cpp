#include "HIDUsbSim.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/StartUpWindow.h"
#include "buttons/Buttoninterface.h"
#include "common/WindowLook.h"
#include "common/mytoolButtonEnter.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/ScreenDpi.h"
#include "settings/FormSetting.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>

// The window shows before its device pages exist; built later (here by the first tile click, the window
// never being shown), they must be connected, ordered, scaled and translated as if built with it.
class TestDevicePagesLater : public QObject
{
    Q_OBJECT

private:
    DialogMain* window = nullptr;
    QStackedWidget* stack = nullptr;
    std::unique_ptr<ModalRecorder> recorder; // the opened device's wait dialog closes at once
    const QString secondReset = QStringLiteral("Reset, second language");
    QStringList languageSignals; // the hub's language signals since the window was built, in order

    Dialog* pages() const
    {
        return window->findChild<Dialog*>();
    }

    static int cableTile()
    {
        for (int i = 0; i < FoundDevices.size(); ++i) {
            if (FoundDevices.at(i).wired && FoundDevices.at(i).driveIndex < CatalogueSize)
                return i;
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Timing::setScale(0.02);
        HIDUsbSim::resetToDefaults();
        recorder = std::make_unique<ModalRecorder>();
        PostMsg* hub = PostMsg::Instance();
        connect(hub, &PostMsg::SigLanguageSameA, this, [this] { languageSignals << "SameA"; });
        connect(hub, &PostMsg::SigLanguageSameB, this, [this] { languageSignals << "SameB"; });
        connect(hub, &PostMsg::SigAllLanguage, this, [this] { languageSignals << "All"; });
        setLogicalDpiXOverride(120);      // a screen of 120 logical dots per inch: fonts at 0.8 of the form's
        window = new DialogMain(nullptr); // kept for the process, as in the program
        StartUpWindow::ScaleWidgetFonts(window, WindowLook::fontFactor()); // as main does
        stack = window->findChild<QStackedWidget*>("stackedWidgetMain");
        QVERIFY(stack);
    }

    void notBuiltWithTheWindow()
    {
        QCOMPARE(stack->count(), 1);
        QVERIFY(!pages());
        QVERIFY(!TheWorker);
        QVERIFY(!UpdateRepairDialog);
        // The windows built so far took the language themselves.
        QCOMPARE(languageSignals, QStringList{});
    }

    void tileClickFindsThemConnected()
    {
        // A language chosen on the selection page while the pages do not exist yet; its button page texts
        // differ from the first one's.
        LanguageTable buttonTexts;
        for (int i = 0; i < std::max(2, ButtoninterfaceTexts.size()); ++i) {
            QStringList row = ButtoninterfaceTexts.at(i < ButtoninterfaceTexts.size() ? i : 0);
            if (i == 1) {
                while (row.size() < 2)
                    row << QString();
                row[1] = secondReset;
            }
            buttonTexts << row;
        }
        ButtoninterfaceTexts = buttonTexts;
        auto* languages = SelectionPage->findChild<QComboBox*>("comboBox");
        QVERIFY(languages);
        languages->addItem("Second");
        emit languages->activated(1);

        const int tile = cableTile();
        QVERIFY(tile >= 0 && tile < TileButtons.size());
        const DeviceAllInfo entry = FoundDevices.at(tile);
        // Connected before the pages are built, so it runs before their own receivers: they must
        // exist when the click's first signal goes out.
        QStringList atFirstSignal;
        const auto onFirst = connect(PostMsg::Instance(), &PostMsg::SigSetver, this, [&] {
            if (atFirstSignal.isEmpty())
                atFirstSignal << (pages() ? "pages" : "no pages") << (TheWorker ? "worker" : "no worker")
                              << (UpdateRepairDialog ? "repair dialog" : "no repair dialog");
        });
        QString versionSent;
        const auto onVersion = connect(PostMsg::Instance(), &PostMsg::SigLabelTextB, this,
                                       [&](const QString& version) { versionSent = version; });
        languageSignals.clear();
        TileButtons.at(tile)->click();
        disconnect(onFirst);
        // The language signals once, for the pages built by the click.
        QCOMPARE(languageSignals, (QStringList{"SameA", "SameB", "All"}));
        QCOMPARE(atFirstSignal, (QStringList{"pages", "worker", "repair dialog"}));

        // Each receiver took its signal of the click.
        QVERIFY(pages());
        QCOMPARE(stack->currentWidget(), pages());      // the top window: SigChangeMainDialog(1)
        QCOMPARE(CurrentDeviceInfo().path, entry.path); // the worker: SigSelectMouseInfo
        QTRY_COMPARE(DevicePageActive.load(), 1); // the device thread starts 150 ms after the switch
        QTRY_VERIFY_WITH_TIMEOUT(!TheWorker->isRunning(), 10000);
        disconnect(onVersion);
        auto* versionLabel = pages()->findChild<FormSetting*>()->findChild<QLabel*>("label_5");
        QVERIFY(!versionSent.isEmpty());
        QCOMPARE(versionLabel->text(), versionSent); // the settings page: SigLabelTextB

        // The language signals reached the pages built after them, with the language chosen since.
        auto* reset = pages()->findChild<Buttoninterface*>()->findChild<QToolButton*>("Reset");
        QCOMPARE(reset->text(), secondReset);
    }

    void pagesInTheirOrder()
    {
        QVERIFY(pages());
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->widget(0), SelectionPage);
        QCOMPARE(stack->widget(1), pages());
        auto* inner = pages()->findChild<QStackedWidget*>("stackedWidgetDialog");
        QStringList order;
        for (int i = 0; i < inner->count(); ++i)
            order << inner->widget(i)->metaObject()->className();
        QCOMPARE(order, (QStringList{"Buttoninterface", "Sensor", "Macro", "FormSetting"}));
    }

    void fontsScaledOnce()
    {
        // As the window's own walk would have left them: a label with its own size in the form, and the
        // host, which inherits the window's size.
        QVERIFY(pages());
        const auto near = [](qreal points, qreal expected) { return qAbs(points - expected) < 0.001; };
        QVERIFY(near(pages()->findChild<QLabel*>("label_3")->font().pointSizeF(), 12.8)); // 16 pt in the form
        QVERIFY(near(pages()->findChild<QLabel*>("label_2")->font().pointSizeF(), 8.0));  // 10 pt in the form
        QVERIFY(near(pages()->font().pointSizeF(), QApplication::font().pointSizeF() * 0.8));
    }

    // The button page's option texts: 9 pt scaled once to 7.2 pt, the size every later language change gives.
    void optionFontsAt120Dpi()
    {
        auto* page = pages()->findChild<Buttoninterface*>();
        const auto sizes = [page] {
            QList<qreal> points;
            for (const char* option : {"LeftKey_3", "RightKey_3", "DPI_6", "DPI_10", "DPI_13"})
                points << page->findChild<QWidget*>(option)->font().pointSizeF();
            return points;
        };
        for (const bool changed : {false, true}) {
            if (changed)
                emit PostMsg::Instance()->SigAllLanguage(CurrentLanguage);
            for (const qreal points : sizes())
                QVERIFY2(qAbs(points - 7.2) < 0.001, qPrintable(QString::number(points)));
        }
    }
};

VVM_TEST_MAIN(TestDevicePagesLater)
#include "TestDevicePagesLater.moc"

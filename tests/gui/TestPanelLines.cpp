/*
 * Checks that the forms' frames drawn as raised styled panels paint no pixels of their own. Each
 * data row builds one page, with no parent, and names the frames to check. The test confirms each
 * frame really is a StyledPanel with Raised shadow, then requires its own painted pixel count to
 * be zero.
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "macro/Macro.h"
#include "sensor/Sensor.h"
#include "settings/FormSetting.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/SimDevices.h"

#include <QFrame>

#include <functional>
#include <memory>

using MakePage = std::function<QWidget*()>;
// Registering the std::function type lets a page factory be a QTest data column and pass through
// QFETCH.
Q_DECLARE_METATYPE(MakePage)

// The forms' raised styled panels draw nothing of their own, as in the style the forms were drawn for: no line
// along a page's edge, through the lift-off distance title, across neighbouring sensor frames or around the
// debounce list.
class TestPanelLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        HIDUsbSim::resetToDefaults();
        // The pages read the selected device while they are built, so a cable mouse of model 1 is
        // selected first.
        QVERIFY(SimDevices::selectPid(HIDUsbSim::CablePidModel1) >= 0);
    }

    void raisedPanelsUndrawn_data()
    {
        QTest::addColumn<MakePage>("make");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("button page") << MakePage([] { return new Buttoninterface(nullptr); })
                                     << QStringList{"MainWindow", "DebunceButton"};
        QTest::newRow("sensor page") << MakePage([] { return new Sensor(nullptr); })
                                     << QStringList{"SenSorPage", "frameDpi", "frameRate", "frameLOD", "frame",
                                                    "frame_4", "frame_3", "frameEffect"};
        QTest::newRow("macro page") << MakePage([] { return new Macro(nullptr); }) << QStringList{"MacroPage"};
        QTest::newRow("settings page") << MakePage([] { return new FormSetting(nullptr); })
                                       << QStringList{"FrameSetting"};
    }
    void raisedPanelsUndrawn()
    {
        QFETCH(MakePage, make);
        QFETCH(QStringList, frames);
        // The page has no parent, so the unique_ptr deletes it at the end of each row.
        const std::unique_ptr<QWidget> page(make());
        for (const QString& name : frames) {
            auto* frame = DialogProbe::child<QFrame>(page.get(), name);
            // Shape and shadow are checked first, so a count of zero shows the style draws nothing
            // for a true raised panel, not a frame with no frame at all.
            QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
            QCOMPARE(frame->frameShadow(), QFrame::Raised);
            QVERIFY2(DialogProbe::ownPaintedPixels(frame) == 0, qPrintable(name));
        }
    }
};

VVM_TEST_MAIN(TestPanelLines)
#include "TestPanelLines.moc"

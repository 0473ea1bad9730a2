/*
 * Builds every window that has a form, one per data row and each on its own, and checks two things
 * for it. First, the binding warnings printed while it is constructed must equal, exactly, the
 * allowances BindingAllowances lists for it and for every window its constructor builds. Second,
 * each picture its style sheets name must exist. windows_data is a private static, not a test
 * slot, and both _data slots call it, so both tests run over the same rows. The simulated devices
 * are reset once for the whole run, and process state is reset before each row.
 */
#include "HIDUsbSim.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "buttons/Buttoninterface.h"
#include "buttons/DebounceTime.h"
#include "buttons/FireKey.h"
#include "buttons/GroupKey.h"
#include "common/ContainReset.h"
#include "common/DeleteConfirm.h"
#include "common/ExeIsRun.h"
#include "common/GroupMaxThree.h"
#include "common/InportFail.h"
#include "common/KeyNumberLimit.h"
#include "common/LeftButtonOnly.h"
#include "common/LessThree.h"
#include "common/MakeMacro.h"
#include "common/MouseOffLine.h"
#include "common/Progress.h"
#include "common/QuestiondialogB.h"
#include "common/RePair.h"
#include "common/SameMacro.h"
#include "common/UpDataParam.h"
#include "common/UpDateWarning.h"
#include "core/BindingAllowances.h"
#include "core/ProcessState.h"
#include "macro/AddDelayTime.h"
#include "macro/Macro.h"
#include "macro/QuestionDialog.h"
#include "macro/addKey.h"
#include "sensor/DebouncetimeB.h"
#include "sensor/DebouncetimeC.h"
#include "sensor/MotionSync.h"
#include "sensor/MotionSyncB.h"
#include "sensor/RippeControl.h"
#include "sensor/RippeControlB.h"
#include "sensor/Sensor.h"
#include "sensor/SensorDPI.h"
#include "sensor/SensorDPIB.h"
#include "sensor/SensorEffect.h"
#include "sensor/SensorEffectB.h"
#include "sensor/SensorLOD.h"
#include "sensor/SensorLODB.h"
#include "sensor/SensorRate.h"
#include "sensor/SensorRateB.h"
#include "sensor/StopCloseTimeB.h"
#include "sensor/StraightLine.h"
#include "sensor/StraightLineB.h"
#include "settings/FindNewVer.h"
#include "settings/FormSetting.h"
#include "settings/InputPicA.h"
#include "settings/InputPicB.h"
#include "settings/LampLight.h"
#include "settings/LedInfo.h"
#include "settings/LightModeSet.h"
#include "settings/Match.h"
#include "settings/StopCloseTime.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"

#include <functional>
#include <memory>

using Build = std::function<std::unique_ptr<QWidget>()>;
// Registered so a window factory can be a QTest data column.
Q_DECLARE_METATYPE(Build)

namespace
{
    // Returns a factory that builds Window with no parent, owned by a unique_ptr, so the window is
    // only built when the test body calls the factory, not while the rows are being listed.
    template <typename Window> Build build()
    {
        return [] { return std::unique_ptr<QWidget>(new Window(nullptr)); };
    }
} // namespace

// Every window with a form, built alone.
class TestEveryWindow : public QObject
{
    Q_OBJECT

private:
    // One row a window: how to build it, and the windows its constructor builds with their forms.
    static void windows_data()
    {
        // The second column names the window itself followed by the windows its constructor
        // builds, and the allowances of all of them make up the expected warnings.
        QTest::addColumn<Build>("construct");
        QTest::addColumn<QStringList>("windows");
        // The single-window rows list only their own name, so only their own allowances are
        // expected.
        QTest::newRow("ContainReset") << build<ContainReset>() << QStringList{"ContainReset"};
        QTest::newRow("DeleteConfirm") << build<DeleteConfirm>() << QStringList{"DeleteConfirm"};
        QTest::newRow("ExeIsRun") << build<ExeIsRun>() << QStringList{"ExeIsRun"};
        QTest::newRow("GroupMaxThree") << build<GroupMaxThree>() << QStringList{"GroupMaxThree"};
        QTest::newRow("InportFail") << build<InportFail>() << QStringList{"InportFail"};
        QTest::newRow("KeyNumberLimit") << build<KeyNumberLimit>() << QStringList{"KeyNumberLimit"};
        QTest::newRow("LeftButtonOnly") << build<LeftButtonOnly>() << QStringList{"LeftButtonOnly"};
        QTest::newRow("LessThree") << build<LessThree>() << QStringList{"LessThree"};
        QTest::newRow("MakeMacro") << build<MakeMacro>() << QStringList{"MakeMacro"};
        QTest::newRow("MouseOffLine") << build<MouseOffLine>() << QStringList{"MouseOffLine"};
        QTest::newRow("Progress") << build<Progress>() << QStringList{"Progress"};
        QTest::newRow("QuestiondialogB") << build<QuestiondialogB>() << QStringList{"QuestiondialogB"};
        QTest::newRow("RePair") << build<RePair>() << QStringList{"RePair"};
        QTest::newRow("SameMacro") << build<SameMacro>() << QStringList{"SameMacro"};
        QTest::newRow("UpDateWarning") << build<UpDateWarning>() << QStringList{"UpDateWarning"};
        QTest::newRow("UpDataParam") << build<UpDataParam>() << QStringList{"UpDataParam"};
        // Buttoninterface's constructor also builds DebounceTime, so DebounceTime's allowances are
        // expected in its row as well.
        QTest::newRow("Buttoninterface") << build<Buttoninterface>() << QStringList{"Buttoninterface", "DebounceTime"};
        QTest::newRow("DebounceTime") << build<DebounceTime>() << QStringList{"DebounceTime"};
        QTest::newRow("FireKey") << build<FireKey>() << QStringList{"FireKey"};
        QTest::newRow("GroupKey") << build<GroupKey>() << QStringList{"GroupKey"};
        QTest::newRow("Macro") << build<Macro>() << QStringList{"Macro"};
        QTest::newRow("QuestionDialog") << build<QuestionDialog>() << QStringList{"QuestionDialog"};
        QTest::newRow("AddDelayTime") << build<AddDelayTime>() << QStringList{"AddDelayTime"};
        QTest::newRow("addKey") << build<addKey>() << QStringList{"addKey"};
        // Sensor builds seven pages, all of them the variants without the B suffix; the B variants
        // are checked only in their own rows.
        QTest::newRow("Sensor") << build<Sensor>()
                                << QStringList{"Sensor",      "SensorDPI",    "SensorRate", "SensorLOD",
                                               "RippeControl", "StraightLine", "MotionSync", "SensorEffect"};
        QTest::newRow("SensorDPI") << build<SensorDPI>() << QStringList{"SensorDPI"};
        QTest::newRow("SensorDPIB") << build<SensorDPIB>() << QStringList{"SensorDPIB"};
        QTest::newRow("SensorRate") << build<SensorRate>() << QStringList{"SensorRate"};
        QTest::newRow("SensorRateB") << build<SensorRateB>() << QStringList{"SensorRateB"};
        QTest::newRow("RippeControl") << build<RippeControl>() << QStringList{"RippeControl"};
        QTest::newRow("RippeControlB") << build<RippeControlB>() << QStringList{"RippeControlB"};
        QTest::newRow("StraightLine") << build<StraightLine>() << QStringList{"StraightLine"};
        QTest::newRow("StraightLineB") << build<StraightLineB>() << QStringList{"StraightLineB"};
        QTest::newRow("MotionSync") << build<MotionSync>() << QStringList{"MotionSync"};
        QTest::newRow("MotionSyncB") << build<MotionSyncB>() << QStringList{"MotionSyncB"};
        QTest::newRow("SensorLOD") << build<SensorLOD>() << QStringList{"SensorLOD"};
        QTest::newRow("SensorLODB") << build<SensorLODB>() << QStringList{"SensorLODB"};
        QTest::newRow("SensorEffect") << build<SensorEffect>() << QStringList{"SensorEffect"};
        QTest::newRow("SensorEffectB") << build<SensorEffectB>() << QStringList{"SensorEffectB"};
        QTest::newRow("StopCloseTime") << build<StopCloseTime>() << QStringList{"StopCloseTime"};
        QTest::newRow("StopCloseTimeB") << build<StopCloseTimeB>() << QStringList{"StopCloseTimeB"};
        QTest::newRow("DebouncetimeB") << build<DebouncetimeB>() << QStringList{"DebouncetimeB"};
        QTest::newRow("DebouncetimeC") << build<DebouncetimeC>() << QStringList{"DebouncetimeC"};
        // FormSetting builds seven further windows, among them both picture-input windows.
        QTest::newRow("FormSetting") << build<FormSetting>()
                                     << QStringList{"FormSetting", "StopCloseTime", "UpDateWarning", "UpDateRepair",
                                                    "LedInfo",     "InputPicA",     "InputPicB",     "LightModeSet"};
        QTest::newRow("FindNewVer") << build<FindNewVer>() << QStringList{"FindNewVer"};
        QTest::newRow("Match") << build<Match>() << QStringList{"Match"};
        // LampLight's construction includes StopCloseTime.
        QTest::newRow("LampLight") << build<LampLight>() << QStringList{"LampLight", "StopCloseTime"};
        QTest::newRow("LedInfo") << build<LedInfo>() << QStringList{"LedInfo"};
        QTest::newRow("InputPicA") << build<InputPicA>() << QStringList{"InputPicA"};
        QTest::newRow("InputPicB") << build<InputPicB>() << QStringList{"InputPicB"};
        QTest::newRow("LightModeSet") << build<LightModeSet>() << QStringList{"LightModeSet"};
        QTest::newRow("UpDateRepair") << build<UpDateRepair>() << QStringList{"UpDateRepair"};
        QTest::newRow("DialogChange") << build<DialogChange>() << QStringList{"DialogChange"};
        // Dialog's row lists the windows whose allowances its construction is expected to produce,
        // so a missing widget in any of them counts against this row.
        QTest::newRow("Dialog") << build<Dialog>()
                                << QStringList{"Dialog",       "Buttoninterface", "Macro",         "Sensor",
                                               "SensorDPI",    "SensorRate",      "SensorLOD",     "RippeControl",
                                               "StraightLine", "MotionSync",      "SensorEffect",  "FormSetting",
                                               "UpDateWarning", "UpDateRepair",   "UpDataParam",   "LedInfo",
                                               "InputPicA",    "InputPicB",       "LightModeSet"};
        // DialogMain's construction includes DialogChange.
        QTest::newRow("DialogMain") << build<DialogMain>() << QStringList{"DialogMain", "DialogChange"};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Done once for the whole run, so every row is built against the same default simulated
        // devices.
        HIDUsbSim::resetToDefaults();
    }
    void init()
    {
        // Reset before each row so that state left by one window's construction cannot change how
        // the next window behaves.
        ResetProcessState();
    }

    // It warns of exactly the unbound slots its allowance names: an allowance cannot hide a missing
    // widget in another window, nor outlive the slot it was written for.
    void bindingWarnings_data()
    {
        // Same rows as windows_data, so every window is checked for warnings.
        windows_data();
    }
    void bindingWarnings()
    {
        QFETCH(Build, construct);
        QFETCH(QStringList, windows);
        QStringList expected;
        // The expected list joins the allowances of every window named in the row, in row order.
        for (const QString& window : windows)
            expected << BindingAllowances::forWindow(window);
        // The window is built inside the capture, and the returned unique_ptr is a temporary, so
        // the window is also destroyed within the capture.
        QStringList warned = BindingWarnings::capture([&construct] { construct(); });
        // Both lists are sorted so that the order of warnings does not matter; duplicates stay in
        // and must match in count.
        warned.sort();
        expected.sort();
        QCOMPARE(warned, expected);
    }

    // Every picture its style sheets name exists, under that exact name.
    void picturesExist_data()
    {
        windows_data();
    }
    void picturesExist()
    {
        QFETCH(Build, construct);
        // Held for the rest of the test so the window stays alive while its pictures are probed.
        const std::unique_ptr<QWidget> window = construct();
        QCOMPARE(DialogProbe::missingPictures(window.get()), QStringList{});
    }
};

VVM_TEST_MAIN(TestEveryWindow)
#include "TestEveryWindow.moc"

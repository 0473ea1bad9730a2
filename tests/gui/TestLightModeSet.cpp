/*
 * Tests the light mode panel, LightModeSet. It has an effect combo box with brightness and speed
 * sliders, an RGB editor with step buttons, fourteen preset buttons and a strip, label_7, from
 * which a press samples a screen colour. init fixes the logical DPI at 96 and builds a fresh panel
 * for each test. cleanup destroys that panel, clears the DPI override and checks that nothing
 * reached the simulated device. The colour is read and written through the three spin boxes, and
 * the preview label's style sheet shows whether the panel repainted: tests plant a marker sheet
 * and check whether it survives. PixelSource replaces screen sampling, recording each point asked
 * and returning a fixed answer or none.
 */
#include "HIDUsbSim.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/ScreenDpi.h"
#include "platform/ScreenPixel.h"
#include "settings/LightModeSet.h"
#include "tests/support/HubLog.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <memory>
#include <optional>

// Lets Qt::MouseButton serve as a QTest data column in pick_data.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace
{
    // Every widget of the colour editor, in the order effectLayout collects them. effectLayout
    // expects either all of them shown or none.
    const QStringList ColourEditor{"label_6",
                                   "label_7",
                                   "label_8",
                                   "labelPreView",
                                   "label_11",
                                   "label_10",
                                   "label_12",
                                   "ReduceR",
                                   "RSpinBox",
                                   "AddR",
                                   "ReduceG",
                                   "GSpinBox",
                                   "AddG",
                                   "ReduceB",
                                   "BSpinBox",
                                   "AddB",
                                   "label_13",
                                   "toolButtonColorA",
                                   "toolButtonColorB",
                                   "toolButtonColorC",
                                   "toolButtonColorD",
                                   "toolButtonColorE",
                                   "toolButtonColorF",
                                   "toolButtonColorG",
                                   "toolButtonColorH",
                                   "toolButtonColorI",
                                   "toolButtonColorJ",
                                   "toolButtonColorK",
                                   "toolButtonColorL",
                                   "toolButtonColorM",
                                   "toolButtonColorN"};

    // The sheet the panel gives the preview after a colour change. The double space before the
    // border colour is part of the compared text. For example, previewSheet(12, 34, 56) puts
    // rgb(12,34,56) in the background.
    QString previewSheet(int red, int green, int blue)
    {
        return QStringLiteral("QLabel{background-color: rgb(%1,%2,%3);border: 2px solid  rgb(220,220,220);}")
            .arg(red)
            .arg(green)
            .arg(blue);
    }

    // Replaces the screen grab for one test and counts what it was asked.
    class PixelSource
    {
    public:
        // Installs the lambda and keeps the source that setScreenPixelSource returns, so the
        // destructor can put it back.
        explicit PixelSource(std::optional<QColor> answer)
            : m_previous(setScreenPixelSource([this, answer](const QPoint& at) {
                // Each requested point is kept, so tests can count the picks and check the global
                // coordinate that was asked.
                asked << at;
                return answer;
            }))
        {
        }
        // Restores the earlier source, so one test's answer does not reach the next test.
        ~PixelSource()
        {
            setScreenPixelSource(m_previous);
        }
        // The installed lambda captures this, so the object must stay where it was built. Deleting
        // the copy operations also removes the implicit moves.
        PixelSource(const PixelSource&) = delete;
        PixelSource& operator=(const PixelSource&) = delete;

        QList<QPoint> asked;

    private:
        ScreenPixelSource m_previous;
    };
} // namespace

class TestLightModeSet : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init for every test and destroyed in cleanup. fontsAt120Dpi replaces it partway
    // through a test.
    std::unique_ptr<LightModeSet> panel;

    template <typename T> T* child(const char* name) const
    {
        return DialogProbe::child<T>(panel.get(), QLatin1String(name));
    }
    // The current colour as red, green and blue, read from the three spin boxes.
    QList<int> colour() const
    {
        return {child<QSpinBox>("RSpinBox")->value(), child<QSpinBox>("GSpinBox")->value(),
                child<QSpinBox>("BSpinBox")->value()};
    }
    // Sets the boxes one at a time. effectLayout shows that afterwards the preview matches all
    // three values.
    void setColour(int red, int green, int blue)
    {
        child<QSpinBox>("RSpinBox")->setValue(red);
        child<QSpinBox>("GSpinBox")->setValue(green);
        child<QSpinBox>("BSpinBox")->setValue(blue);
    }
    QString preview() const
    {
        return child<QLabel>("labelPreView")->styleSheet();
    }
    // Where a press lands: the middle of that widget, in the panel's coordinates.
    QPoint centreOf(const char* name) const
    {
        return child<QWidget>(name)->geometry().center();
    }

private slots:
    void initTestCase()
    {
        LanguageLoader().LoadLanguageFiles();
        HIDUsbSim::resetEmpty();
    }
    void init()
    {
        ResetProcessState();
        // Set before the panel is built, because font scaling depends on it. fontsAt120Dpi
        // rebuilds the panel after changing the override for this reason.
        setLogicalDpiXOverride(96);
        panel = std::make_unique<LightModeSet>(nullptr);
        // Construction calls are cleared, so the check in cleanup covers only what the test did.
        HIDUsbSim::clearCalls();
    }
    void cleanup()
    {
        // The panel is destroyed before the checks, so any calls made during its destruction are
        // counted too.
        panel.reset();
        setLogicalDpiXOverride(0);
        // Nothing the panel does reaches the mouse or its receiver.
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QCOMPARE(HIDUsbSim::sentRecords().size(), 0);
    }

    // The form's first state: effect 0 of six, sliders at their minimum, colour 0, the preview picture.
    void startsAsTheFormSetsIt()
    {
        auto* effect = child<QComboBox>("LightMod");
        QCOMPARE(effect->count(), 6);
        QCOMPARE(effect->currentIndex(), 0);
        QCOMPARE(effect->itemText(5), QStringLiteral("混彩呼吸"));
        QCOMPARE(child<QSlider>("horizontalLight")->value(), 1);
        QCOMPARE(child<QSlider>("horizontalSpeed")->value(), 1);
        QCOMPARE(child<QSlider>("horizontalSpeed")->maximum(), 10);
        QCOMPARE(colour(), (QList<int>{0, 0, 0}));
        QVERIFY(preview().contains(QStringLiteral("PreviewColor.png")));
        // With effect 0 the brightness slider is hidden and the grey bar "line" is shown in its
        // place.
        QVERIFY(child<QSlider>("horizontalLight")->isHidden());
        QVERIFY(!child<QFrame>("line")->isHidden());
    }

    void effectLayout_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("line2");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("brightness");
        QTest::addColumn<bool>("speed");
        // line stands in for brightness and line_2 for speed: each bar is shown exactly when its
        // slider is hidden. Only effects 2 and 3 show the colour editor.
        QTest::newRow("0 off") << 0 << true << true << false << false << false;
        QTest::newRow("1 colour flow") << 1 << false << false << false << true << true;
        QTest::newRow("2 single-colour breathing") << 2 << false << false << true << true << true;
        QTest::newRow("3 steady") << 3 << false << true << true << true << false;
        QTest::newRow("4 neon") << 4 << false << false << false << true << true;
        QTest::newRow("5 mixed breathing") << 5 << false << false << false << true << true;
    }
    // A grey bar stands in for each hidden slider; the choice keeps every value.
    void effectLayout()
    {
        QFETCH(int, effect);
        QFETCH(bool, line);
        QFETCH(bool, line2);
        QFETCH(bool, editor);
        QFETCH(bool, brightness);
        QFETCH(bool, speed);
        // The values are set under effect 2, where the editor is visible, so each switch shows
        // what the new effect keeps.
        child<QComboBox>("LightMod")->setCurrentIndex(2);
        setColour(12, 34, 56);
        child<QSlider>("horizontalLight")->setValue(7);
        child<QSlider>("horizontalSpeed")->setValue(3);
        child<QComboBox>("LightMod")->setCurrentIndex(effect);

        QCOMPARE(!child<QFrame>("line")->isHidden(), line);
        QCOMPARE(!child<QFrame>("line_2")->isHidden(), line2);
        QStringList editorShown;
        for (const QString& name : ColourEditor) {
            if (!DialogProbe::child<QWidget>(panel.get(), name)->isHidden())
                editorShown << name;
        }
        QCOMPARE(editorShown, editor ? ColourEditor : QStringList{});
        QCOMPARE(!child<QSlider>("horizontalLight")->isHidden(), brightness);
        QCOMPARE(!child<QSlider>("horizontalSpeed")->isHidden(), speed);
        for (const char* always : {"label", "LightMod", "label_2", "label_3", "CloseButton"})
            QVERIFY2(!child<QWidget>(always)->isHidden(), always);
        QCOMPARE(colour(), (QList<int>{12, 34, 56}));
        QCOMPARE(child<QSlider>("horizontalLight")->value(), 7);
        QCOMPARE(child<QSlider>("horizontalSpeed")->value(), 3);
        // The preview still shows 12,34,56 after the switch, so changing the effect does not
        // repaint or reset it.
        QCOMPARE(preview(), previewSheet(12, 34, 56));
    }

    void steps_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("red up") << "AddR" << 100 << QList<int>{101, 100, 100};
        QTest::newRow("green down") << "ReduceG" << 100 << QList<int>{100, 99, 100};
        QTest::newRow("blue up") << "AddB" << 100 << QList<int>{100, 100, 101};
        // At the top or bottom of the range the clicked box stays put, and so do the other two.
        QTest::newRow("red up at 255") << "AddR" << 255 << QList<int>{255, 255, 255};
        QTest::newRow("green up at 255") << "AddG" << 255 << QList<int>{255, 255, 255};
        QTest::newRow("red down at 0") << "ReduceR" << 0 << QList<int>{0, 0, 0};
        QTest::newRow("blue down at 0") << "ReduceB" << 0 << QList<int>{0, 0, 0};
    }
    // A step moves its box by one; at either end it changes nothing, the preview included.
    void steps()
    {
        QFETCH(QString, button);
        QFETCH(int, start);
        QFETCH(QList<int>, after);
        child<QComboBox>("LightMod")->setCurrentIndex(2);
        setColour(start, start, start);
        // The marker is planted after setColour. Only a real change repaints over it, so AddR at
        // 255 expects the marker to remain.
        const QString marker = QStringLiteral("QLabel{}");
        child<QLabel>("labelPreView")->setStyleSheet(marker);
        QTest::mouseClick(DialogProbe::child<QToolButton>(panel.get(), button), Qt::LeftButton);
        QCOMPARE(colour(), after);
        QCOMPARE(preview(), after.at(0) == start && after.at(1) == start && after.at(2) == start
                                ? marker
                                : previewSheet(after.at(0), after.at(1), after.at(2)));
    }

    void presets_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("rgb");
        // Colours for presets A to N in order, since the name is built with QChar('A' + i). Index
        // 7, for example, is toolButtonColorH with 227,0,127.
        const QList<QList<int>> colours{{255, 0, 0},     {0, 255, 255},  {0, 255, 0},    {255, 0, 255},  {255, 255, 0},
                                        {255, 80, 0},    {0, 0, 255},    {227, 0, 127},  {46, 166, 223}, {96, 25, 133},
                                        {255, 255, 255}, {139, 178, 36}, {255, 155, 51}, {208, 113, 173}};
        for (int i = 0; i < colours.size(); ++i) {
            const QString name = QStringLiteral("toolButtonColor") + QChar('A' + i);
            QTest::newRow(qPrintable(name)) << name << colours.at(i);
        }
    }
    // Each preset sets its colour and repaints the preview; pressed again it changes nothing, so no repaint.
    void presets()
    {
        QFETCH(QString, button);
        QFETCH(QList<int>, rgb);
        // Effect 3 shows the editor. The colour 1,2,3 matches no preset, so the first click always
        // changes the colour.
        child<QComboBox>("LightMod")->setCurrentIndex(3);
        setColour(1, 2, 3);
        auto* preset = DialogProbe::child<QToolButton>(panel.get(), button);
        QTest::mouseClick(preset, Qt::LeftButton);
        QCOMPARE(colour(), rgb);
        QCOMPARE(preview(), previewSheet(rgb.at(0), rgb.at(1), rgb.at(2)));
        const QString marker = QStringLiteral("QLabel{}");
        child<QLabel>("labelPreView")->setStyleSheet(marker);
        // The second press sets the same colour, so no box changes and the marker stays.
        QTest::mouseClick(preset, Qt::LeftButton);
        QCOMPARE(colour(), rgb);
        QCOMPARE(preview(), marker);
    }

    // Typing into a box repaints the preview from all three boxes.
    void typedValueRepaints()
    {
        child<QComboBox>("LightMod")->setCurrentIndex(2);
        setColour(10, 20, 30);
        auto* green = child<QSpinBox>("GSpinBox");
        // Selecting the text makes the typed "9" replace 20 rather than be appended to it.
        green->selectAll();
        QTest::keyClicks(green, "9");
        QCOMPARE(colour(), (QList<int>{10, 9, 30}));
        QCOMPARE(preview(), previewSheet(10, 9, 30));
    }

    void pick_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<Qt::MouseButton>("button");
        // Effects 0 and 4 hide the editor, label_7 included, yet a press on its rectangle still
        // picks.
        QTest::newRow("left, strip shown") << 2 << Qt::LeftButton;
        QTest::newRow("right") << 3 << Qt::RightButton;
        QTest::newRow("middle") << 2 << Qt::MiddleButton;
        QTest::newRow("strip hidden, effect 0") << 0 << Qt::LeftButton;
        QTest::newRow("strip hidden, effect 4") << 4 << Qt::LeftButton;
    }
    // A press on the strip's rectangle takes the screen colour under it, whatever the button and
    // whether or not the strip is shown.
    void pick()
    {
        QFETCH(int, effect);
        QFETCH(Qt::MouseButton, button);
        child<QComboBox>("LightMod")->setCurrentIndex(effect);
        setColour(1, 2, 3);
        PixelSource source(QColor(200, 100, 50));
        // The event goes straight to the panel rather than to the child, so the hit test is made
        // on label_7's rectangle in the panel's coordinates.
        const QPoint at = centreOf("label_7");
        QTest::mousePress(panel.get(), button, {}, at);
        // The source is asked once, at the global point under the press.
        QCOMPARE(source.asked, QList<QPoint>{panel->mapToGlobal(at)});
        QCOMPARE(colour(), (QList<int>{200, 100, 50}));
        QCOMPARE(preview(), previewSheet(200, 100, 50));
    }

    // The preview is painted again from the picked colour even when the boxes held it already.
    void pickOfTheSameColourRepaints()
    {
        setColour(7, 8, 9);
        // The boxes already hold 7,8,9, so any repaint over the marker must come from the pick
        // itself.
        child<QLabel>("labelPreView")->setStyleSheet(QStringLiteral("QLabel{}"));
        PixelSource source(QColor(7, 8, 9));
        QTest::mousePress(panel.get(), Qt::LeftButton, {}, centreOf("label_7"));
        QCOMPARE(preview(), previewSheet(7, 8, 9));
    }

    // A grab without an image or valid pixel leaves the colour and the preview as they were.
    void failedPickChangesNothing()
    {
        setColour(40, 50, 60);
        const QString before = preview();
        PixelSource source(std::nullopt);
        QTest::mousePress(panel.get(), Qt::LeftButton, {}, centreOf("label_7"));
        // The failed grab is still asked once. It just changes nothing.
        QCOMPARE(source.asked.size(), 1);
        QCOMPARE(colour(), (QList<int>{40, 50, 60}));
        QCOMPARE(preview(), before);
    }

    // The second press of a double click arrives as a double-click event: one pick only.
    void doubleClickPicksOnce()
    {
        PixelSource source(QColor(9, 9, 9));
        // As a window system delivers it: press, release, double click, release.
        const QPoint at = centreOf("label_7");
        // The press picks, and the later double-click event does not, so the count stays at 1.
        QTest::mousePress(panel.get(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(panel.get(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(panel.get(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(panel.get(), Qt::LeftButton, {}, at);
        QCOMPARE(source.asked.size(), 1);
        QCOMPARE(colour(), (QList<int>{9, 9, 9}));
    }

    // Presses off the strip pick nothing.
    void pressElsewherePicksNothing()
    {
        PixelSource source(QColor(9, 9, 9));
        // A point away from the strip and the preview's centre both leave the source unasked and
        // the colour at 0,0,0.
        QTest::mousePress(panel.get(), Qt::LeftButton, {}, QPoint(600, 300));
        QTest::mousePress(panel.get(), Qt::LeftButton, {}, centreOf("labelPreView"));
        QCOMPARE(source.asked.size(), 0);
        QCOMPARE(colour(), (QList<int>{0, 0, 0}));
    }

    // A press on the panel away from the boxes ends typing: the focus goes to the panel.
    void pressAwayTakesFocusFromTheBoxes()
    {
        child<QComboBox>("LightMod")->setCurrentIndex(2);
        // The panel is shown and made active so that focus really moves. QTRY_VERIFY waits because
        // focus arrives through events.
        panel->show();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        auto* red = child<QSpinBox>("RSpinBox");
        red->setFocus();
        QTRY_VERIFY(red->hasFocus());
        QTest::mousePress(panel.get(), Qt::LeftButton, {}, QPoint(600, 300));
        QVERIFY(!red->hasFocus());
        QTRY_VERIFY(panel->hasFocus());
    }

    // The form's fonts: the green box at 11 points, the other two at 10 (96 dpi keeps every size).
    void spinBoxFonts()
    {
        // At 96 dpi the scale factor is 1, so the form's sizes come through unchanged.
        QCOMPARE(child<QSpinBox>("RSpinBox")->font().pointSizeF(), 10.0);
        QCOMPARE(child<QSpinBox>("GSpinBox")->font().pointSizeF(), 11.0);
        QCOMPARE(child<QSpinBox>("BSpinBox")->font().pointSizeF(), 10.0);
        QCOMPARE(child<QLabel>("label")->font().pointSizeF(), 11.0);
    }

    // At 120 dpi every size is 0.8 of itself, inherited ones scaled once.
    void fontsAt120Dpi()
    {
        // Read before the rebuild. label_7 inherits this size, so scaling it once gives inherited
        // × 0.8, while 11 points becomes 8.8 and 10 becomes 8.
        const qreal inherited = QApplication::font().pointSizeF();
        setLogicalDpiXOverride(120);
        panel = std::make_unique<LightModeSet>(nullptr);
        // The factor is computed in single precision, as the forms were tuned.
        QVERIFY(qAbs(child<QSpinBox>("GSpinBox")->font().pointSizeF() - 11 * 0.8) < 1e-5);
        QVERIFY(qAbs(child<QSpinBox>("BSpinBox")->font().pointSizeF() - 10 * 0.8) < 1e-5);
        QVERIFY(qAbs(child<QLabel>("label_7")->font().pointSizeF() - inherited * 0.8) < 1e-5);
    }

    // Close tells the hub while the panel is still shown, then hides it keeping its values.
    void closeEmitsButtonCheckFirst()
    {
        setColour(5, 6, 7);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QList<bool> shownAtSignal;
        // The panel is the connection's context, so the connection ends when the panel is
        // destroyed.
        connect(PostMsg::Instance(), &PostMsg::SigButtonCheck, panel.get(),
                [this, &shownAtSignal] { shownAtSignal << panel->isVisible(); });
        QTest::mouseClick(child<QToolButton>("CloseButton"), Qt::LeftButton);
        QCOMPARE(shownAtSignal, QList<bool>{true});
        QVERIFY(!panel->isVisible());
        // Hiding keeps the colour the boxes held before the close.
        QCOMPARE(colour(), (QList<int>{5, 6, 7}));
    }

    // Nothing applies a language row, and a language change leaves the form's texts.
    void designerTextsStay()
    {
        CurrentLanguage = 0;
        HubLog hub;
        PostMsg::Instance()->EmitAllLanguage(0);
        QCOMPARE(child<QLabel>("label")->text(), QStringLiteral("灯光模式"));
        QCOMPARE(child<QComboBox>("LightMod")->itemText(1), QStringLiteral("彩色流动"));
        QCOMPARE(child<QLabel>("label_2")->text(), QStringLiteral("亮度"));
        QCOMPARE(child<QLabel>("label_11")->text(), QStringLiteral("R:"));
        QCOMPARE(child<QToolButton>("ReduceR")->text(), QStringLiteral("..."));
        // The hub sees the language signal once, yet every text checked above keeps the form's
        // original value.
        QCOMPARE(hub.entries(), QStringList{"AllLanguage(0)"});
    }

    // The uncalled language pass would take items 5 to 20 of the ScreenInfo row, leaving 12 unused.
    void languagePassWhenCalled()
    {
        // Called directly, because nothing in the panel calls it.
        panel->ApplyCurrentLanguage();
        // LanguageText falls back to "<missing>". Checking that item 20 does not start with '<'
        // ensures the comparisons below use real texts.
        const auto item = [](int position) { return LanguageText(ScreenInfoTexts, 0, position, "<missing>"); };
        QVERIFY(!item(20).startsWith('<'));
        QCOMPARE(child<QLabel>("label")->text(), item(5));
        // Items 6 to 11 fill the six effect names in order.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(child<QComboBox>("LightMod")->itemText(i), item(6 + i));
        QCOMPARE(child<QLabel>("label_2")->text(), item(13));
        QCOMPARE(child<QLabel>("label_3")->text(), item(14));
        QCOMPARE(child<QLabel>("label_13")->text(), item(17));
        QCOMPARE(child<QLabel>("label_12")->text(), item(20));
        // The step buttons keep "...", since the pass does not touch them.
        QCOMPARE(child<QToolButton>("ReduceR")->text(), QStringLiteral("..."));
    }
};

VVM_TEST_MAIN(TestLightModeSet)
#include "TestLightModeSet.moc"

/*
 * Qt Test cases that check the sensor page: each test builds a Sensor with no parent, finds its
 * children by object name through DialogProbe, and compares their class, geometry, style sheets,
 * texts and visibility. One table from formRows() feeds both the creation-order test and the
 * per-object data rows, so names, places and extra checks come from one source. The tests share
 * global state: SensorTexts is saved once and restored after every test, while CurrentLanguage,
 * SensorModel, the current device info and a loaded catalogue are set before a page is built.
 * Device data and language switches reach the page only through the PostMsg signals
 * SigUpDataSensorUIB and SigAllLanguage.
 */
#include "HIDUsbSim.h"
#include "common/MyConmboBox.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "sensor/MotionSync.h"
#include "sensor/RippeControl.h"
#include "sensor/Sensor.h"
#include "sensor/SensorDPI.h"
#include "sensor/SensorEffect.h"
#include "sensor/SensorLOD.h"
#include "sensor/SensorRate.h"
#include "sensor/StraightLine.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/SimDevices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <memory>

namespace
{
    // What an object of the form must be beyond its class and place; empty when nothing more matters.
    using Note = std::function<void(QWidget*)>;

    // One expected child of the page's frame. The name is both the object name looked up and the
    // data tag of its row in objects(), and className is compared with builtClass(). When fixed is
    // set, objects() also checks that both size policies are Fixed.
    struct FormRow
    {
        const char* name;
        const char* className;
        QRect geometry;
        bool fixed; // minimum and maximum size are its size
        // objects() calls this unconditionally, and every row in formRows() supplies one.
        Note note;
    };

    // Gives an empty list for a widget that is not a QComboBox, because a null cast stops the loop
    // before its first pass; ModelChoose gives {"LP", "HP", "Corded"}.
    QStringList itemTexts(QWidget* widget)
    {
        auto* list = qobject_cast<QComboBox*>(widget);
        QStringList texts;
        for (int i = 0; list && i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // A failing QVERIFY or QCOMPARE returns only from this helper, so the calling test function
    // goes on after the failure is recorded.
    void styledRaised(QWidget* widget)
    {
        auto* frame = qobject_cast<QFrame*>(widget);
        QVERIFY(frame);
        QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
    }

    // Font check shared by the page's own labels, switch and lists: that exact family string and
    // point size 11.
    void ownControl(QWidget* widget)
    {
        QCOMPARE(widget->font().family(), QStringLiteral("微软雅黑"));
        QCOMPARE(widget->font().pointSize(), 11);
    }

    // Checks for the four small title markers: disabled, auto-raised and without text. Their
    // picture comes from the style sheet checked in looks().
    void bulletNote(QWidget* widget)
    {
        ownControl(widget);
        auto* button = qobject_cast<QToolButton*>(widget);
        QVERIFY(button);
        QVERIFY(!button->isEnabled());
        QVERIFY(button->autoRaise());
        QCOMPARE(button->text(), QString());
    }

    // Every child of the page's frame, in creation order.
    const QList<FormRow>& formRows()
    {
        // Built once on first call. Row order must match the frame's children() order, because
        // objectsInOrder() compares the two lists directly.
        static const QList<FormRow> rows{
            {"frameDpi", "SensorDPI", {65, 26, 728, 194}, false, styledRaised},
            {"frameRate", "SensorRate", {80, 208, 725, 82}, false, styledRaised},
            {"label_5", "QLabel", {80, 316, 211, 21}, false, ownControl},
            {"label_11", "QLabel", {80, 360, 171, 17}, false,
             [](QWidget* widget) {
                 ownControl(widget);
                 // The mode label must be left-aligned and vertically centred.
                 QCOMPARE(qobject_cast<QLabel*>(widget)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
             }},
            {"ModelChoose", "MyConmboBox", {80, 390, 130, 30}, true,
             [](QWidget* widget) {
                 ownControl(widget);
                 // Before any device data the model list is disabled, and its three entries are
                 // fixed strings that texts() shows do not change with the language.
                 QVERIFY(!widget->isEnabled());
                 QCOMPARE(itemTexts(widget), (QStringList{"LP", "HP", "Corded"}));
             }},
            {"frameLOD", "SensorLOD", {255, 360, 131, 61}, false, styledRaised},
            {"Performance", "QCheckBox", {430, 360, 201, 31}, false,
             [](QWidget* widget) {
                 ownControl(widget);
                 // The minimum height is 17 even though the geometry is 31 high.
                 QCOMPARE(widget->minimumHeight(), 17);
                 // Starts unchecked, which matches PerformanceOpen starting disabled;
                 // changeEventRealigns() ties the two together.
                 QVERIFY(!qobject_cast<QCheckBox*>(widget)->isChecked());
             }},
            {"PerformanceOpen", "MyConmboBox", {430, 390, 130, 30}, true,
             [](QWidget* widget) {
                 ownControl(widget);
                 auto* list = qobject_cast<QComboBox*>(widget);
                 QVERIFY(!list->isEnabled());
                 QVERIFY(!list->isEditable());
                 QCOMPARE(list->sizeAdjustPolicy(), QComboBox::AdjustToContentsOnFirstShow);
                 QCOMPARE(list->maxVisibleItems(), 5);
                 // Six entries, which texts_data() maps to table positions 9 to 14 and
                 // shippedEnglishEntries() checks by name.
                 QCOMPARE(list->count(), 6);
             }},
            {"frame", "RippeControl", {640, 370, 204, 31}, false, styledRaised},
            {"frame_4", "StraightLine", {640, 400, 204, 31}, false, styledRaised},
            {"frame_3", "MotionSync", {640, 400, 204, 31}, false,
             [](QWidget* widget) {
                 // The motion-sync frame has the same geometry as frame_4, so the two would
                 // overlap if it were shown.
                 styledRaised(widget);
                 // isHidden() reads the explicit hide flag, so this holds even though objects()
                 // never shows the page.
                 QVERIFY(widget->isHidden());
             }},
            {"frameEffect", "SensorEffect", {80, 456, 439, 96}, false, styledRaised},
            {"TitleButton", "QToolButton", {40, 33, 16, 10}, true, bulletNote},
            {"TitleButton_2", "QToolButton", {40, 220, 16, 10}, true, bulletNote},
            {"TitleButton_4", "QToolButton", {40, 323, 16, 10}, true, bulletNote},
            {"TitleButton_3", "QToolButton", {40, 463, 16, 10}, true, bulletNote},
        };
        // A reference to the function-local static, valid for the whole run.
        return rows;
    }

    // The class a widget was built as; MyConmboBox has no meta-object of its own.
    QString builtClass(QWidget* widget)
    {
        // Must be tried before the meta-object. Without its own meta-object, MyConmboBox would
        // report the QComboBox class name and fail the rows that expect "MyConmboBox".
        if (dynamic_cast<MyConmboBox*>(widget))
            return QStringLiteral("MyConmboBox");
        return QString::fromLatin1(widget->metaObject()->className());
    }

    using ReadText = std::function<QString(const Sensor&)>;
    using PageStep = std::function<void(Sensor&)>;

    // Every byte is zero, so the tests vary only the catalogue entry and never the record's
    // contents.
    FlashDataMap zeroRecord()
    {
        FlashDataMap record;
        std::memset(&record, 0, sizeof record);
        return record;
    }

    // The selected model's record as the wait dialog shows it, with that layout variant.
    void showRecord(const QString& xIn1)
    {
        // A catalogue with the one simulated model: drive 1 uses sensor 3395 and the given XIn1
        // value.
        CatalogueText text = CatalogueText::models({HIDUsbSim::Model1Mid});
        text.drive(1, "Sensor", "3395").drive(1, "XIn1", xIn1);
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(text));
        // The signal is emitted while the fixture is still in scope, so the record arrives with
        // this catalogue loaded.
        emit PostMsg::Instance()->SigUpDataSensorUIB(zeroRecord());
    }

    // A two-level lookup: first the named sub-frame, then the child inside it. Several sub-frames
    // each have a child named "label", so the frame picks which one is meant.
    template <typename T> T* in(const Sensor& page, const char* frame, const char* name)
    {
        return DialogProbe::child<T>(DialogProbe::child<QWidget>(&page, frame), name);
    }
} // namespace
// These declarations let the std::function types serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(ReadText)
Q_DECLARE_METATYPE(Note)
Q_DECLARE_METATYPE(PageStep)

// The sensor page's form, construction, looks, texts and layout per device.
class TestSensorForm : public QObject
{
    Q_OBJECT

private:
    // A copy of the global SensorTexts taken once in initTestCase(). cleanup() restores it so that
    // tests which replace the table do not affect later tests.
    LanguageTable keptTexts;

private Q_SLOTS:
    void initTestCase()
    {
        // The simulator is reset and the cable PID for model 1 is selected before anything else. A
        // negative result from selectPid fails the whole case.
        HIDUsbSim::resetToDefaults();
        QVERIFY(SimDevices::selectPid(HIDUsbSim::CablePidModel1) >= 0);
        keptTexts = SensorTexts;
    }
    void cleanup()
    {
        // Qt Test calls this after every test function, including failed ones.
        SensorTexts = keptTexts;
    }

    // The page holds its frame in a margin-free grid at a fixed size; building it sends nothing.
    void page()
    {
        // Clears earlier simulator calls so that the final callNames() check sees only what
        // building the page did.
        HIDUsbSim::clearCalls();
        Sensor page(nullptr);
        QCOMPARE(page.objectName(), QStringLiteral("Sensor"));
        QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(page.size(), QSize(883, 605));
        QCOMPARE(page.minimumSize(), QSize(883, 605));
        QCOMPARE(page.maximumSize(), QSize(883, 605));
        QCOMPARE(page.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        // The single frame that holds every widget in formRows().
        auto* frame = DialogProbe::child<QFrame>(&page, "SenSorPage");
        QCOMPARE(frame->minimumSize(), QSize(883, 605));
        QCOMPARE(frame->maximumSize(), QSize(883, 605));
        styledRaised(frame);
        auto* grid = qobject_cast<QGridLayout*>(page.layout());
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
        QCOMPARE(grid->spacing(), 0);
        QCOMPARE(grid->contentsMargins(), QMargins());
        QCOMPARE(grid->itemAtPosition(0, 0)->widget(), frame);
        // A containment check, because the frame's sheet also carries other rules.
        QVERIFY(frame->styleSheet().contains(QStringLiteral("QScrollBar::handle:vertical{background: rgb(117,117,117); "
                                                            "border-radius: 3px; min-height: 30px;}")));
        // The page keeps a pointer to ModelChoose's popup view; the two must be the same object.
        QCOMPARE(page.ModelListView, DialogProbe::child<QComboBox>(&page, "ModelChoose")->view());
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // The named objects under the page's frame, in creation order.
    void objectsInOrder()
    {
        // Only widget children are collected, so layouts and other QObjects under the frame do not
        // shift the order. children() lists children in the order they were added.
        Sensor page(nullptr);
        QStringList names;
        for (QObject* object : DialogProbe::child<QFrame>(&page, "SenSorPage")->children()) {
            if (object->isWidgetType())
                names << object->objectName();
        }
        QStringList expected;
        for (const FormRow& row : formRows())
            expected << QLatin1String(row.name);
        QCOMPARE(names, expected);
    }

    // One data row per formRows() entry, tagged with the object name.
    void objects_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<Note>("note");
        for (const FormRow& row : formRows())
            QTest::newRow(row.name) << QString::fromLatin1(row.className) << row.geometry << row.fixed << row.note;
    }
    // Class, place and what matters of each object before any device data; none takes keyboard focus.
    void objects()
    {
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(bool, fixed);
        QFETCH(Note, note);
        Sensor page(nullptr);
        // The data tag is the object name, so the row "frameDpi" looks up the child "frameDpi".
        auto* widget = DialogProbe::child<QWidget>(&page, QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(builtClass(widget), className);
        QCOMPARE(widget->geometry(), geometry);
        // No child may take keyboard focus.
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
        // Fixed rows must have minimum and maximum size equal to their geometry size, for example
        // 130x30 for both lists.
        if (fixed) {
            QCOMPARE(widget->minimumSize(), geometry.size());
            QCOMPARE(widget->maximumSize(), geometry.size());
            QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
            QCOMPARE(widget->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        }
        // The row's extra checks, run after the common ones.
        note(widget);
    }

    // The sheets built from the theme and the page's pictures, every picture present.
    void looks()
    {
        Sensor page(nullptr);
        // The page's PicturePath must be the theme's picture folder for "Sensor", and every sheet
        // below builds its image URLs from it.
        const QString folder = WindowLook::pictureFolder(QStringLiteral("Sensor"));
        QCOMPARE(page.PicturePath, folder);
        // Colours are read from the loaded catalogue's option, and each expected sheet is compared
        // as an exact string.
        const CatalogueOption option = Catalogue::load().option();
        const QString label = QStringLiteral("QLabel{color: rgb(%1;);}").arg(option.labelColor);
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_5")->styleSheet(), label);
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_11")->styleSheet(), label);
        QCOMPARE(DialogProbe::child<QCheckBox>(&page, "Performance")->styleSheet(),
                 QStringLiteral("QCheckBox{color: rgb(%1;);}QCheckBox::indicator:checked {image: url(%2CheckBoxChecked.png);}"
                                "QCheckBox::indicator:unchecked {image: url(%2CheckBox.png);}")
                     .arg(option.labelColor, folder));
        // Each title button's sheet selects the button by its own object name, for example
        // "#TitleButton_2".
        for (const char* name : {"TitleButton", "TitleButton_2", "TitleButton_3", "TitleButton_4"})
            QCOMPARE(DialogProbe::child<QToolButton>(&page, name)->styleSheet(),
                     QStringLiteral("#%1{border-image: url(%2Title.png);}").arg(QLatin1String(name), folder));
        // Multi-argument arg() fills the lowest markers in order: %1 is comboxTextColor, %2
        // comboxSelectColor, %3 comboxBackGroundColor and %4 the folder.
        const QString list =
            QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(%1); border-image: url(%4ComboboxBack.png);}"
                           "QComboBox::drop-down:button{border-radius:5px; background:rgb(%3);} "
                           "QComboBox::down-arrow{image: url(%4Menu.png); right: 8px; }"
                           "QComboBox::down-arrow:on{ image: url(%4MenuClicked.png);}"
                           "QComboBox QAbstractItemView::item{height:25px;}"
                           "QComboBox QAbstractItemView {outline: 0px solid gray; border: 1px  solid gray;"
                           "color: rgb(%1); border-image: url(%4ComboboxTextBack.png);"
                           "selection-background-color: rgb(%2); }QComboBox:disabled{color: rgb(0, 0, 0);}")
                .arg(option.comboxTextColor, option.comboxSelectColor, option.comboxBackGroundColor, folder);
        // %1 appears twice, and both places take the select colour.
        const QString view = QStringLiteral("QListView::item:selected{background-color: rgb(%1);}"
                                            "QListView::item:hover{background-color: rgb(%1);}")
                                 .arg(option.comboxSelectColor);
        for (const char* name : {"ModelChoose", "PerformanceOpen"}) {
            auto* combo = DialogProbe::child<QComboBox>(&page, name);
            QCOMPARE(combo->styleSheet(), list);
            // The popup view must be a QListView so that the QListView item rules apply.
            QVERIFY(qobject_cast<QListView*>(combo->view()));
            QCOMPARE(combo->view()->styleSheet(), view);
        }
        // Every picture the page refers to must exist in the folder.
        QCOMPARE(DialogProbe::missingPictures(&page), QStringList{});
    }

    // Maps each position in a language row to the one place where its text appears, giving 27
    // positions from 0 to 26.
    void texts_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<ReadText>("read");
        auto row = [](int position, const char* what, ReadText read) {
            // Tags look like "9 full-performance time", so each row names its position.
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(position).arg(QLatin1String(what))))
                << position << read;
        };
        row(0, "DPI title", [](const Sensor& p) { return DialogProbe::child<SensorDPI>(&p, "frameDpi")->DpiTitleText(); });
        row(1, "rate title", [](const Sensor& p) { return in<QLabel>(p, "frameRate", "label")->text(); });
        row(2, "label_5", [](const Sensor& p) { return DialogProbe::child<QLabel>(&p, "label_5")->text(); });
        row(3, "label_11", [](const Sensor& p) { return DialogProbe::child<QLabel>(&p, "label_11")->text(); });
        row(4, "LOD title", [](const Sensor& p) { return in<QLabel>(p, "frameLOD", "label")->text(); });
        row(5, "Performance", [](const Sensor& p) { return DialogProbe::child<QCheckBox>(&p, "Performance")->text(); });
        row(6, "ripple title", [](const Sensor& p) { return in<QLabel>(p, "frame", "label")->text(); });
        row(7, "snapping title", [](const Sensor& p) { return in<QLabel>(p, "frame_4", "label")->text(); });
        row(8, "motion-sync title", [](const Sensor& p) { return in<QLabel>(p, "frame_3", "label")->text(); });
        // Positions 9 to 14 are PerformanceOpen's six entries. Each lambda captures i by value, so
        // position 12 reads itemText(3).
        for (int i = 0; i < 6; ++i)
            row(9 + i, "full-performance time", [i](const Sensor& p) {
                return DialogProbe::child<QComboBox>(&p, "PerformanceOpen")->itemText(i);
            });
        row(15, "light title", [](const Sensor& p) { return in<QLabel>(p, "frameEffect", "label")->text(); });
        // Positions 16 to 18 are the three entries of the light-effect frame's "Model" list.
        for (int i = 0; i < 3; ++i)
            row(16 + i, "light mode", [i](const Sensor& p) { return in<QComboBox>(p, "frameEffect", "Model")->itemText(i); });
        row(19, "speed", [](const Sensor& p) { return in<QLabel>(p, "frameEffect", "label_14")->text(); });
        row(20, "brightness", [](const Sensor& p) { return in<QLabel>(p, "frameEffect", "label_15")->text(); });
        row(21, "mode tip", [](const Sensor& p) { return DialogProbe::child<QLabel>(&p, "label_11")->toolTip(); });
        row(22, "LOD tip", [](const Sensor& p) { return in<QLabel>(p, "frameLOD", "label")->toolTip(); });
        row(23, "Performance tip",
            [](const Sensor& p) { return DialogProbe::child<QCheckBox>(&p, "Performance")->toolTip(); });
        row(24, "motion-sync tip", [](const Sensor& p) { return in<QLabel>(p, "frame_3", "label")->toolTip(); });
        row(25, "snapping tip", [](const Sensor& p) { return in<QLabel>(p, "frame_4", "label")->toolTip(); });
        row(26, "ripple tip", [](const Sensor& p) { return in<QLabel>(p, "frame", "label")->toolTip(); });
    }
    // Each of the row's 27 texts reaches its one place, on construction and on a language change.
    void texts()
    {
        // Every text is unique, such as "first 4" and "second 4", so a text placed at the wrong
        // position shows up as a wrong number.
        QFETCH(int, position);
        QFETCH(ReadText, read);
        QStringList first;
        QStringList second;
        for (int i = 0; i < 27; ++i) {
            first << QStringLiteral("first %1").arg(i);
            second << QStringLiteral("second %1").arg(i);
        }
        // One row for language 0 and one for language 1, each 27 entries long.
        SensorTexts = LanguageTable{first, second};
        // Set before construction so that the page fills its texts from the first row.
        CurrentLanguage = 0;
        Sensor page(nullptr);
        // Position p must read "first p" after construction and "second p" after switching to
        // language 1.
        QCOMPARE(read(page), first.at(position));
        emit PostMsg::Instance()->SigAllLanguage(1);
        QCOMPARE(read(page), second.at(position));
        // The model names are not part of the table and stay as built.
        QCOMPARE(DialogProbe::child<QComboBox>(&page, "ModelChoose")->itemText(2), QStringLiteral("Corded"));
    }

    // A row shorter than the page expects gives what it has and leaves the rest as shown.
    void shortTextRow()
    {
        // Only positions 0 to 2 exist, so label_5 at position 2 receives "Sensor".
        SensorTexts = LanguageTable{{QStringLiteral("DPI"), QStringLiteral("Rate"), QStringLiteral("Sensor")}};
        CurrentLanguage = 0;
        Sensor page(nullptr);
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_5")->text(), QStringLiteral("Sensor"));
        // Position 3 is missing, so label_11 keeps the text it was built with.
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_11")->text(), QStringLiteral("模式选择"));
        // PerformanceOpen's last entry is position 14, which is also missing, so it keeps its
        // built-in text.
        QCOMPARE(DialogProbe::child<QComboBox>(&page, "PerformanceOpen")->itemText(5), QStringLiteral("15分钟"));
        emit PostMsg::Instance()->SigAllLanguage(3); // no such row: the first
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_5")->text(), QStringLiteral("Sensor"));
    }

    void changeEventRealigns_data()
    {
        // Three different change event types, used to show that the type does not matter.
        QTest::addColumn<int>("type");
        QTest::newRow("font change") << int(QEvent::FontChange);
        QTest::newRow("enabled change") << int(QEvent::EnabledChange);
        QTest::newRow("language change") << int(QEvent::LanguageChange);
    }
    // Any change event gives the full-performance time the state of its switch, both ways.
    void changeEventRealigns()
    {
        // The switch is changed under a QSignalBlocker so that its own toggle handling cannot
        // enable the list. Only the change event sent afterwards may do so.
        QFETCH(int, type);
        Sensor page(nullptr);
        auto* performance = DialogProbe::child<QCheckBox>(&page, "Performance");
        auto* time = DialogProbe::child<QComboBox>(&page, "PerformanceOpen");
        {
            const QSignalBlocker blocker(performance);
            performance->setChecked(true);
        }
        // Checked but not yet realigned, the list is still disabled.
        QVERIFY(!time->isEnabled());
        QEvent event{QEvent::Type(type)};
        QCoreApplication::sendEvent(&page, &event);
        QVERIFY(time->isEnabled());
        {
            const QSignalBlocker blocker(performance);
            performance->setChecked(false);
        }
        // The same event object is sent again after unchecking, and the list must follow back to
        // disabled.
        QCoreApplication::sendEvent(&page, &event);
        QVERIFY(!time->isEnabled());
    }

    void layoutPerDevice_data()
    {
        // Per row: the XIn1 variant, the sensor name, whether the sensor block is visible, whether
        // the two switches are visible, and where the light-effect frame ends up.
        QTest::addColumn<QString>("xIn1");
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<bool>("sensorBlock");
        QTest::addColumn<bool>("switches"); // ripple control and angle snapping
        QTest::addColumn<QPoint>("effectAt");
        // XIn1 1 keeps the effect frame at its built place, 80,456. XIn1 2 lifts it to 80,316,
        // which is label_5's place. Sensor 9800 hides both switches.
        QTest::newRow("XIn1 1, 3395") << "1" << "3395" << true << true << QPoint(80, 456);
        QTest::newRow("XIn1 2, 3395: switches stay") << "2" << "3395" << false << true << QPoint(80, 316);
        QTest::newRow("XIn1 2, unlisted sensor") << "2" << "9800" << false << false << QPoint(80, 316);
        QTest::newRow("XIn1 0, unlisted sensor") << "0" << "9800" << true << false << QPoint(80, 456);
    }
    // XIn1 2 hides the sensor block and lifts the light effect into its place; the switches follow the
    // capability lists afterwards; motion sync stays hidden in every case.
    void layoutPerDevice()
    {
        QFETCH(QString, xIn1);
        QFETCH(QString, sensor);
        QFETCH(bool, sensorBlock);
        QFETCH(bool, switches);
        QFETCH(QPoint, effectAt);
        CatalogueText text = CatalogueText::models({HIDUsbSim::Model1Mid});
        // DPIMaxGrade is set to 4 in every row, so only XIn1 and the sensor name differ between
        // rows.
        text.drive(1, "Sensor", sensor).drive(1, "XIn1", xIn1).drive(1, "DPIMaxGrade", "4");
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(text));
        // Points the current device at drive index 0 before the page is built.
        EditCurrentDeviceInfo([](DeviceAllInfo& info) { info.driveIndex = 0; });
        Sensor page(nullptr);
        // isVisible() is false for every child of an unshown page, so the page must be shown for
        // the visibility checks to mean anything.
        page.show();
        emit PostMsg::Instance()->SigUpDataSensorUIB(zeroRecord());
        // The sensor block: its title marker, both labels, the model list, the LOD frame and both
        // performance controls.
        for (const char* name : {"TitleButton_4", "label_5", "label_11", "ModelChoose", "frameLOD", "Performance",
                                 "PerformanceOpen"})
            QCOMPARE(DialogProbe::child<QWidget>(&page, name)->isVisible(), sensorBlock);
        QCOMPARE(DialogProbe::child<QWidget>(&page, "frame")->isVisible(), switches);
        QCOMPARE(DialogProbe::child<QWidget>(&page, "frame_4")->isVisible(), switches);
        QVERIFY(!DialogProbe::child<QWidget>(&page, "frame_3")->isVisible());
        QCOMPARE(DialogProbe::child<QWidget>(&page, "frameEffect")->pos(), effectAt);
        // The effect's title marker moves with it. 80,456 + (-40,7) gives 40,463, its built place,
        // and 80,316 + (-40,7) gives 40,323, which is TitleButton_4's place.
        QCOMPARE(DialogProbe::child<QWidget>(&page, "TitleButton_3")->pos(), effectAt + QPoint(-40, 7));

        // Another device's layout comes back in full.
        CatalogueText other = CatalogueText::models({HIDUsbSim::Model1Mid});
        // The same fixture is reloaded with sensor 3950 and XIn1 1, then a new record is sent to
        // the page that is still shown.
        other.drive(1, "Sensor", "3950").drive(1, "XIn1", "1");
        QVERIFY(catalogue.load(other));
        emit PostMsg::Instance()->SigUpDataSensorUIB(zeroRecord());
        QVERIFY(DialogProbe::child<QWidget>(&page, "ModelChoose")->isVisible());
        QVERIFY(DialogProbe::child<QWidget>(&page, "frame")->isVisible());
        QVERIFY(!DialogProbe::child<QWidget>(&page, "frame_3")->isVisible());
        // The effect frame is back at its built place after the earlier rows had lifted it.
        QCOMPARE(DialogProbe::child<QWidget>(&page, "frameEffect")->pos(), QPoint(80, 456));
    }

    // Each step is applied to a shown page, and motion sync is checked after it.
    void motionSyncStaysHidden_data()
    {
        QTest::addColumn<PageStep>("step");
        QTest::newRow("built and shown") << PageStep([](Sensor&) {});
        QTest::newRow("record with the full layout") << PageStep([](Sensor&) { showRecord("1"); });
        QTest::newRow("record without the sensor block") << PageStep([](Sensor&) { showRecord("2"); });
        QTest::newRow("factory look") << PageStep([](Sensor& page) {
            // Called by name through the meta-object, so SlotFormReset must be invokable;
            // invokeMethod returns false otherwise.
            QVERIFY(QMetaObject::invokeMethod(&page, "SlotFormReset", Qt::DirectConnection));
        });
        QTest::newRow("language change") << PageStep([](Sensor&) { emit PostMsg::Instance()->SigAllLanguage(0); });
        QTest::newRow("hidden and shown again") << PageStep([](Sensor& page) {
            page.hide();
            page.show();
        });
    }
    // The motion-sync switch is never shown, though the sensor lists motion sync among its features.
    void motionSyncStaysHidden()
    {
        QFETCH(PageStep, step);
        CatalogueText text = CatalogueText::models({HIDUsbSim::Model1Mid});
        text.drive(1, "Sensor", "3395");
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(text));
        EditCurrentDeviceInfo([](DeviceAllInfo& info) { info.driveIndex = 0; });
        // The global sensor model is set before construction so that the page's capability check
        // applies to 3395.
        SensorModel = QStringLiteral("3395");
        Sensor page(nullptr);
        page.show();
        step(page);
        // Supported(4) must be true, so the frame is not hidden for lack of the feature.
        QVERIFY(page.Supported(4));
        QVERIFY(!DialogProbe::child<QWidget>(&page, "frame_3")->isVisible());
    }

    // The shipped English names of the full-performance times are the times the entries stand for, and the
    // DPI-light entries read off, steady, breathing.
    void shippedEnglishEntries()
    {
        // The entries are read from the loaded language files, with language 0 as English.
        LanguageLoader().LoadLanguageFiles();
        // Each value is in tens of seconds. Entry 0 is 3*10 = 30 and gives "30 seconds", entry 1
        // is 60 and gives "1 minute", and entry 2 is 120 and gives "2 minutes".
        const int tenSeconds[] = {3, 6, 12, 30, 60, 90};
        for (int entry = 0; entry < 6; ++entry) {
            const int seconds = tenSeconds[entry] * 10;
            const QString time = seconds < 60 ? QStringLiteral("%1 seconds").arg(seconds)
                                 : seconds == 60 ? QStringLiteral("1 minute")
                                                 : QStringLiteral("%1 minutes").arg(seconds / 60);
            // Entries map to positions 9 to 14, the same ones texts_data() uses for
            // PerformanceOpen.
            QCOMPARE(LanguageText(SensorTexts, 0, 9 + entry, QString()), time);
        }
        // Positions 16 to 18 are the three light modes.
        QCOMPARE(LanguageText(SensorTexts, 0, 16, QString()), QStringLiteral("Off"));
        QCOMPARE(LanguageText(SensorTexts, 0, 17, QString()), QStringLiteral("Steady"));
        QCOMPARE(LanguageText(SensorTexts, 0, 18, QString()), QStringLiteral("Breathing"));
    }
};

// The moc include that follows is required because the Q_OBJECT class is declared in this .cpp, so
// its moc output must be compiled in the same unit.
VVM_TEST_MAIN(TestSensorForm)
#include "TestSensorForm.moc"

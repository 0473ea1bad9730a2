/*
 * Checks, with Qt Test, the settings page's generated designer form and the FormSetting page built
 * on it. One bare QWidget gets the form once in initTestCase, and the layout tests read that
 * shared instance: the page and scroll-area sizes, each child of the scrolled contents in order
 * with its class, geometry and point size from the formRows table, and a set of fixed properties.
 * The other tests each construct a fresh FormSetting to check the name-based slot binding
 * warnings, which slots really connect, the style sheets built from a loaded catalogue's colour
 * options, and that the pictures the sheets refer to exist. init resets process state before every
 * test function and data row.
 */
#include "common/MyButton.h"
#include "common/MyConmboBox.h"
#include "core/BindingAllowances.h"
#include "core/ProcessState.h"
#include "settings/FormSetting.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"
#include "ui_FormSetting.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace
{
    // One expected child of the scrolled contents; the same table drives both the order check in
    // objectsInOrder and the data-driven per-widget check in objects.
    struct FormRow
    {
        // Object name, also used as the data-row tag, so objects finds its widget through
        // QTest::currentDataTag.
        const char* name;
        // Expected class name, compared with the meta-object's class name except for MyConmboBox
        // and MyButton, which objects tests with dynamic_cast instead.
        const char* className;
        // Expected geometry relative to the parent widget, as QWidget::geometry reports it.
        QRect geometry;
        int points; // 0: the widget sets no font of its own
    };

    // Every child of the scrolled contents, in creation order, as the form builds it.
    const QList<FormRow>& formRows()
    {
        // Built on the first call as a function-local static and returned by reference. The order
        // is the order of creation, not of position on screen: "line" at y 95 comes after
        // textEdit_4 at y 740, and objectsInOrder fails if any entry is moved.
        static const QList<FormRow> rows{
            {"TitleButton_2", "QToolButton", {40, 20, 16, 10}, 0},
            {"label_2", "QLabel", {70, 13, 131, 21}, 11},
            {"comboBox", "MyConmboBox", {40, 50, 142, 30}, 10},
            {"TitleButton_3", "QToolButton", {40, 120, 16, 10}, 0},
            {"label_3", "QLabel", {70, 113, 261, 21}, 11},
            {"label_4", "QLabel", {40, 155, 231, 21}, 9},
            {"label_5", "QLabel", {230, 155, 51, 21}, 11},
            {"label_6", "QLabel", {40, 185, 231, 20}, 9},
            {"label_7", "QLabel", {230, 185, 51, 21}, 11},
            {"TitleButton_4", "QToolButton", {40, 260, 16, 10}, 0},
            {"label_8", "QLabel", {70, 253, 341, 21}, 11},
            {"pushButton_2", "QPushButton", {40, 290, 112, 26}, 10},
            {"TitleButton_5", "QToolButton", {40, 430, 16, 10}, 0},
            {"label_9", "QLabel", {70, 423, 301, 21}, 11},
            {"label_10", "QLabel", {70, 460, 351, 16}, 11},
            {"toolButton", "QToolButton", {40, 500, 14, 20}, 0},
            {"pushButton", "MyButton", {60, 500, 291, 21}, 11},
            {"TitleButton_6", "QToolButton", {40, 560, 16, 10}, 0},
            {"label_11", "QLabel", {70, 553, 221, 21}, 11},
            {"textEdit", "QTextEdit", {65, 585, 701, 51}, 9},
            {"label", "QLabel", {600, 20, 251, 20}, 11},
            {"pushButton_4", "QPushButton", {490, 830, 371, 23}, 11},
            {"checkBox", "QCheckBox", {40, 460, 21, 17}, 11},
            {"checkBox_2", "QCheckBox", {40, 590, 21, 17}, 11},
            {"toolButton_2", "QToolButton", {460, 160, 14, 14}, 11},
            {"toolButton_3", "QToolButton", {460, 190, 14, 14}, 11},
            {"TitleButton_7", "QToolButton", {40, 640, 16, 10}, 0},
            {"label_14", "QLabel", {70, 633, 501, 21}, 11},
            {"ReUntil", "QCheckBox", {70, 660, 16, 31}, 9},
            {"ReUntil_2", "QCheckBox", {70, 700, 16, 31}, 9},
            {"ReUntil_3", "QCheckBox", {70, 740, 16, 31}, 9},
            {"textEdit_2", "QTextEdit", {90, 660, 731, 41}, 9},
            {"textEdit_3", "QTextEdit", {90, 700, 731, 41}, 9},
            {"textEdit_4", "QTextEdit", {90, 740, 731, 41}, 9},
            {"line", "QFrame", {40, 95, 781, 1}, 0},
            {"line_2", "QFrame", {40, 250, 781, 1}, 0},
            {"line_3", "QFrame", {40, 325, 781, 1}, 0},
            {"line_4", "QFrame", {40, 455, 781, 1}, 0},
            {"line_5", "QFrame", {40, 705, 781, 1}, 0},
            {"NewLabel", "QTextEdit", {37, 213, 821, 37}, 9},
            {"pushButton_3", "MyButton", {610, 810, 251, 23}, 11},
            {"Receive_2", "QToolButton", {230, 170, 128, 26}, 10},
            {"TitleButton_8", "QToolButton", {40, 335, 16, 10}, 0},
            {"label_12", "QLabel", {70, 328, 301, 21}, 11},
            {"label_13", "QLabel", {70, 370, 161, 61}, 11},
            {"frameClose", "StopCloseTime", {250, 365, 145, 35}, 0},
        };
        return rows;
    }

    // The slots the form's object names bind.
    const QStringList BoundSlots{"on_pushButton_clicked", "on_pushButton_2_clicked", "on_pushButton_3_clicked",
                                 "on_comboBox_activated", "on_checkBox_clicked",     "on_checkBox_2_toggled",
                                 "on_checkBox_2_clicked", "on_ReUntil_toggled",      "on_ReUntil_2_toggled",
                                 "on_ReUntil_3_toggled",  "on_Receive_2_clicked"};
} // namespace

// The settings page's designer form, its name binding and the looks the page gives it.
class TestFormSettingForm : public QObject
{
    Q_OBJECT

private:
    // Host widget for the generated form; all the layout tests read the widgets it holds.
    QWidget bare;
    // Generated UI whose pointer members point at children of bare once setupUi has run, so they
    // stay valid for as long as this test object lives.
    Ui::FormSetting form;

private Q_SLOTS:
    // Runs once before any test, so pageAndScrollArea, objectsInOrder, objects and properties all
    // inspect the same widgets.
    void initTestCase()
    {
        form.setupUi(&bare);
    }
    void init()
    {
        // Qt calls init before every test function and every data row, so each FormSetting built
        // by a test starts from freshly reset process state rather than from what an earlier test
        // left behind.
        ResetProcessState();
    }

    // The contents are 860 high against a 605-high scroll area, so the as-needed vertical bar has
    // at least 255 pixels to scroll, while horizontal scrolling stays off and the contents are
    // kept between 880 and 881 wide.
    void pageAndScrollArea()
    {
        QCOMPARE(bare.objectName(), QStringLiteral("FormSetting"));
        QCOMPARE(bare.size(), QSize(883, 605));
        QCOMPARE(bare.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(form.FrameSetting->parentWidget(), &bare);
        QCOMPARE(form.FrameSetting->geometry(), QRect(0, 0, 883, 605));
        QCOMPARE(form.scrollArea->parentWidget(), form.FrameSetting);
        QCOMPARE(form.scrollArea->size(), QSize(880, 605));
        QCOMPARE(form.scrollArea->widget(), form.scrollAreaWidgetContents);
        QVERIFY(form.scrollArea->widgetResizable());
        QCOMPARE(form.scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(form.scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(form.scrollAreaWidgetContents->minimumSize(), QSize(880, 860));
        QCOMPARE(form.scrollAreaWidgetContents->maximumSize(), QSize(881, 860));
        // Only checks that the frame's sheet has a vertical scroll-bar rule, not what that rule
        // says.
        QVERIFY(form.FrameSetting->styleSheet().contains("QScrollBar:vertical"));
        // The form itself fills the language box with a single entry.
        QCOMPARE(form.comboBox->count(), 1);
        QCOMPARE(form.comboBox->itemText(0), QStringLiteral("English"));
    }

    // The named objects, in creation order, with class, place and font size.
    void objectsInOrder()
    {
        QStringList names;
        // QObject::children keeps the order in which children were added, which for setupUi is
        // creation order; non-widget children are skipped so that only widgets are compared with
        // the table.
        for (QObject* object : form.scrollAreaWidgetContents->children()) {
            if (object->isWidgetType())
                names << object->objectName();
        }
        QStringList expected;
        for (const FormRow& row : formRows())
            expected << QLatin1String(row.name);
        // Comparing whole lists reports the first differing position when an entry is missing,
        // extra or out of place.
        QCOMPARE(names, expected);
    }

    // One row per table entry, tagged with the object name, carrying class, geometry and point
    // size.
    void objects_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("points");
        for (const FormRow& row : formRows())
            QTest::newRow(row.name) << QString::fromLatin1(row.className) << row.geometry << row.points;
    }
    void objects()
    {
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(int, points);
        // The row tag is the object name, so each row looks up its own widget on the page.
        auto* widget = DialogProbe::child<QWidget>(&bare, QString::fromLatin1(QTest::currentDataTag()));
        // The two custom widgets have no meta-object of their own.
        if (className == QLatin1String("MyConmboBox"))
            QVERIFY(dynamic_cast<MyConmboBox*>(widget));
        else if (className == QLatin1String("MyButton"))
            QVERIFY(dynamic_cast<MyButton*>(widget));
        else
            QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(widget->geometry(), geometry);
        // Rows with 0, such as TitleButton_2 or the line frames, skip the font check because those
        // widgets set no font of their own.
        if (points)
            QCOMPARE(widget->font().pointSize(), points);
    }

    void properties()
    {
        // The pattern matches TitleButton_2 to TitleButton_8, the seven section markers, each of
        // which must be disabled, fixed at 16×10 and auto-raised.
        for (QToolButton* marker : bare.findChildren<QToolButton*>(QRegularExpression("^TitleButton_[2-8]$"))) {
            QVERIFY(!marker->isEnabled());
            QCOMPARE(marker->minimumSize(), QSize(16, 10));
            QCOMPARE(marker->maximumSize(), QSize(16, 10));
            QVERIFY(marker->autoRaise());
        }
        QCOMPARE(form.label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        QCOMPARE(form.label->text(), QStringLiteral("驱动版本: v1.0.0.1"));
        QVERIFY(form.label_13->wordWrap());
        QVERIFY(form.pushButton->font().underline());
        QVERIFY(form.pushButton_3->font().italic());
        QVERIFY(!form.pushButton_3->font().underline());
        QCOMPARE(form.pushButton_3->styleSheet(), QStringLiteral("text-align:right;"));
        QCOMPARE(form.toolButton_2->font().family(), QStringLiteral("Arial"));
        QVERIFY(!form.toolButton_2->isEnabled());
        // The three edits are disabled and read-only and share the same leading text.
        for (QTextEdit* edit : {form.textEdit, form.textEdit_2, form.NewLabel}) {
            QVERIFY(!edit->isEnabled());
            QVERIFY(edit->isReadOnly());
            QVERIFY(edit->toPlainText().startsWith(QStringLiteral("远距离模式")));
        }
        QCOMPARE(form.textEdit_2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(form.NewLabel->styleSheet(), QStringLiteral("color: rgb(255, 106, 0);"));
        for (QCheckBox* box : {form.ReUntil, form.ReUntil_2, form.ReUntil_3}) {
            QVERIFY(!box->isChecked());
            QVERIFY(!box->isTristate());
            // The ReUntil boxes keep white text in the disabled palette group, so greying them out
            // does not change their text colour.
            QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 255, 255));
        }
        QCOMPARE(form.line_3->frameShape(), QFrame::HLine);
        QCOMPARE(form.line_3->frameShadow(), QFrame::Sunken);
        QCOMPARE(form.checkBox->minimumSize(), QSize(0, 17));
        QCOMPARE(form.Receive_2->text(), QStringLiteral("up-to-date"));
        // Nothing of the form takes the keyboard focus but the labels and frames.
        for (QWidget* widget :
             form.scrollAreaWidgetContents->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // QAbstractButton covers tool buttons, push buttons and check boxes alike; QVERIFY2
            // names the widget whose focus policy is wrong.
            if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)
                || qobject_cast<QTextEdit*>(widget))
                QVERIFY2(widget->focusPolicy() == Qt::NoFocus, qPrintable(widget->objectName()));
        }
    }

    // Constructing the page warns of exactly the four slots without widgets, whatever another window allows.
    void bindingWarnings()
    {
        std::unique_ptr<FormSetting> page;
        // The page is created inside the capture and held by the unique_ptr, so only warnings
        // raised during construction are collected, and the page is destroyed only after capturing
        // has ended.
        const QStringList warned = BindingWarnings::capture([&page] { page = std::make_unique<FormSetting>(nullptr); });
        // Each name has the on_<object>_<signal> form but no child with that object name exists;
        // for example on_Receive_clicked finds only Receive_2, never Receive.
        const QStringList unbound{"on_Receive_clicked()", "on_Mouse_clicked()", "on_toolButton_4_clicked()",
                                  "on_pushButton_5_clicked()"};
        QCOMPARE(warned, unbound);
        // The allowance list for this window must match what construction warns of, entry for
        // entry.
        QCOMPARE(BindingAllowances::forWindow("FormSetting"), unbound);
    }

    // Exactly the form's eleven slots are bound; the page has 35 slots and no signals.
    void boundSlots()
    {
        FormSetting page(nullptr);
        const QMetaObject* meta = page.metaObject();
        // FormSetting declares 35 meta-methods of its own beyond the inherited ones; the loop
        // checks that each is a private slot, so the class adds no signals.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 35);
        QStringList bound;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod slot = meta->method(i);
            QCOMPARE(slot.methodType(), QMetaMethod::Slot);
            QCOMPARE(slot.access(), QMetaMethod::Private);
            const QString name = QString::fromLatin1(slot.name());
            // Splitting at the last underscore keeps object names that contain underscores:
            // on_pushButton_2_clicked gives split 15, object "pushButton_2" and signal "clicked".
            const int split = name.lastIndexOf(QLatin1Char('_'));
            // A split of 3 or less leaves no object name between "on_" and the signal, so such
            // slots are skipped.
            if (!name.startsWith(QLatin1String("on_")) || split <= 3)
                continue;
            QObject* sender = page.findChild<QObject*>(name.mid(3, split - 3));
            // Slots whose object does not exist, like on_Mouse_clicked, cannot be bound and are
            // skipped.
            if (!sender)
                continue;
            // Builds a SIGNAL()-style string that uses the slot's own parameter types; a slot
            // taking one int yields the signal activated(int).
            const QByteArray signature = QByteArray::number(QSIGNAL_CODE) + name.mid(split + 1).toLatin1() + '('
                                         + slot.parameterTypes().join(',') + ')';
            // The QSLOT_CODE prefix makes this match what the SLOT() macro produces, as the
            // string-based disconnect expects.
            const QByteArray slotSignature = QByteArray::number(QSLOT_CODE) + slot.methodSignature();
            // A connection exists exactly when it can be taken away.
            if (QObject::disconnect(sender, signature.constData(), &page, slotSignature.constData()))
                bound << name;
        }
        // Meta-method order need not match BoundSlots, so both lists are sorted before comparing.
        bound.sort();
        QStringList expected = BoundSlots;
        expected.sort();
        QCOMPARE(bound, expected);
    }

    void sheets_data()
    {
        // Picture directory beside the test executable; the page writes these absolute paths into
        // its sheets, so the expected strings are built with the same prefix.
        const QString P = QCoreApplication::applicationDirPath() + "/Picture/FormSetting/";
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("sheet");
        // Each colour option below has distinct numbers, so each sheet shows which option it used:
        // LabelColor 1,2,3 appears in the label rows and ButtonColor 4,5,6 only in pushButton_2.
        QTest::newRow("label") << "label"
                               << "QLabel{color: rgb(1,2,3;);}";
        QTest::newRow("label_10") << "label_10"
                                  << "QLabel{color: rgb(1,2,3;);}";
        QTest::newRow("pair") << "pushButton_2"
                              << "QPushButton{border:0px;background-position:center;background-repeat:no-repeat;"
                                 "color: rgb(4,5,6;);background-image: url("
                                     + P + "PariButton.png);}";
        QTest::newRow("mouse settings") << "pushButton"
                                        << "QPushButton{border:none;background:transparent;color: "
                                           "rgb(1,2,3;);text-align : left;padding-right:1px;}";
        QTest::newRow("web link") << "pushButton_3"
                                  << "QPushButton{border:none;background:transparent;color: rgb(1,2,3;);text-align : "
                                     "right;padding-right:1px;}";
        QTest::newRow("maker line") << "pushButton_4"
                                    << "QPushButton{border:none;background:transparent;color: rgb(1,2,3;);text-align : "
                                       "right;padding-right:1px;}";
        QTest::newRow("marker") << "TitleButton_5"
                                << "#TitleButton_5{border-image: url(" + P + "Title.png);}";
        QTest::newRow("mouse icon") << "toolButton"
                                    << "#toolButton{border-image: url(" + P + "Mouse.png);}";
        // The language box combines ComboxTextColor 7,8,9, ComboxBackGroundColor 10,11,12 and
        // ComboxSelectColor 13,14,15 with four pictures.
        QTest::newRow("language") << "comboBox"
                                  << "QComboBox{border: 1px solid gray; color: rgb(7,8,9); border-image: url(" + P
                                         + "ComboboxBack.png);}QComboBox::drop-down:button{border-radius:5px; "
                                           "background:rgb(10,11,12);} QComboBox::down-arrow{image: url("
                                         + P + "Menu.png); right: 8px; }QComboBox::down-arrow:on{ image: url(" + P
                                         + "MenuClicked.png);}QComboBox QAbstractItemView::item{height:25px;}"
                                           "QComboBox QAbstractItemView {outline: 0px solid gray; border: 1px  solid "
                                           "gray;color: rgb(7,8,9); border-image: url("
                                         + P
                                         + "ComboboxTextBack.png);selection-background-color: rgb(13,14,15); }"
                                           "QComboBox:disabled{color: rgb(63, 63, 63);}";
        QTest::newRow("long range") << "checkBox_2"
                                    << "#checkBox_2{color: rgb(255, 255, 255);}#checkBox_2::indicator:unchecked{image: "
                                       "url("
                                           + P + "CheckBox.png);}#checkBox_2::indicator:checked{image: url(" + P
                                           + "CheckBoxChecked.png);}";
        QTest::newRow("LED box") << "ReUntil_2"
                                 << "QCheckBox{color: rgb(1,2,3;);}QCheckBox:indicator::checked {image: url(" + P
                                        + "CheckBoxCheck.png);}QCheckBox::indicator::unchecked {image: url(" + P
                                        + "CheckBox2.png);}";
        QTest::newRow("LED text")
            << "textEdit_3"
            << "#textEdit_3{border: transparent;background-color: transparent;color: rgb(1,2,3;);}";
        // This row uses a fixed orange text colour rather than a catalogue option.
        QTest::newRow("version marker")
            << "toolButton_3"
            << "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(255,106,0);"
               "background-image: url("
                   + P + "Picture.png);}";
        // The scrolled contents get a transparent background and no border, whatever the catalogue
        // holds.
        QTest::newRow("contents") << "scrollAreaWidgetContents"
                                  << "background-color:transparent;border:none;";
    }
    void sheets()
    {
        QFETCH(QString, object);
        QFETCH(QString, sheet);
        // A fresh catalogue for each row, loaded before the page is built so that the page reads
        // these colours while constructing.
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(CatalogueText::models({0x11})
                                   .option("LabelColor", "1,2,3")
                                   .option("ButtonColor", "4,5,6")
                                   .option("ComboxTextColor", "7,8,9")
                                   .option("ComboxBackGroundColor", "10,11,12")
                                   .option("ComboxSelectColor", "13,14,15")));
        FormSetting page(nullptr);
        QCOMPARE(DialogProbe::child<QWidget>(&page, object)->styleSheet(), sheet);
        auto* combo = DialogProbe::child<QComboBox>(&page, "comboBox");
        // The popup view takes ComboxSelectColor 13,14,15 for both selected and hovered items,
        // independent of the combo box's own sheet.
        QCOMPARE(combo->view()->styleSheet(),
                 QStringLiteral("QListView::item:selected{background-color: rgb(13,14,15);}"
                                "QListView::item:hover{background-color: rgb(13,14,15);}"));
        // The language list shows at most five entries before it scrolls.
        QCOMPARE(combo->maxVisibleItems(), 5);
    }

    void picturesExist()
    {
        FormSetting page(nullptr);
        // An empty list means every picture path the page refers to resolves to a file.
        QCOMPARE(DialogProbe::missingPictures(&page), QStringList{});
        // Requiring at least 20 URLs keeps the existence check from passing on a page whose sheets
        // hold no pictures.
        QVERIFY(DialogProbe::styleSheetUrls(&page).size() >= 20);
    }
};

// Supplies the test program's main for this test class; the included moc file holds the
// meta-object code for the Q_OBJECT class declared in this source file.
VVM_TEST_MAIN(TestFormSettingForm)
#include "TestFormSettingForm.moc"

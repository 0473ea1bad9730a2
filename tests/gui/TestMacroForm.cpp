/*
 * Checks the macro page's designer form right after setupUi, before any page constructor runs. A
 * fresh QWidget receives the form once in initTestCase, and every test slot reads that same page
 * and form. objects_data lists one row per child of MacroPage, and objects looks each one up by
 * object name and compares its class, parent, geometry, fixed size, font, focus policy and text.
 * creationOrder checks that the same names are MacroPage's widget children in that order.
 * spinBoxes and firstState check the spin boxes, the outer page, its grid layout, the lists, the
 * event combo box and the initial check states.
 */
#include "common/MyConmboBox.h"
#include "tests/support/TestMain.h"
#include "ui_Macro.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

#include <memory>

namespace
{
    // Marks a row whose widget has no fixed size, so objects skips the minimum and maximum checks;
    // (-1, -1) is the invalid size a default QSize also holds.
    const QSize Unset(-1, -1);
    // Compared as text against each widget's QFont::family(), which reports the requested family,
    // so these match whether or not the font is installed.
    const QString YaHei = QStringLiteral("微软雅黑");
    const QString Arial = QStringLiteral("Arial");
} // namespace

// The macro page's designer form as setupUi leaves it, before the page's constructor takes over.
class TestMacroForm : public QObject
{
    Q_OBJECT

private:
    // Owns the page that setupUi fills, and with it every child. It lives for the whole run, so
    // all slots see the same widgets.
    std::unique_ptr<QWidget> page;
    // Its widget pointers are valid only after initTestCase has called setupUi and only while page
    // lives.
    Ui::Macro form;

    // name, class, geometry, fixed size (Unset when not fixed), font family and points (empty and 0: the
    // default font), focus policy, designer text.
    static void row(const char* name, const char* className, QRect geometry, QSize fixed, const QString& family,
                    int points, Qt::FocusPolicy focus, const char* text = "")
    {
        // The row tag is the object name, so a failing row names its widget. The values must be
        // streamed in the order objects_data adds the columns. Focus goes in as int to match the
        // int column.
        QTest::newRow(name) << QString(name) << QString(className) << geometry << fixed << family << points
                            << int(focus) << QString::fromUtf8(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Built once for the run rather than per test, since the slots only read the form.
        page = std::make_unique<QWidget>();
        // setupUi creates MacroPage's children in designer order, which creationOrder depends on.
        form.setupUi(page.get());
    }

    void objects_data()
    {
        // The column order must match the order in which row streams its values, or the rows would
        // not fill these types.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("fixed");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("text");

        const auto none = Qt::NoFocus;
        const auto click = Qt::ClickFocus;
        row("label", "QLabel", QRect(70, 60, 141, 17), Unset, YaHei, 11, none, "宏列表");
        row("listWidgetHong", "QListWidget", QRect(70, 87, 261, 421), Unset, YaHei, 11, click);
        row("label_2", "QLabel", QRect(350, 60, 201, 17), Unset, YaHei, 11, none, "按键列表");
        row("listWidgetKey", "QListWidget", QRect(350, 87, 261, 421), Unset, YaHei, 11, none);
        row("NewHong", "QToolButton", QRect(70, 530, 116, 30), QSize(116, 30), YaHei, 11, none, "新建宏");
        row("DeleteHong", "QToolButton", QRect(200, 530, 116, 30), QSize(116, 30), YaHei, 11, none, "删除");
        row("Amend", "QToolButton", QRect(350, 530, 116, 30), QSize(116, 30), YaHei, 11, none, "修改");
        row("DeleteKey", "QToolButton", QRect(485, 530, 116, 30), QSize(116, 30), YaHei, 11, none, "删除");
        row("StartRecord", "QPushButton", QRect(637, 57, 190, 32), QSize(190, 32), YaHei, 9, none, "开始录制宏");
        // StopRecord has exactly StartRecord's rectangle, so the two buttons overlap on the form.
        row("StopRecord", "QPushButton", QRect(637, 57, 190, 32), QSize(190, 32), YaHei, 9, none, "停止录制宏");
        row("AutoInsertDelay", "QCheckBox", QRect(640, 100, 20, 20), Unset, YaHei, 11, none);
        row("AutoInsertDelayLabel", "QLabel", QRect(660, 100, 201, 41), Unset, YaHei, 10, none, "按键列表");
        row("DefaultDelay", "QCheckBox", QRect(640, 142, 211, 20), Unset, YaHei, 10, none, "默认延时");
        row("DelayTime", "QSpinBox", QRect(660, 167, 76, 30), Unset, Arial, 12, click);
        // ReUntilLoose is the one row with no family: the empty family and 0 points make objects
        // compare its whole font with the application font for its class.
        row("ReUntilLoose", "QCheckBox", QRect(640, 217, 21, 20), Unset, {}, 0, Qt::StrongFocus);
        row("ReUntilLooseLabel", "QLabel", QRect(660, 215, 201, 41), Unset, YaHei, 10, none, "按键列表");
        row("ReUntilClick", "QCheckBox", QRect(640, 257, 21, 20), Unset, YaHei, 11, none);
        row("ReUntilClickLabel", "QLabel", QRect(660, 255, 201, 41), Unset, YaHei, 10, none, "按键列表");
        row("ReUntil", "QCheckBox", QRect(640, 297, 16, 17), Unset, YaHei, 11, none);
        row("ReUntilLabel", "QLabel", QRect(660, 295, 201, 41), Unset, YaHei, 10, none, "按键列表");
        row("ReNumber", "QCheckBox", QRect(640, 337, 191, 17), Unset, YaHei, 10, none, "循环次数");
        row("NumberEdit", "QSpinBox", QRect(660, 362, 76, 30), Unset, Arial, 12, click);
        row("label_3", "QLabel", QRect(640, 407, 181, 16), Unset, YaHei, 11, none, "插入事件");
        row("ChooseEvent", "QComboBox", QRect(640, 432, 181, 30), Unset, YaHei, 11, none);
        row("Save", "QToolButton", QRect(640, 477, 116, 30), QSize(116, 30), YaHei, 11, none, "删除");
    }
    void objects()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QSize, fixed);
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(int, focus);
        QFETCH(QString, text);
        // findChildren searches recursively from the outer page, so a name that appears twice
        // anywhere in the form fails the count instead of quietly matching the first.
        const QList<QWidget*> found = page->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        QWidget* widget = found.first();
        // Both sides are const char*, which QCOMPARE compares as strings, not as pointers.
        QCOMPARE(widget->metaObject()->className(), qPrintable(className));
        // Every listed widget must sit directly on MacroPage, not on the outer page or inside
        // another container.
        QCOMPARE(widget->parentWidget(), form.MacroPage);
        // Children of MacroPage are placed absolutely, so the row's rectangle must match exactly.
        QCOMPARE(widget->geometry(), geometry);
        // A fixed size means equal minimum and maximum sizes; for example, NewHong must report
        // 116x30 for both.
        if (fixed != Unset) {
            QCOMPARE(widget->minimumSize(), fixed);
            QCOMPARE(widget->maximumSize(), fixed);
        }
        // An empty family means the form sets no font here, so the widget must carry the
        // application's font for its class.
        if (family.isEmpty()) {
            QCOMPARE(widget->font(), QApplication::font(widget));
        } else {
            QCOMPARE(widget->font().family(), family);
            QCOMPARE(widget->font().pointSize(), points);
        }
        QCOMPARE(int(widget->focusPolicy()), focus);
        // Only buttons and labels have their text checked; the empty text in rows for lists, spin
        // boxes and the combo box is never compared.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), text);
            // Tool buttons must be auto-raised; push buttons and check boxes skip this check.
            if (auto* tool = qobject_cast<QToolButton*>(widget))
                QVERIFY(tool->autoRaise());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), text);
            // The explanation labels, whose names end in Label, must be top-left aligned and word
            // wrapped; label, label_2 and label_3 are exempt.
            if (name.endsWith("Label")) {
                QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
                QVERIFY(label->wordWrap());
            }
        }
    }

    // Later siblings are drawn above earlier ones: the table's order is the creation order.
    void creationOrder()
    {
        QStringList names;
        // children() keeps insertion order; non-widget children such as layouts are filtered out
        // so that only widgets are compared.
        for (QObject* child : form.MacroPage->children()) {
            if (child->isWidgetType())
                names << child->objectName();
        }
        QCOMPARE(names, (QStringList{"label",
                                     "listWidgetHong",
                                     "label_2",
                                     "listWidgetKey",
                                     "NewHong",
                                     "DeleteHong",
                                     "Amend",
                                     "DeleteKey",
                                     "StartRecord",
                                     "StopRecord",
                                     "AutoInsertDelay",
                                     "AutoInsertDelayLabel",
                                     "DefaultDelay",
                                     "DelayTime",
                                     "ReUntilLoose",
                                     "ReUntilLooseLabel",
                                     "ReUntilClick",
                                     "ReUntilClickLabel",
                                     "ReUntil",
                                     "ReUntilLabel",
                                     "ReNumber",
                                     "NumberEdit",
                                     "label_3",
                                     "ChooseEvent",
                                     "Save"}));
    }

    void spinBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        // DelayTime starts at its minimum of 10 and may go up to 99999 in the form. NumberEdit
        // starts at its minimum of 1 and stops at 250.
        QTest::newRow("default delay") << "DelayTime" << 10 << 99999 << 10;
        QTest::newRow("repeat count") << "NumberEdit" << 1 << 250 << 1;
    }
    void spinBoxes()
    {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        // findChild returns null when the name is missing or is not a QSpinBox, and the QVERIFY
        // stops the test before any dereference.
        auto* box = page->findChild<QSpinBox*>(name);
        QVERIFY(box);
        QCOMPARE(box->minimum(), minimum);
        QCOMPARE(box->maximum(), maximum);
        QCOMPARE(box->value(), value);
        // The value is centred and no step arrows are drawn.
        QCOMPARE(box->alignment(), Qt::AlignCenter);
        QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }

    void firstState()
    {
        // The outer page is fixed at 883x605 in size and in size policy, the same as MacroPage's
        // own limits.
        QCOMPARE(page->size(), QSize(883, 605));
        QCOMPARE(page->minimumSize(), QSize(883, 605));
        QCOMPARE(page->maximumSize(), QSize(883, 605));
        QCOMPARE(page->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(page->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(page->windowTitle(), "Form");
        // Zero spacing and margins, with MacroPage in cell (0, 0), make MacroPage fill the outer
        // page exactly.
        QCOMPARE(form.gridLayout->spacing(), 0);
        QCOMPARE(form.gridLayout->contentsMargins(), QMargins());
        QCOMPARE(form.gridLayout->itemAtPosition(0, 0)->widget(), form.MacroPage);
        QCOMPARE(form.MacroPage->minimumSize(), QSize(883, 605));
        QCOMPARE(form.MacroPage->maximumSize(), QSize(883, 605));
        QCOMPARE(form.MacroPage->frameShape(), QFrame::StyledPanel);
        QCOMPARE(form.MacroPage->frameShadow(), QFrame::Raised);
        // Only one vertical scroll bar rule is matched, newlines included, so reformatting that
        // rule in the form fails this check.
        QVERIFY(form.MacroPage->styleSheet().contains("QScrollBar:vertical{\nwidth:13px;\nbackground:rgb(30,30,30);"));

        // Only the macro list asks for a custom context menu; the key list keeps Qt's default
        // handling.
        QCOMPARE(form.listWidgetHong->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(form.listWidgetKey->contextMenuPolicy(), Qt::DefaultContextMenu);
        QCOMPARE(form.listWidgetKey->selectionMode(), QAbstractItemView::SingleSelection);
        for (QListWidget* list : {form.listWidgetHong, form.listWidgetKey}) {
            QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QVERIFY(list->hasAutoScroll());
        }

        QStringList items;
        // Collects every item text, including the empty first one, so both the order and the count
        // are compared.
        for (int i = 0; i < form.ChooseEvent->count(); ++i)
            items << form.ChooseEvent->itemText(i);
        QCOMPARE(items, (QStringList{"", "按键按下", "按键释放", "延时", "左键", "右键", "中键", "前进键", "后退键"}));
        QCOMPARE(form.ChooseEvent->minimumSize(), QSize(40, 30));
        // ChooseEvent must be built as the MyConmboBox subclass; dynamic_cast checks this through
        // the QComboBox pointer.
        QVERIFY(dynamic_cast<MyConmboBox*>(form.ChooseEvent));

        // Among the repeat check boxes, only ReNumber starts checked.
        QVERIFY(form.ReNumber->isChecked());
        QVERIFY(!form.ReUntil->isChecked());
        QVERIFY(!form.ReUntilLoose->isChecked() && !form.ReUntilClick->isChecked());
    }
};

VVM_TEST_MAIN(TestMacroForm)
#include "TestMacroForm.moc"

/*
 * Checks that the generated form for the button page builds the expected widget tree before any
 * page code runs. initTestCase builds the form once on a bare widget, and every slot reads that
 * same widget, so no slot may change it. objects_data lists one row per widget: its class, its
 * nearest named ancestor, its geometry, fixed size, font and designer text. objects finds each
 * widget by name and compares only the properties its row sets. creationOrder checks sibling order
 * and stacked page order, and firstState checks the values setupUi leaves on the page and on a few
 * single widgets.
 */
#include "buttons/DebounceTime.h"
#include "tests/support/TestMain.h"
#include "ui_Buttoninterface.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>

#include <memory>

namespace
{
    // The nearest ancestor with a name of its own: a scroll area's contents sit in its unnamed viewport.
    QString namedParent(const QObject* object)
    {
        // Starts at the parent and climbs, skipping unnamed objects and internal ones whose names
        // begin with qt_, so a scroll area's contents report the scroll area and not its viewport.
        for (QObject* up = object->parent(); up; up = up->parent()) {
            if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_")))
                return up->objectName();
        }
        // No named ancestor gives an empty string, which fails against any non-empty parent in a
        // row.
        return {};
    }

    // Sentinel for the fixed column: objects skips the minimum and maximum size checks only when a
    // row holds exactly this value.
    const QSize Unset(-1, -1);
    // A default QRect has zero width and height, so isNull() is true and objects skips the
    // geometry check.
    const QRect Laid; // placed by a layout: no geometry of its own

    // The family name is compared verbatim against QFont::family(), so it must match the form's
    // spelling character for character.
    const QString YaHei = QStringLiteral("微软雅黑");
} // namespace

class TestButtoninterfaceForm : public QObject
{
    Q_OBJECT

private:
    // Owns the form's root widget for the whole run; every widget setupUi creates is a Qt child of
    // it and goes with it.
    std::unique_ptr<QWidget> page;
    // Its pointers are valid only after initTestCase has run setupUi on page.
    Ui::Buttoninterface form;

    // name, class, named parent, geometry (Laid when a layout places it), fixed size (Unset when not fixed),
    // font family and points (0: the default), designer text.
    static void row(const QString& name, const QString& className, const QString& parent, QRect geometry, QSize fixed,
                    const QString& family = {}, int points = 0, const QString& text = {})
    {
        // The row tag is the widget name, so a failure names the widget. The values are streamed
        // in the same order as the addColumn calls in objects_data.
        QTest::newRow(qPrintable(name)) << name << className << parent << geometry << fixed << family << points << text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Built once instead of per row, so all rows and later slots see one tree.
        page = std::make_unique<QWidget>();
        form.setupUi(page.get());
    }

    void objects_data()
    {
        // The column order must match the order in which row() streams its values.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("fixed");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("text");

        // Expects the root widget's own object name as MainWindow's parent, so it only holds when
        // setupUi names the root that way.
        row("MainWindow", "QFrame", "Buttoninterface", Laid, Unset);
        // The empty text is still compared because QLabel rows check text. Points 0 leaves the
        // font unchecked.
        row("label", "QLabel", "MainWindow", QRect(30, 30, 20, 14), Unset, {}, 0, "");
        row("widget", "QWidget", "MainWindow", QRect(220, 0, 432, 356), QSize(432, 356));
        // Top-left corners of the twelve numbered markers inside widget. Each marker is 38x38 at
        // 16 points. For example, i = 0 gives Number1 at (110, 70) with text "1".
        const int markers[12][2] = {{110, 70}, {200, 20},  {162, 37},  {120, 133}, {145, 175}, {230, 90},
                                    {380, 60}, {380, 100}, {380, 140}, {380, 180}, {330, 100}, {330, 140}};
        for (int i = 0; i < 12; ++i) {
            row(QStringLiteral("Number%1").arg(i + 1), "QToolButton", "widget",
                QRect(markers[i][0], markers[i][1], 38, 38), QSize(38, 38), {}, 16, QString::number(i + 1));
        }
        // The export, import and reset buttons share one fixed 90x26 size and a 10-point font.
        // They differ only in x: 780, 680 and 580.
        row("OutputData", "QToolButton", "MainWindow", QRect(780, 350, 90, 26), QSize(90, 26), YaHei, 10, "导出");
        row("ImportData", "QToolButton", "MainWindow", QRect(680, 350, 90, 26), QSize(90, 26), YaHei, 10, "导入");
        row("groupBox", "QGroupBox", "MainWindow", QRect(7, 380, 862, 216), Unset);
        // A combo box is neither a button nor a label, so its text column is never compared.
        row("ProjectChoose", "QComboBox", "MainWindow", QRect(60, 25, 128, 24), QSize(128, 24), YaHei, 11);
        row("Reset", "QToolButton", "MainWindow", QRect(580, 350, 90, 26), QSize(90, 26), YaHei, 10, "重置");

        // The contents are 510 wide inside a 480-wide area. The test never shows or lays out the
        // page, so these are the designer's raw values.
        row("scrollArea_11", "QScrollArea", "groupBox", QRect(150, 2, 480, 212), QSize(480, 212));
        row("scrollAreaWidgetContents_11", "QWidget", "scrollArea_11", QRect(0, 0, 510, 212), QSize(510, 212));
        // Each entry pairs a number label with a selector button. Every label's y is one more than
        // its selector's y, for example 6 and 5 for the first pair.
        const struct
        {
            const char* label;
            int labelY;
            const char* selector;
            int selectorY;
            const char* text;
        } rows[12] = {
            {"label_14", 6, "FireKey", 5, "左键"},        {"label_9", 48, "RightKey", 47, "右键"},
            {"label_15", 90, "BackKey", 89, "中键"},      {"label_11", 131, "StartPause", 130, "后退键"},
            {"label_12", 169, "TopMusic", 168, "前进键"}, {"label_13", 180, "BackMusic", 179, "下一曲"},
            {"label_16", 215, "Button7", 214, "前进键"},  {"label_17", 250, "Button8", 249, "前进键"},
            {"label_18", 285, "Button9", 284, "前进键"},  {"label_19", 320, "Button10", 319, "前进键"},
            {"label_20", 355, "Button11", 354, "前进键"}, {"label_21", 390, "Button12", 389, "前进键"},
        };
        // Yields two rows per entry. For example, i = 0 gives label_14 at (0, 6) with text "1" and
        // FireKey at (30, 5, 262, 26) with its own text.
        for (int i = 0; i < 12; ++i) {
            row(rows[i].label, "QLabel", "scrollAreaWidgetContents_11", QRect(0, rows[i].labelY, 24, 24), QSize(24, 24),
                "Microsoft YaHei UI Light", 16, QString::number(i + 1));
            row(rows[i].selector, "QToolButton", "scrollAreaWidgetContents_11", QRect(30, rows[i].selectorY, 262, 26),
                QSize(262, 26), YaHei, 11, QString::fromUtf8(rows[i].text));
        }

        // The y of -11 places the stack partly above the group box's top edge.
        row("stackedWidget", "QStackedWidget", "groupBox", QRect(445, -11, 201, 241), Unset);
        row("page", "QWidget", "stackedWidget", Laid, QSize(195, 240));
        row("page_2", "QWidget", "stackedWidget", Laid, QSize(195, 240));
        row("scrollArea_4", "QScrollArea", "page_2", Laid, QSize(195, 220));
        row("scrollAreaWidgetContents_4", "QWidget", "scrollArea_4", QRect(0, 0, 195, 420), QSize(195, 420));
        // Seventeen function options, all laid out at 164x22. DPI_6 and DPI_8 are of class
        // MyToolButton, and objects compares the exact meta-object class name, so a subclass is
        // not accepted as QToolButton. Font points range from 6 to 8.
        const struct
        {
            const char* name;
            const char* className;
            int points;
            const char* text;
        } options[17] = {
            {"LeftKey_3", "QToolButton", 8, "左键"},     {"RightKey_3", "QToolButton", 8, "右键"},
            {"MidKey", "QToolButton", 8, "中键"},        {"BackKey_2", "QToolButton", 8, "后退键"},
            {"ForWardKey", "QToolButton", 8, "前进键"},  {"DPI_2", "QToolButton", 8, "切换报告率"},
            {"DPI_3", "QToolButton", 8, "配置切换"},     {"DPI_6", "MyToolButton", 8, "火力键"},
            {"DPI_8", "MyToolButton", 8, "组合键"},      {"DPI_5", "QToolButton", 8, "待定义按键"},
            {"DPI_13", "QToolButton", 6, "鼠标上/下滚"}, {"DPI_11", "QToolButton", 6, "鼠标左/右滚"},
            {"DPI_4", "QToolButton", 6, "DPI锁定"},      {"DPI_9", "QToolButton", 6, "开关装饰灯"},
            {"DPI_7", "QToolButton", 6, "DPI切换"},      {"DPI_12", "QToolButton", 7, "多媒体功能"},
            {"DPI_10", "QToolButton", 8, "宏定义"},
        };
        for (const auto& option : options) {
            row(option.name, option.className, "scrollAreaWidgetContents_4", Laid, QSize(164, 22), YaHei, option.points,
                QString::fromUtf8(option.text));
        }

        row("groupBox_4", "QGroupBox", "groupBox", QRect(643, -11, 211, 241), Unset);
        row("stackedWidget_2", "QStackedWidget", "groupBox_4", QRect(0, 0, 213, 238), Unset);
        // Each panel is a stack page holding one scroll area with its contents. height is the
        // contents' fixed height. options and texts are paired by index and must have equal
        // lengths, because at(i) is read on both. page_5 has no options.
        const struct
        {
            const char* page;
            const char* area;
            const char* contents;
            int height;
            QStringList options;
            QStringList texts;
        } panels[] = {
            {"page_3",
             "scrollArea_3",
             "scrollAreaWidgetContents_3",
             500,
             {"Player", "StartPause_2", "BackMusic_2", "TopMusic_2", "Mute", "VolumeUp", "VolumeDown", "VolumeDown_4",
              "VolumeDown_5", "VolumeDown_6", "VolumeDown_3", "VolumeDown_8", "VolumeDown_9", "VolumeDown_7",
              "VolumeDown_10", "VolumeDown_12", "VolumeDown_13", "VolumeDown_11"},
             {"播放器", "播放/暂停", "下一曲", "上一曲", "停止播放", "静音", "音量加", "音量减", "邮件", "计算器",
              "我的电脑", "主页", "搜索", "前进", "后退", "停止网页", "刷新", "收藏夹"}},
            {"page_5", "scrollArea_7", "scrollAreaWidgetContents_7", 220, {}, {}},
            {"page_6",
             "scrollArea_8",
             "scrollAreaWidgetContents_8",
             220,
             {"VolumeUp_4", "VolumeUp_5", "VolumeUp_6", "VolumeUp_7"},
             {"开/关所有装饰灯", "开/关DPI指示灯", "开/关灯带", "循环切换灯带效果"}},
            {"page_8",
             "scrollArea_10",
             "scrollAreaWidgetContents_10",
             400,
             {"VolumeUp_11", "VolumeUp_12", "VolumeUp_13", "VolumeUp_16", "VolumeUp_15", "VolumeUp_19", "VolumeUp_20",
              "VolumeUp_22", "VolumeUp_18", "VolumeUp_24", "VolumeUp_23", "VolumeUp_21"},
             {"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000", "1100", "1200"}},
            {"page_4",
             "scrollArea_6",
             "scrollAreaWidgetContents_6",
             220,
             {"VolumeUp_2", "VolumeDown_2"},
             {"左滚", "右滚"}},
            {"page_7",
             "scrollArea_9",
             "scrollAreaWidgetContents_9",
             220,
             {"VolumeUp_8", "VolumeUp_9", "VolumeUp_10"},
             {"DPI循环", "DPI+", "DPI-"}},
            {"page_10",
             "scrollArea_12",
             "scrollAreaWidgetContents_12",
             220,
             {"VolumeUp_14", "VolumeDown_14"},
             {"上滚", "下滚"}},
        };
        // Each panel adds three container rows, then one 174x22, 9-point row per option.
        for (const auto& panel : panels) {
            row(panel.page, "QWidget", "stackedWidget_2", Laid, QSize(205, 240));
            // Only page_10's scroll area has an explicit geometry, at (0, 10). The others are
            // placed by a layout.
            const bool placed = QLatin1String(panel.page) == QLatin1String("page_10");
            row(panel.area, "QScrollArea", panel.page, placed ? QRect(0, 10, 205, 220) : Laid, QSize(205, 220));
            // The contents' width is always 205. The height comes from the panel, for example 500
            // for page_3 and 220 for page_5.
            row(panel.contents, "QWidget", panel.area, QRect(0, 0, 205, panel.height), QSize(205, panel.height));
            for (int i = 0; i < panel.options.size(); ++i)
                row(panel.options.at(i), "QToolButton", panel.contents, Laid, QSize(174, 22), YaHei, 9,
                    panel.texts.at(i));
        }
        // page_9 has no fixed size, unlike the other pages of stackedWidget_2, which are 205x240.
        row("page_9", "QWidget", "stackedWidget_2", Laid, Unset);
        row("groupBox_2", "QGroupBox", "page_9", QRect(10, 0, 200, 241), Unset);
        row("label_3", "QLabel", "groupBox_2", QRect(0, 20, 201, 31), Unset, YaHei, 11, "按钮防抖时间");
        // The class name is checked against the custom widget's meta-object, which needs the
        // DebounceTime header included above.
        row("DebunceButton", "DebounceTime", "groupBox_2", QRect(35, 50, 165, 37), Unset);
    }
    void objects()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QSize, fixed);
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(QString, text);
        // findChildren searches the whole tree by exact name. Requiring exactly one match also
        // proves the name is unique.
        const QList<QWidget*> found = page->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        QWidget* widget = found.first();
        // QCOMPARE on two const char* values compares their contents, not their addresses.
        QCOMPARE(widget->metaObject()->className(), qPrintable(className));
        QCOMPARE(namedParent(widget), parent);
        if (!geometry.isNull())
            QCOMPARE(widget->geometry(), geometry);
        if (fixed != Unset) {
            QCOMPARE(widget->minimumSize(), fixed);
            QCOMPARE(widget->maximumSize(), fixed);
        }
        if (!family.isEmpty())
            QCOMPARE(widget->font().family(), family);
        if (points)
            QCOMPARE(widget->font().pointSize(), points);
        // Every button must ignore focus. It must be checkable unless its name starts with Number,
        // ends with Data or is Reset. For example, FireKey is checkable and OutputData is not.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QCOMPARE(button->isCheckable(), !name.startsWith("Number") && !name.endsWith("Data") && name != "Reset");
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), text);
        }
        // Every scroll area has the same policies, whatever its row says.
        if (auto* area = qobject_cast<QScrollArea*>(widget)) {
            QCOMPARE(area->focusPolicy(), Qt::NoFocus);
            QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QVERIFY(area->widgetResizable());
        }
    }

    // Later siblings are drawn above earlier ones, and the stacked pages keep their indexes.
    void creationOrder_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("upper part") << "MainWindow"
                                    << QStringList{"label",    "widget",        "OutputData", "ImportData",
                                                   "groupBox", "ProjectChoose", "Reset"};
        // Only widget children count, so layouts among groupBox's children do not appear in this
        // list.
        QTest::newRow("lower band") << "groupBox" << QStringList{"scrollArea_11", "stackedWidget", "groupBox_4"};
        // This is creation order, not screen order: Button7 comes before label_16, and labels 17
        // to 21 come after Button12.
        QTest::newRow("selector list") << "scrollAreaWidgetContents_11"
                                       << QStringList{"label_14", "FireKey",   "label_9",    "RightKey", "label_15",
                                                      "BackKey",  "label_11",  "StartPause", "label_12", "TopMusic",
                                                      "label_13", "BackMusic", "Button7",    "label_16", "Button8",
                                                      "Button9",  "Button10",  "Button11",   "Button12", "label_17",
                                                      "label_18", "label_19",  "label_20",   "label_21"};
        QTest::newRow("function pages") << "stackedWidget" << QStringList{"page", "page_2"};
        // page_9 is fifth by index even though it is declared after the other panels, and
        // firstState expects it to be the current page.
        QTest::newRow("option panels") << "stackedWidget_2" << QStringList{"page_3", "page_5", "page_6", "page_8",
                                                                           "page_9", "page_4", "page_7", "page_10"};
        QTest::newRow("debounce panel") << "groupBox_2" << QStringList{"label_3", "DebunceButton"};
    }
    void creationOrder()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, children);
        // The search is recursive, so nested containers are found by name alone.
        auto* holder = page->findChild<QWidget*>(parent);
        QVERIFY(holder);
        QStringList names;
        // A stack is read by page index, because its pages' order there is what the stack shows,
        // not their order as children.
        if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
            for (int i = 0; i < stack->count(); ++i)
                names << stack->widget(i)->objectName();
        } else {
            // children() also returns layouts and other non-widget objects. isWidgetType keeps
            // only widgets.
            for (QObject* child : holder->children()) {
                if (child->isWidgetType())
                    names << child->objectName();
            }
        }
        QCOMPARE(names, children);
    }

    // What setupUi leaves before the page's constructor takes over.
    void firstState()
    {
        // The page's maximum height, 660, is larger than its initial height.
        QCOMPARE(page->size(), QSize(883, 605));
        QCOMPARE(page->maximumSize(), QSize(883, 660));
        QCOMPARE(page->windowTitle(), "Form");
        // setupUi leaves the function stack on page_2 and the option stack on page_9, the debounce
        // panel.
        QCOMPARE(form.stackedWidget->currentWidget(), form.page_2);
        QCOMPARE(form.stackedWidget_2->currentWidget(), form.page_9);
        QCOMPARE(form.ProjectChoose->count(), 0);
        QVERIFY(!form.FireKey->isChecked());
        // Only a fragment of the root frame's style sheet is checked, not the whole sheet.
        QVERIFY(form.MainWindow->styleSheet().contains("QScrollBar:vertical"));
        QCOMPARE(form.scrollArea_7->styleSheet(), "QFrame{border: 2px solid rgb(119,119,119);}");
        QCOMPARE(form.label_3->styleSheet(), "color: rgb(255, 255, 255);");
        QCOMPARE(form.label_3->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        // verticalLayout_9 is reached through the form struct. It is not one of the widget rows.
        QCOMPARE(form.verticalLayout_9->contentsMargins().left(), 7);
        QCOMPARE(form.DebunceButton->frameShape(), QFrame::StyledPanel);
        QCOMPARE(form.DebunceButton->frameShadow(), QFrame::Raised);
    }
};

VVM_TEST_MAIN(TestButtoninterfaceForm)
#include "TestButtoninterfaceForm.moc"

#!/usr/bin/env python3
"""Writes the designer forms of the button page (Buttoninterface.ui) and its debounce frame (DebounceTime.ui).

Usage: tools/buttonform.py [forms folder]   (default: forms/ beside tools/)
The page has over a hundred objects that differ only in name, place and text; the tables below hold them.
Objects are written in creation order: uic creates them, and declares their members, in file order.
"""

from uiwriter import PAGE, PAGE_WIDTH, UiWriter, write_forms

YAHEI = "微软雅黑"
YAHEI_LIGHT = "Microsoft YaHei UI Light"

FRAME_RULE = "QFrame{border: 2px solid rgb(119,119,119);}"

SCROLL_BAR_SHEET = """#MainWindow{
}
QScrollArea{
background-color:transparent;
}
QScrollBar:vertical{
border:0px solid grey;
background:rgb(28,28,28);
color:rgb(28,28,28);
width:10px;
margin:2px 0 2px 0;
}
QScrollBar::handle:vertical{
border:0px solid rgb(28,28,28);
background-color:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgb(63, 63, 63), stop:1 rgb(63, 63, 63));
border-radius:3px;
min-height:30px;
margin:0px 2px 0px 2px;
}
QScrollBar::add-line:vertical{
border:0px solid grey;
height:25px;
background:rgb(28,28,28);
subcontrol-position:bottom;
subcontrol-origin:margin;
}
QScrollBar::sub-line:vertical{
border:0px solid grey;
height:25px;
background:rgb(28,28,28);
subcontrol-position:top;
subcontrol-origin:margin;
}
QScrollBar::handle:pressed{
background-color:qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgb(63, 63, 63), stop:1 rgb(63, 63, 63));
}
QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical,QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical{
background:transparent;
border:none;
}"""

# Markers on the mouse picture: name, x, y.
MARKERS = [("Number1", 110, 70), ("Number2", 200, 20), ("Number3", 162, 37), ("Number4", 120, 133),
           ("Number5", 145, 175), ("Number6", 230, 90), ("Number7", 380, 60), ("Number8", 380, 100),
           ("Number9", 380, 140), ("Number10", 380, 180), ("Number11", 330, 100), ("Number12", 330, 140)]

# Selector list in creation order: ("label", name, text, y) or ("selector", name, text, y).
SELECTOR_LIST = [
    ("label", "label_14", "1", 6), ("selector", "FireKey", "左键", 5),
    ("label", "label_9", "2", 48), ("selector", "RightKey", "右键", 47),
    ("label", "label_15", "3", 90), ("selector", "BackKey", "中键", 89),
    ("label", "label_11", "4", 131), ("selector", "StartPause", "后退键", 130),
    ("label", "label_12", "5", 169), ("selector", "TopMusic", "前进键", 168),
    ("label", "label_13", "6", 180), ("selector", "BackMusic", "下一曲", 179),
    ("selector", "Button7", "前进键", 214), ("label", "label_16", "7", 215),
    ("selector", "Button8", "前进键", 249), ("selector", "Button9", "前进键", 284),
    ("selector", "Button10", "前进键", 319), ("selector", "Button11", "前进键", 354),
    ("selector", "Button12", "前进键", 389),
    ("label", "label_17", "8", 250), ("label", "label_18", "9", 285), ("label", "label_19", "10", 320),
    ("label", "label_20", "11", 355), ("label", "label_21", "12", 390),
]

# Function list: name, class, point size, text.
FUNCTION_LIST = [
    ("LeftKey_3", "QToolButton", 8, "左键"), ("RightKey_3", "QToolButton", 8, "右键"),
    ("MidKey", "QToolButton", 8, "中键"), ("BackKey_2", "QToolButton", 8, "后退键"),
    ("ForWardKey", "QToolButton", 8, "前进键"), ("DPI_2", "QToolButton", 8, "切换报告率"),
    ("DPI_3", "QToolButton", 8, "配置切换"), ("DPI_6", "MyToolButton", 8, "火力键"),
    ("DPI_8", "MyToolButton", 8, "组合键"), ("DPI_5", "QToolButton", 8, "待定义按键"),
    ("DPI_13", "QToolButton", 6, "鼠标上/下滚"), ("DPI_11", "QToolButton", 6, "鼠标左/右滚"),
    ("DPI_4", "QToolButton", 6, "DPI锁定"), ("DPI_9", "QToolButton", 6, "开关装饰灯"),
    ("DPI_7", "QToolButton", 6, "DPI切换"), ("DPI_12", "QToolButton", 7, "多媒体功能"),
    ("DPI_10", "QToolButton", 8, "宏定义"),
]

# Option panels in page order: page, grid layout (None: the scroll area placed at 0, 10), scroll area,
# contents, vertical layout, contents height, options (name, text), ends in a spacer.
PANELS = [
    ("page_3", "gridLayout_2", "scrollArea_3", "scrollAreaWidgetContents_3", "verticalLayout_4", 500, [
        ("Player", "播放器"), ("StartPause_2", "播放/暂停"), ("BackMusic_2", "下一曲"), ("TopMusic_2", "上一曲"),
        ("Mute", "停止播放"), ("VolumeUp", "静音"), ("VolumeDown", "音量加"), ("VolumeDown_4", "音量减"),
        ("VolumeDown_5", "邮件"), ("VolumeDown_6", "计算器"), ("VolumeDown_3", "我的电脑"), ("VolumeDown_8", "主页"),
        ("VolumeDown_9", "搜索"), ("VolumeDown_7", "前进"), ("VolumeDown_10", "后退"), ("VolumeDown_12", "停止网页"),
        ("VolumeDown_13", "刷新"), ("VolumeDown_11", "收藏夹")], False),
    ("page_5", "gridLayout_5", "scrollArea_7", "scrollAreaWidgetContents_7", "verticalLayout_6", 220, [], False),
    ("page_6", "gridLayout_6", "scrollArea_8", "scrollAreaWidgetContents_8", "verticalLayout_10", 220, [
        ("VolumeUp_4", "开/关所有装饰灯"), ("VolumeUp_5", "开/关DPI指示灯"), ("VolumeUp_6", "开/关灯带"),
        ("VolumeUp_7", "循环切换灯带效果")], True),
    ("page_8", "gridLayout_8", "scrollArea_10", "scrollAreaWidgetContents_10", "verticalLayout_12", 400, [
        ("VolumeUp_11", "100"), ("VolumeUp_12", "200"), ("VolumeUp_13", "300"), ("VolumeUp_16", "400"),
        ("VolumeUp_15", "500"), ("VolumeUp_19", "600"), ("VolumeUp_20", "700"), ("VolumeUp_22", "800"),
        ("VolumeUp_18", "900"), ("VolumeUp_24", "1000"), ("VolumeUp_23", "1100"), ("VolumeUp_21", "1200")], False),
    "page_9",
    ("page_4", "gridLayout_4", "scrollArea_6", "scrollAreaWidgetContents_6", "verticalLayout_5", 220, [
        ("VolumeUp_2", "左滚"), ("VolumeDown_2", "右滚")], True),
    ("page_7", "gridLayout_7", "scrollArea_9", "scrollAreaWidgetContents_9", "verticalLayout_11", 220, [
        ("VolumeUp_8", "DPI循环"), ("VolumeUp_9", "DPI+"), ("VolumeUp_10", "DPI-")], True),
    ("page_10", None, "scrollArea_12", "scrollAreaWidgetContents_12", "verticalLayout_7", 220, [
        ("VolumeUp_14", "上滚"), ("VolumeDown_14", "下滚")], True),
]


class Writer(UiWriter):
    def __init__(self):
        super().__init__()
        self.spacers = 0

    # A tool button; place is (x, y), or None for one a layout places.
    def tool_button(self, cls, name, place, w, h, points, family, text, checkable):
        self.widget(cls, name)
        if place:
            self.geometry(place[0], place[1], w, h)
        self.fixed(w, h)
        self.font(points, family)
        self.enum("focusPolicy", "Qt::NoFocus")
        self.text(text)
        if checkable:
            self.flag("checkable", True)
        self.flag("autoRaise", True)

    def layout(self, cls, name, margins=None, spacing=None, left=None):
        self.open(f'<layout class="{cls}" name="{name}">')
        if spacing is not None:
            self.prop("spacing", f"<number>{spacing}</number>")
        if margins is not None:
            for side in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
                self.prop(side, f"<number>{margins}</number>")
        if left is not None:
            self.prop("leftMargin", f"<number>{left}</number>")

    def spacer(self):
        self.spacers += 1
        name = "verticalSpacer" if self.spacers == 1 else f"verticalSpacer_{self.spacers}"
        self.open("<item>")
        self.open(f'<spacer name="{name}">')
        self.enum("orientation", "Qt::Vertical")
        self.enum("sizeType", "QSizePolicy::Expanding")
        self.prop("sizeHint", '<size stdset="0"><width>20</width><height>40</height></size>')
        self.close("</spacer>")
        self.close("</item>")

    # A scroll area with its bars; place is (x, y), or None for one a layout places.
    def scroll_area(self, name, place, w, h, frame_rule=True):
        self.widget("QScrollArea", name)
        if place:
            self.geometry(place[0], place[1], w, h)
        self.fixed(w, h)
        self.enum("focusPolicy", "Qt::NoFocus")
        if frame_rule:
            self.sheet(FRAME_RULE)


def selector_list(w):
    w.scroll_area("scrollArea_11", (150, 2), 480, 212, frame_rule=False)
    w.enum("verticalScrollBarPolicy", "Qt::ScrollBarAlwaysOn")
    w.enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
    w.flag("widgetResizable", True)
    w.widget("QWidget", "scrollAreaWidgetContents_11")
    w.geometry(0, 0, 510, 212)
    w.fixed(510, 212)
    for kind, name, text, y in SELECTOR_LIST:
        if kind == "label":
            w.widget("QLabel", name)
            w.geometry(0, y, 24, 24)
            w.fixed(24, 24)
            w.font(16, YAHEI_LIGHT)
            w.text(text)
            w.prop("alignment", "<set>Qt::AlignCenter</set>")
        else:
            w.tool_button("QToolButton", name, (30, y), 262, 26, 11, YAHEI, text, True)
            if name == "FireKey":
                w.flag("checked", False)
        w.end_widget()
    w.end_widget()
    w.end_widget()


def function_list(w):
    w.widget("QStackedWidget", "stackedWidget")
    w.geometry(445, -11, 201, 241)
    w.minimum(192, 230)
    w.maximum(230, 1111)
    w.prop("currentIndex", "<number>1</number>")
    w.widget("QWidget", "page")
    w.fixed(195, 240)
    w.layout("QGridLayout", "gridLayout_3", margins=0, spacing=0)
    w.close("</layout>")
    w.end_widget()
    w.widget("QWidget", "page_2")
    w.fixed(195, 240)
    w.layout("QGridLayout", "gridLayout", margins=0, spacing=0)
    w.open('<item row="0" column="0">')
    w.scroll_area("scrollArea_4", None, 195, 220)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("verticalScrollBarPolicy", "Qt::ScrollBarAlwaysOn")
    w.enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
    w.flag("widgetResizable", True)
    w.prop("alignment", "<set>Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter</set>")
    w.widget("QWidget", "scrollAreaWidgetContents_4")
    w.geometry(0, 0, 195, 420)
    w.fixed(195, 420)
    w.layout("QVBoxLayout", "verticalLayout_9", left=7)
    for name, cls, points, text in FUNCTION_LIST:
        w.open("<item>")
        w.tool_button(cls, name, None, 164, 22, points, YAHEI, text, True)
        w.end_widget()
        w.close("</item>")
    w.close("</layout>")
    w.end_widget()
    w.end_widget()
    w.close("</item>")
    w.close("</layout>")
    w.end_widget()
    w.end_widget()


def debounce_panel(w):
    w.widget("QWidget", "page_9")
    w.widget("QGroupBox", "groupBox_2")
    w.geometry(10, 0, 200, 241)
    w.sheet("#groupBox_2{\nborder:2px solid rgb(119, 119, 119);\n}")
    w.text("", "title")
    w.widget("QLabel", "label_3")
    w.geometry(0, 20, 201, 31)
    w.font(11, YAHEI)
    w.sheet("color: rgb(255, 255, 255);")
    w.text("按钮防抖时间")
    w.prop("alignment", "<set>Qt::AlignHCenter|Qt::AlignTop</set>")
    w.end_widget()
    w.widget("DebounceTime", "DebunceButton")
    w.geometry(35, 50, 165, 37)
    w.policy("Fixed")
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    w.end_widget()
    w.end_widget()
    w.end_widget()


def panel(w, page, grid, area, contents, vbox, height, options, spacer):
    w.widget("QWidget", page)
    w.fixed(205, 240)
    if grid:
        w.layout("QGridLayout", grid, margins=0, spacing=0)
        w.open('<item row="0" column="0">')
    w.scroll_area(area, None if grid else (0, 10), 205, 220)
    w.enum("verticalScrollBarPolicy", "Qt::ScrollBarAlwaysOn")
    w.enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
    w.flag("widgetResizable", True)
    w.widget("QWidget", contents)
    w.geometry(0, 0, 205, height)
    w.fixed(205, height)
    w.layout("QVBoxLayout", vbox, left=7)
    for name, text in options:
        w.open("<item>")
        w.tool_button("QToolButton", name, None, 174, 22, 9, YAHEI, text, True)
        w.end_widget()
        w.close("</item>")
    if spacer:
        w.spacer()
    w.close("</layout>")
    w.end_widget()
    w.end_widget()
    if grid:
        w.close("</item>")
        w.close("</layout>")
    w.end_widget()


def option_panels(w):
    w.widget("QGroupBox", "groupBox_4")
    w.geometry(643, -11, 211, 241)
    w.text("", "title")
    w.widget("QStackedWidget", "stackedWidget_2")
    w.geometry(0, 0, 213, 238)
    w.minimum(213, 200)
    w.maximum(213, 1111111)
    w.prop("currentIndex", "<number>4</number>")
    for entry in PANELS:
        if entry == "page_9":
            debounce_panel(w)
        else:
            panel(w, *entry)
    w.end_widget()
    w.end_widget()


def page_form():
    w = Writer()
    w.begin_form("Buttoninterface")
    w.widget("QWidget", "Buttoninterface")
    w.geometry(0, 0, *PAGE)
    w.policy("Fixed")
    w.maximum(PAGE_WIDTH, 660)
    w.text("Form", "windowTitle")
    w.sheet("")
    w.layout("QGridLayout", "gridLayout_9", margins=0)
    w.open('<item row="0" column="0">')
    w.widget("QFrame", "MainWindow")
    w.maximum(*PAGE)
    w.policy("Fixed")
    w.sheet(SCROLL_BAR_SHEET)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")

    w.widget("QLabel", "label")
    w.geometry(30, 30, 20, 14)
    w.maximum(20, 14)
    w.text("")
    w.end_widget()
    w.widget("QWidget", "widget")
    w.geometry(220, 0, 432, 356)
    w.fixed(432, 356)
    for name, x, y in MARKERS:
        w.tool_button("QToolButton", name, (x, y), 38, 38, 16, None, name[len("Number"):], False)
        w.end_widget()
    w.end_widget()
    w.tool_button("QToolButton", "OutputData", (780, 350), 90, 26, 10, YAHEI, "导出", False)
    w.end_widget()
    w.tool_button("QToolButton", "ImportData", (680, 350), 90, 26, 10, YAHEI, "导入", False)
    w.end_widget()
    w.widget("QGroupBox", "groupBox")
    w.geometry(7, 380, 862, 216)
    w.text("", "title")
    selector_list(w)
    function_list(w)
    option_panels(w)
    w.end_widget()
    w.widget("MyConmboBox", "ProjectChoose")
    w.geometry(60, 25, 128, 24)
    w.fixed(128, 24)
    w.font(11, YAHEI)
    w.end_widget()
    w.tool_button("QToolButton", "Reset", (580, 350), 90, 26, 10, YAHEI, "重置", False)
    w.end_widget()

    w.end_widget()
    w.close("</item>")
    w.close("</layout>")
    w.end_widget()
    w.end_form([("MyToolButton", "QToolButton", "common/MyToolButton.h", False),
                       ("MyConmboBox", "QComboBox", "common/MyConmboBox.h", False),
                       ("DebounceTime", "QFrame", "buttons/DebounceTime.h", True)])
    return w


def debounce_form():
    w = Writer()
    w.begin_form("DebounceTime")
    w.widget("QFrame", "DebounceTime")
    w.geometry(0, 0, 164, 37)
    w.text("Frame", "windowTitle")
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    w.widget("MyConmboBox", "Debunce")
    w.geometry(0, 0, 141, 34)
    w.policy("Fixed")
    w.minimum(131, 34)
    w.maximum(220, 34)
    w.font(11, YAHEI)
    w.enum("focusPolicy", "Qt::NoFocus")
    w.sheet("")
    for text in ["1ms", "0", "2ms"] + [str(i) for i in range(3, 16)]:
        w.open("<item>")
        w.text(text)
        w.close("</item>")
    w.end_widget()
    w.end_widget()
    w.end_form([("MyConmboBox", "QComboBox", "common/MyConmboBox.h", False)])
    return w


def main():
    write_forms({"Buttoninterface": page_form(), "DebounceTime": debounce_form()})


if __name__ == "__main__":
    main()

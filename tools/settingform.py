#!/usr/bin/env python3
"""Writes the designer form of the settings page (FormSetting.ui).

Usage: tools/settingform.py [forms folder]   (default: forms/ beside tools/)
The page holds one frame with a scroll area; every widget of the scrolled contents sits at a fixed place.
The table below holds them in creation order.
"""

from uiwriter import PAGE, PAGE_HEIGHT, UiWriter, write_forms

YAHEI = "微软雅黑"
WHITE = "color: rgb(255, 255, 255);"
LINE_SHEET = "background-color:  rgb(53, 53, 53);"
LONG_RANGE_TEXT = "远距离模式（远距离模式下，距离会更远抗干扰能力更强，相应工作电流会加大，使用时间减少）"

FRAME_SHEET = """QScrollArea{
background:transparent;
}
QScrollBar:vertical{
border:none;
background:rgb(30,30,30);
color:rgb(30,30,30);
width:13px;
margin:2px 0px 2px 0px;
}
QScrollBar::handle:vertical{
border:none;
background:rgb(117, 117, 117);
border-radius:3px;
min-height:30px;
margin:0px 2px 0px 2px;
}
QScrollBar::handle:vertical:pressed{
background:rgb(117, 117, 117);
}
QScrollBar::add-line:vertical{
border:none;
height:25px;
background:rgb(30,30,30);
subcontrol-position:bottom;
subcontrol-origin:margin;
}
QScrollBar::sub-line:vertical{
border:none;
height:25px;
background:rgb(30,30,30);
subcontrol-position:top;
subcontrol-origin:margin;
}
QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{
background:transparent;
border:none;
}
QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical{
background:transparent;
border:none;
}"""

# The section markers: TitleButton_2 .. TitleButton_8 at x 40.
TITLE_Y = {2: 20, 3: 120, 4: 260, 5: 430, 6: 560, 7: 640, 8: 335}


def title(n):
    return ("title", f"TitleButton_{n}", (40, TITLE_Y[n], 16, 10), {})


def label(name, place, text="", points=11, **more):
    return ("label", name, place, dict(text=text, points=points, **more))


def line(n, y):
    return ("line", "line" if n == 1 else f"line_{n}", (40, y, 781, 1), {})


def led(name, y):
    return ("led", name, (70, y, 16, 31), {})


def led_text(name, y):
    return ("edit", name, (90, y, 731, 41), {"bars_off": True})


# (kind, name, (x, y, w, h), settings), in creation order.
WIDGETS = [
    title(2),
    label("label_2", (70, 13, 131, 21), "语言"),
    ("combo", "comboBox", (40, 50, 142, 30), {}),
    title(3),
    label("label_3", (70, 113, 261, 21), "设备信息"),
    label("label_4", (40, 155, 231, 21), "接收器固件版本: ", 9),
    label("label_5", (230, 155, 51, 21)),
    label("label_6", (40, 185, 231, 20), "鼠标固件版本:", 9),
    label("label_7", (230, 185, 51, 21)),
    title(4),
    label("label_8", (70, 253, 341, 21), "配对工具"),
    ("push", "pushButton_2", (40, 290, 112, 26), {"text": "配对", "points": 10, "fixed": True}),
    title(5),
    label("label_9", (70, 423, 301, 21), "其他"),
    label("label_10", (70, 460, 351, 16), "开机自动启动"),
    ("tool", "toolButton", (40, 500, 14, 20), {"text": "..."}),
    ("link", "pushButton", (60, 500, 291, 21), {"text": "Windows鼠标属性", "underline": True}),
    title(6),
    label("label_11", (70, 553, 221, 21), "高级设置"),
    ("edit", "textEdit", (65, 585, 701, 51), {}),
    label("label", (600, 20, 251, 20), "驱动版本: v1.0.0.1", ltr=True,
          align="Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter"),
    ("push", "pushButton_4", (490, 830, 371, 23), {"underline": False, "ltr": True, "sheet": ""}),
    ("check", "checkBox", (40, 460, 21, 17), {}),
    ("check", "checkBox_2", (40, 590, 21, 17), {}),
    ("marker", "toolButton_2", (460, 160, 14, 14), {}),
    ("marker", "toolButton_3", (460, 190, 14, 14), {}),
    title(7),
    label("label_14", (70, 633, 501, 21), "选择接收器上的LED指示灯所传达的信息"),
    led("ReUntil", 660),
    led("ReUntil_2", 700),
    led("ReUntil_3", 740),
    led_text("textEdit_2", 660),
    led_text("textEdit_3", 700),
    led_text("textEdit_4", 740),
    line(1, 95),
    line(2, 250),
    line(3, 325),
    line(4, 455),
    line(5, 705),
    ("edit", "NewLabel", (37, 213, 821, 37), {"bars_off": True, "sheet": "color: rgb(255, 106, 0);"}),
    ("link", "pushButton_3", (610, 810, 251, 23), {"italic": True, "underline": False, "sheet": "text-align:right;"}),
    ("update", "Receive_2", (230, 170, 128, 26), {"text": "up-to-date"}),
    title(8),
    label("label_12", (70, 328, 301, 21), "休眠模式"),
    label("label_13", (70, 370, 161, 61), "静止关灯时间", align="Qt::AlignLeading|Qt::AlignLeft|Qt::AlignTop",
          wrap=True),
    ("frame", "frameClose", (250, 365, 145, 35), {}),
]


class Writer(UiWriter):
    def font_of(self, points, family=YAHEI, italic=None, underline=None, normal_weight=False):
        parts = f"<family>{family}</family><pointsize>{points}</pointsize>"
        if normal_weight:
            parts += "<weight>50</weight>"
        if italic is not None:
            parts += f"<italic>{'true' if italic else 'false'}</italic>"
        if normal_weight:
            parts += "<bold>false</bold>"
        if underline is not None:
            parts += f"<underline>{'true' if underline else 'false'}</underline>"
        self.prop("font", f"<font>{parts}</font>")

    def white_palette(self):
        self.open('<property name="palette">')
        self.open("<palette>")
        for group in ("active", "inactive", "disabled"):
            self.open(f"<{group}>")
            for role in ("WindowText", "Text", "ButtonText"):
                self.put(f'<colorrole role="{role}"><brush brushstyle="SolidPattern">'
                         '<color alpha="255"><red>255</red><green>255</green><blue>255</blue></color>'
                         "</brush></colorrole>")
            self.close(f"</{group}>")
        self.close("</palette>")
        self.close("</property>")


def rich_text(text):
    return ('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd">\n'
            '<html><head><meta name="qrichtext" content="1" /><style type="text/css">\n'
            "p, li { white-space: pre-wrap; }\n"
            f"</style></head><body style=\" font-family:'{YAHEI}'; font-size:9pt; font-weight:400; "
            'font-style:normal;">\n'
            '<p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; '
            f'-qt-block-indent:0; text-indent:0px;">{text}</p></body></html>')


CLASSES = {"title": "QToolButton", "label": "QLabel", "combo": "MyConmboBox", "push": "QPushButton",
           "tool": "QToolButton", "link": "MyButton", "edit": "QTextEdit", "check": "QCheckBox",
           "marker": "QToolButton", "led": "QCheckBox", "line": "Line", "update": "QToolButton", "frame": "StopCloseTime"}


def child(w, kind, name, place, s):
    w.widget(CLASSES[kind], name)
    w.geometry(*place)
    if kind == "title":
        w.fixed(place[2], place[3])
        w.flag("enabled", False)
        w.enum("focusPolicy", "Qt::NoFocus")
        w.sheet("")
        w.text("")
        w.flag("autoRaise", True)
    elif kind == "label":
        w.font_of(s["points"])
        if s.get("ltr"):
            w.enum("layoutDirection", "Qt::LeftToRight")
        w.sheet(WHITE)
        w.text(s["text"])
        if "align" in s:
            w.prop("alignment", f"<set>{s['align']}</set>")
        if s.get("wrap"):
            w.flag("wordWrap", True)
    elif kind == "combo":
        w.fixed(place[2], place[3])
        w.font_of(10)
        w.enum("focusPolicy", "Qt::NoFocus")
        w.sheet("")
        w.open("<item>")
        w.text("English")
        w.close("</item>")
    elif kind in ("push", "link"):
        if s.get("fixed"):
            w.fixed(place[2], place[3])
        w.font_of(s.get("points", 11), italic=s.get("italic"), underline=s.get("underline"))
        w.enum("focusPolicy", "Qt::NoFocus")
        if kind == "link" or s.get("ltr"):
            w.enum("layoutDirection", "Qt::LeftToRight")
        w.sheet(s.get("sheet", ""))
        w.text(s.get("text", ""))
    elif kind == "tool":
        w.enum("focusPolicy", "Qt::NoFocus")
        w.text(s["text"])
    elif kind == "edit":
        w.flag("enabled", False)
        w.font_of(9, normal_weight=True)
        w.enum("focusPolicy", "Qt::NoFocus")
        if "sheet" in s:
            w.sheet(s["sheet"])
        if s.get("bars_off"):
            w.enum("verticalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
            w.enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
        w.prop("lineWrapColumnOrWidth", "<number>0</number>")
        w.flag("readOnly", True)
        w.text(rich_text(LONG_RANGE_TEXT), "html")
    elif kind == "check":
        w.minimum(0, 17)
        w.font_of(11)
        w.enum("focusPolicy", "Qt::NoFocus")
        w.sheet("")
        w.text("")
    elif kind == "marker":
        w.flag("enabled", False)
        w.fixed(place[2], place[3])
        w.font_of(11, family="Arial")
        w.enum("focusPolicy", "Qt::NoFocus")
        w.sheet("")
        w.flag("autoRaise", True)
    elif kind == "led":
        w.white_palette()
        w.font_of(9)
        w.enum("focusPolicy", "Qt::NoFocus")
        w.enum("layoutDirection", "Qt::LeftToRight")
        w.sheet("")
        w.text("")
        w.flag("checked", False)
        w.flag("tristate", False)
    elif kind == "line":
        w.sheet(LINE_SHEET)
        w.enum("frameShadow", "QFrame::Sunken")
        w.enum("orientation", "Qt::Horizontal")
    elif kind == "update":
        w.fixed(place[2], place[3])
        w.font_of(10)
        w.enum("focusPolicy", "Qt::NoFocus")
        w.sheet("")
        w.text(s["text"])
        w.flag("autoRaise", True)
    elif kind == "frame":
        w.enum("frameShape", "QFrame::StyledPanel")
        w.enum("frameShadow", "QFrame::Raised")
    w.end_widget()


def page_form():
    w = Writer()
    w.begin_form("FormSetting")
    w.widget("QWidget", "FormSetting")
    w.geometry(0, 0, *PAGE)
    w.policy("Fixed")
    w.text("Form", "windowTitle")
    w.widget("QFrame", "FrameSetting")
    w.geometry(0, 0, *PAGE)
    w.policy("Fixed")
    w.sheet(FRAME_SHEET)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    w.widget("QScrollArea", "scrollArea")
    w.geometry(0, 0, 880, PAGE_HEIGHT)
    w.fixed(880, PAGE_HEIGHT)
    w.enum("verticalScrollBarPolicy", "Qt::ScrollBarAsNeeded")
    w.enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
    w.flag("widgetResizable", True)
    w.widget("QWidget", "scrollAreaWidgetContents")
    w.geometry(0, 0, 880, 860)
    w.minimum(880, 860)
    w.maximum(881, 860)
    for kind, name, place, settings in WIDGETS:
        child(w, kind, name, place, settings)
    w.end_widget()
    w.end_widget()
    w.end_widget()
    w.end_widget()
    w.end_form((("MyConmboBox", "QComboBox", "common/MyConmboBox.h"),
                              ("MyButton", "QPushButton", "common/MyButton.h"),
                              ("StopCloseTime", "QFrame", "settings/StopCloseTime.h")))
    return w.text_of_form()


def main():
    write_forms({"FormSetting": page_form()})


if __name__ == "__main__":
    main()

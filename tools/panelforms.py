#!/usr/bin/env python3
"""Writes the designer forms of the settings page's held panels: LedInfo, InputPicA, InputPicB, LightModeSet.

Usage: tools/panelforms.py [forms folder]   (default: forms/ beside tools/)
Every panel is a 638 x 318 frameless dialog with one frame; the tables below hold its children in creation order.
"""

from uiwriter import UiWriter, write_forms

YAHEI = "微软雅黑"
YAHEI_LIGHT = "Microsoft YaHei UI Light"

LED_TEXT = "远距离模式（远距离模式下，距离会更远抗干扰能力更强，相应工作电流会加大，使用时间减少）"
LED_HTML = ('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd">\n'
            '<html><head><meta name="qrichtext" content="1" /><style type="text/css">\n'
            'p, li { white-space: pre-wrap; }\n'
            '</style></head><body style=" font-family:\'' + YAHEI + '\'; font-size:9pt; font-weight:400; '
            'font-style:normal;">\n'
            '<p style=" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; '
            'text-indent:0px;">' + LED_TEXT + '</p></body></html>')

LIGHT_EFFECTS = ["关闭", "彩色流动", "单色呼吸", "混色常亮", "霓虹", "混彩呼吸"]
LINE_SHEET = "background-color:  rgb(57, 57, 57);"


class Writer(UiWriter):
    def yahei(self, points=None):
        if points is None:
            self.prop("font", f"<font><family>{YAHEI}</family></font>")
        else:
            self.font(points, YAHEI)

    def stretch_policy(self, h, v, stretch=0):
        self.prop("sizePolicy", f'<sizepolicy hsizetype="{h}" vsizetype="{v}">'
                                f"<horstretch>{stretch}</horstretch><verstretch>{stretch}</verstretch></sizepolicy>")

    def number(self, name, value):
        self.prop(name, f"<number>{value}</number>")

    def white_text_palette(self):
        self.open('<property name="palette">')
        self.open("<palette>")
        for group in ("active", "inactive", "disabled"):
            self.open(f"<{group}>")
            for role in ("WindowText", "Text", "ButtonText"):
                self.open(f'<colorrole role="{role}">')
                self.open('<brush brushstyle="SolidPattern">')
                self.put('<color alpha="255"><red>255</red><green>255</green><blue>255</blue></color>')
                self.close("</brush>")
                self.close("</colorrole>")
            self.close(f"</{group}>")
        self.close("</palette>")
        self.close("</property>")


def start(w, name):
    w.begin_form(name)
    w.widget("QDialog", name)
    w.geometry(0, 0, 638, 318)
    w.text("Dialog", "windowTitle")


def frame(w, name):
    w.widget("QFrame", name)
    w.geometry(0, 0, 638, 318)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")


def finish(w, combo=False):
    w.end_widget()  # frame
    w.end_widget()  # dialog
    w.end_form([("MyConmboBox", "QComboBox", "common/MyConmboBox.h")] if combo else [])
    return w.text_of_form()


def close_button(w, sheet_prop=False, policy=True):
    w.widget("QToolButton", "CloseButton")
    w.geometry(610, 10, 20, 20)
    if policy:
        w.stretch_policy("Fixed", "Fixed", 32)
    w.fixed(20, 20)
    w.enum("focusPolicy", "Qt::NoFocus")
    if sheet_prop:
        w.sheet("")
    w.text("")
    w.size("iconSize", 30, 30)
    w.flag("autoRaise", True)
    w.end_widget()


def led_info():
    w = Writer()
    start(w, "LedInfo")
    frame(w, "LedInfoFrame")
    w.widget("QToolButton", "TitleButton_7")
    w.flag("enabled", False)
    w.geometry(40, 40, 16, 10)
    w.fixed(16, 10)
    w.enum("focusPolicy", "Qt::NoFocus")
    w.sheet("border-image: url(:/sensor/Source/SensorImage/Title.png);")
    w.text("")
    w.flag("autoRaise", True)
    w.end_widget()
    w.widget("QLabel", "label_14")
    w.geometry(70, 33, 501, 21)
    w.yahei(11)
    w.sheet("color: rgb(255, 255, 255);")
    w.text("选择接收器上的LED指示灯所传达的信息")
    w.end_widget()
    for name, y in (("ReUntil", 60), ("ReUntil_2", 130), ("ReUntil_3", 200)):
        w.widget("QCheckBox", name)
        w.geometry(70, y, 16, 31)
        w.prop("sizePolicy", '<sizepolicy hsizetype="Preferred" vsizetype="Fixed">'
                             "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")
        w.white_text_palette()
        w.yahei(9)
        w.enum("focusPolicy", "Qt::NoFocus")
        w.enum("layoutDirection", "Qt::LeftToRight")
        w.text("")
        w.flag("checked", False)
        w.flag("tristate", False)
        w.end_widget()
    for name, y in (("textEdit_2", 60), ("textEdit_3", 130), ("textEdit_4", 200)):
        w.widget("QTextEdit", name)
        w.flag("enabled", False)
        w.geometry(90, y, 520, 71)
        w.policy("Preferred")
        w.prop("font", f"<font><family>{YAHEI}</family><pointsize>9</pointsize><italic>false</italic>"
                       "<bold>false</bold></font>")
        w.enum("focusPolicy", "Qt::NoFocus")
        w.enum("verticalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
        w.enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
        w.number("lineWrapColumnOrWidth", 0)
        w.flag("readOnly", True)
        w.text(LED_HTML, "html")
        w.end_widget()
    close_button(w)
    return finish(w)


INPUT_PIC_GEOMETRY = {
    "InputPicA": dict(label_2=(50, 135, 301, 21), slots=(160, 74, 100), Input=(460, 180, 96, 26),
                      Output=(460, 220, 96, 26), label_3=(50, 70, 291, 21), numbers=265),
    "InputPicB": dict(label_2=(50, 75, 301, 21), slots=(155, 88, 64), Input=(460, 160, 96, 26),
                      Output=(460, 190, 96, 26), label_3=(50, 120, 291, 21), numbers=225),
}


def input_pic(name):
    g = INPUT_PIC_GEOMETRY[name]
    w = Writer()
    start(w, name)
    frame(w, "InputPicAFrame")

    def label(obj, place, text, points):
        w.widget("QLabel", obj)
        w.geometry(*place)
        w.yahei(points)
        w.text(text)
        w.end_widget()

    def tool(obj, place, text=None, points=None, checkable=False):
        w.widget("QToolButton", obj)
        w.geometry(*place)
        if points:
            w.yahei(points)
        w.text(text or "")
        if checkable:
            w.flag("checkable", True)
        w.end_widget()

    tool("CheckButton", (160, 35, 36, 18), checkable=True)
    label("label", (50, 33, 111, 21), "关闭屏幕", 11)
    label("label_2", g["label_2"], "图片预览(1080x1920", 10)
    y, width, height = g["slots"]
    for letter, x in zip("ABCD", (50, 150, 250, 350)):
        tool("toolButton" + letter, (x, y, width, height), checkable=True)
    tool("Input", g["Input"], "导入", 10)
    tool("Output", g["Output"], "导出", 10)
    label("label_3", g["label_3"], "屏幕亮度", 10)
    w.widget("QSlider", "SpeedH")
    w.geometry(50, 90, 281, 25)
    w.enum("focusPolicy", "Qt::NoFocus")
    w.sheet("")
    w.number("minimum", 1)
    w.number("maximum", 5)
    w.number("pageStep", 1)
    w.flag("tracking", False)
    w.enum("orientation", "Qt::Horizontal")
    w.end_widget()
    for obj, x, text in (("label_4", 85, "1"), ("label_5", 185, "2"), ("label_6", 285, "3"), ("label_7", 385, "4")):
        label(obj, (x, g["numbers"], 16, 16), text, None)
    close_button(w, sheet_prop=True)
    return finish(w)


def light_mode_set():
    w = Writer()
    start(w, "LightModeSet")
    frame(w, "LightModeSetframe")

    def label(obj, place, text="", points=11, limits=None, extra=None):
        w.widget("QLabel", obj)
        w.geometry(*place)
        if limits:
            w.fixed(*limits)
        if points:
            w.yahei(points)
        w.text(text)
        if extra:
            extra()
        w.end_widget()

    def slider(obj, place, expanding):
        w.widget("QSlider", obj)
        w.geometry(*place)
        if expanding:
            w.prop("sizePolicy", '<sizepolicy hsizetype="Expanding" vsizetype="Fixed">'
                                 "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")
            w.minimum(25, 25)
            w.maximum(316, 22)
        w.prop("font", f"<font><family>{YAHEI_LIGHT}</family></font>")
        w.enum("focusPolicy", "Qt::NoFocus")
        w.number("minimum", 1)
        w.number("maximum", 10)
        w.number("pageStep", 1)
        w.flag("tracking", False)
        w.enum("orientation", "Qt::Horizontal")
        w.end_widget()

    def step(obj, place, reduce):
        w.widget("QToolButton", obj)
        w.geometry(*place)
        w.fixed(14, 4 if reduce else 14)
        w.enum("focusPolicy", "Qt::NoFocus")
        w.text("..." if reduce else "")
        w.flag("autoRaise", True)
        w.end_widget()

    def spin(obj, place, points):
        w.widget("QSpinBox", obj)
        w.geometry(*place)
        w.yahei(points)
        w.enum("focusPolicy", "Qt::ClickFocus")
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
        w.flag("readOnly", False)
        w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
        w.flag("keyboardTracking", True)
        w.number("minimum", 0)
        w.number("maximum", 255)
        w.end_widget()

    label("label", (30, 30, 241, 21), "灯光模式")
    w.widget("MyConmboBox", "LightMod")
    w.geometry(30, 60, 281, 34)
    w.fixed(281, 34)
    w.yahei(11)
    w.enum("focusPolicy", "Qt::NoFocus")
    for item in LIGHT_EFFECTS:
        w.open("<item>")
        w.text(item)
        w.close("</item>")
    w.end_widget()
    label("label_2", (30, 110, 161, 21), "亮度")
    slider("horizontalLight", (30, 140, 281, 25), True)
    label("label_3", (30, 190, 191, 21), "速度")
    slider("horizontalSpeed", (30, 220, 281, 25), False)
    label("label_6", (380, 30, 321, 20), "自定义颜色")
    w.widget("QLabel", "label_7")
    w.geometry(380, 60, 200, 22)
    w.minimum(200, 22)
    w.text("")
    w.end_widget()
    label("label_8", (380, 110, 261, 17), "预览")

    def preview_settings():
        w.enum("textFormat", "Qt::AutoText")
        w.flag("scaledContents", True)
        w.prop("alignment", "<set>Qt::AlignCenter</set>")

    label("labelPreView", (380, 140, 60, 60), points=None, limits=(60, 60), extra=preview_settings)
    label("label_11", (470, 130, 16, 17), "R:")
    label("label_10", (470, 160, 16, 17), "G:")
    label("label_12", (470, 190, 15, 17), "B:", limits=(15, 17))
    for colour, y, points in (("R", 130, 10), ("G", 160, 11), ("B", 190, 10)):
        step("Reduce" + colour, (491, y + 8, 14, 4), True)
        spin(colour + "SpinBox", (511, y, 45, 20), points)
        step("Add" + colour, (562, y + 3, 14, 14), False)
    label("label_13", (380, 220, 341, 17), "预设颜色")
    for row, letters in ((250, "ABCDEFG"), (280, "HIJKLMN")):
        for letter, x in zip(letters, (380, 410, 440, 470, 500, 530, 560)):
            w.widget("QToolButton", "toolButtonColor" + letter)
            w.geometry(x, row, 18, 18)
            w.fixed(18, 18)
            w.enum("focusPolicy", "Qt::NoFocus")
            w.text("")
            if letter == "A":
                w.size("iconSize", 30, 30)
            w.flag("checkable", True)
            w.end_widget()
    for obj, y in (("line", 150), ("line_2", 230)):
        w.widget("QFrame", obj)
        w.geometry(31, y, 281, 3)
        w.sheet(LINE_SHEET)
        w.enum("frameShape", "QFrame::HLine")
        w.enum("frameShadow", "QFrame::Sunken")
        w.end_widget()
    close_button(w, policy=False)
    return finish(w, combo=True)


def main():
    write_forms({"LedInfo": led_info(), "InputPicA": input_pic("InputPicA"), "InputPicB": input_pic("InputPicB"),
                 "LightModeSet": light_mode_set()})


if __name__ == "__main__":
    main()

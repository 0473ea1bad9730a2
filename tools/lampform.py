#!/usr/bin/env python3
"""Writes forms/LampLight.ui, the lighting page.

Usage: tools/lampform.py [forms folder]   (default: forms/ beside tools/)
Objects are written in creation order: uic creates them, and declares their members, in file order.
"""
import os

from uiwriter import PAGE, UiWriter, write_forms

YAHEI = "微软雅黑"
LIGHT = "Microsoft YaHei UI Light"
WHITE = "color: rgb(255, 255, 255);"
MODES = ["关闭", "彩色流动", "单色呼吸", "混色常亮", "霓虹", "混彩呼吸"]
SCROLL_BAR = ("#LightPage{}"
              "QScrollBar:vertical{width:13px;background:rgb(30,30,30);margin:2px 0px 2px 0px;}"
              "QScrollBar::handle:vertical{background:rgb(117, 117, 117);border-radius:3px;min-height:30px;"
              "margin:0px 2px 0px 2px;}"
              "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:25px;background:rgb(30,30,30);"
              "subcontrol-origin:margin;}"
              "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;border:none;}"
              "QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical{background:transparent;border:none;}")
# The idle-time frame's class; a plain frame until the frame class is in the tree.
IDLE_FRAME = os.environ.get("LAMP_IDLE_FRAME", "StopCloseTime")


class Writer(UiWriter):
    def f1(self):
        self.font(11, YAHEI)

    def f3(self):
        self.font(10, YAHEI)

    def f2(self):
        self.prop("font", f"<font><family>{LIGHT}</family></font>")

    def focus(self, policy="Qt::NoFocus"):
        self.enum("focusPolicy", policy)

    def number(self, name, value):
        self.prop(name, f"<number>{value}</number>")

    def align(self, value):
        self.prop("alignment", f"<set>{value}</set>")

    def policy2(self, horizontal, vertical):
        self.prop("sizePolicy", f'<sizepolicy hsizetype="{horizontal}" vsizetype="{vertical}">'
                                "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")


def label(w, name, x, y, width, height, text, sheet=WHITE, font=True):
    w.widget("QLabel", name)
    w.geometry(x, y, width, height)
    if font:
        w.f1()
    w.focus()
    if sheet is not None:
        w.sheet(sheet)
    w.text(text)
    return w


def line(w, name, y):
    w.widget("Line", name)
    w.geometry(68, y, 281, 3)
    w.focus()
    w.sheet("background-color:  rgb(57, 57, 57);")
    w.enum("frameShadow", "QFrame::Sunken")
    w.enum("orientation", "Qt::Horizontal")
    w.end_widget()


def slider(w, name, x, y, sized):
    w.widget("QSlider", name)
    w.geometry(x, y, 281, 25)
    if sized:
        w.policy2("Expanding", "Fixed")
        w.minimum(25, 25)
        w.maximum(316, 22)
    w.f2()
    w.focus()
    w.number("minimum", 1)
    w.number("maximum", 10)
    w.number("pageStep", 1)
    w.flag("tracking", False)
    w.enum("orientation", "Qt::Horizontal")
    w.end_widget()


def value_box(w, name, x, y):
    w.widget("QSpinBox", name)
    w.geometry(x, y, 38, 20)
    w.f1()
    w.focus()
    w.sheet(f"#{name}{{background-color: transparent; color: rgb(255, 255, 255); border: 0px;}}")
    w.align("Qt::AlignCenter")
    w.flag("readOnly", True)
    w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
    w.number("minimum", 1)
    w.number("maximum", 10)
    w.end_widget()


def colour_box(w, name, y, f1):
    w.widget("QSpinBox", name)
    w.geometry(613, y, 45, 20)
    if f1:
        w.f1()
    else:
        w.f3()
    w.focus("Qt::ClickFocus")
    w.sheet(f"#{name}{{background-color: rgb(80, 80, 80); color: rgb(255, 255, 255);}}")
    w.align("Qt::AlignCenter")
    w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
    w.flag("keyboardTracking", True)
    w.number("minimum", 0)
    w.number("maximum", 255)
    w.end_widget()


def step(w, name, y, plus):
    w.widget("QToolButton", name)
    if plus:
        w.geometry(664, y, 14, 14)
        w.fixed(14, 14)
    else:
        w.geometry(593, y, 14, 4)
        w.fixed(14, 4)
        w.flag("enabled", True)
    w.focus()
    w.sheet("")
    w.text("" if plus else "...")
    w.flag("autoRaise", True)
    w.end_widget()


def preset(w, letter):
    index = "ABCDEFGHIJKLMN".index(letter)
    w.widget("QToolButton", f"toolButtonColor{letter}")
    w.geometry(450 + 45 * (index % 7), 373 if index < 7 else 423, 28, 28)
    w.fixed(28, 28)
    w.focus()
    w.sheet("")
    w.text("")
    if letter == "A":
        w.size("iconSize", 30, 30)
    w.flag("checkable", True)
    w.end_widget()


def form():
    w = Writer()
    w.begin_form("LampLight")
    w.widget("QWidget", "LampLight")
    w.geometry(0, 0, *PAGE)
    w.policy("Fixed")
    w.maximum(*PAGE)
    w.text("Form", "windowTitle")
    w.open('<layout class="QGridLayout" name="gridLayout">')
    for margin in ("leftMargin", "topMargin", "rightMargin", "bottomMargin", "spacing"):
        w.number(margin, 0)
    w.open('<item row="0" column="0">')
    w.widget("QFrame", "LightPage")
    w.sheet(SCROLL_BAR)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")

    line(w, "line", 225)
    line(w, "line_2", 309)
    w.widget("MyConmboBox", "LightMod")
    w.geometry(67, 112, 308, 34)
    w.fixed(308, 34)
    w.f1()
    w.focus()
    for text in MODES:
        w.open("<item>")
        w.text(text)
        w.close("</item>")
    w.end_widget()
    label(w, "label", 68, 80, 241, 21, "灯光模式").end_widget()
    label(w, "label_2", 67, 173, 161, 21, "亮度").end_widget()
    slider(w, "horizontalLight", 67, 215, True)
    value_box(w, "LightSpinBox_2", 350, 218)
    label(w, "label_3", 68, 259, 191, 21, "速度").end_widget()
    slider(w, "horizontalSpeed", 68, 300, False)
    value_box(w, "SpeedSpinBox_2", 350, 300)
    label(w, "label_4", 130, 360, 261, 31, "移动时关灯")
    w.policy2("Fixed", "Expanding")
    w.end_widget()
    w.widget("QToolButton", "RippeControl")
    w.geometry(68, 368, 36, 18)
    w.fixed(36, 18)
    w.focus()
    w.sheet("")
    w.text("")
    w.flag("checkable", True)
    w.flag("autoRaise", False)
    w.end_widget()
    label(w, "label_5", 68, 425, 161, 61, "静止关灯时间")
    w.align("Qt::AlignLeading|Qt::AlignLeft|Qt::AlignTop")
    w.flag("wordWrap", True)
    w.end_widget()
    label(w, "label_8", 449, 197, 261, 17, "预览").end_widget()
    label(w, "labelPreView", 450, 238, 60, 60, "", sheet="", font=False)
    w.fixed(60, 60)
    w.enum("textFormat", "Qt::AutoText")
    w.flag("scaledContents", True)
    w.align("Qt::AlignCenter")
    w.end_widget()
    label(w, "label_10", 572, 258, 16, 17, "G:").end_widget()
    step(w, "AddR", 223, True)
    colour_box(w, "RSpinBox", 220, False)
    step(w, "ReduceR", 228, False)
    label(w, "label_11", 572, 220, 16, 17, "R:").end_widget()
    step(w, "ReduceG", 266, False)
    colour_box(w, "GSpinBox", 258, True)
    step(w, "AddG", 263, True)
    step(w, "ReduceB", 304, False)
    label(w, "label_12", 572, 295, 15, 17, "B:")
    w.fixed(15, 17)
    w.end_widget()
    step(w, "AddB", 299, True)
    colour_box(w, "BSpinBox", 296, False)
    label(w, "label_13", 448, 328, 341, 17, "预设颜色").end_widget()
    for letter in "ABCDFEGHJIKMLN":
        preset(w, letter)
    label(w, "label_6", 449, 80, 321, 20, "自定义颜色").end_widget()
    label(w, "label_7", 448, 112, 308, 34, "", sheet="", font=False)
    w.minimum(308, 34)
    w.end_widget()
    w.widget(IDLE_FRAME, "frameClose")
    w.geometry(235, 420, 145, 35)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    w.end_widget()

    w.end_widget()  # LightPage
    w.close("</item>")
    w.close("</layout>")
    w.end_widget()
    custom = [("MyConmboBox", "QComboBox", "common/MyConmboBox.h")]
    if IDLE_FRAME != "QFrame":
        folder = "settings" if IDLE_FRAME == "StopCloseTime" else "sensor"
        custom.append((IDLE_FRAME, "QFrame", f"{folder}/{IDLE_FRAME}.h"))
    w.end_form(custom)
    return w


def main():
    write_forms({"LampLight": form()})


if __name__ == "__main__":
    main()

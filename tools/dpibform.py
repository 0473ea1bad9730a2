#!/usr/bin/env python3
"""Writes forms/SensorDPIB.ui, the eight-row layout of the DPI level editor.

Usage: tools/dpibform.py [forms folder]   (default: forms/ beside tools/)
Objects are written in creation order: uic creates them, and declares their members, in file order.
"""

from uiwriter import UiWriter, write_forms

YAHEI = "微软雅黑"
ROWS = "ABCDEFGH"
SWATCHES = ["BlueButtonA", "BrightRedButtonA", "RedButtonA", "YellowButtonA", "GreenButtonA", "PurpleButtonA",
            "LightBlueButtonA", "LightYellowButtonA"]
# Every number box carries the first box's rules, as the form was drawn.
NUMBER_SHEET = "\n".join(["#spinBoxA", "{", "background-color: transparent;", "color: rgb(255, 255, 255);",
                          "border: 1px  solid gray;", "}", "#spinBoxA:hover", "{", "background-color: transparent;",
                          "color: rgb(255, 255, 255);", "border: 1px  solid gray;", "}"])


class Writer(UiWriter):
    def yahei(self, points):
        self.font(points, YAHEI)

    def no_focus(self):
        self.enum("focusPolicy", "Qt::NoFocus")

    def number(self, name, value):
        self.prop(name, f"<number>{value}</number>")

    def policy2(self, horizontal, vertical):
        self.prop("sizePolicy", f'<sizepolicy hsizetype="{horizontal}" vsizetype="{vertical}">'
                                "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")


def swatch(w, k):
    w.widget("QToolButton", SWATCHES[k])
    w.geometry(80, 57 + 50 * k, 25, 25)
    w.no_focus()
    w.sheet("")
    w.text("")
    w.flag("checkable", True)
    w.flag("autoRaise", False)
    w.end_widget()


def number_box(w, k):
    w.widget("QSpinBox", f"spinBox{ROWS[k]}")
    w.geometry(643, 60 + 50 * k, 66, 21)
    w.flag("enabled", True)
    w.yahei(10)
    w.no_focus()
    w.sheet(NUMBER_SHEET)
    w.flag("wrapping", False)
    w.prop("alignment", "<set>Qt::AlignCenter</set>")
    w.flag("readOnly", True)
    w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
    w.flag("accelerated", False)
    w.number("minimum", 50)
    w.number("maximum", 100000)
    w.end_widget()


def slider(w, k):
    w.widget("MySlider", f"horizontalSlider{ROWS[k]}")
    w.geometry(120, 60 + 50 * k, 510, 25)
    w.flag("enabled", True)
    w.fixed(510, 25)
    w.no_focus()
    w.sheet("")
    w.number("minimum", 50)
    w.number("maximum", 10000)
    w.number("singleStep", 50)
    w.number("pageStep", 50)
    w.number("value", 50)
    w.flag("tracking", False)
    w.enum("orientation", "Qt::Horizontal")
    w.end_widget()


def check_box(w, k):
    w.widget("QCheckBox", f"M{ROWS[k]}")
    w.geometry(10, 60 + 50 * k, 61, 20)
    w.policy2("Minimum", "Expanding")
    w.minimum(20, 10)
    w.yahei(11)
    w.no_focus()
    w.sheet("")
    w.text(f"DPI{k + 1}")
    w.end_widget()


def form():
    w = Writer()
    w.begin_form("SensorDPIB")
    w.widget("QFrame", "SensorDPIB")
    w.geometry(0, 0, 725, 444)
    w.policy("Fixed")
    w.text("Frame", "windowTitle")
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")

    w.widget("QLabel", "label")
    w.geometry(540, 10, 91, 21)
    w.policy("Fixed")
    w.yahei(11)
    w.sheet("color: rgb(255, 255, 255);")
    w.text("DPI级数")
    w.end_widget()

    w.widget("MyConmboBox", "ChooseEvent")
    w.geometry(630, 10, 81, 21)
    w.policy("Preferred")
    w.minimum(0, 0)
    w.yahei(10)
    w.no_focus()
    w.sheet("")
    w.end_widget()

    for k in range(8):
        swatch(w, k)
    for k in range(8):
        number_box(w, k)
    slider(w, 0)
    check_box(w, 0)
    for k in range(1, 8):
        slider(w, k)
    for k in range(1, 8):
        check_box(w, k)

    w.end_widget()
    w.end_form([("MyConmboBox", "QComboBox", "common/MyConmboBox.h"), ("MySlider", "QSlider", "sensor/MySlider.h")])
    return w


def main():
    write_forms({"SensorDPIB": form()})


if __name__ == "__main__":
    main()

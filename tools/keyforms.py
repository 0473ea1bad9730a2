#!/usr/bin/env python3
"""Writes the designer forms of the button page's two sub-dialogs (GroupKey.ui, FireKey.ui).

Usage: tools/keyforms.py [forms folder]   (default: forms/ beside tools/)
Each dialog is one frame with its children at fixed places; the tables below hold them in creation order.
"""
from xml.sax.saxutils import escape

from uiwriter import UiWriter, write_forms

YAHEI = "微软雅黑"

# (kind, name, (x, y, w, h), settings). Kinds: label, close, button, edit, check, spin.
GROUP_KEY = [
    ("label", "label", (45, 9, 231, 51), {"text": "Please enter keystroke", "align": "Qt::AlignLeft|Qt::AlignBottom"}),
    ("close", "CloseButton", (275, 5, 20, 20), {}),
    ("edit", "lineEdit", (45, 60, 231, 20), {}),
    ("check", "Shift", (45, 85, 61, 17), {"text": "shift", "minHeight": 17}),
    ("check", "Ctrl", (110, 85, 51, 17), {"text": "Ctrl"}),
    ("check", "Alt", (170, 85, 51, 17), {"text": "Alt"}),
    ("check", "Win", (225, 85, 61, 17), {"text": "Win"}),
    ("button", "NewHong", (50, 110, 90, 24), {"text": "确定"}),
    ("button", "NewHong_2", (170, 110, 90, 24), {"text": "取消"}),
]

FIRE_KEY = [
    ("close", "CloseButton", (380, 5, 20, 20), {"stretch": True}),
    ("label", "label", (60, 30, 101, 16), {"text": "次数 (0-3)"}),
    ("label", "label_2", (250, 30, 121, 16), {"text": "间隔 (10-255)"}),
    ("spin", "Count", (60, 50, 71, 27), {"min": 0, "max": 3, "value": 3}),
    ("spin", "Time", (255, 50, 81, 27), {"min": 10, "max": 255, "value": 10}),
    ("label", "label_3", (0, 79, 401, 61), {"text": "次数设置为0时, 按下按键一直发, 松开按键结束",
                                             "align": "Qt::AlignHCenter|Qt::AlignTop"}),
    ("button", "NewHong", (60, 137, 81, 24), {"text": "确认"}),
    ("button", "NewHong_2", (260, 137, 81, 24), {"text": "取消"}),
]

DIALOGS = {
    "GroupKey": dict(frame="groupKeyA", size=(300, 140), dialogPolicy=False, children=GROUP_KEY,
                     custom=[("MyLineEdit", "QLineEdit", "common/MyLineEdit.h")]),
    "FireKey": dict(frame="FireKeyA", size=(406, 170), dialogPolicy=True, children=FIRE_KEY, custom=[]),
}


class Writer(UiWriter):
    def font(self, points, family=YAHEI):
        super().font(points, family)

    def family(self, family):
        self.prop("font", f"<font><family>{escape(family)}</family></font>")


def child(w, kind, name, place, s):
    cls = {"label": "QLabel", "close": "QToolButton", "button": "QToolButton", "edit": "MyLineEdit",
           "check": "QCheckBox", "spin": "QSpinBox"}[kind]
    w.widget(cls, name)
    w.geometry(*place)
    if kind == "close":
        if s.get("stretch"):
            w.prop("sizePolicy", '<sizepolicy hsizetype="Fixed" vsizetype="Fixed">'
                                 "<horstretch>20</horstretch><verstretch>20</verstretch></sizepolicy>")
        w.maximum(20, 20)
        w.text("")
        w.size("iconSize", 30, 30)
        w.flag("autoRaise", True)
    elif kind == "label":
        w.font(11)
        w.text(s["text"])
        if "align" in s:  # the aligned labels wrap their text
            w.prop("alignment", f"<set>{s['align']}</set>")
            w.flag("wordWrap", True)
    elif kind == "button":
        w.policy("Preferred")
        w.minimum(0, 0)
        w.maximum(500, 500)
        w.font(11)
        w.text(s["text"])
        w.flag("autoRaise", True)
    elif kind == "edit":
        w.family(YAHEI)
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
        w.flag("readOnly", False)
    elif kind == "check":
        if "minHeight" in s:
            w.minimum(0, s["minHeight"])
        w.font(11)
        w.text(s["text"])
    elif kind == "spin":
        w.font(12, "Arial")
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
        w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
        w.prop("minimum", f"<number>{s['min']}</number>")
        w.prop("maximum", f"<number>{s['max']}</number>")
        w.prop("value", f"<number>{s['value']}</number>")
    w.end_widget()


def form(name, d):
    width, height = d["size"]
    w = Writer()
    w.begin_form(name)
    w.widget("QDialog", name)
    w.geometry(0, 0, width, height)
    if d["dialogPolicy"]:
        w.policy("Fixed")
    w.fixed(width, height)
    w.text("Dialog", "windowTitle")
    if d["dialogPolicy"]:
        w.sheet("")
    w.widget("QFrame", d["frame"])
    w.geometry(0, 0, width, height)
    w.fixed(width, height)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    for kind, child_name, place, settings in d["children"]:
        child(w, kind, child_name, place, settings)
    w.end_widget()
    w.end_widget()
    w.end_form(d["custom"])
    return w.text_of_form()


def main():
    write_forms({name: form(name, d) for name, d in DIALOGS.items()})


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the designer form of the macro page (Macro.ui).

Usage: tools/macroform.py [forms folder]   (default: forms/ beside tools/)
Every widget below the frame sits at a fixed place; the table below holds them in creation order.
"""
from xml.sax.saxutils import escape

from uiwriter import PAGE, UiWriter, write_forms

YAHEI = "微软雅黑"

FRAME_SHEET = """QScrollBar:vertical{
width:13px;
background:rgb(30,30,30);
border:0px;
}
QScrollBar::handle:vertical{
background:rgb(117,117,117);
border-radius:3px;
min-height:30px;
}
QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{
background:transparent;
}
QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical{
background:transparent;
}"""

CHOOSE_EVENT_ITEMS = ["", "按键按下", "按键释放", "延时", "左键", "右键", "中键", "前进键", "后退键"]

# (kind, name, (x, y, w, h), settings). Kinds: label, textlabel (a check box's text), list, tool, push,
# check, spin, combo. Settings: text, points (0: no font of its own), family, focus, fixed, and the rest.
WIDGETS = [
    ("label", "label", (70, 60, 141, 17), {"text": "宏列表"}),
    ("list", "listWidgetHong", (70, 87, 261, 421), {"focus": "ClickFocus", "menu": True}),
    ("label", "label_2", (350, 60, 201, 17), {"text": "按键列表"}),
    ("list", "listWidgetKey", (350, 87, 261, 421), {"focus": "NoFocus", "single": True}),
    ("tool", "NewHong", (70, 530, 116, 30), {"text": "新建宏"}),
    ("tool", "DeleteHong", (200, 530, 116, 30), {"text": "删除"}),
    ("tool", "Amend", (350, 530, 116, 30), {"text": "修改"}),
    ("tool", "DeleteKey", (485, 530, 116, 30), {"text": "删除"}),
    ("push", "StartRecord", (637, 57, 190, 32), {"text": "开始录制宏", "points": 9}),
    ("push", "StopRecord", (637, 57, 190, 32), {"text": "停止录制宏", "points": 9}),
    ("check", "AutoInsertDelay", (640, 100, 20, 20), {"text": ""}),
    ("textlabel", "AutoInsertDelayLabel", (660, 100, 201, 41), {"text": "按键列表", "points": 10}),
    ("check", "DefaultDelay", (640, 142, 211, 20), {"text": "默认延时", "points": 10}),
    ("spin", "DelayTime", (660, 167, 76, 30), {"min": 10, "max": 99999, "value": 10}),
    ("check", "ReUntilLoose", (640, 217, 21, 20), {"text": "", "points": 0, "focus": None}),
    ("textlabel", "ReUntilLooseLabel", (660, 215, 201, 41), {"text": "按键列表", "points": 10}),
    ("check", "ReUntilClick", (640, 257, 21, 20), {"text": ""}),
    ("textlabel", "ReUntilClickLabel", (660, 255, 201, 41), {"text": "按键列表", "points": 10}),
    ("check", "ReUntil", (640, 297, 16, 17), {"text": ""}),
    ("textlabel", "ReUntilLabel", (660, 295, 201, 41), {"text": "按键列表", "points": 10}),
    ("check", "ReNumber", (640, 337, 191, 17), {"text": "循环次数", "points": 10, "checked": True}),
    ("spin", "NumberEdit", (660, 362, 76, 30), {"min": 1, "max": 250, "value": 1}),
    ("label", "label_3", (640, 407, 181, 16), {"text": "插入事件"}),
    ("combo", "ChooseEvent", (640, 432, 181, 30), {}),
    ("tool", "Save", (640, 477, 116, 30), {"text": "删除"}),
]


class Writer(UiWriter):
    def font(self, points, family=YAHEI):
        super().font(points, family)

def child(w, kind, name, place, s):
    cls = {"label": "QLabel", "textlabel": "QLabel", "list": "QListWidget", "tool": "QToolButton",
           "push": "QPushButton", "check": "QCheckBox", "spin": "QSpinBox", "combo": "MyConmboBox"}[kind]
    w.open(f'<widget class="{cls}" name="{name}">')
    w.geometry(*place)
    if kind in ("tool", "push"):
        w.fixed(place[2], place[3])
    if kind == "combo":
        w.size("minimumSize", 40, 30)
    if kind == "spin":
        w.font(12, "Arial")
    elif s.get("points", 11):
        w.font(s.get("points", 11))
    focus = s.get("focus", "NoFocus" if kind in ("tool", "push", "check", "combo") else
                  "ClickFocus" if kind == "spin" else None)
    if focus:
        w.enum("focusPolicy", f"Qt::{focus}")
    if s.get("menu"):
        w.enum("contextMenuPolicy", "Qt::CustomContextMenu")
    if kind == "list":
        w.enum("verticalScrollBarPolicy", "Qt::ScrollBarAsNeeded")
        w.enum("horizontalScrollBarPolicy", "Qt::ScrollBarAlwaysOff")
        w.flag("autoScroll", True)
        if s.get("single"):
            w.enum("selectionMode", "QAbstractItemView::SingleSelection")
    if "text" in s:
        w.text(s["text"])
    if kind == "textlabel":
        w.prop("alignment", "<set>Qt::AlignLeading|Qt::AlignLeft|Qt::AlignTop</set>")
        w.flag("wordWrap", True)
    if kind == "tool":
        w.flag("autoRaise", True)
    if s.get("checked"):
        w.flag("checked", True)
    if kind == "spin":
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
        w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
        w.prop("minimum", f"<number>{s['min']}</number>")
        w.prop("maximum", f"<number>{s['max']}</number>")
        w.prop("value", f"<number>{s['value']}</number>")
    if kind == "combo":
        for item in CHOOSE_EVENT_ITEMS:
            w.open("<item>")
            w.text(item)
            w.close("</item>")
    w.close("</widget>")


def page_form():
    w = Writer()
    w.begin_form("Macro")
    w.open('<widget class="QWidget" name="Macro">')
    w.geometry(0, 0, *PAGE)
    w.policy("Fixed")
    w.fixed(*PAGE)
    w.text("Form", "windowTitle")
    w.open('<layout class="QGridLayout" name="gridLayout">')
    for side in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
        w.prop(side, "<number>0</number>")
    w.prop("spacing", "<number>0</number>")
    w.open('<item row="0" column="0">')
    w.open('<widget class="QFrame" name="MacroPage">')
    w.fixed(*PAGE)
    w.prop("styleSheet", f'<string notr="true">{escape(FRAME_SHEET)}</string>')
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    for kind, name, place, settings in WIDGETS:
        child(w, kind, name, place, settings)
    w.close("</widget>")
    w.close("</item>")
    w.close("</layout>")
    w.close("</widget>")
    w.end_form([("MyConmboBox", "QComboBox", "common/MyConmboBox.h")])
    return w.text_of_form()


def main():
    write_forms({"Macro": page_form()})


if __name__ == "__main__":
    main()

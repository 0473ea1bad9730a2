#!/usr/bin/env python3
"""Writes the designer forms of the notice and confirmation dialogs from one template.

Usage: tools/noticeforms.py [forms folder]   (default: forms/ beside tools/)
Every dialog shares one frameless 300 x 140 frame; the table below holds how each one differs. The message is a
NoticeLabel, which breaks a word too long for a line (a path), so the notice can grow to show all of it.
"""
from uiwriter import UiWriter, write_forms

FONT = "微软雅黑"

# Each dialog: its frame name, size limits, and children in creation order.
# A child: (kind, name, (x, y, w, h), extra settings)
DIALOGS = {
    "QuestiondialogB": dict(frame="QuestionB", frameLimits=(300, 130), children=[
        ("label", "label", (0, 30, 301, 60), {"text": "  Do not insert multiple identical devices"}),
        ("close", "CloseButton", (275, 5, 20, 20), {})]),
    "MouseOffLine": dict(frame="MouseOffLineA", children=[
        ("close", "CloseButton", (275, 3, 20, 20), {}),
        ("label", "label", (0, 20, 301, 71), {"text": "   The mouse is offline. Please move first"}),
        ("button", "NewHong", (100, 100, 90, 24), {"text": "确认"})]),
    "LeftButtonOnly": dict(frame="ButtonOnly", dialogLimits=((300, 140), (300, 140)), children=[
        ("label", "label", (0, 19, 301, 91), {"text": "Left button must be retained"}),
        ("close", "CloseButton", (275, 5, 20, 20), {})]),
    "MakeMacro": dict(frame="MakeMacroA", children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定"}),
        ("label", "label", (6, 29, 291, 71), {"text": "Please create a macro first"})]),
    "SameMacro": dict(frame="SameMacroA", children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定"}),
        ("label", "label", (0, 10, 301, 91), {"text": "Already have a same name macro"})]),
    "GroupMaxThree": dict(frame="MaxThree", children=[
        ("label", "label", (0, 30, 301, 71), {"text": "  Key can only have up to three buttons"}),
        ("button", "NewHong", (105, 110, 90, 24), {"text": "确定"}),
        ("close", "CloseButton", (275, 5, 20, 20), {})]),
    "KeyNumberLimit": dict(frame="LimitA", children=[
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定"}),
        ("label", "label", (0, 30, 301, 71), {"text": "Macro Key reached the Max limit"}),
        ("close", "CloseButton", (275, 5, 20, 20), {})]),
    "InportFail": dict(frame="InportFailA", children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定", "policy": "Fixed"}),
        ("label", "label", (0, 30, 301, 71), {"text": "Config does not match the device"})]),
    "LessThree": dict(frame="LessThreeframe", dialogPolicy=False, frameLimits=None, children=[
        ("label", "label", (2, 30, 300, 61), {"text": "Please wait, we are updating the setting", "points": 9}),
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定"}),
        ("close", "CloseButton", (275, 5, 20, 20), {})]),
    "ContainReset": dict(frame="ContainResetA", children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("label", "label", (10, 30, 281, 71), {"text": " Is need to restore the default settings"}),
        ("button", "OK", (40, 110, 90, 24), {"text": "确定"}),
        ("button", "Cancel", (170, 110, 90, 24), {"text": "取消"})]),
    "RePair": dict(frame="RePairA", frameLimits=None, children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("label", "label", (0, 30, 301, 71), {"text": "        Do you need to pair again"}),
        ("button", "OK", (40, 110, 90, 24), {"text": "确定"}),
        ("button", "Cancel", (180, 110, 90, 24), {"text": "取消"})]),
    "DeleteConfirm": dict(frame="DeleteConfirmA", frameLimits=None, children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("label", "label", (5, 30, 291, 71), {"text": "Confirm Delete"}),
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定"})]),
    "UpDateWarning": dict(frame="WarningFrame", dialogPolicy=False, frameLimits=None, children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("label", "label", (5, 30, 291, 71), {"text": "Confirm Delete"}),
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定"})]),
    "ExeIsRun": dict(frame="DeleteConfirmA", frameLimits=None, framePolicy=True,
                     dialogLimits=((298, 140), (300, 140)), children=[
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("label", "label", (0, 30, 301, 71), {"text": "Confirm Delete"}),
        ("button", "NewHong", (100, 110, 90, 24), {"text": "确定"})]),
    "Progress": dict(frame="AddDelayTimeA", children=[
        ("label", "label", (10, 15, 281, 51), {"text": "Please enter the delay time", "align": "Qt::AlignBottom|Qt::AlignHCenter",
                                               "ltr": True}),
        ("close", "CloseButton", (275, 5, 20, 20), {"nofocus": True}),
        ("button", "NewHong", (110, 110, 90, 24), {"text": "确定", "nofocus": True}),
        ("progress", "progressBar_2", (30, 70, 241, 26), {})]),
    "QuestionDialog": dict(frame="Question", dialogLimits=((300, 140), (300, 140)), children=[
        ("label", "label", (30, 20, 241, 41), {"text": "Please create a macro first", "align": "Qt::AlignLeft|Qt::AlignBottom"}),
        ("close", "CloseButton", (275, 5, 20, 20), {"policy": "Fixed"}),
        ("edit", "lineEdit", (30, 70, 241, 20), {"points": None, "maxLength": 32767}),
        ("button", "NewHong", (50, 110, 90, 24), {"text": "确认"}),
        ("button", "NewHong_2", (170, 110, 90, 24), {"text": "取消"})]),
    "AddDelayTime": dict(frame="AddDelayTimeA", children=[
        ("label", "label", (30, 25, 241, 41), {"text": "Please enter the delay time", "align": "Qt::AlignLeft|Qt::AlignBottom"}),
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("spin", "spinBox", (30, 70, 231, 20), {}),
        ("button", "NewHong", (40, 110, 90, 24), {"text": "确定"}),
        ("button", "NewHong_2", (160, 110, 90, 24), {"text": "取消"})]),
    "addKey": dict(frame="addKeyA", children=[
        ("label", "label", (30, 25, 241, 41), {"text": "Please enter a button", "align": "Qt::AlignLeft|Qt::AlignBottom"}),
        ("close", "CloseButton", (275, 5, 20, 20), {}),
        ("edit", "lineEdit", (30, 70, 231, 20), {"points": 12, "maxLength": 50}),
        ("button", "NewHong", (40, 110, 90, 24), {"text": "确定"}),
        ("button", "NewHong_2", (160, 110, 90, 24), {"text": "取消"})]),
}

PROGRESS_SHEET = ("QProgressBar {\n   border: 2px solid grey;\n   border-radius: 5px;\n   background-color: TRANSPARENT;\n"
                  "\tcolor: rgb(255, 255, 255);\n}\nQProgressBar::chunk {\n   background-color: rgb(80, 240, 0);\n"
                  "   width: 20px;\n}\nQProgressBar {\n   border: 2px solid grey;\n   border-radius: 5px;\n"
                  "   text-align: center;\n}")


def child(w, kind, name, geometry, extra):
    cls = {"label": "NoticeLabel", "close": "QToolButton", "button": "QToolButton", "progress": "QProgressBar",
           "edit": "QLineEdit", "spin": "QSpinBox"}[kind]
    w.widget(cls, name)
    w.geometry(*geometry)
    if kind == "close":
        if "policy" in extra:
            w.policy(extra["policy"])
        w.maximum(20, 20)
        if extra.get("nofocus"):
            w.enum("focusPolicy", "Qt::NoFocus")
        w.text("")
        w.size("iconSize", 30, 30)
        w.flag("autoRaise", True)
    elif kind == "label":
        w.font(extra.get("points", 11), FONT)
        if extra.get("ltr"):
            w.enum("layoutDirection", "Qt::LeftToRight")
        w.text(extra["text"])
        w.prop("alignment", f"<set>{extra.get('align', 'Qt::AlignCenter')}</set>")
        w.flag("wordWrap", True)
    elif kind == "button":
        w.policy(extra.get("policy", "Preferred"))
        w.minimum(0, 0)
        w.maximum(500, 500)
        w.font(11, FONT)
        if extra.get("nofocus"):
            w.enum("focusPolicy", "Qt::NoFocus")
        w.text(extra["text"])
        w.flag("autoRaise", True)
    elif kind == "edit":
        w.font(extra["points"], FONT)
        w.prop("maxLength", f"<number>{extra['maxLength']}</number>")
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
    elif kind == "spin":
        w.font(12, "Arial")
        w.prop("alignment", "<set>Qt::AlignCenter</set>")
        w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
        w.prop("minimum", "<number>10</number>")
        w.prop("maximum", "<number>65535</number>")
        w.prop("value", "<number>10</number>")
    elif kind == "progress":
        w.font(11, FONT)
        w.text(PROGRESS_SHEET, "styleSheet")
        w.prop("value", "<number>0</number>")
        w.flag("invertedAppearance", False)
        w.enum("textDirection", "QProgressBar::TopToBottom")
        w.text("", "format")
    w.end_widget()


def form(name, d):
    w = UiWriter(split_properties=True)
    w.begin_form(name)
    w.widget("QDialog", name)
    w.geometry(0, 0, 300, 140)
    if d.get("dialogPolicy", True):
        w.policy("Fixed")
    if "dialogLimits" in d:
        (minw, minh), (maxw, maxh) = d["dialogLimits"]
        w.minimum(minw, minh)
        w.maximum(maxw, maxh)
    w.text("Dialog", "windowTitle")
    w.widget("QFrame", d["frame"])
    w.geometry(0, 0, 300, 140)
    if d.get("framePolicy"):
        w.policy("Fixed")
    limits = d.get("frameLimits", (300, 140))
    if limits:
        w.fixed(*limits)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    for kind, child_name, geometry, extra in d["children"]:
        child(w, kind, child_name, geometry, extra)
    w.end_widget()
    w.end_widget()
    w.end_form(custom=[("NoticeLabel", "QLabel", "common/NoticeLabel.h")])
    return w


def main():
    write_forms({name: form(name, d) for name, d in DIALOGS.items()})


if __name__ == "__main__":
    main()

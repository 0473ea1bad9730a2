#!/usr/bin/env python3
"""Writes the designer forms of the notice and confirmation dialogs from one template.

Usage: tools/noticeforms.py [forms folder]   (default: forms/ beside tools/)
Every dialog shares one frameless 300 x 140 frame; the table below holds how each one differs.
"""
from xml.sax.saxutils import escape

from uiwriter import write_forms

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


def prop(name, body, indent):
    return f'{indent}<property name="{name}">\n{indent} {body}\n{indent}</property>\n'


def rect(x, y, w, h):
    return f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>"


def size(w, h):
    return f"<size><width>{w}</width><height>{h}</height></size>"


def policy(kind):
    return (f'<sizepolicy hsizetype="{kind}" vsizetype="{kind}"><horstretch>0</horstretch>'
            f"<verstretch>0</verstretch></sizepolicy>")


def font(points, family=FONT):
    if points is None:
        return f"<font><family>{family}</family></font>"
    return f"<font><family>{family}</family><pointsize>{points}</pointsize></font>"


def string(text):
    return f"<string>{escape(text)}</string>" if text else "<string/>"


def child(kind, name, geometry, extra, indent):
    cls = {"label": "QLabel", "close": "QToolButton", "button": "QToolButton", "progress": "QProgressBar",
           "edit": "QLineEdit", "spin": "QSpinBox"}[kind]
    out = f'{indent}<widget class="{cls}" name="{name}">\n'
    inner = indent + " "
    out += prop("geometry", rect(*geometry), inner)
    if kind == "close":
        if "policy" in extra:
            out += prop("sizePolicy", policy(extra["policy"]), inner)
        out += prop("maximumSize", size(20, 20), inner)
        if extra.get("nofocus"):
            out += prop("focusPolicy", "<enum>Qt::NoFocus</enum>", inner)
        out += prop("text", string(""), inner)
        out += prop("iconSize", size(30, 30), inner)
        out += prop("autoRaise", "<bool>true</bool>", inner)
    elif kind == "label":
        out += prop("font", font(extra.get("points", 11)), inner)
        if extra.get("ltr"):
            out += prop("layoutDirection", "<enum>Qt::LeftToRight</enum>", inner)
        out += prop("text", string(extra["text"]), inner)
        out += prop("alignment", f"<set>{extra.get('align', 'Qt::AlignCenter')}</set>", inner)
        out += prop("wordWrap", "<bool>true</bool>", inner)
    elif kind == "button":
        out += prop("sizePolicy", policy(extra.get("policy", "Preferred")), inner)
        out += prop("minimumSize", size(0, 0), inner)
        out += prop("maximumSize", size(500, 500), inner)
        out += prop("font", font(11), inner)
        if extra.get("nofocus"):
            out += prop("focusPolicy", "<enum>Qt::NoFocus</enum>", inner)
        out += prop("text", string(extra["text"]), inner)
        out += prop("autoRaise", "<bool>true</bool>", inner)
    elif kind == "edit":
        out += prop("font", font(extra["points"]), inner)
        out += prop("maxLength", f"<number>{extra['maxLength']}</number>", inner)
        out += prop("alignment", "<set>Qt::AlignCenter</set>", inner)
    elif kind == "spin":
        out += prop("font", font(12, "Arial"), inner)
        out += prop("alignment", "<set>Qt::AlignCenter</set>", inner)
        out += prop("buttonSymbols", "<enum>QAbstractSpinBox::NoButtons</enum>", inner)
        out += prop("minimum", "<number>10</number>", inner)
        out += prop("maximum", "<number>65535</number>", inner)
        out += prop("value", "<number>10</number>", inner)
    elif kind == "progress":
        out += prop("font", font(11), inner)
        out += prop("styleSheet", string(PROGRESS_SHEET), inner)
        out += prop("value", "<number>0</number>", inner)
        out += prop("invertedAppearance", "<bool>false</bool>", inner)
        out += prop("textDirection", "<enum>QProgressBar::TopToBottom</enum>", inner)
        out += prop("format", string(""), inner)
    return out + f"{indent}</widget>\n"


def form(name, d):
    out = '<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n'
    out += f" <class>{name}</class>\n"
    out += f' <widget class="QDialog" name="{name}">\n'
    out += prop("geometry", rect(0, 0, 300, 140), "  ")
    if d.get("dialogPolicy", True):
        out += prop("sizePolicy", policy("Fixed"), "  ")
    if "dialogLimits" in d:
        (minw, minh), (maxw, maxh) = d["dialogLimits"]
        out += prop("minimumSize", size(minw, minh), "  ")
        out += prop("maximumSize", size(maxw, maxh), "  ")
    out += prop("windowTitle", string("Dialog"), "  ")
    out += f'  <widget class="QFrame" name="{d["frame"]}">\n'
    out += prop("geometry", rect(0, 0, 300, 140), "   ")
    if d.get("framePolicy"):
        out += prop("sizePolicy", policy("Fixed"), "   ")
    limits = d.get("frameLimits", (300, 140))
    if limits:
        out += prop("minimumSize", size(*limits), "   ")
        out += prop("maximumSize", size(*limits), "   ")
    out += prop("frameShape", "<enum>QFrame::StyledPanel</enum>", "   ")
    out += prop("frameShadow", "<enum>QFrame::Raised</enum>", "   ")
    for kind, child_name, geometry, extra in d["children"]:
        out += child(kind, child_name, geometry, extra, "   ")
    out += "  </widget>\n </widget>\n <resources/>\n <connections/>\n</ui>\n"
    return out


def main():
    write_forms({name: form(name, d) for name, d in DIALOGS.items()})


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the designer forms of the sensor page's option frames and their second layouts.

Usage: tools/sensorforms.py [forms folder]   (default: forms/ beside tools/)
Frames: SensorRate(B), RippeControl(B), StraightLine(B), MotionSync(B), SensorLOD(B), SensorEffect(B),
StopCloseTime(B), DebouncetimeB, DebouncetimeC, and the sensor page Sensor.
Objects are written in creation order: uic creates them, and declares their members, in file order.
"""

from uiwriter import PAGE, UiWriter, write_forms

YAHEI = "微软雅黑"
WHITE = "color: rgb(255, 255, 255);"
RATES = [125, 250, 500, 1000, 2000, 4000, 8000]

# The switch family: class, switch object name, designer label text.
SWITCHES = [("RippeControl", "RippeControl_2", "波纹控制"),
            ("StraightLine", "StraightLine_2", "直线修正"),
            ("MotionSync", "MotionSync_2", "motion sync")]

MY_COMBO = ("MyConmboBox", "QComboBox", "common/MyConmboBox.h")


class Writer(UiWriter):
    def font(self, points, family=YAHEI, weight=None):
        family_part = f"<family>{family}</family>" if family else ""
        weight_part = f"<weight>{weight}</weight><bold>false</bold>" if weight is not None else ""
        self.prop("font", f"<font>{family_part}<pointsize>{points}</pointsize>{weight_part}</font>")

    def no_focus(self):
        self.enum("focusPolicy", "Qt::NoFocus")

    def align(self, value):
        self.prop("alignment", f"<set>{value}</set>")

    def policy2(self, horizontal, vertical):
        self.prop("sizePolicy", f'<sizepolicy hsizetype="{horizontal}" vsizetype="{vertical}">'
                                "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")

    def number(self, name, value):
        self.prop(name, f"<number>{value}</number>")

    def items(self, texts):
        for text in texts:
            self.open("<item>")
            self.text(text)
            self.close("</item>")


def start(cls, width, height, title=None, fixed=True):
    w = Writer()
    w.begin_form(cls)
    w.widget("QFrame", cls)
    w.geometry(0, 0, width, height)
    if fixed:
        w.policy("Fixed")
        w.fixed(width, height)
    if title:
        w.text(title, "windowTitle")
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    return w


def finish(w, custom=()):
    w.end_widget()
    w.end_form(custom)
    return w


def label(w, name, x, y, width, height, text, align=None, points=11, sheet=None):
    w.widget("QLabel", name)
    w.geometry(x, y, width, height)
    w.font(points)
    if sheet:
        w.sheet(sheet)
    w.text(text)
    if align:
        w.align(align)
    w.end_widget()


def check_box(w, name, x, y, width, text):
    w.widget("QCheckBox", name)
    w.geometry(x, y, width, 20)
    w.minimum(20, 10)
    w.font(11)
    w.no_focus()
    w.text(text)
    w.end_widget()


def rate_form():
    w = start("SensorRate", 725, 82, "Frame")
    label(w, "label", 0, 0, 161, 31, "回报率", sheet=WHITE)
    for i, rate in enumerate(RATES):
        w.widget("QToolButton", f"Button{rate}HZ")
        w.geometry(100 * i, 51, 74, 26)
        w.fixed(74, 26)
        w.font(10, weight=50)
        w.no_focus()
        w.sheet("")
        w.text(f"{rate}Hz")
        w.flag("checkable", True)
        w.enum("toolButtonStyle", "Qt::ToolButtonTextOnly")
        w.flag("autoRaise", True)
        w.end_widget()
    return finish(w)


def rate_b_form():
    w = start("SensorRateB", 820, 38, "Frame")
    label(w, "label", 0, 0, 100, 31, "回报率", "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter")
    for i, rate in enumerate(RATES):
        w.widget("QCheckBox", f"Button{rate}HZ")
        w.geometry(100 + 100 * i, 7, 101, 20)
        w.policy2("Minimum", "Expanding")
        w.minimum(20, 10)
        w.font(11)
        w.no_focus()
        w.text(f"{rate}HZ")
        w.end_widget()
    return finish(w)


def switch_form(cls, switch, text, mirrored):
    w = start(cls + ("B" if mirrored else ""), 204, 31, "Frame")

    def put_switch():
        w.widget("QToolButton", switch)
        w.geometry(165 if mirrored else 0, 0, 36, 18)
        w.fixed(36, 18)
        w.no_focus()
        w.text("")
        w.flag("checkable", True)
        w.flag("autoRaise", False)
        w.end_widget()

    def put_label():
        align = "Qt::AlignRight|Qt::AlignTrailing|Qt::AlignTop" if mirrored else "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignTop"
        label(w, "label", 0 if mirrored else 40, 0, 161, 31, text, align, sheet=WHITE)

    if mirrored and cls == "MotionSync":
        put_label()
        put_switch()
    else:
        put_switch()
        put_label()
    return finish(w)


def lod_form():
    w = start("SensorLOD", 131, 61, "Frame")
    label(w, "label", 0, 0, 151, 17, " LOD", "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter")
    w.widget("MyConmboBox", "LOD")
    w.flag("enabled", False)
    w.geometry(0, 30, 130, 30)
    w.maximum(130, 30)
    w.font(11)
    w.no_focus()
    w.enum("sizeAdjustPolicy", "QComboBox::AdjustToContentsOnFirstShow")
    w.items(["1mm", "2mm"])
    w.end_widget()
    return finish(w, [MY_COMBO])


def lod_b_form():
    w = start("SensorLODB", 338, 20, "Frame")
    label(w, "label", 0, 0, 71, 17, " LOD", "Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter")
    check_box(w, "MM1", 165, 0, 81, "1mm")
    check_box(w, "MM2", 250, 0, 81, "2mm")
    check_box(w, "MM0", 80, 0, 81, "0mm")
    return finish(w)


def slider(w, name, x, y, width, maximum):
    w.widget("QSlider", name)
    w.geometry(x, y, width, 25)
    w.no_focus()
    w.number("minimum", 1)
    w.number("maximum", maximum)
    w.number("pageStep", 1)
    w.flag("tracking", False)
    w.enum("orientation", "Qt::Horizontal")
    w.end_widget()


def line(w, name, x, y, width):
    w.widget("Line", name)
    w.geometry(x, y, width, 3)
    w.sheet("background-color:  rgb(57, 57, 57);")
    w.enum("frameShadow", "QFrame::Sunken")
    w.enum("orientation", "Qt::Horizontal")
    w.end_widget()


def spin_box(w, name, x, y, wrapping):
    w.widget("QSpinBox", name)
    w.geometry(x, y, 50, 20)
    w.minimum(50, 0)
    w.font(11)
    w.no_focus()
    if wrapping:
        w.flag("wrapping", False)
    w.align("Qt::AlignCenter")
    w.flag("readOnly", True)
    w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
    w.number("minimum", 1)
    w.number("maximum", 10)
    w.end_widget()


def effect_rows(w, label_x, slider_x, slider_width, spin_x, speed_y, light_y):
    label(w, "label_14", label_x, speed_y, 81, 20, "速度", "Qt::AlignCenter")
    label(w, "label_15", label_x, light_y, 81, 20, "亮度", "Qt::AlignCenter")
    slider(w, "SpeedH", slider_x, speed_y, slider_width, 5)
    slider(w, "LightH", slider_x, light_y, slider_width, 10)
    line(w, "line", slider_x, speed_y + 10, slider_width)
    line(w, "line_2", slider_x, light_y + 10, slider_width)
    spin_box(w, "SpeedSpinBox", spin_x, speed_y, False)
    spin_box(w, "LightSpinBox", spin_x, light_y, True)


def effect_form():
    w = start("SensorEffect", 439, 96, "Frame")
    label(w, "label", 0, 0, 131, 21, "DPI灯效")
    w.widget("MyConmboBox", "Model")
    w.geometry(0, 44, 130, 30)
    w.fixed(130, 30)
    w.font(11)
    w.no_focus()
    w.items(["关闭", "常亮", "呼吸"])
    w.end_widget()
    effect_rows(w, 141, 230, 151, 381, 44, 72)
    return finish(w, [MY_COMBO])


def effect_b_form():
    w = start("SensorEffectB", 400, 143, "Frame")
    label(w, "label", 0, 0, 181, 21, "DPI灯效")
    check_box(w, "MM1", 10, 40, 101, "常亮")
    check_box(w, "MM2", 120, 40, 101, "呼吸")
    check_box(w, "MM3", 230, 40, 101, "关闭")
    effect_rows(w, 10, 99, 241, 340, 90, 120)
    return finish(w)


IDLE_TIMES = ["10秒", "30秒", "1分钟", "5分钟", "10分钟", "15分钟", "20分钟", "25分钟", "30分钟", "35分钟", "40分钟"]


def stop_close_form():
    w = start("StopCloseTime", 145, 34, "Frame", fixed=False)
    w.widget("MyConmboBox", "StopClose")
    w.geometry(0, 0, 131, 34)
    w.policy("Fixed")
    w.minimum(131, 34)
    w.maximum(220, 34)
    w.font(11)
    w.no_focus()
    w.sheet("")
    w.enum("sizeAdjustPolicy", "QComboBox::AdjustToContentsOnFirstShow")
    w.items(IDLE_TIMES)
    w.end_widget()
    return finish(w, [MY_COMBO])


def number_box(w, x, y, width, height, minimum, maximum, value):
    w.widget("QSpinBox", "spinBoxA")
    w.geometry(x, y, width, height)
    w.font(10)
    w.no_focus()
    w.flag("wrapping", False)
    w.align("Qt::AlignCenter")
    w.flag("readOnly", True)
    w.enum("buttonSymbols", "QAbstractSpinBox::NoButtons")
    w.number("minimum", minimum)
    w.number("maximum", maximum)
    w.number("value", value)
    w.end_widget()


def thin_slider(w, name, maximum):
    w.widget("QSlider", name)
    w.geometry(0, 5, 201, 20)
    w.no_focus()
    w.sheet("")
    w.number("minimum", 1)
    w.number("maximum", maximum)
    w.number("pageStep", 1)
    w.flag("tracking", False)
    w.enum("orientation", "Qt::Horizontal")
    w.end_widget()


def stop_close_b_form():
    w = start("StopCloseTimeB", 277, 28, "Frame")
    thin_slider(w, "StopClose", 11)
    number_box(w, 205, 5, 66, 20, 1, 100, 1)
    return finish(w)


def debounce_b_form():
    w = start("DebouncetimeB", 280, 27, "Frame", fixed=False)
    thin_slider(w, "Debunce", 20)
    number_box(w, 210, 5, 66, 20, 1, 20, 1)
    return finish(w)


def debounce_c_form():
    w = start("DebouncetimeC", 165, 37, "Frame")
    w.widget("QToolButton", "AddLevelA")
    w.geometry(140, 15, 14, 14)
    w.fixed(14, 14)
    w.no_focus()
    w.text("")
    w.flag("autoRaise", True)
    w.end_widget()
    w.widget("QToolButton", "ReduceLevelA")
    w.geometry(20, 22, 14, 4)
    w.minimum(14, 4)
    w.maximum(14, 1)
    w.no_focus()
    w.text("...")
    w.flag("autoRaise", True)
    w.end_widget()
    number_box(w, 40, 5, 91, 31, 0, 20, 0)
    return finish(w)


PAGE_FRAMES = [("SensorDPI", "frameDpi", (65, 26, 728, 194)),
               ("SensorRate", "frameRate", (80, 208, 725, 82))]
PAGE_CUSTOM = [("SensorDPI", "QFrame", "sensor/SensorDPI.h"), ("SensorRate", "QFrame", "sensor/SensorRate.h"),
               MY_COMBO, ("SensorLOD", "QFrame", "sensor/SensorLOD.h"),
               ("RippeControl", "QFrame", "sensor/RippeControl.h"),
               ("StraightLine", "QFrame", "sensor/StraightLine.h"), ("MotionSync", "QFrame", "sensor/MotionSync.h"),
               ("SensorEffect", "QFrame", "sensor/SensorEffect.h")]
PAGE_SHEET = ("QScrollArea{background: transparent;}"
              "QScrollArea>QWidget>QWidget{background: transparent;}"
              "QScrollBar:vertical{width: 13px; background: rgb(30,30,30); margin: 0px; border: 0px;}"
              "QScrollBar::handle:vertical{background: rgb(117,117,117); border-radius: 3px; min-height: 30px;}"
              "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height: 0px;}"
              "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: none;}")


def page_frame(w, cls, name, rect):
    w.widget(cls, name)
    w.geometry(*rect)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    w.end_widget()


def page_combo(w, name, x, items, enabled=False, contents=False):
    w.widget("MyConmboBox", name)
    w.flag("enabled", enabled)
    w.geometry(x, 390, 130, 30)
    w.policy("Fixed")
    w.fixed(130, 30)
    w.font(11)
    w.no_focus()
    if contents:
        w.flag("editable", False)
        w.enum("sizeAdjustPolicy", "QComboBox::AdjustToContentsOnFirstShow")
    w.items(items)
    w.end_widget()


def bullet(w, name, x, y):
    w.widget("QToolButton", name)
    w.flag("enabled", False)
    w.geometry(x, y, 16, 10)
    w.policy("Fixed")
    w.fixed(16, 10)
    w.font(11)
    w.no_focus()
    w.text("")
    w.flag("autoRaise", True)
    w.end_widget()


def page_form():
    w = Writer()
    w.begin_form("Sensor")
    w.widget("QWidget", "Sensor")
    w.geometry(0, 0, *PAGE)
    w.policy("Fixed")
    w.fixed(*PAGE)
    w.text("Form", "windowTitle")
    w.open('<layout class="QGridLayout" name="gridLayout">')
    for side in ("left", "top", "right", "bottom"):
        w.number(f"{side}Margin", 0)
    w.number("spacing", 0)
    w.open('<item row="0" column="0">')
    w.widget("QFrame", "SenSorPage")
    w.policy("Fixed")
    w.fixed(*PAGE)
    w.sheet(PAGE_SHEET)
    w.enum("frameShape", "QFrame::StyledPanel")
    w.enum("frameShadow", "QFrame::Raised")
    for cls, name, rect in PAGE_FRAMES:
        page_frame(w, cls, name, rect)
    label(w, "label_5", 80, 316, 211, 21, "Sensor设置")
    w.widget("QLabel", "label_11")
    w.geometry(80, 360, 171, 17)
    w.font(11)
    w.text("LP:普通模式; HP:高性能模式; corded:超性能模式", "toolTip")
    w.text("模式选择")
    w.align("Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter")
    w.end_widget()
    page_combo(w, "ModelChoose", 80, ["LP", "HP", "Corded"])
    page_frame(w, "SensorLOD", "frameLOD", (255, 360, 131, 61))
    w.widget("QCheckBox", "Performance")
    w.geometry(430, 360, 201, 31)
    w.size("minimumSize", 0, 17)
    w.font(11)
    w.no_focus()
    w.text("性能全开")
    w.end_widget()
    page_combo(w, "PerformanceOpen", 430, ["30秒", "1分钟", "2分钟", "5分钟", "10分钟", "15分钟"], contents=True)
    page_frame(w, "RippeControl", "frame", (640, 370, 204, 31))
    page_frame(w, "StraightLine", "frame_4", (640, 400, 204, 31))
    page_frame(w, "MotionSync", "frame_3", (640, 400, 204, 31))
    page_frame(w, "SensorEffect", "frameEffect", (80, 456, 439, 96))
    bullet(w, "TitleButton", 40, 33)
    bullet(w, "TitleButton_2", 40, 220)
    bullet(w, "TitleButton_4", 40, 323)
    bullet(w, "TitleButton_3", 40, 463)
    w.end_widget()
    w.close("</item>")
    w.close("</layout>")
    return finish(w, PAGE_CUSTOM)


def forms():
    yield "SensorRate", rate_form()
    yield "SensorRateB", rate_b_form()
    for cls, switch, text in SWITCHES:
        yield cls, switch_form(cls, switch, text, False)
        yield cls + "B", switch_form(cls, switch, text, True)
    yield "SensorLOD", lod_form()
    yield "SensorLODB", lod_b_form()
    yield "SensorEffect", effect_form()
    yield "SensorEffectB", effect_b_form()
    yield "StopCloseTime", stop_close_form()
    yield "StopCloseTimeB", stop_close_b_form()
    yield "DebouncetimeB", debounce_b_form()
    yield "DebouncetimeC", debounce_c_form()
    yield "Sensor", page_form()


def main():
    write_forms(dict(forms()))


if __name__ == "__main__":
    main()

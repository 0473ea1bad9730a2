"""Writes Qt Designer form XML line by line, indented as Designer writes it; the form scripts share it."""
from xml.sax.saxutils import escape


class UiWriter:
    def __init__(self):
        self.lines = []
        self.depth = 0

    def put(self, text):
        self.lines.append(" " * self.depth + text)

    def open(self, text):
        self.put(text)
        self.depth += 1

    def close(self, text):
        self.depth -= 1
        self.put(text)

    def prop(self, name, body):
        self.put(f'<property name="{name}">{body}</property>')

    def widget(self, cls, name):
        self.open(f'<widget class="{cls}" name="{name}">')

    def end_widget(self):
        self.close("</widget>")

    def geometry(self, x, y, w, h):
        self.prop("geometry", f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>")

    def size(self, name, w, h):
        self.prop(name, f"<size><width>{w}</width><height>{h}</height></size>")

    def minimum(self, w, h):
        self.size("minimumSize", w, h)

    def maximum(self, w, h):
        self.size("maximumSize", w, h)

    def fixed(self, w, h):
        self.minimum(w, h)
        self.maximum(w, h)

    def policy(self, kind):
        self.prop("sizePolicy", f'<sizepolicy hsizetype="{kind}" vsizetype="{kind}">'
                                "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")

    def font(self, points, family=None):
        family_part = f"<family>{escape(family)}</family>" if family else ""
        self.prop("font", f"<font>{family_part}<pointsize>{points}</pointsize></font>")

    def text(self, text, name="text"):
        self.prop(name, f"<string>{escape(text)}</string>" if text else "<string/>")

    def sheet(self, text):
        self.prop("styleSheet", f'<string notr="true">{escape(text)}</string>' if text else '<string notr="true"/>')

    def enum(self, name, value):
        self.prop(name, f"<enum>{value}</enum>")

    def flag(self, name, value):
        self.prop(name, f"<bool>{'true' if value else 'false'}</bool>")

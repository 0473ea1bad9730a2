"""Writes Qt Designer form XML line by line, indented as Designer writes it; the form scripts share it."""
import os
import sys
from xml.sax.saxutils import escape

# A device page's size: no more than the device window's page stack shows, so nothing of a page (the settings
# page's scroll bar) runs past the window's bottom edge.
PAGE_WIDTH, PAGE_HEIGHT = 883, 605
PAGE = (PAGE_WIDTH, PAGE_HEIGHT)


class UiWriter:
    def __init__(self, split_properties=False):
        """split_properties: each property's value on a line of its own, as the notice forms have it."""
        self.lines = []
        self.depth = 0
        self.split_properties = split_properties

    def begin_form(self, cls):
        self.put('<?xml version="1.0" encoding="UTF-8"?>')
        self.open('<ui version="4.0">')
        self.put(f"<class>{cls}</class>")

    def end_form(self, custom=()):
        """The custom widgets, each (class, base, header) or (class, base, header, container), then the end."""
        if custom:
            self.open("<customwidgets>")
            for cls, base, header, *container in custom:
                self.open("<customwidget>")
                self.put(f"<class>{cls}</class>")
                self.put(f"<extends>{base}</extends>")
                self.put(f"<header>{header}</header>")
                if container and container[0]:
                    self.put("<container>1</container>")
                self.close("</customwidget>")
            self.close("</customwidgets>")
        self.put("<resources/>")
        self.put("<connections/>")
        self.close("</ui>")

    def text_of_form(self):
        return "\n".join(self.lines) + "\n"

    def put(self, text):
        self.lines.append(" " * self.depth + text)

    def open(self, text):
        self.put(text)
        self.depth += 1

    def close(self, text):
        self.depth -= 1
        self.put(text)

    def prop(self, name, body):
        if self.split_properties:
            self.open(f'<property name="{name}">')
            self.put(body)
            self.close("</property>")
        else:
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
        points_part = f"<pointsize>{points}</pointsize>" if points is not None else ""
        self.prop("font", f"<font>{family_part}{points_part}</font>")

    def text(self, text, name="text"):
        self.prop(name, f"<string>{escape(text)}</string>" if text else "<string/>")

    def sheet(self, text):
        self.prop("styleSheet", f'<string notr="true">{escape(text)}</string>' if text else '<string notr="true"/>')

    def enum(self, name, value):
        self.prop(name, f"<enum>{value}</enum>")

    def flag(self, name, value):
        self.prop(name, f"<bool>{'true' if value else 'false'}</bool>")


def write_forms(forms):
    """Writes {name: writer or text} as <name>.ui into the folder named on the command line, else forms/."""
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "forms")
    for name, form in forms.items():
        with open(os.path.join(folder, name + ".ui"), "w", encoding="utf-8") as f:
            f.write(form if isinstance(form, str) else form.text_of_form())

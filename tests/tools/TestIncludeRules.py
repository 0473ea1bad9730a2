#!/usr/bin/env python3
"""The include check reports an include that runs back up the layers or across pages, and only those."""
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import checkincludes  # noqa: E402


class TestIncludeRules(unittest.TestCase):
    # (file, its text, the folder reported or None); forms/Page.ui names a sensor/ and a common/ widget.
    CASES = [
        ("settings/P.cpp", '#include "P.h"\n#include "ui_Page.h"\n', "sensor"),
        ("sensor/Q.cpp", '#include "ui_Page.h"\n#include "ui_Missing.h"\n', None),
        ("core/A.cpp", '#include "core/B.h"\n#include "platform/Paths.h"\n#include <QString>\n', None),
        ("core/A.h", '#pragma once\n#include "common/W.h"\n', "common"),
        ("common/W.cpp", '#include "app/DialogChange.h"\n', "app"),
        ("settings/P.cpp", '#include "common/W.h"\n#include "core/B.h"\n  #  include "sensor/F.h"\n', "sensor"),
        ("sensor/F.cpp", '#include "ui_F.h"\n#include "protocol/Rec.h"\n', None),
        ("platform/hidusb/D.cpp", '#include "hidusb/D.h"\n#include "protocol/Rec.h"\n', None),
        ("platform/hidusb/E.h", '#include "core/Rec.h"\n', "core"),
        ("protocol/Rec.h", '#include "platform/Paths.h"\n', "platform"),
        ("app/Top.cpp", '#include "settings/P.h"\n#include "macro/M.h"\n', None),
        ("macro/M.cpp", '// #include "app/Top.h" is not used\n', None),
        ("tests/T.cpp", '#include "app/Top.h"\n', None),
    ]

    def test_cases(self):
        for path, text, reported in self.CASES:
            with self.subTest(path), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, os.path.dirname(path)))
                os.makedirs(os.path.join(root, "forms"))
                with open(os.path.join(root, "forms", "Page.ui"), "w", encoding="utf-8") as f:
                    f.write("<ui><customwidget><header>sensor/Frame.h</header></customwidget>"
                            "<customwidget><header>common/Box.h</header></customwidget></ui>\n")
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
                found = checkincludes.broken_includes(root)
                if reported is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertEqual(found[0][0], path)
                    self.assertEqual(found[0][2], reported)
                    at = text.index(reported + "/") if reported + "/" in text else text.index("ui_")
                    self.assertEqual(found[0][1], text[:at].count("\n") + 1)


if __name__ == "__main__":
    unittest.main()

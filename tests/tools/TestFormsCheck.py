#!/usr/bin/env python3
"""The forms check fails on a form that no longer matches its script, and only then."""
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import checkforms  # noqa: E402


def change_byte(folder, name):
    path = os.path.join(folder, name + ".ui")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data[len(data) // 2] ^= 0x01
    with open(path, "wb") as f:
        f.write(data)


def remove(folder, name):
    os.remove(os.path.join(folder, name + ".ui"))


def add(folder, name):
    shutil.copy(os.path.join(folder, "Macro.ui"), os.path.join(folder, name + ".ui"))


class TestFormsCheck(unittest.TestCase):
    # (what is done to a copy of forms/, to which form, the problem reported or None)
    CASES = [
        ("untouched", None, None, None),
        ("generated form changed", change_byte, "MouseOffLine", "forms/MouseOffLine.ui differs from what tools/noticeforms.py"),
        ("split-property form changed", change_byte, "Progress", "forms/Progress.ui differs"),
        ("page form changed", change_byte, "Sensor", "forms/Sensor.ui differs from what tools/sensorforms.py"),
        ("hand-kept form changed", change_byte, "DialogMain", None),
        ("generated form missing", remove, "LampLight", "forms/LampLight.ui is missing"),
        ("form nobody names", add, "Stray", "forms/Stray.ui is not in tools/forms.txt"),
    ]

    @classmethod
    def setUpClass(cls):
        cls.written = tempfile.TemporaryDirectory()
        assert checkforms.run_scripts(cls.written.name) == []

    @classmethod
    def tearDownClass(cls):
        cls.written.cleanup()

    def test_cases(self):
        for label, action, form, expected in self.CASES:
            with self.subTest(label), tempfile.TemporaryDirectory() as folder:
                forms = os.path.join(folder, "forms")
                shutil.copytree(os.path.join(ROOT, "forms"), forms)
                if action:
                    action(forms, form)
                problems = checkforms.compare(forms, self.written.name)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The string-table check fails on each way a translated table can break the program."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "string-tables")
TABLES = {}
for name in os.listdir(os.path.join(ROOT, "resources", "Localization")):
    if name.endswith(".json"):
        with open(os.path.join(ROOT, "resources", "Localization", name), encoding="utf-8") as f:
            TABLES[name[: -len(".json")]] = json.load(f)
ENGLISH = TABLES["en"]


def first_key(predicate):
    return next(k for k, v in ENGLISH.items() if isinstance(v, str) and predicate(v))


def run(tables, src=None):
    with tempfile.TemporaryDirectory() as directory:
        for code, table in tables.items():
            with open(os.path.join(directory, code + ".json"), "w", encoding="utf-8") as f:
                json.dump(table, f, ensure_ascii=False)
        arguments = [sys.executable, TOOL, "--tables", directory]
        if src is not None:
            arguments += ["--src", src]
        result = subprocess.run(arguments, capture_output=True, text=True)
        return result.returncode, result.stdout


class StringTables(unittest.TestCase):
    def broken(self, change):
        table = copy.deepcopy(TABLES["de"])
        change(table)
        return run({"en": ENGLISH, "de": table})

    def test_the_shipped_tables_pass(self):
        self.assertGreater(len(TABLES), 1)
        self.assertEqual(run(TABLES)[0], 0)

    def test_each_breakage_fails(self):
        text_key = first_key(lambda v: "%@" in v)
        count_key = first_key(lambda v: "%lld" in v or "%d" in v)
        app_key = first_key(lambda v: "{appName}" in v)
        rows = {
            "missing key": lambda t: t.pop(text_key),
            "extra key": lambda t: t.__setitem__("tray.noSuchKey", "Extra"),
            "placeholder dropped": lambda t: t.__setitem__(text_key, t[text_key].replace("%@", "")),
            "placeholder retyped": lambda t: t.__setitem__(text_key, t[text_key].replace("%@", "%lld", 1)),
            "placeholder added": lambda t: t.__setitem__(count_key, t[count_key] + " %@"),
            "app name dropped": lambda t: t.__setitem__(app_key, t[app_key].replace("{appName}", "Brenza")),
            "empty text": lambda t: t.__setitem__(text_key, " "),
            "counted text as object of a wrong form": lambda t: t.__setitem__(text_key, {"few": "x"}),
        }
        for name, change in rows.items():
            with self.subTest(name):
                code, output = self.broken(change)
                self.assertEqual(code, 1, output)
                self.assertIn("de.json", output)

    def test_reordered_positions_pass(self):
        key = "test.two"
        english = dict(ENGLISH, **{key: "%@ of %@"})
        german = dict(TABLES["de"], **{key: "%2$@ von %1$@"})
        swapped = dict(TABLES["de"], **{key: "%2$lld von %1$@"})
        self.assertEqual(run({"en": english, "de": german})[0], 0)
        self.assertEqual(run({"en": english, "de": swapped})[0], 1)

    def test_counted_texts_need_their_languages_forms(self):
        key = "test.count"
        english = dict(ENGLISH, **{key: {"one": "%lld capture", "other": "%lld captures"}})
        def table(code, forms):
            return dict(TABLES.get(code, english), **{key: forms})

        rows = [
            ("de", {"one": "%lld Aufnahme", "other": "%lld Aufnahmen"}, 0),
            ("de", {"other": "%lld Aufnahmen"}, 1),
            ("fr", {"one": "Une capture", "many": "%lld de captures", "other": "%lld captures"}, 0),
            ("ja", {"other": "%lld 件"}, 0),
            ("ja", {"one": "1 件", "other": "%lld 件"}, 1),
            ("de", {"one": "%lld Aufnahme", "other": "Aufnahmen"}, 1),
            ("de", "%lld Aufnahmen", 1),
            ("ja", "%lld 件", 1),
        ]
        for code, forms, expected in rows:
            with self.subTest(code=code, forms=forms):
                self.assertEqual(run({"en": english, code: table(code, forms)})[0], expected)

    def test_a_visible_literal_in_the_code_fails(self):
        with tempfile.TemporaryDirectory() as src:
            with open(os.path.join(src, "View.cpp"), "w") as f:
                f.write('label->setText(L("tray.capture"));\nlabel->setObjectName("x");\n')
            self.assertEqual(run({"en": ENGLISH}, src)[0], 0)
            with open(os.path.join(src, "View.cpp"), "a") as f:
                f.write('button->setToolTip(QStringLiteral("Copy the image"));\n')
            code, output = run({"en": ENGLISH}, src)
            self.assertEqual(code, 1)
            self.assertIn("Copy the image", output)


if __name__ == "__main__":
    unittest.main()

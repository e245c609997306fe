#!/usr/bin/env python3
"""Checks the Korean translation of the task dialogs: every text the sources mark is in the .ts,
every entry of the dialogs' contexts is finished with a non-empty translation, the %N placeholders
of a source are all in its translation (and no other), and a text that starts or ends with a line
break or a space (a piece joined to another) keeps it.

Usage: translations_test.py TS_FILE [LUPDATE SOURCE_FOLDER]   check the file (and that it is current)
       translations_test.py --self-test                      show that each fault above is found
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CONTEXTS = {"FirmwareDownload", "LogoSetup", "NetworkSetup", "PortSetup", "SamplePrint", "UserSetup"}
PLACEHOLDER = re.compile(r"%(\d+)")


def entries(path):
    """(context, source, translation element) of every message in the file."""
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            yield name, message.findtext("source", ""), message.find("translation")


def check(path):
    problems = []
    seen = set()
    for context, source, translation in entries(path):
        seen.add(context)
        if context not in CONTEXTS:
            continue
        where = f"{context}: {source!r}"
        kind = translation.get("type") if translation is not None else None
        text = translation.text if translation is not None and translation.text else ""
        if kind is not None:
            problems.append(f"{where}: marked {kind}")
        if not text.strip():
            problems.append(f"{where}: no translation")
            continue
        if sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
            problems.append(f"{where}: placeholders {PLACEHOLDER.findall(source)} became {PLACEHOLDER.findall(text)}")
        for edge, pick in (("start", lambda s: s[:1]), ("end", lambda s: s[-1:])):
            if pick(source) in ("\n", " ") and pick(text) != pick(source):
                problems.append(f"{where}: the {edge} lost its {pick(source)!r}")
    for context in sorted(CONTEXTS - seen):
        problems.append(f"{context}: no entries")
    return problems


def current(path, lupdate, sources):
    """Texts marked in the sources that the file lacks: lupdate run on a copy."""
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, os.path.basename(path))
        with open(path, "rb") as original, open(copy, "wb") as out:
            out.write(original.read())
        subprocess.run([lupdate, "-silent", "-locations", "none", sources, "-ts", copy], check=True)
        before = {(c, s) for c, s, _ in entries(path)}
        return [f"{c}: {s!r}: marked in the sources, missing from the file" for c, s, _ in entries(copy)
                if (c, s) not in before]


def self_test():
    message = '<message><source>{}</source><translation{}>{}</translation></message>'
    cases = {
        "unfinished": message.format("Read", ' type="unfinished"', "읽기"),
        "empty": message.format("Read", "", ""),
        "placeholder lost": message.format("Saved in %1.", "", "저장했습니다."),
        "placeholder changed": message.format("%1 of %2 bytes", "", "%2바이트 중 %3바이트"),
        "line break lost": message.format("\nThe printer has %1.", "", "프린터에 %1이 있습니다."),
        "space lost": message.format(" (%1 bytes free)", "", "(%1바이트 남음)"),
    }
    others = "".join(f"<context><name>{c}</name>{message.format('x', '', 'y')}</context>"
                     for c in sorted(CONTEXTS - {"UserSetup"}))
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        for fault, entry in cases.items():
            path = os.path.join(folder, "case.ts")
            with open(path, "w", encoding="utf-8") as out:
                out.write(f'<?xml version="1.0" encoding="utf-8"?><TS version="2.1" language="ko_KR">{others}'
                          f"<context><name>UserSetup</name>{entry}</context></TS>")
            if not check(path):
                problems.append(f"{fault}: not found")
        path = os.path.join(folder, "good.ts")
        with open(path, "w", encoding="utf-8") as out:
            out.write(f'<?xml version="1.0" encoding="utf-8"?><TS version="2.1" language="ko_KR">{others}'
                      f'<context><name>UserSetup</name>{message.format(" %1 of %2", "", " %2 중 %1")}</context></TS>')
        problems += [f"a good file: {p}" for p in check(path)]
    return problems


def main(argv):
    if len(argv) not in (2, 4):
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "--self-test":
        problems = self_test()
    else:
        problems = check(argv[1]) + (current(argv[1], argv[2], argv[3]) if len(argv) == 4 else [])
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print("translations: ok" if argv[1] != "--self-test" else "translation checks: every fault found")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

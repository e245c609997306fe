#!/usr/bin/env python3
"""Checks the user manual's HTML: well-formed (every element closed in order), a language and a
title, no script and nothing fetched from the network, every picture with an alt text and present
as a PNG, every local link and #anchor leading somewhere, and no picture left unused.

Usage: manual_html_test.py MANUAL_FOLDER     check the manual
       manual_html_test.py --self-test       show that each fault above is found
"""
import os
import sys
import tempfile
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.problems = []
        self.open = []
        self.ids = set()
        self.fragments = []
        self.files = []
        self.images = []
        self.doctype = False
        self.lang = None
        self.title = ""
        self.in_title = False

    def problem(self, text):
        line, column = self.getpos()
        self.problems.append(f"line {line}:{column + 1}: {text}")

    def handle_decl(self, decl):
        self.doctype = self.doctype or decl.lower() == "doctype html"

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        if "id" in values:
            if values["id"] in self.ids:
                self.problem(f"id {values['id']} is used twice")
            self.ids.add(values["id"])
        if tag == "html":
            self.lang = values.get("lang")
        if tag == "title":
            self.in_title = True
        if tag == "script":
            self.problem("a script: the manual must read without one")
        for name in ("src", "href"):
            if name in values:
                self.reference(tag, name, values[name] or "")
        if tag == "img":
            if not (values.get("alt") or "").strip():
                self.problem(f"the picture {values.get('src')} has no alt text")
        if tag not in VOID:
            self.open.append((tag, self.getpos()))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problem(f"</{tag}> closes an element that has no end")
            return
        if not self.open or self.open[-1][0] != tag:
            expected = self.open[-1][0] if self.open else "nothing"
            self.problem(f"</{tag}> where </{expected}> was due")
            return
        self.open.pop()
        if tag == "title":
            self.in_title = False

    def handle_data(self, data):
        if self.in_title:
            self.title += data

    def reference(self, tag, name, target):
        parts = urlsplit(target)
        if parts.scheme or parts.netloc:
            # A link out is fine; anything the page itself loads must be here.
            if tag != "a":
                self.problem(f"{tag} {name}={target} loads from outside the manual")
            return
        if parts.path:
            self.files.append((self.getpos(), unquote(parts.path), tag == "img"))
        if parts.fragment:
            self.fragments.append((self.getpos(), parts.path, parts.fragment))


def check(folder):
    """The problems of the manual in `folder`, as sentences; none when it is sound."""
    index = os.path.join(folder, "index.html")
    if not os.path.isfile(index):
        return [f"{index} is missing"]
    page = Page()
    with open(index, encoding="utf-8") as text:
        page.feed(text.read())
    page.close()
    problems = page.problems
    if not page.doctype:
        problems.append("no <!DOCTYPE html> before the page")
    if not page.lang:
        problems.append("<html> names no language")
    if not page.title.strip():
        problems.append("no title")
    for tag, (line, column) in page.open:
        problems.append(f"line {line}:{column + 1}: <{tag}> is never closed")
    used = set()
    for (line, _), path, picture in page.files:
        target = os.path.normpath(os.path.join(folder, path))
        if not os.path.isfile(target):
            problems.append(f"line {line}: {path} does not exist")
            continue
        used.add(os.path.basename(target))
        if picture:
            with open(target, "rb") as data:
                if data.read(8) != PNG_SIGNATURE:
                    problems.append(f"line {line}: {path} is not a PNG")
    for (line, _), path, fragment in page.fragments:
        if not path and fragment not in page.ids:
            problems.append(f"line {line}: #{fragment} names no element")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".png") and name not in used:
            problems.append(f"{name} is shown nowhere")
    return problems


SOUND = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>T</title></head>
<body><p id="a"><a href="#a">up</a> <img src="p.png" alt="a picture"><br></p></body></html>
"""

# Each broken page and the words its problem must carry.
BROKEN = [
    (SOUND.replace("</p></body>", "</body>"), "</body> where </p> was due"),
    (SOUND.replace("</html>\n", "\n"), "<html> is never closed"),
    (SOUND.replace(' alt="a picture"', ""), "has no alt text"),
    (SOUND.replace(' alt="a picture"', ' alt=" "'), "has no alt text"),
    (SOUND.replace('src="p.png"', 'src="q.png"'), "q.png does not exist"),
    (SOUND.replace('href="#a"', 'href="#b"'), "#b names no element"),
    (SOUND.replace('href="#a"', 'href="gone.html"'), "gone.html does not exist"),
    (SOUND.replace("<br>", "<script>x()</script>"), "a script"),
    (SOUND.replace('src="p.png"', 'src="https://example.com/p.png"'), "loads from outside"),
    (SOUND.replace("<!DOCTYPE html>\n", ""), "no <!DOCTYPE html>"),
    (SOUND.replace(' lang="en"', ""), "names no language"),
    (SOUND.replace("<title>T</title>", "<title></title>"), "no title"),
    (SOUND.replace("<br>", "<br></br>"), "</br> closes an element"),
    (SOUND.replace('<p id="a">', '<p id="a"><span id="a"></span>'), "id a is used twice"),
]


def self_test():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "p.png"), "wb") as picture:
            picture.write(PNG_SIGNATURE + b"rest")

        def write(text):
            with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as page:
                page.write(text)

        write(SOUND)
        if check(folder):
            failures.append(f"the sound page was refused: {check(folder)}")
        for text, words in BROKEN:
            write(text)
            found = check(folder)
            if not any(words in problem for problem in found):
                failures.append(f"not found: {words} (found: {found})")
        write(SOUND)
        with open(os.path.join(folder, "p.png"), "wb") as picture:
            picture.write(b"GIF89a")
        if not any("is not a PNG" in problem for problem in check(folder)):
            failures.append("a picture that is no PNG passed")
        with open(os.path.join(folder, "p.png"), "wb") as picture:
            picture.write(PNG_SIGNATURE)
        with open(os.path.join(folder, "unused.png"), "wb") as picture:
            picture.write(PNG_SIGNATURE)
        if not any("unused.png is shown nowhere" in problem for problem in check(folder)):
            failures.append("a picture shown nowhere passed")
    return failures


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = self_test() if argv[1] == "--self-test" else check(argv[1])
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if problems:
        return 1
    print("manual: ok" if argv[1] != "--self-test" else "manual checks: every fault found")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

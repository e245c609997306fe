#!/usr/bin/python3
"""Prints what a screen reader finds in a program's windows through AT-SPI.

Usage: atspi_tree.py PID [WINDOW_NAME]

One line per object shown on the screen, in tree order: its role, its name, its description and
the names of the objects that label it (joined by "|"), separated by tabs (a tab or line break
inside a text is written as a space). With WINDOW_NAME,
only that window of the program and what it holds. Exit status 0, or 1 when the program or the
window is not on the accessibility bus (yet).
"""

import sys

import pyatspi


def flat(text):
    return " ".join((text or "").split())


def walk(node, out, depth=0):
    # A window's controls sit a few levels down; nothing of ours nests deeper than this.
    if node is None or depth > 30:
        return
    try:
        states = node.getState()
        showing = states.contains(pyatspi.STATE_SHOWING)
        role = node.getRoleName()
        name = node.name
        description = node.description
        children = list(node)
        labels = [
            flat(relation.getTarget(i).name)
            for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())
        ]
    except Exception:  # the object went while it was read (a window closing)
        return
    if showing or depth == 0:
        out.append("\t".join((role.replace(" ", "_"), flat(name), flat(description), "|".join(labels))))
    for child in children:
        walk(child, out, depth + 1)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    pid = int(sys.argv[1])
    window = sys.argv[2] if len(sys.argv) == 3 else None
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        roots = [app] if window is None else [w for w in app if w is not None and w.name == window]
        if not roots:
            return 1
        out = []
        for root in roots:
            walk(root, out)
        print("\n".join(out))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

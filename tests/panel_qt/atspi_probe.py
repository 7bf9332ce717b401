#!/usr/bin/python3
"""Reads the program's windows from the accessibility bus (AT-SPI), as a screen reader does.

It only looks: it never clicks, types or calls an action.
  atspi_probe.py dump <window>                  every object of the window, one a line:
                                                role <TAB> name <TAB> text (line breaks as " | ")
  atspi_probe.py wait <window> <name> <part> <ms>
                                                waits until the object named <name> in the window
                                                shows <part> in its text (status 1 if not)
  atspi_probe.py point <window> <name> [left]   the screen point "x y" of the middle of the object
                                                named <name> in the window (with "left": 8 pixels
                                                from its left end, where a check box's box is)
  atspi_probe.py has <window> <name> <state>    "1" when that object is in the state (checked,
                                                focused, ...), else "0"
  atspi_probe.py shows <part> <ms>              waits until an object of any window of the
                                                application (a box's, whatever its title) shows
                                                <part> in its name or text (status 1 if not)
<window> is the name of a top-level window of the application "Vexo_TestApp" (its title; a
title that starts with it matches). Needs the session bus of the accessibility bus's launcher.
"""
import sys
import time

import pyatspi

APPLICATION = "Vexo_TestApp"


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        # An editable list's text is its edit part's.
        if accessible.getRole() == pyatspi.ROLE_COMBO_BOX:
            return "".join(text_of(c) for c in accessible if c.getRole() == pyatspi.ROLE_TEXT)
        return ""
    return text.getText(0, -1).replace("\n", " | ")


def windows():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None or application.name != APPLICATION:
            continue
        for window in application:
            if window is not None:
                yield window


def find_window(name):
    for window in windows():
        if window.name == name or window.name.startswith(name + " "):
            return window
    return None


def objects(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from objects(child)


def lines(window):
    return [
        f"{o.getRoleName()}\t{o.name}\t{text_of(o)}" for o in objects(window)
    ]


def dump(name):
    window = find_window(name)
    if window is None:
        print(f"no window \"{name}\" of {APPLICATION} on the accessibility bus; windows: "
              + ", ".join(repr(w.name) for w in windows()))
        return 1
    print("\n".join(lines(window)))
    return 0


def wait(name, object_name, part, limit_ms):
    start = time.monotonic()
    shown = []
    while True:
        window = find_window(name)
        if window is not None:
            shown = [o for o in objects(window) if o.name == object_name]
            if any(part in text_of(o) for o in shown):
                print(f"ok: \"{object_name}\" shows \"{part}\" "
                      f"({int((time.monotonic() - start) * 1000)} ms)")
                return 0
        if (time.monotonic() - start) * 1000 > limit_ms:
            print(f"FAIL: \"{object_name}\" in \"{name}\" does not show \"{part}\" within "
                  f"{limit_ms} ms; it shows: " + " / ".join(repr(text_of(o)) for o in shown))
            if window is not None:
                print("\n".join("  " + line for line in lines(window)))
            return 1
        time.sleep(0.1)


def shows(part, limit_ms):
    start = time.monotonic()
    while True:
        for window in windows():
            for o in [window, *objects(window)]:
                if part in o.name or part in text_of(o):
                    print(f"ok: \"{window.name}\" shows \"{part}\" "
                          f"({int((time.monotonic() - start) * 1000)} ms)")
                    return 0
        if (time.monotonic() - start) * 1000 > limit_ms:
            print(f"FAIL: no window of {APPLICATION} shows \"{part}\" within {limit_ms} ms")
            return 1
        time.sleep(0.1)


def first_named(name, object_name):
    window = find_window(name)
    found = [o for o in objects(window) if o.name == object_name] if window is not None else []
    if not found:
        print(f"no object \"{object_name}\" in \"{name}\"")
        return None
    # A field is named by its label, which bears the same name: the field is what is meant.
    found.sort(key=lambda o: o.getRole() == pyatspi.ROLE_LABEL)
    return found[0]


def point(name, object_name, left):
    found = first_named(name, object_name)
    if found is None:
        return 1
    box = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = box.x + 8 if left else box.x + box.width // 2
    print(f"{x} {box.y + box.height // 2}")
    return 0


def has(name, object_name, state):
    found = first_named(name, object_name)
    if found is None:
        return 1
    wanted = getattr(pyatspi, "STATE_" + state.upper(), None)
    if wanted is None:
        print(f"no state \"{state}\"")
        return 2
    print("1" if found.getState().contains(wanted) else "0")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "dump":
        return dump(argv[2])
    if len(argv) in (4, 5) and argv[1] == "point" and argv[4:] in ([], ["left"]):
        return point(argv[2], argv[3], len(argv) == 5)
    if len(argv) == 5 and argv[1] == "has":
        return has(argv[2], argv[3], argv[4])
    if len(argv) == 4 and argv[1] == "shows":
        return shows(argv[2], int(argv[3]))
    if len(argv) == 6 and argv[1] == "wait":
        return wait(argv[2], argv[3], argv[4], int(argv[5]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

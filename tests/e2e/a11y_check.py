#!/usr/bin/python3
"""The demo as a screen reader sees it, through pyatspi on the accessibility bus.

a11y_check.py APPNAME: finds the application, checks the tree (roles, names, texts, states,
actions), types into the first edit with xdotool (with wtype when A11Y_KEYS is wtype: on
Wayland) and waits for the text and caret events, opens
the context menu from the keyboard, opens the calculator with the edit button's accessible
action, makes the error box appear and closes it, presses 7 + 2 = through the keys' actions,
reads 9 from the display and accepts it with Ok: the edit then shows 9.00.

Every wait is for a state (a node, a text, an event), bounded so that a fault fails the run.
Prints "ok: ..." per check and "FAIL: ..." per failure; exits 1 when anything failed.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = 0

WTYPE = os.environ.get("A11Y_KEYS") == "wtype"


def type_text(text):
    subprocess.run(["wtype", "-d", "30", text] if WTYPE else ["xdotool", "type", "--delay", "30", text], check=True)


def press(key):
    """A key by its X name, with an optional "shift+" before it."""
    if not WTYPE:
        subprocess.run(["xdotool", "key", key], check=True)
    elif key.startswith("shift+"):
        subprocess.run(["wtype", "-M", "shift", "-k", key[6:], "-m", "shift"], check=True)
    else:
        subprocess.run(["wtype", "-k", key], check=True)


def check(what, cond, detail=""):
    global failures
    if cond:
        print("ok:", what)
    else:
        failures += 1
        print("FAIL:", what, detail, file=sys.stderr)
    return cond


def pump(seconds=0.05):
    """Lets pyatspi's main loop deliver what arrived."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.01)


def wait_for(pred, limit=10.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        pump()
        try:
            r = pred()
        except Exception:
            r = None
        if r:
            return r
    return None


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def walk(acc):
    yield acc
    for c in children(acc):
        yield from walk(c)


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, -1)


def find(root, role, name=None):
    for a in walk(root):
        if a.getRoleName() == role and (name is None or a.name == name):
            return a
    return None


def frame(app, name):
    for f in children(app):
        if f.name == name:
            return f
    return None


def act(acc, name="click"):
    a = acc.queryAction()
    for i in range(a.nActions):
        if a.getName(i) == name:
            return a.doAction(i)
    return False


def main():
    appname = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in children(desktop) if a and a.name == appname), None))
    if not check("the application is on the bus", app is not None):
        return 1
    check("application role", app.getRoleName() == "application", app.getRoleName())
    main_form = wait_for(lambda: frame(app, appname))
    if not check("the main form is a frame named after the program",
                 main_form is not None and main_form.getRoleName() == "frame"):
        return 1

    # The tree of the main form.
    names = ["First number", "Second number", "Third number", "Fourth number"]
    edits = [find(main_form, "entry", n) for n in names]
    check("four named edits", all(edits), [e and e.name for e in edits])
    # In window coordinates the first edit is where it sits in the window's client area (24, 53):
    # the window the window system shows, and on Wayland the only place known.
    if edits[0]:
        at = edits[0].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        check("the first edit's place in its window", (at.x, at.y) == (24, 53), (at.x, at.y))
    for e in edits:
        st = states(e)
        check(f"{e.name}: text 0.00, editable, enabled, focusable",
              text_of(e) == "0.00" and {"editable", "enabled", "focusable"} <= st and "read only" not in st,
              (text_of(e), st))
        check(f"{e.name}: the value behind it", e.queryValue().currentValue == 0.0)
        btn = children(e)
        check(f"{e.name}: a push button Calculator with a click action",
              len(btn) == 1 and btn[0].getRoleName() == "push button" and btn[0].name == "Calculator"
              and btn[0].queryAction().getName(0) == "click",
              [(b.getRoleName(), b.name) for b in btn])
    check("the first edit has the focus", "focused" in states(edits[0]) and
          not any("focused" in states(e) for e in edits[1:]))
    hint = find(main_form, "text", "Hint")
    check("the hint memo: read-only text",
          hint is not None and "read only" in states(hint) and "editable" not in states(hint)
          and text_of(hint).startswith("Click the button or press F4 to invoke the calculator."),
          hint and (text_of(hint), states(hint)))

    # Typing as a person does: text and caret events.
    events = []
    listener = lambda ev: events.append((ev.type, ev.source.name, ev.detail1, ev.detail2, ev.any_data))
    for kind in ("object:text-changed:insert", "object:text-changed:delete", "object:text-caret-moved",
                 "object:state-changed:focused", "window:activate", "object:children-changed"):
        pyatspi.Registry.registerEventListener(listener, kind)
    type_text("12")
    first = edits[0]
    typed = wait_for(lambda: text_of(first) == "12" and first.queryText().caretOffset == 2 and
                     any(e[0] == "object:text-caret-moved" and e[2] == 2 for e in events))
    check("typed 12: text and caret", typed, (text_of(first), first.queryText().caretOffset))
    ins = [e for e in events if e[0] == "object:text-changed:insert" and e[1] == "First number"]
    dels = [e for e in events if e[0] == "object:text-changed:delete" and e[1] == "First number"]
    check("text-changed events: 0.00 deleted, 1 and 2 inserted",
          [(d[2], d[3], d[4]) for d in dels][:1] == [(0, 4, "0.00")] and
          [(i[2], i[3], i[4]) for i in ins] == [(0, 1, "1"), (1, 1, "2")], (dels, ins))
    check("the value follows the text", first.queryValue().currentValue == 12.0)

    # Tab moves the focus: a focus event for the second edit.
    events.clear()
    press("Tab")
    check("Tab: the second edit gets the focus event",
          wait_for(lambda: any(e[0] == "object:state-changed:focused" and e[1] == "Second number" and e[2] == 1
                               for e in events)))
    press("shift+Tab")
    wait_for(lambda: "focused" in states(first))

    # The context menu from the keyboard: Shift+F10 and the Menu key.
    for key in ("shift+F10", "Menu"):
        press(key)
        menu = wait_for(lambda: find(app, "popup menu"))
        items = menu and [(i.getRoleName(), i.name) for i in children(menu)]
        check(f"{key}: the context menu with its items",
              items == [("menu item", n) for n in ("Undo", "Cut", "Copy", "Paste", "Delete", "Select All")], items)
        press("Escape")
        check(f"{key}: Escape closes it", wait_for(lambda: find(app, "popup menu") is None))
    # Select All through the menu's accessible action, from a caret put by the Text interface.
    check("the caret moves through the Text interface",
          first.queryText().setCaretOffset(0) and wait_for(lambda: first.queryText().caretOffset == 0))
    length = len(text_of(first))
    press("shift+F10")
    menu = wait_for(lambda: find(app, "popup menu"))
    if menu:
        act(find(menu, "menu item", "Select All"))
        check("the menu item's action selects all",
              wait_for(lambda: first.queryText().getNSelections() == 1 and
                       first.queryText().getSelection(0) == (0, length)))

    # The calculator through the edit button's action.
    act(children(first)[0])
    calc = wait_for(lambda: frame(app, "Calculator"))
    if not check("the button's action opens the calculator, a frame named Calculator", calc is not None):
        return 1
    keys = [c for c in walk(calc) if c.getRoleName() == "push button"]
    key_names = {k.name for k in keys}
    check("22 keys as push buttons named by what they do",
          len(keys) == 22 and {"7", "plus", "2", "equals", "square root", "clear entry", "clear", "reciprocal",
                               "divided by", "times", "minus", "decimal point", "Ok", "Cancel"} <= key_names,
          sorted(key_names))
    check("every key has a click action", all(k.queryAction().getName(0) == "click" for k in keys))
    labels = [c for c in walk(calc) if c.getRoleName() == "label"]
    display = next((l for l in labels if l.description == "result"), None)
    history = next((l for l in labels if l.description == "calculation"), None)
    check("the display is a live label, the history line a label",
          display is not None and history is not None and
          display.getAttributes() and "container-live:polite" in display.getAttributes() and
          display.name == "0", labels and [(l.name, l.description, l.getAttributes()) for l in labels])
    key = {k.name: k for k in keys}

    # An error: 1/x of 0 shows the error box, an alert with its text.
    act(key["reciprocal"])
    alert = wait_for(lambda: next((f for f in children(app) if f.getRoleName() == "alert"), None))
    if check("1/x of 0: an alert", alert is not None):
        check("the alert says why", alert.description == "Floating point division by zero" and
              find(alert, "label", "Floating point division by zero") is not None,
              (alert.name, alert.description))
        act(find(alert, "push button", "OK"))
        check("its OK action closes it",
              wait_for(lambda: not any(f.getRoleName() == "alert" for f in children(app))))

    for name in ("7", "plus", "2", "equals"):
        check(f"key {name} clicked", act(key[name]))
    check("the display reads 9", wait_for(lambda: display.name == "9", 15), display.name)
    check("the display's text is 9", text_of(display) == "9")
    act(key["Ok"])
    check("Ok closes the calculator", wait_for(lambda: frame(app, "Calculator") is None))
    check("the edit shows 9.00 and holds 9",
          wait_for(lambda: text_of(first) == "9.00" and first.queryValue().currentValue == 9.0),
          (text_of(first), first.queryValue().currentValue))
    check("window events: the calculator was activated", any(e[0] == "window:activate" for e in events))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""Checks rflevel the way a screen reader or an on-screen keyboard sees it, through AT-SPI.

    atspi_client.py PID CLI

PID is the running rflevel's process id; CLI is rflevel-cli, whose --keys replay says what the
six fields must show after each edit. Keys are typed with xdotool, as a user would, and pasted
from a clipboard that xclip holds. Prints one line "ok ..." or "FAIL ..." per check and exits 1
if any check failed.

A screen reader keeps its own copy of each field's text, built from the text-changed events it
is told; after every edit, admitted or refused, that copy must be the field's text. When a box
opens, the box is announced activated, and the main window never is until the box has closed;
when another program (xmessage) takes the focus, the main window is announced deactivated only.
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

# The form's values, from the form_values.py that the build writes into the folder
# RFLEVEL_FORM_VALUES (tests/form).
sys.path.insert(0, os.environ.get("RFLEVEL_FORM_VALUES", ""))
from form_values import CAPTION, HELP_ITEM, HELP_TEXT, UNITS  # noqa: E402
from form_values import OVERFLOW_TEXT as OVERFLOW  # noqa: E402

failures = 0


def check(ok, what, detail=""):
    global failures
    if ok:
        print("ok   " + what)
    else:
        failures += 1
        print("FAIL " + what + (": " + detail if detail else ""))
    sys.stdout.flush()
    return ok


def pump(seconds, done=lambda: False):
    """Dispatches AT-SPI events for up to `seconds`, until done() holds; returns done()."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if done():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.02)


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def descendants(acc):
    for child in children(acc):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def has_state(acc, state):
    return acc.getState().contains(state)


def text_of(acc):
    return acc.queryText().getText(0, -1)


def caret_and_selection(acc):
    text = acc.queryText()
    selections = [text.getSelection(i) for i in range(text.getNSelections())]
    return text.caretOffset, selections


def relation_targets(acc, relation):
    targets = []
    for r in acc.getRelationSet():
        if r.getRelationType() == relation:
            targets += [r.getTarget(i) for i in range(r.getNTargets())]
    return targets


def action_index(acc, name):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return i
    return -1


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def put_on_clipboard(text):
    """Makes `text` the clipboard's; xclip holds it until the next owner takes the clipboard."""
    subprocess.run(["xclip", "-selection", "clipboard", "-in"], input=text, text=True,
                   check=True)


def role_of(acc):
    try:
        return acc.getRole()
    except Exception:  # an object already gone, such as a closed box
        return None


class ClientCopies:
    """Each field's text as a client assembles it from the text-changed events alone."""

    def __init__(self, fields):
        self.fields = fields
        self.copies = [text_of(f) for f in fields]
        self.faults = []
        self.events = 0
        pyatspi.Registry.registerEventListener(self.on_insert, "object:text-changed:insert")
        pyatspi.Registry.registerEventListener(self.on_delete, "object:text-changed:delete")

    def index(self, event):
        for i, field in enumerate(self.fields):
            if event.source == field:
                return i
        return None

    def on_insert(self, event):
        i = self.index(event)
        if i is None:
            return
        self.events += 1
        copy, at = self.copies[i], event.detail1
        if not 0 <= at <= len(copy) or len(event.any_data) != event.detail2:
            self.faults.append("insert %r at %d into %r" % (event.any_data, at, copy))
            return
        self.copies[i] = copy[:at] + event.any_data + copy[at:]

    def on_delete(self, event):
        i = self.index(event)
        if i is None:
            return
        self.events += 1
        copy, at, length = self.copies[i], event.detail1, event.detail2
        if copy[at:at + length] != event.any_data:
            self.faults.append("delete %r at %d from %r" % (event.any_data, at, copy))
        self.copies[i] = copy[:at] + copy[at + length:]

    def settle(self, seconds=3):
        """Dispatches events until none has come for a moment and the copies are the texts."""
        deadline = time.monotonic() + seconds
        while True:
            seen = self.events
            pump(0.25)
            if seen == self.events and self.match() or time.monotonic() >= deadline:
                return

    def match(self):
        return self.copies == [text_of(f) for f in self.fields]

    def check(self, what):
        self.settle()
        texts = [text_of(f) for f in self.fields]
        check(self.copies == texts and not self.faults,
              what + ": a client's copy of each field is its text",
              "copies %s, fields %s%s" % (self.copies, texts,
                                          ", " + "; ".join(self.faults) if self.faults else ""))
        self.faults = []
        # Whatever went wrong, the next check starts from the fields as they are.
        self.copies = texts


class WindowEvents:
    """The window:activate and window:deactivate events, with the role of their window."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.on_event, "window:activate")
        pyatspi.Registry.registerEventListener(self.on_event, "window:deactivate")

    def on_event(self, event):
        self.seen.append((event.type.split(":")[1], role_of(event.source)))

    def take(self):
        seen, self.seen = self.seen, []
        return seen


class Oracle:
    """The six texts the window must show, from rflevel-cli's replay of the same edits."""

    def __init__(self, cli):
        self.cli = cli
        self.commands = []

    def texts(self, command):
        self.commands.append(command)
        out = subprocess.run([self.cli, "--keys"], input="\n".join(self.commands) + "\n",
                             capture_output=True, text=True, check=True).stdout
        return [line for line in out.splitlines() if not line.startswith("! ")][-1].split("\t")


class HeardOfField:
    """What a screen reader hears of one field: its text-changed and text-caret-moved events."""

    KINDS = ("object:text-changed:insert", "object:text-changed:delete",
             "object:text-caret-moved")

    def __init__(self, field):
        self.field = field
        self.seen = []
        for kind in self.KINDS:
            pyatspi.Registry.registerEventListener(self.on_event, kind)

    def on_event(self, event):
        if event.source != self.field:
            return
        if event.type.startswith("object:text-changed"):
            self.seen.append((event.type.split(":")[-1], event.any_data))
        else:
            self.seen.append(("caret", event.detail1))

    def take(self):
        seen, self.seen = self.seen, []
        return seen


def check_refused_edits_are_not_heard(by_unit, texts, oracle):
    """A refused paste or EditableText edit of dBm sends no text-changed event, so that a screen
    reader says nothing of it; one that stands sends its text-changed:insert, as before. dBm must
    hold a level that the other five show without a fault: a refused edit hands it on again."""
    dbm = by_unit["dBm"]
    heard = HeardOfField(dbm)
    dbm.queryComponent().grabFocus()
    pump(5, lambda: has_state(dbm, pyatspi.STATE_FOCUSED))

    def select_all():
        dbm.queryText().setSelection(0, 0, len(text_of(dbm)))
        pump(0.5)
        heard.take()

    def edit(what, command, act, inserted=None):
        act()
        want = oracle.texts(command)
        pump(3, lambda: texts() == want and (
            inserted is None or ("insert", inserted) in heard.seen))
        pump(0.5)  # for events that come late
        check(texts() == want, what, "%s, expected %s" % (texts(), want))
        seen = heard.take()
        if inserted is None:
            changes = [e for e in seen if e[0] != "caret"]
            check(not seen, what + ": dBm sends no text-changed event and keeps its caret",
                  str(seen) if not changes else "text-changed %s" % changes)
        else:
            check(("insert", inserted) in seen,
                  what + ": dBm sends text-changed:insert of %r" % inserted, str(seen))

    def paste_key(clip):
        put_on_clipboard(clip)
        xdotool("key", "ctrl+v")

    editable = dbm.queryEditableText

    select_all()
    edit("Ctrl+V of \"abc\" over the whole of dBm is not heard", "set 3 abc",
         lambda: paste_key("abc"))
    select_all()
    edit("Ctrl+V of \"12\" over the whole of dBm is heard", "set 3 12",
         lambda: paste_key("12"), inserted="12")
    heard.take()
    edit("insertText(2, \"x\") into dBm is not heard", "set 3 12x",
         lambda: editable().insertText(2, "x", 1))
    edit("setTextContents(\"1.2.3\") of dBm is not heard", "set 3 1.2.3",
         lambda: editable().setTextContents("1.2.3"))
    put_on_clipboard("abc")
    heard.take()
    edit("pasteText(0) of \"abc\" into dBm is not heard", "set 3 abc12",
         lambda: editable().pasteText(0))
    edit("insertText(0, \"-\") into dBm is heard", "set 3 -12",
         lambda: editable().insertText(0, "-", 1), inserted="-")
    put_on_clipboard("7")
    heard.take()
    edit("pasteText(3) of \"7\" into dBm is heard", "set 3 -127",
         lambda: editable().pasteText(3), inserted="7")


def find_application(pid):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == pid:
                found.append(app)
                return True
        return False

    pump(15, look)
    return found[0] if found else None


def main():
    pid = int(sys.argv[1])
    oracle = Oracle(sys.argv[2])

    app = find_application(pid)
    if not check(app is not None, "rflevel is on the accessibility bus"):
        return 1

    # --- the tree ---------------------------------------------------------------------------
    windows = [c for c in children(app) if c.getRole() == pyatspi.ROLE_FRAME]
    if not check(len(windows) == 1, "the application has one frame",
                 str([(c.getRoleName(), c.name) for c in children(app)])):
        return 1
    window = windows[0]
    check(window.name == CAPTION, "the frame is named by the caption", repr(window.name))
    panels = children(window)
    check(len(panels) == 1 and panels[0].getRole() in (pyatspi.ROLE_PANEL, pyatspi.ROLE_FILLER)
          and panels[0].name == "", "the window holds one unnamed panel",
          str([(c.getRoleName(), c.name) for c in panels]))
    panel = panels[0]
    fields = [c for c in children(panel) if c.getRole() == pyatspi.ROLE_TEXT]
    labels = [c for c in children(panel) if c.getRole() == pyatspi.ROLE_LABEL]
    if not check([f.name for f in fields] == UNITS, "six text fields named by their units",
                 str([f.name for f in fields])):
        return 1
    for unit, field in zip(UNITS, fields):
        want = "Level in %s. Typing here rewrites the other five." % unit
        check(field.description == want, "%s is described" % unit, repr(field.description))
        check(has_state(field, pyatspi.STATE_EDITABLE), "%s is editable" % unit)
        by = relation_targets(field, pyatspi.RELATION_LABELLED_BY)
        check(len(by) == 1 and by[0].getRole() == pyatspi.ROLE_LABEL
              and by[0].name == unit + "   ", "%s is labelled by its unit label" % unit,
              str([t.name for t in by]))
        label = [lb for lb in labels if lb.name == unit + "   "]
        check(len(label) == 1 and [t.name for t in relation_targets(
            label[0], pyatspi.RELATION_LABEL_FOR)] == [unit], "the %s label is its field's" % unit)
    check(action_index(window, "help") >= 0, "the window offers the action help")
    check(action_index(panel, "ShowMenu") >= 0, "the panel offers the action ShowMenu")

    by_unit = dict(zip(UNITS, fields))
    dbm = by_unit["dBm"]

    def texts():
        return [text_of(f) for f in fields]

    copies = ClientCopies(fields)
    windows = WindowEvents()

    # --- typing "30" into dBm ---------------------------------------------------------------
    inserted = set()

    def on_insert(event):
        for i, field in enumerate(fields):
            if event.source == field:
                inserted.add(i)

    pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
    dbm.queryComponent().grabFocus()
    pump(5, lambda: has_state(dbm, pyatspi.STATE_FOCUSED))
    check(has_state(dbm, pyatspi.STATE_FOCUSED), "dBm takes the focus")
    xdotool("type", "--delay", "40", "30")
    want = oracle.texts("type 3 30")
    pump(5, lambda: texts() == want and len(inserted) >= 6)
    check(texts() == want, "typing 30 into dBm shows the other five levels", str(texts()))
    check(inserted == set(range(6)), "each field sent text-changed:insert", str(sorted(inserted)))
    copies.check("typing 30 into dBm")
    # "30-" cannot be read: the key is refused and the other five are written again.
    xdotool("type", "--delay", "40", "-")
    want = oracle.texts("type 3 -")
    pump(3, lambda: texts() == want)
    check(texts() == want, "typing - after 30 is refused", str(texts()))
    copies.check("typing - after 30")

    # --- edits through EditableText ---------------------------------------------------------
    def edit(unit, command, call, what):
        field = by_unit[unit]
        before_texts = texts()
        before_caret = caret_and_selection(field)
        call(field.queryEditableText())
        want = oracle.texts(command)
        pump(3, lambda: texts() == want)
        check(texts() == want, what, "%s, expected %s" % (texts(), want))
        if want == before_texts:
            check(caret_and_selection(field) == before_caret,
                  what + ": caret and selection as they were",
                  "%s, before %s" % (caret_and_selection(field), before_caret))
        copies.check(what)

    edit("dBm", "set 3 12abc", lambda e: e.setTextContents("12abc"),
         "setTextContents(\"12abc\") is refused")
    edit("dBm", "set 3 3077x", lambda e: e.insertText(2, "77x", 3),
         "insertText(2, \"77x\") is refused")
    edit("dBm", "set 3 20", lambda e: e.setTextContents("20"),
         "setTextContents(\"20\") rewrites the other five")
    edit("dBμV", "set 1 1275", lambda e: e.insertText(3, "5", 1),
         "insertText(3, \"5\") into dBμV rewrites the other five")
    edit("dBμV", "set 1 275", lambda e: e.deleteText(0, 1),
         "deleteText(0, 1) in dBμV rewrites the other five")

    # --- pasting with Ctrl+V ----------------------------------------------------------------
    def paste(clip, command, what, whole=True):
        dbm.queryComponent().grabFocus()
        pump(5, lambda: has_state(dbm, pyatspi.STATE_FOCUSED))
        if whole:
            dbm.queryText().setSelection(0, 0, len(text_of(dbm)))
        put_on_clipboard(clip)
        xdotool("key", "ctrl+v")
        want = oracle.texts(command)
        pump(3, lambda: texts() == want)
        check(texts() == want, what, "%s, expected %s" % (texts(), want))
        copies.check(what)

    before_paste = text_of(dbm)
    paste("abc", "set 3 abc", "Ctrl+V of \"abc\" over the whole of dBm is refused")
    paste("-5", "set 3 -5", "Ctrl+V of \"-5\" over the whole of dBm rewrites the other five")
    paste("abc", "set 3 -5abc", "Ctrl+V of \"abc\" after -5 in dBm is refused", whole=False)

    # --- the line edit's own undo and redo, and Delete --------------------------------------
    def keys(key, command, what):
        xdotool("key", key)
        want = oracle.texts(command)
        pump(3, lambda: texts() == want)
        check(texts() == want, what, "%s, expected %s" % (texts(), want))
        copies.check(what)

    keys("ctrl+z", "set 3 " + before_paste, "Ctrl+Z in dBm brings back the text before the paste")
    keys("ctrl+shift+z", "set 3 -5", "Ctrl+Shift+Z in dBm makes the paste again")
    dbm.queryText().setSelection(0, 0, 1)
    keys("Delete", "set 3 5", "Delete of the selected - in dBm")

    check_refused_edits_are_not_heard(by_unit, texts, oracle)

    # --- the boxes: announced activated, and the main window not before they close ----------
    def alerts():
        return [c for c in children(app) if c.getRole() == pyatspi.ROLE_ALERT]

    def alert_texts(alert):
        return [d.name for d in descendants(alert) if d.getRole() == pyatspi.ROLE_LABEL]

    def check_opening(what):
        pump(0.5)
        seen = windows.take()
        check(("activate", pyatspi.ROLE_ALERT) in seen, what + " is announced activated",
              str(seen))
        check(("activate", pyatspi.ROLE_FRAME) not in seen,
              what + ": the main window is not announced activated as it opens", str(seen))

    def close_alert(what):
        xdotool("key", "Escape")
        check(pump(5, lambda: not alerts()), what + ": Escape closes the box")
        pump(5, lambda: ("activate", pyatspi.ROLE_FRAME) in windows.seen)
        pump(0.5)
        seen = windows.take()
        check(("activate", pyatspi.ROLE_FRAME) in seen
              and ("deactivate", pyatspi.ROLE_FRAME) not in seen,
              what + ": once it has closed, the main window is announced activated", str(seen))

    # --- a fault through EditableText: the call is answered, then the error box shows ---------

    # 99999 dBμV: dBmV, dBm and dBW are written, then the μV level overflows.
    windows.take()
    started = time.monotonic()
    by_unit["dBμV"].queryEditableText().setTextContents("99999")
    answered = time.monotonic() - started
    check(answered < 5, "setTextContents(\"99999\") in dBμV is answered at once",
          "%.1f s" % answered)
    pump(5, lambda: bool(alerts()))
    shown = alerts()
    check(len(shown) == 1 and OVERFLOW in alert_texts(shown[0]),
          "then the error box shows \"%s\"" % OVERFLOW, str([alert_texts(a) for a in shown]))
    want = oracle.texts("set 1 99999")
    check(texts() == want, "the fields written before the fault keep their new texts",
          "%s, expected %s" % (texts(), want))
    copies.check("setTextContents(\"99999\") that faults")
    if shown:
        check_opening("the error box")
        close_alert("the error box")

    # --- F1 opens the help box, Escape brings the focus back --------------------------------
    dbm.queryComponent().grabFocus()
    pump(5, lambda: has_state(dbm, pyatspi.STATE_FOCUSED))
    windows.take()
    xdotool("key", "F1")
    pump(5, lambda: bool(alerts()))
    shown = alerts()
    check(len(shown) == 1 and HELP_TEXT in alert_texts(shown[0]),
          "F1 opens the help box as an alert with its text", str([alert_texts(a) for a in shown]))
    if shown:
        check_opening("the help box")
        close_alert("the help box")
        check(pump(5, lambda: has_state(dbm, pyatspi.STATE_FOCUSED)),
              "the focus is back in dBm")

    # --- the actions ------------------------------------------------------------------------
    windows.take()
    window.queryAction().doAction(action_index(window, "help"))
    pump(5, lambda: bool(alerts()))
    shown = alerts()
    check(len(shown) == 1 and HELP_TEXT in alert_texts(shown[0]),
          "the window's action help opens the help box", str([alert_texts(a) for a in shown]))
    if shown:
        check_opening("the help box of the action")
        close_alert("the help box of the action")

    menus = []

    def on_showing(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
            menus.append(event.source)

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    panel.queryAction().doAction(action_index(panel, "ShowMenu"))
    pump(5, lambda: bool(menus))
    items = [c.name for c in children(menus[0])] if menus else []
    check(items == [HELP_ITEM], "the panel's action ShowMenu opens the menu with " + HELP_ITEM,
          str(items))
    xdotool("key", "Escape")
    pump(1, lambda: has_state(dbm, pyatspi.STATE_FOCUSED))

    # --- another program takes the focus, and gives it back ---------------------------------
    other = subprocess.Popen(["xmessage", "-name", "rflevel-test-other", "another program"],
                             stderr=subprocess.DEVNULL)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--classname",
                                "rflevel-test-other"], capture_output=True, text=True,
                               timeout=10).stdout.split()
        windows.take()
        if found:
            xdotool("windowactivate", found[0])
        pump(5, lambda: ("deactivate", pyatspi.ROLE_FRAME) in windows.seen)
        pump(0.5)
        seen = windows.take()
        check(("deactivate", pyatspi.ROLE_FRAME) in seen
              and ("activate", pyatspi.ROLE_FRAME) not in seen,
              "when another program takes the focus, the window is announced deactivated only",
              str(seen))
        mine = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                              capture_output=True, text=True).stdout.split()
        if mine:
            xdotool("windowactivate", mine[0])
        pump(5, lambda: ("activate", pyatspi.ROLE_FRAME) in windows.seen)
        pump(0.5)
        seen = windows.take()
        check(("activate", pyatspi.ROLE_FRAME) in seen
              and ("deactivate", pyatspi.ROLE_FRAME) not in seen,
              "when it gets the focus back, the window is announced activated only", str(seen))
    finally:
        other.kill()
        other.wait()

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""The web page against rflevel-cli --keys: the same seeded typing session (key_sessions of the
reference build) replayed in the page, opened from file:// in headless Chromium, and the six
texts and the error boxes after every command compared with the reference tool's.

    session_test.py [--tool COMMAND] PAGE REFERENCE_BUILD SEED COUNT WORK [KNOWN]

Each command goes through the browser as a user's would: "type" as real key presses (a byte
that no key types, a control character, is committed as text, as an input method would),
"back" as presses of the backspace key, "set" as a paste over the field's whole text, and
"sep" through the page's rflevel.setSeparator. Each byte of the session is the Latin-1
character of its code, as the windows map a field's characters to bytes. An error box is read
and closed with Enter, as a user would, and the focus must then be back in the field. The
page's output is written as the tool writes its own and compared by the reference build's
differing_rows, where KNOWN lists the texts known to differ.

With --tool, the reference texts come from COMMAND (split at blanks) instead of the reference
build's rflevel-cli: with the tool built from the page's own core (rflevel-cli for node) the
page must give its texts exactly, whatever its arithmetic.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402

# One script for the state after an action: the six texts, the box (if one is open, its text),
# the focused element.
STATE = """
const box = document.getElementById('box');
return [Array.from(document.querySelectorAll('#Panel1 input')).map((f) => f.value),
        box.open ? document.getElementById('box-text').textContent : null,
        document.activeElement ? document.activeElement.id : ''];
"""

FOCUS_END = """
const f = document.getElementById(arguments[0]);
f.focus();
f.setSelectionRange(f.value.length, f.value.length);
"""

PASTE_OVER_ALL = """
const f = document.getElementById(arguments[0]);
f.focus();
f.select();
const data = new DataTransfer();
data.setData('text/plain', arguments[1]);
f.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                             cancelable: true}));
"""


class Replay:
    def __init__(self, browser):
        self.b = browser
        self.d = browser.driver
        self.boxes = []
        self.failures = []

    def state(self):
        return self.d.execute_script(STATE)

    def settle(self, field_id, line_number):
        """Reads a box that the last action opened and closes it with Enter."""
        texts, box, focused = self.state()
        if box is None:
            return texts, None
        self.boxes.append(box)
        self.b.key("Enter", "Enter", 13, text="\r")
        texts, still_open, focused = self.state()
        if still_open is not None:
            self.failures.append("line %d: Enter did not close the box" % line_number)
        elif focused != field_id:
            self.failures.append(
                "line %d: after the box the focus is in %r, not %s" % (line_number, focused, field_id))
        return texts, box

    def run(self, line, number):
        verb, _, rest = line.partition(" ")
        if verb == "sep":
            self.d.execute_script("window.rflevel.setSeparator(arguments[0])", ord(rest))
            return
        field, _, text = rest.partition(" ")
        field_id = "Edit" + field
        if verb == "set":
            self.d.execute_script(PASTE_OVER_ALL, field_id, text)
            self.settle(field_id, number)
            return
        self.d.execute_script(FOCUS_END, field_id)
        if verb == "type":
            for ch in text:
                self.b.type_character(ch)
                self.settle(field_id, number)
            return
        if verb == "back":
            count = int(text) if text else 1
            texts = self.state()[0]
            for i in range(count):
                if texts[int(field) - 1] == "":
                    break  # the tool stops at an empty field
                self.b.backspace()
                after, box = self.settle(field_id, number)
                if after == texts:
                    # Nothing changed, so each backspace still to come does exactly this again.
                    if box is not None:
                        self.boxes.extend([box] * (count - i - 1))
                    break
                texts = after
            return
        raise ValueError("line %d: unknown command %r" % (number, line))

    def report(self):
        texts = self.state()[0]
        out = "".join("! %s\n" % b for b in self.boxes)
        self.boxes = []
        return out + "\t".join(texts) + "\n"


def main(argv):
    tool = None
    if len(argv) > 2 and argv[1] == "--tool":
        tool = argv[2].split()
        argv = argv[:1] + argv[3:]
    if len(argv) not in (6, 7):
        print(__doc__, file=sys.stderr)
        return 2
    page, reference, seed, count, work = argv[1:6]
    known = argv[6:]
    os.makedirs(work, exist_ok=True)
    session_path = os.path.join(work, "session-%s" % seed)
    with open(session_path, "wb") as out:
        subprocess.run([os.path.join(reference, "tests/differential/key_sessions"), seed, count],
                       stdout=out, check=True)
    env = dict(os.environ, LC_ALL="C", LANG="C")
    with open(session_path, "rb") as session:
        if tool is None:
            tool = [os.path.join(reference, "src/cli/rflevel-cli")]
        ref = subprocess.run(tool + ["--keys"],
                             stdin=session, capture_output=True, env=env, check=True).stdout
    ref_path = os.path.join(work, "reference-%s.out" % seed)
    with open(ref_path, "wb") as out:
        out.write(ref)

    start = time.monotonic()
    lines = open(session_path, "rb").read().decode("latin-1").split("\n")
    output = []
    with Browser(os.path.join(work, "b")) as b:
        b.driver.get("file://" + os.path.abspath(page))
        b.driver.execute_async_script("window.rflevel.ready.then(() => arguments[0]())")
        replay = Replay(b)
        commands = 0
        for number, line in enumerate(lines, 1):
            if line.endswith("\r"):
                line = line[:-1]
            if line == "" or line.startswith("#"):
                continue
            replay.run(line, number)
            output.append(replay.report())
            commands += 1
    page_path = os.path.join(work, "page-%s.out" % seed)
    with open(page_path, "wb") as out:
        out.write("".join(output).encode("latin-1"))
    seconds = time.monotonic() - start

    failed = bool(replay.failures)
    for failure in replay.failures[:20]:
        print(failure)
    summary = "seed %s, %d commands in %.1f s" % (seed, commands, seconds)
    if open(page_path, "rb").read() == ref:
        print("same output as rflevel-cli --keys: %s" % summary)
    else:
        compare = subprocess.run(
            [os.path.join(reference, "tests/differential/differing_rows"), ref_path, page_path,
             session_path] + known)
        if compare.returncode != 0:
            failed = True
        else:
            print("the same output but for known texts: %s" % summary)
    if failed:
        print("FAILED: %s" % summary)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

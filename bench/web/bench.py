"""The web page's figures, in headless Chromium from file://, beside a bare page (floor.html:
six inputs and a short script that converts in plain JavaScript numbers):

  start-up   navigation start to the first key accepted and the other five fields rewritten,
             page and floor taking turns, RUNS loads of each; medians, their ratio (target
             1.5 at most), and the fastest of each
  keystroke  a real key press (Chrome DevTools' Input.dispatchKeyEvent) from the moment the
             browser made the event to all six fields rewritten, over a few hundred keys of
             everyday entries; median, 99th percentile and the slowest (target one frame,
             16.7 ms)
  size       the page's bytes and with gzip -9 (targets 400 KB and 150 KB)
  bad input  two million units of any Unicode pasted, a megabyte of digits pasted, a held key
             (auto-repeat) over a field of 5,000 digits: the slowest answer (target 1 s)

    bench.py PAGE FLOOR WORK
"""

import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import Browser  # noqa: E402

RUNS = int(os.environ.get("RUNS", "15"))

# Put into every document before its own scripts: once the page says it takes keys, one key
# "4" goes to its first field as the browser would give it (a beforeinput of inputType
# insertText), and the time from navigation start to the moment the handler has rewritten the
# fields is kept. The latency of each later real key is kept too.
PROBE = r"""
(() => {
  window.__latencies = [];
  window.__frames = [];
  document.addEventListener('beforeinput', (e) => {
    window.__latencies.push(performance.now() - e.timeStamp);
    // The frame that shows the new texts starts with this callback.
    requestAnimationFrame(() => window.__frames.push(performance.now() - e.timeStamp));
  });
  const first = () => {
    const field = document.querySelector('input');
    field.dispatchEvent(new InputEvent('beforeinput', {inputType: 'insertText', data: '4',
                                                       bubbles: true, cancelable: true}));
    const texts = Array.from(document.querySelectorAll('input')).map((f) => f.value);
    window.__firstKey = {ms: performance.now(), texts};
  };
  const watch = new MutationObserver(() => {
    if (document.body && document.body.dataset.ready === '1') {
      watch.disconnect();
      first();
    }
  });
  watch.observe(document, {subtree: true, attributes: true, childList: true,
                           attributeFilter: ['data-ready']});
})();
"""

WAIT_FIRST = """
const done = arguments[0];
const poll = () => window.__firstKey ? done(window.__firstKey) : setTimeout(poll, 5);
poll();
"""


def first_key(b, url):
    b.driver.get("about:blank")
    b.driver.get(url)
    result = b.driver.execute_async_script(WAIT_FIRST)
    texts = result["texts"]
    if texts[0] != "4" or any(t == "" for t in texts):
        raise RuntimeError("the first key did not rewrite the fields: %r" % texts)
    return result["ms"]


def size(page):
    raw = os.path.getsize(page)
    gz = len(subprocess.run(["gzip", "-9", "-c", page], capture_output=True, check=True).stdout)
    return raw, gz


def keystrokes(b, url):
    b.driver.get(url)
    b.driver.execute_async_script(WAIT_FIRST)
    b.driver.execute_script("window.__latencies = []; window.__frames = [];")
    entries = ["-23.5", "107", "0.001", "49427", "-98660", "12345678901234", "3.16e-7", "60"]
    for u in range(1, 7):
        b.driver.execute_script(
            "const f = document.getElementById('Edit%d'); f.focus(); f.select();" % u)
        for entry in entries:
            for ch in entry:
                b.type_character(ch)
            for _ in entry:
                b.backspace()
            # a box may be open after an overflow: closed as a user would
            if b.driver.execute_script("return document.getElementById('box').open"):
                b.key("Enter", "Enter", 13, text="\r")
    return b.driver.execute_script("return [window.__latencies, window.__frames]")


def timed(b, script, field="Edit1"):
    return b.driver.execute_script(
        "const t0 = performance.now();" + script + "; return performance.now() - t0;", field)


PASTE = """
const f = document.getElementById(arguments[0]);
f.focus(); f.select();
const data = new DataTransfer();
data.setData('text/plain', %s);
f.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                             cancelable: true}));
"""


def bad_input(b, url):
    b.driver.get(url)
    b.driver.execute_async_script(WAIT_FIRST)
    times = {}
    junk = ("(() => { let s = ''; for (let c = 0x20; c < 0x10000; c++) s += String.fromCharCode(c);"
            " return s.repeat(31); })()")
    times["2 M units of Unicode pasted"] = timed(b, PASTE % junk)
    times["1 MB of digits pasted"] = timed(b, PASTE % "'1'.repeat(1000000)")
    # A text of 5,000 digits that reads as zero: each key reads it whole.
    b.driver.execute_script(PASTE % "'0.' + '0'.repeat(5000)", "Edit1")
    b.driver.execute_script("window.__latencies = []")
    b.driver.execute_script(
        "const f = document.getElementById('Edit1'); f.focus();"
        "f.setSelectionRange(f.value.length, f.value.length);")
    for _ in range(100):
        b.cdp("Input.dispatchKeyEvent", type="keyDown", key="0", code="Digit0",
              windowsVirtualKeyCode=48, text="0", autoRepeat=True)
    b.cdp("Input.dispatchKeyEvent", type="keyUp", key="0", code="Digit0", windowsVirtualKeyCode=48)
    held = b.driver.execute_script("return window.__latencies")
    times["a key held over 5,000 digits (slowest of 100)"] = max(held)
    raw = b.driver.execute_script(
        "return [document.getElementById('box').open,"
        " document.getElementById('box-text').textContent]")
    return times, raw


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    page, floor, work = (os.path.abspath(a) for a in argv[1:])
    page_url, floor_url = "file://" + page, "file://" + floor
    with Browser(os.path.join(work, "b")) as b:
        b.cdp("Page.enable")
        b.cdp("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        page_ms, floor_ms = [], []
        first_key(b, page_url)  # the first load of each fills the caches of the file system
        first_key(b, floor_url)
        for _ in range(RUNS):
            page_ms.append(first_key(b, page_url))
            floor_ms.append(first_key(b, floor_url))
        latencies, frames = keystrokes(b, page_url)
        bad, box = bad_input(b, page_url)

    pm, fm = statistics.median(page_ms), statistics.median(floor_ms)
    print("start-up, navigation start to the first key's six fields (%d loads each):" % RUNS)
    print("  page   median %6.1f ms  fastest %6.1f ms" % (pm, min(page_ms)))
    print("  floor  median %6.1f ms  fastest %6.1f ms" % (fm, min(floor_ms)))
    print("  ratio  %.2f (target 1.5 at most)" % (pm / fm))
    latencies.sort()
    p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
    print("keystroke to six fields rewritten (%d real keys): median %.2f ms, 99th %.2f ms, "
          "slowest %.2f ms (target 16.7 ms)"
          % (len(latencies), statistics.median(latencies), p99, latencies[-1]))
    frames.sort()
    print("  and to the start of the frame that shows them: median %.2f ms, slowest %.2f ms"
          % (statistics.median(frames), frames[-1]))
    raw, gz = size(page)
    print("page size: %d bytes (%.1f KB), gzip -9 %d bytes (%.1f KB) (targets 400 KB, 150 KB)"
          % (raw, raw / 1024, gz, gz / 1024))
    print("bad input, the slowest answer (target 1000 ms):")
    for name, ms in bad.items():
        print("  %-48s %7.1f ms" % (name, ms))
    print("  box open afterwards: %s%s" % (box[0], " (%s)" % box[1] if box[0] else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

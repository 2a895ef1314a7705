"""Headless Chromium through chromedriver (Debian's chromium, chromium-driver and
python3-selenium), with everything the browser writes inside one folder of the build tree.

The browser gets a fresh profile, HOME and XDG folders under WORK, and no D-Bus session: the
session bus address is unset and D-Bus's autolaunch (dbus-launch, which would write ~/.dbus)
is turned off, so that it neither reaches the desktop's bus nor starts one.
"""

import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


# Chromium makes its singleton socket in TMPDIR, as TMPDIR/.org.chromium.Chromium.XXXXXX/
# SingletonSocket, and a socket's path has at most 107 bytes.
LONGEST_TMPDIR = 107 - len("/.org.chromium.Chromium.XXXXXX/SingletonSocket")


def contained_environment(work):
    """The environment of a browser that writes only under `work`."""
    env = {
        key: value
        for key, value in os.environ.items()
        if not key.startswith(("DBUS_", "XDG_", "CHROME", "GOOGLE_"))
        and key not in ("DISPLAY", "WAYLAND_DISPLAY", "HOME", "TMPDIR")
    }
    home = os.path.join(work, "home")
    folders = {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
        "TMPDIR": os.path.join(work, "tmp"),
    }
    if len(folders["TMPDIR"]) > LONGEST_TMPDIR:
        raise RuntimeError("the folder %s is too deep for Chromium's socket (%d bytes at most)"
                           % (folders["TMPDIR"], LONGEST_TMPDIR))
    for path in folders.values():
        os.makedirs(path, mode=0o700, exist_ok=True)
    env.update(folders)
    # No session bus, and none autolaunched: libdbus takes "disabled:" as a bus that is not
    # there.
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
    env["DBUS_SYSTEM_BUS_ADDRESS"] = "disabled:"
    return env


class Browser:
    """A headless Chromium with a fresh profile under `work`, driven by Selenium."""

    def __init__(self, work, width=800, height=600, language=None):
        self.work = work
        os.makedirs(work, exist_ok=True)
        self.profile = tempfile.mkdtemp(prefix="profile-", dir=work)
        env = contained_environment(work)
        options = Options()
        options.binary_location = CHROMIUM
        for flag in (
            "--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-breakpad",
            "--disable-crash-reporter",
            "--password-store=basic",
            "--use-mock-keychain",
            "--user-data-dir=" + self.profile,
            "--disk-cache-dir=" + os.path.join(self.profile, "cache"),
            "--window-size=%d,%d" % (width, height),
        ):
            options.add_argument(flag)
        if language is not None:
            options.add_argument("--lang=" + language)
            # Chromium on Linux takes its locale from the environment.
            env["LANGUAGE"] = language.replace("-", "_")
            env["LANG"] = language.replace("-", "_") + ".UTF-8"
            env.pop("LC_ALL", None)
            env.pop("LC_MESSAGES", None)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        log = os.path.join(work, "chromedriver.log")
        service = Service(executable_path=CHROMEDRIVER, log_path=log, env=env)
        self.driver = webdriver.Chrome(service=service, options=options)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
        # dbus-launch writes its session's address under HOME/.dbus: none may have started.
        dbus = os.path.join(self.work, "home", ".dbus")
        if os.path.exists(dbus):
            raise RuntimeError("the browser started a D-Bus session (%s exists)" % dbus)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- input through the browser's own event pipeline (Chrome DevTools) ----
    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def key(self, key, code, key_code, text=None, modifiers=0):
        """A real key press and release: keydown (with its text, if any) and keyup."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code,
                "modifiers": modifiers}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.cdp("Input.dispatchKeyEvent", **down)
        self.cdp("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                 windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                 modifiers=modifiers)

    def type_character(self, ch):
        """One character typed as a key; one that no key types (a control character) is
        committed as text, as an input method would."""
        if ord(ch) < 0x20 or ord(ch) == 0x7F:
            self.cdp("Input.insertText", text=ch)
            return
        upper = ch.upper()
        key_code = ord(upper) if len(upper) == 1 and ("0" <= upper <= "9" or "A" <= upper <= "Z") else 0
        self.key(ch, "", key_code, text=ch)

    def backspace(self):
        self.key("Backspace", "Backspace", 8)

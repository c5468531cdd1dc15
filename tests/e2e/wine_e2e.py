#!/usr/bin/env python3
"""The zip's murkmoor.exe under Wine, as a player runs it.

    wine_e2e.py tmux|desktop ZIP CONSOLE_TEXT_EXE WORKDIR

tmux: `wine murkmoor.exe` in a 120 x 50 tmux pane without a display, where
Wine draws the console into the pane and delivers keys as console events:
the menu, ENTER, the HUD and a walk, ESC ESC and exit status 0.

desktop: murkmoor.exe in a Wine console window inside a virtual desktop on
a display of its own (Xvfb): the menu, ENTER, W held with xdotool keydown
and keyup (the HUD position moves, and stops once W is up), ESC to the
menu, ESC to the end and exit status 0, and the console's title, size and
cursor as before; screenshots show the menu's red text over several rows
and the HUD's red line at the top. CONSOLE_TEXT_EXE reads the console's
text there.

Each run has its own Wine prefix, under WORKDIR, made afresh; its Wine
server, the X server and the tmux server are stopped at the end however the
test ends (a watcher outside the test's process tree stops them when CTest
kills the test), and every wait ends within MURKMOOR_TEST_SECONDS."""

import os
import re
import shutil
import signal
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import TmuxPane, WaitTimedOut, wait_until  # noqa: E402
from wine_session import WineSession  # noqa: E402

HUD = re.compile(r"HP:-?\d+  FRAGS:\d+  monsters left:\d+  ammo: unlimited  FPS:([0-9.]+)  x=(\d+) y=(\d+)")
MENU = ("ENTER - START", "ESC   - EXIT", "5     - 240x130")
TITLE = "Murkmoor by Oxa  version 2.0"
SHELL_TITLE = "murkmoor e2e"
BRIGHT_RED = (255, 0, 0)  # the console's colour 12, the menu's and the HUD's


# Longer than any hold the game estimates for a press without its release.
HOLD_ESTIMATE_SECONDS = 1.0
KEY_UP_DELIVERY_SECONDS = 0.3


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def hud(text):
    """(frame rate, x, y) from the HUD on the top row, or None."""
    match = HUD.search(text.splitlines()[0] if text else "")
    return match and (float(match.group(1)), int(match.group(2)), int(match.group(3)))


def position(text):
    shown = hud(text)
    return shown and shown[1:]


def shows_menu(text):
    return all(line in text for line in MENU)


def unpack(zip_path, workdir):
    if not os.path.exists(zip_path):
        fail("%s is missing: scripts/windows-package makes it" % zip_path)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(workdir)
    game = os.path.join(workdir, "murkmoor")
    # Monsters that do not hunt: on a busy machine a walk takes long enough
    # for hunters to come and bite.
    with open(os.path.join(game, "config.lua"), "a") as f:
        f.write("\nL_Monster_View_Dist = 0\n")
    return game


def play_in_tmux(session, game):
    script = os.path.join(session.workdir, "run.sh")
    with open(script, "w") as f:
        f.write("cd '%s'\nwine murkmoor.exe\necho status=$?\nexec sleep 600\n" % game)
    pane = TmuxPane("murkmoor-wine-e2e-%d" % os.getpid(), (120, 50), script, env=session.environment)
    try:
        def screen_shows(what, predicate):
            pane.wait_for(what, lambda: predicate(pane.screen()))

        screen_shows("the start menu in the pane", shows_menu)
        pane.tmux("send-keys", "Enter")
        screen_shows("the HUD line at the top", position)
        start = position(pane.screen())
        for _ in range(40):
            pane.tmux("send-keys", "w")
            time.sleep(0.03)
        screen_shows("the walk to show in the HUD", lambda s: position(s) not in (None, start))
        print("frame rate in the pane: %.1f" % hud(pane.screen())[0])
        time.sleep(0.8)
        pane.tmux("send-keys", "Escape")
        screen_shows("the menu opened from the game", shows_menu)
        time.sleep(0.5)
        pane.tmux("send-keys", "Escape")
        screen_shows("the game's end", lambda s: "status=" in s)
        if "status=0" not in pane.screen():
            fail("the game should end with status 0; the pane shows:\n" + pane.screen())
    finally:
        pane.close()


class Desktop:
    """The game in a Wine console window on a virtual desktop."""

    def __init__(self, session, game, console_text):
        self.session = session
        self.console_text = console_text
        self.text_file = os.path.join(session.workdir, "console.txt")
        self.status_file = os.path.join(game, "status.txt")
        # The console as the game finds it and as it leaves it. The
        # redirection first: "echo 1> file" would redirect handle 1.
        reader = session.output(["winepath", "-w", console_text]).strip()
        with open(os.path.join(game, "run.bat"), "w") as f:
            f.write("title %s\r\n\"%s\" before.txt\r\nmurkmoor.exe\r\n> status.txt echo %%errorlevel%%\r\n"
                    "\"%s\" after.txt\r\n" % (SHELL_TITLE, reader, reader))
        self.console_files = [os.path.join(game, name) for name in ("before.txt", "after.txt")]
        session.start_display()
        self.game = session.start(["wine", "explorer", "/desktop=murkmoor,1600x1000", "wineconsole", "cmd", "/c",
                                   "run.bat"], cwd=game)
        self.window = None
        self.title = None

    def text(self):
        """The console's text, or "" while there is none to read; its title
        goes to self.title."""
        if os.path.exists(self.text_file):
            os.unlink(self.text_file)
        status = self.session.run(["wine", self.console_text, "murkmoor.exe", self.text_file])
        if status != 0 or not os.path.exists(self.text_file):
            return ""
        self.title, _, text = open(self.text_file, encoding="latin-1").read().partition("\n")
        return text.partition("\n")[2]

    def wait_for_text(self, what, predicate):
        last = [""]

        def check():
            last[0] = self.text()
            return predicate(last[0])

        try:
            wait_until(what, check, poll=0.2)
        except WaitTimedOut as timeout:
            fail("%s; the console shows:\n%s" % (timeout, last[0]))

    def xdotool(self, *args):
        return self.session.output(["xdotool"] + list(args))

    def focus(self):
        if self.window is None:
            found = []
            wait_until("the Wine desktop window",
                       lambda: found.append(self.xdotool("search", "--name", "murkmoor").split()) or found[-1])
            self.window = found[-1][0]
        self.xdotool("windowfocus", "--sync", self.window)

    def key(self, *args):
        self.focus()
        self.xdotool(*args)

    def red_rows(self, name):
        """The rows of the screenshot that hold the menu's and HUD's red, and
        how many red pixels each holds."""
        shot = os.path.join(self.session.workdir, name + ".png")
        self.session.output(["import", "-window", "root", shot])
        size = self.session.output(["identify", "-format", "%w %h", shot]).split()
        width, height = int(size[0]), int(size[1])
        pixels = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE,
                                timeout=60, env=self.session.environment).stdout
        red = bytes(BRIGHT_RED)
        rows = {}
        for y in range(height):
            line = pixels[y * width * 3:(y + 1) * width * 3]
            count = sum(1 for x in range(0, len(line), 3) if line[x:x + 3] == red)
            if count:
                rows[y] = count
        return rows

    def finish(self):
        wait_until("the game's exit status", lambda: os.path.exists(self.status_file) and
                   open(self.status_file).read().strip() != "")
        status = open(self.status_file).read().strip()
        if status != "0":
            fail("the game should end with status 0, not %s" % status)
        wait_until("the console read after the game", lambda: os.path.exists(self.console_files[1]))
        # Title, size and cursor as the game found them.
        before, after = (open(name, encoding="latin-1").read().split("\n")[:2] for name in self.console_files)
        if before != after or before[0] != SHELL_TITLE:
            fail("the game should leave the console as it found it: %s, then %s" % (before, after))


def text_bands(rows):
    """Runs of consecutive rows: each line of text is one."""
    bands, previous = [], None
    for y in sorted(rows):
        if previous is None or y > previous + 1:
            bands.append([y, y])
        bands[-1][1] = y
        previous = y
    return bands


def play_on_desktop(session, game, console_text):
    desktop = Desktop(session, game, console_text)
    desktop.wait_for_text("the start menu in the console", shows_menu)
    if desktop.title != TITLE:
        fail("the console's title should be %r, not %r" % (TITLE, desktop.title))
    # The window draws the console a moment after the text is in it.
    menu_bands = []
    wait_until("the menu's lines in red in a screenshot",
               lambda: menu_bands.append(text_bands(desktop.red_rows("menu"))) or len(menu_bands[-1]) >= len(MENU))
    menu_top = menu_bands[-1][0][0]
    desktop.key("key", "Return")
    desktop.wait_for_text("the HUD line at the top", position)
    start = position(desktop.text())
    wait_until("the red HUD above the menu's text in a screenshot",
               lambda: min(desktop.red_rows("game") or [menu_top]) < menu_top)

    # The display repeats no keys: W goes down once and up once, and the
    # game must hold it in between, however long, and not a moment after.
    desktop.key("keydown", "w")
    desktop.wait_for_text("W held to move the HUD position", lambda t: position(t) not in (None, start))
    time.sleep(HOLD_ESTIMATE_SECONDS)
    walking = position(desktop.text())
    time.sleep(1.0)
    still_walking = position(desktop.text())
    desktop.key("keyup", "w")
    if still_walking == walking:
        fail("W held for over %.1f s should still walk: %s, then %s" % (HOLD_ESTIMATE_SECONDS, walking,
                                                                          still_walking))
    # A moment for the key-up to reach the game on a busy machine; an
    # estimated hold would go on far longer.
    time.sleep(KEY_UP_DELIVERY_SECONDS)
    stopped = position(desktop.text())
    time.sleep(1.0)
    shown = desktop.text()
    if position(shown) != stopped:
        fail("the position should stop with W up: %s, then %s" % (stopped, position(shown)))
    print("frame rate in the console window: %.1f" % hud(shown)[0])

    desktop.key("key", "Escape")
    desktop.wait_for_text("the menu opened from the game", shows_menu)
    time.sleep(0.5)
    desktop.key("key", "Escape")
    desktop.finish()


def main():
    case, zip_path, console_text, workdir = sys.argv[1:5]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    session = WineSession(workdir)
    try:
        game = unpack(os.path.abspath(zip_path), workdir)
        session.boot()
        if case == "tmux":
            play_in_tmux(session, game)
        else:
            play_on_desktop(session, game, os.path.abspath(console_text))
    except WaitTimedOut as timeout:
        fail(str(timeout))
    finally:
        session.close()
    print("wine end to end (%s): passed" % case)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()

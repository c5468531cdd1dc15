#!/usr/bin/env python3
"""The zip's murkmoor.exe under Wine, as a player runs it.

    wine_e2e.py tmux|desktop ZIP CONSOLE_TEXT_EXE WORKDIR [NATIVE_HEADLESS]

tmux: `wine murkmoor/murkmoor.exe --record FILE` from the zip's parent
folder, as a shortcut without a working folder starts it, in a 120 x 50 tmux
pane without a display, where Wine draws the console into the pane and
delivers keys as console events: the menu (config.lua and data found beside
the exe), ENTER, the HUD and a walk, ESC ESC and exit status 0; then the
native headless runner replays the recording to the same frame hashes.

desktop: murkmoor.exe in a Wine console window inside a virtual desktop on
a display of its own (Xvfb), twice from a batch file: the menu, ENTER, W
held with xdotool keydown and keyup (the HUD position moves, and stops once
W is up), ESC to the menu, ESC to the end and exit status 0; screenshots
show the menu's red text over several rows and the HUD's red line at the
top. Both games, and play after the menu, walk straight ahead wherever the
pointer was left; with Notepad in front, a held W neither walks nor types
into the game, and the pointer stays where it is; size 5 fits the screen by
a smaller font, or the title says it does not; after the games the console
holds what it held before, text, size, window and font. Then the game
without its data folder, in a console of its own as after a double-click:
its message waits for a key. CONSOLE_TEXT_EXE reads the console's text
there.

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
SHELL_TEXT = "the shell's own text, before the game"
GAMES = 2
# Where the pointer is left before a game or a return from the menu: away
# from the console window's middle, 40 pixels left of the desktop's, where
# the game held it once. Measured from there, a reading turns the view by
# 0.4 radians; Wine shows the pointer's old place for a few readings after
# a move, which add up to more, but not to a whole turn, and the first two
# places turn the same way: a turn shows in the walk.
POINTER_PLACES = ((760, 500), (760, 540), (760, 460))
SIZE_LINE = re.compile(r"(\d+)x(\d+) cursor \d window (\d+)x(\d+) font (\d+)x(\d+)")
DESKTOP_PIXELS = (1600, 1000)
WORLD = 2048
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


RECORDING = "played.mmrec"
REPLAYED = re.compile(r"replayed (\d+) frames: all (\d+) frame hashes matched; the game ended where the recording ends")


def play_in_tmux(session, game):
    script = os.path.join(session.workdir, "run.sh")
    with open(script, "w") as f:
        f.write("cd '%s'\nwine murkmoor/murkmoor.exe --record %s\necho status=$?\nexec sleep 600\n"
                % (os.path.dirname(game), RECORDING))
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


def replay_on_linux(native, game):
    result = subprocess.run([native, "--dir", game, "--replay", os.path.join(os.path.dirname(game), RECORDING)],
                            env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"), stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=120)
    replayed = REPLAYED.search(result.stdout)
    if result.returncode != 0 or not replayed or int(replayed.group(1)) < 50:
        fail("the recording made under Wine should replay here to its hashes: status %d\n%s"
             % (result.returncode, result.stdout))
    print("recorded under Wine, %s" % replayed.group(0))


DESKTOP = "/desktop=murkmoor,1600x1000"


class Desktop:
    """The game in a Wine console window on a virtual desktop."""

    def __init__(self, session, console_text, text_name):
        self.session = session
        self.console_text = console_text
        self.text_file = os.path.join(session.workdir, text_name)
        self.window = None
        self.title = None
        self.sizes = ""

    def start_games(self, game):
        """GAMES games from a batch file in a console window of its own."""
        session = self.session
        # The console as the game finds it and as it leaves it. The
        # redirection first: "echo 1> file" would redirect handle 1.
        reader = session.output(["winepath", "-w", self.console_text]).strip()
        games = "".join("murkmoor.exe\r\n> status%d.txt echo %%errorlevel%%\r\n" % n for n in range(GAMES))
        with open(os.path.join(game, "run.bat"), "w") as f:
            f.write("@echo off\r\ntitle %s\r\necho %s\r\n\"%s\" before.txt\r\n%s\"%s\" after.txt\r\n" %
                    (SHELL_TITLE, SHELL_TEXT, reader, games, reader))
        self.console_files = [os.path.join(game, name) for name in ("before.txt", "after.txt")]
        self.status_files = [os.path.join(game, "status%d.txt" % n) for n in range(GAMES)]
        session.start(["wine", "explorer", DESKTOP, "wineconsole", "cmd", "/c", "run.bat"], cwd=game)

    def text(self):
        """The console's text, or "" while there is none to read; its title
        goes to self.title, its sizes to self.sizes."""
        if os.path.exists(self.text_file):
            os.unlink(self.text_file)
        status = self.session.run(["wine", self.console_text, "murkmoor.exe", self.text_file])
        if status != 0 or not os.path.exists(self.text_file):
            return ""
        self.title, _, text = open(self.text_file, encoding="latin-1").read().partition("\n")
        self.sizes, _, text = text.partition("\n")
        return text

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

    def windows_named(self, name):
        """The X windows of that name; none is no error."""
        try:
            return self.xdotool("search", "--name", name).split()
        except subprocess.CalledProcessError:
            return []

    def focus(self):
        if self.window is None:
            found = []
            wait_until("the Wine desktop window", lambda: found.append(self.windows_named("murkmoor")) or found[-1])
            self.window = found[-1][0]
        self.xdotool("windowfocus", "--sync", self.window)

    def key(self, *args):
        self.focus()
        self.xdotool(*args)

    def pointer(self):
        shown = dict(field.split(":") for field in self.xdotool("getmouselocation").split())
        return int(shown["x"]), int(shown["y"])

    def click_console(self):
        """Brings the console window, at the desktop's top left, to the front."""
        self.xdotool("mousemove", "60", "60", "click", "1")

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

    def wait_for_status(self, game):
        name = self.status_files[game]
        wait_until("game %d's exit status" % (game + 1), lambda: os.path.exists(name) and
                   open(name).read().strip() != "")
        status = open(name).read().strip()
        if status != "0":
            fail("game %d should end with status 0, not %s" % (game + 1, status))

    def finish(self):
        self.wait_for_status(GAMES - 1)
        wait_until("the console read after the games", lambda: os.path.exists(self.console_files[1]))
        # Title, size, cursor, window, font and text as the game found them.
        before, after = (open(name, encoding="latin-1").read().split("\n") for name in self.console_files)
        if before != after or before[0] != SHELL_TITLE or SHELL_TEXT not in before[2]:
            fail("the games should leave the console as they found it:\n%s\nthen\n%s" %
                 ("\n".join(before[:5]), "\n".join(after[:5])))


def text_bands(rows):
    """Runs of consecutive rows: each line of text is one."""
    bands, previous = [], None
    for y in sorted(rows):
        if previous is None or y > previous + 1:
            bands.append([y, y])
        bands[-1][1] = y
        previous = y
    return bands


def walk(start, end):
    """The HUD's move from start to end, across the world's wrap."""
    return [(e - s + WORLD // 2) % WORLD - WORLD // 2 for s, e in zip(start, end)]


def check_straight(what, start, end):
    """A game starts facing along +y: straight ahead keeps x."""
    dx, dy = walk(start, end)
    if abs(dx) > 1 or dy < 2:
        fail("%s, W should walk straight ahead (x kept, y growing): %s to %s" % (what, start, end))


def hold_w(desktop, seconds):
    """W held, then let go; the HUD's position from before to after."""
    start = position(desktop.text())
    desktop.key("keydown", "w")
    time.sleep(seconds)
    desktop.key("keyup", "w")
    time.sleep(KEY_UP_DELIVERY_SECONDS)
    return start, position(desktop.text())


def start_game(desktop, pointer_at):
    desktop.xdotool("mousemove", str(pointer_at[0]), str(pointer_at[1]))
    desktop.key("key", "Return")
    desktop.wait_for_text("the HUD line at the top", position)


def first_walk(desktop):
    """The display repeats no keys: W goes down once and up once, and the
    game must hold it in between, however long, and not a moment after."""
    start = position(desktop.text())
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
    check_straight("in a game started with the pointer at %s" % (POINTER_PLACES[0],), start, stopped)


def back_from_menu(desktop, pointer_at):
    desktop.key("key", "Escape")
    desktop.wait_for_text("the menu opened from the game", shows_menu)
    start_game(desktop, pointer_at)
    check_straight("back from the menu with the pointer moved to %s" % (pointer_at,), *hold_w(desktop, 1.0))


def another_window_in_front(desktop):
    """Notepad in front: its keys and its pointer are not the game's."""
    desktop.session.start(["wine", "explorer", DESKTOP, "notepad"])
    wait_until("Notepad's window", lambda: desktop.windows_named("Notepad"))
    time.sleep(1.0)  # its window comes to the front a moment after it shows
    desktop.xdotool("mousemove", "1300", "300")
    start, end = hold_w(desktop, 1.0)
    if end != start:
        fail("with Notepad in front, W should not walk: %s to %s" % (start, end))
    if desktop.pointer() != (1300, 300):
        fail("with Notepad in front, the pointer should stay at (1300, 300), not %s" % (desktop.pointer(),))
    desktop.session.run(["wine", "taskkill", "/f", "/im", "notepad.exe"])
    desktop.click_console()


def largest_size(desktop):
    """Size 5 fits the screen by a smaller font, or the title says it does not."""
    desktop.key("key", "Escape")
    desktop.wait_for_text("the menu opened from the game", shows_menu)
    desktop.key("key", "5")
    desktop.wait_for_text("the frame at 240 x 130", lambda t: desktop.sizes.startswith("240x130 "))
    numbers = tuple(map(int, SIZE_LINE.match(desktop.sizes).groups()))
    cells, font = numbers[2:4], numbers[4:6]
    # Wine takes any window size; its window ends at the desktop's edge.
    shown = tuple(min(count, pixels // size) for count, pixels, size in zip(cells, DESKTOP_PIXELS, font))
    if shown != (240, 130) and "does not fit" not in desktop.title:
        fail("240 x 130 shows %s cells of %s pixels and the title does not say so: %r" % (shown, font,
                                                                                            desktop.title))
    print("240 x 130: the window shows %d x %d cells of %d x %d pixels" % (shown + font))


def fatal_message_waits(session, game, console_text):
    """Without its data, the game started alone in a console shows why and waits."""
    folder = os.path.join(session.workdir, "without data")
    os.makedirs(folder)
    for name in ("murkmoor.exe", "config.lua"):
        shutil.copy(os.path.join(game, name), folder)
    session.start(["wine", "explorer", DESKTOP, "wineconsole", "murkmoor.exe"], cwd=folder)
    alone = Desktop(session, console_text, "alone.txt")
    # Its console's window shows before the game runs: no reader attaches
    # to the console before the game has seen whose it is.
    wait_until("the console window", lambda: alone.windows_named("without data"))
    time.sleep(0.5)
    alone.wait_for_text("the missing colour table's message", lambda t: "colour table" in t)
    time.sleep(1.5)
    shown = alone.text()
    if "Press any key to exit" not in shown:
        fail("the message should wait for a key; the console shows:\n%s" % shown)
    alone.click_console()
    alone.xdotool("key", "x")
    alone.wait_for_text("the game's end after the key", lambda t: t == "")


def play_on_desktop(session, game, console_text):
    session.start_display()
    desktop = Desktop(session, console_text, "console.txt")
    desktop.start_games(game)
    desktop.wait_for_text("the start menu in the console", shows_menu)
    if desktop.title != TITLE:
        fail("the console's title should be %r, not %r" % (TITLE, desktop.title))
    # The window draws the console a moment after the text is in it.
    menu_bands = []
    wait_until("the menu's lines in red in a screenshot",
               lambda: menu_bands.append(text_bands(desktop.red_rows("menu"))) or len(menu_bands[-1]) >= len(MENU))
    menu_top = menu_bands[-1][0][0]
    start_game(desktop, POINTER_PLACES[0])
    wait_until("the red HUD above the menu's text in a screenshot",
               lambda: min(desktop.red_rows("game") or [menu_top]) < menu_top)
    first_walk(desktop)
    back_from_menu(desktop, POINTER_PLACES[1])
    another_window_in_front(desktop)
    largest_size(desktop)
    desktop.key("key", "Escape")
    desktop.wait_for_status(0)

    desktop.wait_for_text("the second game's menu", shows_menu)
    start_game(desktop, POINTER_PLACES[2])
    check_straight("in a game started with the pointer at %s" % (POINTER_PLACES[2],), *hold_w(desktop, 1.0))
    desktop.key("key", "Escape")
    desktop.wait_for_text("the menu opened from the game", shows_menu)
    time.sleep(0.5)
    desktop.key("key", "Escape")
    desktop.finish()
    fatal_message_waits(session, game, console_text)


def main():
    case, zip_path, console_text, workdir = sys.argv[1:5]
    native = sys.argv[5] if len(sys.argv) > 5 else None
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    session = WineSession(workdir)
    try:
        game = unpack(os.path.abspath(zip_path), workdir)
        session.boot()
        if case == "tmux":
            play_in_tmux(session, game)
            if native:
                replay_on_linux(native, game)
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

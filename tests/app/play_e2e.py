#!/usr/bin/env python3
"""The real game in a real terminal: runs the murkmoor binary in a 120 x 50
tmux pane on freshly generated data, starts a game from the menu, walks,
goes back to the menu and leaves, and checks how the terminal is left.

    play_e2e.py GAME_BINARY GAME_DIR"""

import os
import re
import subprocess
import sys
import tempfile
import time


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


class Pane:
    def __init__(self, binary, game_dir, workdir):
        self.socket = "murkmoor-play-e2e-%d" % os.getpid()
        script = os.path.join(workdir, "run.sh")
        # After the game: its status and whether echo and line mode are back.
        with open(script, "w") as f:
            f.write("cd '%s'\n"
                    "'%s'\n"
                    "echo status=$?\n"
                    "stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(echo|icanon)$' | tr '\\n' ' '\n"
                    "echo modes\n"
                    "exec sleep 600\n" % (game_dir, binary))
        env = dict(os.environ, LC_ALL="C.UTF-8")
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", "120", "-y", "50",
                        "bash " + script], env=env, check=True)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def format(self, name):
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def wait_for(self, what, predicate, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if predicate(self.screen()):
                return
            time.sleep(0.05)
        fail("timed out waiting for %s; the pane shows:\n%s" % (what, self.screen()))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)


HUD = re.compile(r"HP:100  FRAGS:0  monsters left:1000  ammo: unlimited  FPS:[0-9.]+  x=(\d+) y=(\d+)")


def hud_position(screen):
    match = HUD.search(screen.splitlines()[0] if screen else "")
    return match and (int(match.group(1)), int(match.group(2)))


def play(pane):
    pane.wait_for("the start menu", lambda s: "ENTER - START" in s and "5     - 240x130" in s)
    if pane.format("alternate_on") != "1" or pane.format("cursor_flag") != "0":
        fail("the game should play on the alternate screen with the cursor hidden")
    pane.keys("Enter")
    pane.wait_for("the HUD line at the top", hud_position)
    start = hud_position(pane.screen())
    # A held key, as a terminal without release events reports it: a
    # press and its autorepeats.
    for _ in range(40):
        pane.keys("w")
        time.sleep(0.03)
    pane.wait_for("the walk to show in the HUD", lambda s: hud_position(s) not in (None, start), seconds=5)
    time.sleep(0.8)
    pane.keys("Escape")
    pane.wait_for("the menu opened from the game", lambda s: "ESC   - EXIT" in s)
    time.sleep(0.5)
    pane.keys("Escape")
    pane.wait_for("the game's end", lambda s: "modes" in s)
    screen = pane.screen()
    if "status=0" not in screen:
        fail("the game should end with status 0; the pane shows:\n" + screen)
    modes = re.search(r"^(.*) modes$", screen, re.MULTILINE)
    if not modes or set(modes.group(1).split()) != {"echo", "icanon"}:
        fail("echo and line mode should be back; the pane shows:\n" + screen)
    if pane.format("alternate_on") != "0" or pane.format("cursor_flag") != "1":
        fail("the main screen and the cursor should be back")


def main():
    binary, game_dir = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as workdir:
        pane = Pane(binary, game_dir, workdir)
        try:
            play(pane)
        finally:
            pane.close()
    print("play end to end: passed")


if __name__ == "__main__":
    main()

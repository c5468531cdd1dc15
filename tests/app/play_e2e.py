#!/usr/bin/env python3
"""The real game in a real terminal: runs the murkmoor binary in a 120 x 50
tmux pane on freshly generated data, starts a game from the menu, walks,
goes back to the menu and leaves, and checks how the terminal is left.

    play_e2e.py GAME_BINARY GAME_DIR

It plays the game directory's settings with monsters that do not hunt: on a
busy machine the walk takes long enough for hunters to come and bite."""

import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import REPORT_STATUS_AND_MODES, TmuxPane, WaitTimedOut  # noqa: E402


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


class Pane(TmuxPane):
    def __init__(self, binary, game_dir, workdir):
        script = os.path.join(workdir, "run.sh")
        with open(script, "w") as f:
            f.write("cd '%s'\n'%s'\n" % (game_dir, binary) + REPORT_STATUS_AND_MODES + "exec sleep 600\n")
        TmuxPane.__init__(self, "murkmoor-play-e2e-%d" % os.getpid(), (120, 50), script)

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def wait_for_screen(self, what, predicate):
        self.wait_for(what, lambda: predicate(self.screen()))


# Any health: a monster that roams by the start may bite, hunting or not.
HUD = re.compile(r"HP:-?\d+  FRAGS:0  monsters left:1000  ammo: unlimited  FPS:[0-9.]+  x=(\d+) y=(\d+)")


def hud_position(screen):
    match = HUD.search(screen.splitlines()[0] if screen else "")
    return match and (int(match.group(1)), int(match.group(2)))


def play(pane):
    pane.wait_for_screen("the start menu", lambda s: "ENTER - START" in s and "5     - 240x130" in s)
    if pane.format("alternate_on") != "1" or pane.format("cursor_flag") != "0":
        fail("the game should play on the alternate screen with the cursor hidden")
    pane.keys("Enter")
    pane.wait_for_screen("the HUD line at the top", hud_position)
    start = hud_position(pane.screen())
    # A held key, as a terminal without release events reports it: a
    # press and its autorepeats.
    for _ in range(40):
        pane.keys("w")
        time.sleep(0.03)
    pane.wait_for_screen("the walk to show in the HUD", lambda s: hud_position(s) not in (None, start))
    time.sleep(0.8)
    pane.keys("Escape")
    pane.wait_for_screen("the menu opened from the game", lambda s: "ESC   - EXIT" in s)
    time.sleep(0.5)
    pane.keys("Escape")
    pane.wait_for_screen("the game's end", lambda s: "modes" in s)
    screen = pane.screen()
    if "status=0" not in screen:
        fail("the game should end with status 0; the pane shows:\n" + screen)
    modes = re.search(r"^(.*) modes$", screen, re.MULTILINE)
    if not modes or set(modes.group(1).split()) != {"echo", "icanon"}:
        fail("echo and line mode should be back; the pane shows:\n" + screen)
    if pane.format("alternate_on") != "0" or pane.format("cursor_flag") != "1":
        fail("the main screen and the cursor should be back")


def peaceful_game(game_dir, workdir):
    game = os.path.join(workdir, "game")
    os.makedirs(game)
    os.symlink(os.path.join(game_dir, "data"), os.path.join(game, "data"))
    with open(os.path.join(game, "config.lua"), "w") as f:
        f.write(open(os.path.join(game_dir, "config.lua")).read() + "\nL_Monster_View_Dist = 0\n")
    return game


def main():
    binary, game_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as workdir:
        pane = Pane(binary, peaceful_game(game_dir, workdir), workdir)
        try:
            play(pane)
        except WaitTimedOut as timeout:
            fail(str(timeout))
        finally:
            pane.close()
    print("play end to end: passed")


if __name__ == "__main__":
    main()

"""The long scripted game that another build of the headless runner must
play to the same frames as the native one: monsters hunting from further
than by default and wandering beyond, every frame's cells and pixels
dumped. The script walks and throws bombs, stands until it is bitten to
death, leaves the game-over screen, plays a second game to its end and a
third for a while."""

import filecmp
import os
import re
import subprocess
import sys

from tmux_pane import WaitTimedOut
from wine_session import remaining

FRAMES = 3600
CLOCK = "5"
# Within 150 the monsters hunt, farther off they wander along their
# headings: atan2's last bit carries over from frame to frame there.
MONSTER_VIEW = "L_Monster_View_Dist = 150"
# Each game: ENTER at the menu at its start, W and SPACE held from then on,
# a turn by mouse and by key every 100 frames from its first turn up to
# where it stops walking; ENTER at the game-over screen. The first player
# stands from frame 1000 and is bitten to death at about 1410, the second
# from 2100 and at about 3200.
GAMES = (
    {"start": 1, "turns": 100, "mouse": 30, "key": "LEFT", "stop": 1000, "over": 1600},
    {"start": 1620, "turns": 1700, "mouse": -40, "key": "RIGHT", "stop": 2100, "over": 3300},
    {"start": 3320, "turns": 3400, "mouse": 30, "key": "LEFT", "stop": FRAMES, "over": None},
)
SUMMARY = re.compile(r"frames=\d+ games=(\d+) hp=-?\d+ frags=(\d+) objects=\d+ seed=\d+")


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def press(frame, key):
    return ["%d key %s down" % (frame, key), "%d key %s up" % (frame + 2, key)]


def script():
    lines = []
    for game in GAMES:
        start, stop = game["start"], game["stop"]
        lines += press(start, "ENTER") + ["%d key W down" % (start + 9), "%d key SPACE down" % (start + 19)]
        for frame in range(game["turns"], stop - 60, 100):
            lines += ["%d mouse %d" % (frame, game["mouse"]), "%d key %s down" % (frame + 50, game["key"]),
                      "%d key %s up" % (frame + 60, game["key"])]
        lines += ["%d key W up" % stop, "%d key SPACE up" % stop]
        if game["over"]:
            lines += press(game["over"], "ENTER")
    return "\n".join(lines) + "\n"


def prepare(workdir, game):
    """Sets the monsters' view in GAME's config.lua and writes the script
    into WORKDIR; returns the script's path."""
    config = os.path.join(game, "config.lua")
    with open(config) as f:
        text, count = re.subn(r"(?m)^L_Monster_View_Dist *=.*$", MONSTER_VIEW, f.read())
    if count != 1:
        fail("config.lua should set L_Monster_View_Dist once")
    with open(config, "w") as f:
        f.write(text)
    script_file = os.path.join(workdir, "script.txt")
    with open(script_file, "w") as f:
        f.write(script())
    return script_file


def play(command, environment, cap):
    """The runner's summary line; a hang or a failure fails the test."""
    try:
        done = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, errors="replace", timeout=remaining(cap))
    except subprocess.TimeoutExpired:
        raise WaitTimedOut("timed out waiting for %s" % " ".join(command[:2])) from None
    summary = SUMMARY.search(done.stdout)
    if done.returncode != 0 or not summary:
        fail("%s ended with %d: %s\n%s" % (command[0], done.returncode, done.stdout.strip(),
                                           "\n".join(done.stderr.strip().splitlines()[-15:])))
    return summary.group(0)


def arguments(game, script_file, folder):
    return ["--dir", game, "--clock", CLOCK, "--frames", str(FRAMES), "--script", script_file, "--dump", folder,
            "--dump-at", "all", "--pixels"]


def compare(native, other, native_summary, other_summary, name):
    """Fails at the first frame whose files differ, or at differing ends."""
    names = sorted(os.listdir(native))
    if len(names) != 2 * FRAMES or names != sorted(os.listdir(other)):
        fail("each runner should dump %d cell and %d pixel files: %d and %d" %
             (FRAMES, FRAMES, len(names), len(os.listdir(other))))
    _, differing, missing = filecmp.cmpfiles(native, other, names, shallow=False)
    if differing or missing:
        fail("native and %s frames differ from %s on" % (name, min(differing + missing)))
    if native_summary != other_summary:
        fail("native %s, %s %s" % (native_summary, name, other_summary))
    games, frags = (int(n) for n in SUMMARY.search(native_summary).groups())
    if games != len(GAMES) - 1 or frags == 0:
        fail("the script should kill monsters and end %d games: %s" % (len(GAMES) - 1, native_summary))

#!/usr/bin/env python3
"""One game on Linux and Windows: the native headless runner and the
Windows one under Wine play the same long scripted game on the zip's data,
monsters hunting from further than by default and wandering beyond, and
dump every frame's cells and pixels, which must be byte for byte the same.
The script walks and throws bombs, stands until it is bitten to death,
leaves the game-over screen, plays a second game to its end and a third
for a while.

    wine_frames_long.py WINDOWS_HEADLESS_EXE ZIP NATIVE_HEADLESS WORKDIR"""

import filecmp
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import WaitTimedOut  # noqa: E402
from wine_session import WineSession, remaining  # noqa: E402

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


def prepare(workdir, zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(workdir)
    game = os.path.join(workdir, "murkmoor")
    config = os.path.join(game, "config.lua")
    with open(config) as f:
        text, count = re.subn(r"(?m)^L_Monster_View_Dist *=.*$", MONSTER_VIEW, f.read())
    if count != 1:
        fail("the zip's config.lua should set L_Monster_View_Dist once")
    with open(config, "w") as f:
        f.write(text)
    with open(os.path.join(workdir, "script.txt"), "w") as f:
        f.write(script())
    return game


def play(command, environment, cap):
    """The runner's summary line; a hang or a failure fails the test."""
    try:
        done = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=remaining(cap))
    except subprocess.TimeoutExpired:
        raise WaitTimedOut("timed out waiting for %s" % command[1 if command[0] == "wine" else 0]) from None
    summary = SUMMARY.search(done.stdout)
    if done.returncode != 0 or not summary:
        fail("%s ended with %d: %s" % (command[0], done.returncode, done.stdout.strip()))
    return summary.group(0)


def arguments(game, script_file, folder):
    return ["--dir", game, "--clock", CLOCK, "--frames", str(FRAMES), "--script", script_file, "--dump", folder,
            "--dump-at", "all", "--pixels"]


def first_difference(native, windows):
    names = sorted(os.listdir(native))
    if len(names) != 2 * FRAMES or names != sorted(os.listdir(windows)):
        fail("each runner should dump %d cell and %d pixel files: %d and %d" %
             (FRAMES, FRAMES, len(names), len(os.listdir(windows))))
    _, differing, missing = filecmp.cmpfiles(native, windows, names, shallow=False)
    return min(differing + missing) if differing or missing else None


def main():
    windows_headless, zip_path, native_headless, workdir = sys.argv[1:5]
    if not os.access(native_headless, os.X_OK):
        fail("no native headless runner at %s: build the debug preset first" % native_headless)
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    game = prepare(workdir, zip_path)
    script_file = os.path.join(workdir, "script.txt")
    native, windows = os.path.join(workdir, "native"), os.path.join(workdir, "windows")
    os.makedirs(native)
    os.makedirs(windows)
    native_summary = play([native_headless] + arguments(game, script_file, native), os.environ, 120)
    session = WineSession(workdir)
    try:
        session.boot()
        path = session.output(["winepath", "-w", game, script_file, windows]).split()
        windows_summary = play(["wine", windows_headless] + arguments(path[0], path[1], path[2]),
                               session.environment, 240)
    except WaitTimedOut as timeout:
        fail(str(timeout))
    finally:
        session.close()
    differing = first_difference(native, windows)
    if differing:
        fail("native and Windows frames differ from %s on" % differing)
    if native_summary != windows_summary:
        fail("native %s, Windows %s" % (native_summary, windows_summary))
    games, frags = (int(n) for n in SUMMARY.search(native_summary).groups())
    if games != len(GAMES) - 1 or frags == 0:
        fail("the script should kill monsters and end %d games: %s" % (len(GAMES) - 1, native_summary))
    shutil.rmtree(native)
    shutil.rmtree(windows)
    print("wine frames long: passed, %d frames alike, %s" % (FRAMES, native_summary))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""One game on Linux and Windows: the native headless runner and the
Windows one under Wine play the long scripted game (long_game.py) on the
zip's data, and their frames must be byte for byte the same.

    wine_frames_long.py WINDOWS_HEADLESS_EXE ZIP NATIVE_HEADLESS WORKDIR"""

import os
import shutil
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from long_game import FRAMES, arguments, compare, fail, play, prepare  # noqa: E402
from tmux_pane import WaitTimedOut  # noqa: E402
from wine_session import WineSession  # noqa: E402


def main():
    windows_headless, zip_path, native_headless, workdir = sys.argv[1:5]
    if not os.access(native_headless, os.X_OK):
        fail("no native headless runner at %s: build the debug preset first" % native_headless)
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(workdir)
    game = os.path.join(workdir, "murkmoor")
    script_file = prepare(workdir, game)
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
    compare(native, windows, native_summary, windows_summary, "Windows")
    shutil.rmtree(native)
    shutil.rmtree(windows)
    print("wine frames long: passed, %d frames alike, %s" % (FRAMES, native_summary))


if __name__ == "__main__":
    main()

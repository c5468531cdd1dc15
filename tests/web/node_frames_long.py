#!/usr/bin/env python3
"""One game natively and as WebAssembly: the native headless runner and
the web build's under node play the long scripted game (long_game.py) on
the same data, and their frames must be byte for byte the same.

    node_frames_long.py WEB_HEADLESS_JS GAME_FOLDER NATIVE_HEADLESS WORKDIR

GAME_FOLDER holds config.lua and data/; the run changes a copy of the
first."""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from long_game import FRAMES, arguments, compare, fail, play, prepare  # noqa: E402
from tmux_pane import WaitTimedOut  # noqa: E402

# Node 20's fetch cannot read the program's own .wasm from a file.
NODE = ["node", "--no-experimental-fetch"]


def main():
    web_headless, source, native_headless = sys.argv[1:4]
    # The runners enter the game folder before they write their dumps.
    workdir = os.path.abspath(sys.argv[4])
    for program in (native_headless, web_headless):
        if not os.path.isfile(program):
            fail("no headless runner at %s: build the debug and web presets first" % program)
    shutil.rmtree(workdir, ignore_errors=True)
    game = os.path.join(workdir, "game")
    os.makedirs(game)
    shutil.copy(os.path.join(source, "config.lua"), game)
    os.symlink(os.path.abspath(os.path.join(source, "data")), os.path.join(game, "data"))
    script_file = prepare(workdir, game)
    native, web = os.path.join(workdir, "native"), os.path.join(workdir, "web")
    os.makedirs(native)
    os.makedirs(web)
    try:
        native_summary = play([native_headless] + arguments(game, script_file, native), os.environ, 120)
        web_summary = play(NODE + [web_headless] + arguments(game, script_file, web), os.environ, 240)
    except WaitTimedOut as timeout:
        fail(str(timeout))
    compare(native, web, native_summary, web_summary, "WebAssembly")
    shutil.rmtree(workdir)
    print("node frames long: passed, %d frames alike, %s" % (FRAMES, native_summary))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The web package in Debian's Chromium (page_test.js): serves it with
scripts/web-serve on a free port of localhost, makes the native headless
runner's dump of the settled start menu for the screenshot's comparison,
and runs the browser test. The server and node (with the Chromium it
starts) run in process groups of their own, which are killed by their
recorded ids on every way out.

    page_tests.py PACKAGE GAME NATIVE_HEADLESS DRIVER WORKDIR

GAME holds config.lua and data/ unpacked; DRIVER the folder npm installed
puppeteer-core into."""

import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from long_game import fail  # noqa: E402
from tmux_pane import WaitTimedOut  # noqa: E402
from wine_session import remaining  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
# The menu as the page shows it once settled: ENTER comes long after.
MENU_SCRIPT = "200 key ENTER down\n202 key ENTER up\n"
MENU_FRAME = 60


def menu_dump(native_headless, game, workdir):
    script = os.path.join(workdir, "menu.txt")
    with open(script, "w") as f:
        f.write(MENU_SCRIPT)
    dump = os.path.join(workdir, "menu")
    os.makedirs(dump)
    subprocess.run([native_headless, "--dir", game, "--frames", str(MENU_FRAME), "--script", script, "--dump", dump,
                    "--dump-at", str(MENU_FRAME)], stdout=subprocess.DEVNULL, check=True, timeout=remaining(60))
    return os.path.join(dump, "frame-%06d.cells" % MENU_FRAME)


def serve(package, groups):
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web-serve"), "--port", "0", package],
                              stdout=subprocess.PIPE, text=True, start_new_session=True)
    groups.append(server.pid)
    line = server.stdout.readline()
    if not line.startswith("web-serve: http://"):
        fail("web-serve did not start: %r" % line)
    return line.split()[1]


def main():
    package, game, native_headless, driver = sys.argv[1:5]
    # The runner enters the game folder before it writes its dump.
    workdir = os.path.abspath(sys.argv[5])
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    groups = []
    try:
        menu = menu_dump(native_headless, game, workdir)
        url = serve(package, groups)
        environment = dict(os.environ, NODE_PATH=os.path.join(os.path.abspath(driver), "node_modules"))
        test = subprocess.Popen(["node", os.path.join(HERE, "page_test.js"), url, menu,
                                 os.path.join(package, "glyphs.bin")], env=environment, start_new_session=True)
        groups.append(test.pid)
        try:
            status = test.wait(timeout=remaining(240))
        except subprocess.TimeoutExpired:
            raise WaitTimedOut("timed out waiting for the browser test") from None
    except WaitTimedOut as timeout:
        fail(str(timeout))
    finally:
        for group in groups:
            try:
                os.killpg(group, signal.SIGKILL)
            except ProcessLookupError:
                pass
    if status != 0:
        fail("the browser test failed")
    shutil.rmtree(workdir)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The Windows build plays the same game every time: the headless runner
under Wine, twice on the zip's data with the same script, dumps the same
frames, cell for cell.

    wine_frames.py HEADLESS_EXE ZIP WORKDIR [NATIVE_HEADLESS]

With NATIVE_HEADLESS it also prints whether the native runner's dump is
the same, or the first frame where it differs (wine_frames_long.py requires
them alike over a long game)."""

import filecmp
import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import WaitTimedOut  # noqa: E402
from wine_session import WineSession  # noqa: E402

FRAMES = 400


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def windows_path(session, path):
    return session.output(["winepath", "-w", path]).strip()


def dump(session, headless, game, folder):
    os.makedirs(folder)
    status = session.run(["wine", headless, "--dir", windows_path(session, game), "--frames", str(FRAMES),
                          "--dump", windows_path(session, folder), "--dump-at", "all"])
    if status != 0:
        fail("%s ended with %d" % (headless, status))
    return sorted(os.listdir(folder))


def main():
    headless, zip_path, workdir = sys.argv[1:4]
    native = sys.argv[4] if len(sys.argv) > 4 else None
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(workdir)
    game = os.path.join(workdir, "murkmoor")
    session = WineSession(workdir)
    try:
        session.boot()
        runs = []
        for run in ("first", "second"):
            folder = os.path.join(workdir, run)
            frames = dump(session, headless, game, folder)
            runs.append((folder, frames))
    except WaitTimedOut as timeout:
        fail(str(timeout))
    finally:
        session.close()
    (first, frames), (second, again) = runs
    if len(frames) != FRAMES or frames != again:
        fail("each run should dump %d frames: %d and %d" % (FRAMES, len(frames), len(again)))
    _, differing, missing = filecmp.cmpfiles(first, second, frames, shallow=False)
    if differing or missing:
        fail("the two runs differ from %s on" % min(differing + missing))
    if native:
        folder = os.path.join(workdir, "native")
        os.makedirs(folder)
        subprocess.run([native, "--dir", game, "--frames", str(FRAMES), "--dump", folder, "--dump-at", "all"],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        _, differing, missing = filecmp.cmpfiles(first, folder, frames, shallow=False)
        print("native and Windows frames: %s" % ("the same" if not differing + missing else
                                                 "the same up to %s" % min(differing + missing)))
    print("wine frames: passed, %d frames twice alike" % FRAMES)


if __name__ == "__main__":
    main()

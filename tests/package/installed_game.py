#!/usr/bin/env python3
"""The Debian package as a player meets it: installs the .deb into a fresh
root of its own with dpkg --root, starts that root's /usr/games/murkmoor
from a home folder in a tmux pane (the menu, a game, a walk, ESC ESC),
copies the installed config.lua into the player's folder with
--init-config, edits it and sees the edit take effect, then purges the
package and checks that none of its files is left.

    installed_game.py DEB

The game finds its installed folder from its own, so the root's programs
read the root's data; the run-time libraries are the build machine's."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "app"))
from play_e2e import Pane, fail, hud_position, play  # noqa: E402
from tmux_pane import WaitTimedOut  # noqa: E402

# The edit: no first menu, a frame of another size, monsters that do not hunt.
EDIT = "\nL_Skip_Menu = 1\nL_StartResolution_Width = 100\nL_StartResolution_Height = 30\nL_Monster_View_Dist = 0\n"
EDITED_SIZE = (100, 30)


def dpkg(root, *arguments):
    """dpkg on the root; fakeroot stands in for root's rights."""
    command = ["dpkg", "--root=" + root, "--log=/dev/null"] + list(arguments)
    if os.getuid() != 0:
        command = ["fakeroot"] + command
    environment = dict(os.environ, PATH=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
    result = subprocess.run(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        fail("%s failed:\n%s" % (" ".join(command), result.stdout))
    return result.stdout


def fresh_root(workdir):
    root = os.path.join(workdir, "root")
    for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates"):
        os.makedirs(os.path.join(root, folder))
    for name in ("status", "available"):
        open(os.path.join(root, "var/lib/dpkg", name), "w").close()
    return root


def files_outside_dpkg(root):
    """Everything in the root but dpkg's own database."""
    found = []
    for folder, folders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == "var/lib/dpkg" or relative.startswith("var/lib/dpkg/"):
            continue
        if relative not in (".", "var", "var/lib"):
            found.append(relative)
        found += [os.path.join(relative, name) for name in files]
    return found


def edited_game(pane):
    """The edited settings: the game itself at once, in a 100 x 30 frame."""
    pane.wait_for_screen("the HUD without a first menu", hud_position)
    if "ENTER - START" in pane.screen():
        fail("L_Skip_Menu = 1 in the player's config.lua should pass the first menu by")
    lines = pane.screen().rstrip("\n").split("\n")
    drawn = [i for i, line in enumerate(lines) if line.strip()]
    width = max(len(line.rstrip()) for line in lines)
    if drawn[-1] + 1 != EDITED_SIZE[1] or width != EDITED_SIZE[0]:
        fail("the frame should be %d x %d as the player's config.lua says, not %d x %d:\n%s"
             % (EDITED_SIZE + (width, drawn[-1] + 1) + ("\n".join(lines),)))
    pane.keys("Escape")
    pane.wait_for_screen("the menu opened from the game", lambda s: "ESC   - EXIT" in s)
    pane.keys("Escape")
    pane.wait_for_screen("the game's end", lambda s: "modes" in s)
    if "status=0" not in pane.screen():
        fail("the game should end with status 0; the pane shows:\n" + pane.screen())


def init_config(game, root, home):
    result = subprocess.run([game, "--init-config"], cwd=home, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    target = os.path.join(home, ".config", "murkmoor", "config.lua")
    installed = os.path.join(root, "usr", "share", "games", "murkmoor", "config.lua")
    if result.returncode != 0 or target not in result.stdout:
        fail("murkmoor --init-config should copy config.lua to %s and say so:\n%s" % (target, result.stdout))
    if open(target).read() != open(installed).read():
        fail("%s should be a copy of %s" % (target, installed))
    with open(target, "a") as f:
        f.write(EDIT)


def play_installed(game, root, workdir):
    home = os.path.join(workdir, "home")
    os.makedirs(home)
    # The pane's shell and the game see the new home, as a player's login
    # would, and a runtime folder of their own for the sound libraries.
    os.environ["HOME"] = home
    os.environ.pop("XDG_CONFIG_HOME", None)
    os.environ["XDG_RUNTIME_DIR"] = os.path.join(workdir, "runtime")
    os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700)
    for run, check in (("first", play), ("edited", edited_game)):
        if run == "edited":
            init_config(game, root, home)
        os.makedirs(os.path.join(workdir, run))
        pane = Pane(game, home, os.path.join(workdir, run))
        try:
            check(pane)
        except WaitTimedOut as timeout:
            fail("%s run: %s" % (run, timeout))
        finally:
            pane.close()


def main():
    deb = os.path.abspath(sys.argv[1])
    workdir = tempfile.mkdtemp(prefix="murkmoor-package-")
    try:
        root = fresh_root(workdir)
        dpkg(root, "--force-depends", "--install", deb)
        listed = [path for path in dpkg(root, "--listfiles", "murkmoor").split("\n") if path not in ("", "/.")]
        play_installed(os.path.join(root, "usr", "games", "murkmoor"), root, workdir)
        dpkg(root, "--purge", "murkmoor")
        left = [path for path in listed if os.path.lexists(root + path)] + files_outside_dpkg(root)
        if left:
            fail("dpkg --purge should leave no file of the package; left:\n" + "\n".join(sorted(set(left))))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print("the installed package: passed (%d files installed and purged)" % len(listed))


if __name__ == "__main__":
    main()

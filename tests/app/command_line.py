#!/usr/bin/env python3
"""The game's command line as a player uses it: --help, --version, a bad
argument, --init-config, and the executable's folder as the game's folder,
run on the real binary without a terminal.

    command_line.py GAME_BINARY SOURCE_DIR

SOURCE_DIR is the repository, for the sample config.lua and the commit."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

USAGE = "Usage: murkmoor [--record FILE | --replay FILE | --init-config | --help | --version]\n"
TRY = "Try 'murkmoor --help' for more information.\n"
failures = []


def run(binary, arguments, cwd, home):
    environment = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    environment.pop("XDG_CONFIG_HOME", None)
    environment.pop("HOME", None)
    if home:
        environment["HOME"] = home
    return subprocess.run([binary] + arguments, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)


def check(name, result, status, out, err=""):
    """out and err: regular expressions the whole output must match."""
    if result.returncode != status or not re.fullmatch(out, result.stdout, re.S) or \
            not re.fullmatch(err, result.stderr, re.S):
        failures.append("%s: status %d, expected %d\nstandard output:\n%s\nstandard error:\n%s"
                        % (name, result.returncode, status, result.stdout, result.stderr))


def commit(source):
    result = subprocess.run(["git", "-C", source, "rev-parse", "--short=12", "HEAD"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    return result.stdout.strip() if result.returncode == 0 else "unknown"


def options(binary, source, work):
    """--help, --version and bad arguments, from a folder of no game."""
    home = os.path.join(work, "home")
    player = re.escape(os.path.join(home, ".config", "murkmoor"))
    program = re.escape(os.path.dirname(os.path.realpath(binary)))
    folders = ("  1\\. %s \\(the working folder\\)\n  2\\. %s \\(your own folder\\)\n  3\\. %s \\(the program's folder\\)\n"
               "  4\\. .*/share/games/murkmoor \\(the installed folder\\)\n" % (re.escape(work), player, program))
    check("--help", run(binary, ["--help"], work, home), 0,
          re.escape(USAGE) + ".*\nKeys:\n.*  Space +throw a bomb\n.*" + folders + ".*\nOptions:\n.*--record FILE.*--replay FILE.*Esc ends it.*--init-config.*"
          "--help.*--version.*man murkmoor.*")
    check("--version", run(binary, ["--version"], work, home), 0,
          "murkmoor \\d+\\.\\d+\\.\\d+ \\(commit %s\\)\n" % commit(source))
    bad = [(["--bogus"], "unknown option '--bogus'"), (["play"], "unknown option 'play'"),
           (["--help", "now"], "unexpected argument 'now'"), (["--version", "--help"], "unexpected argument '--help'"),
           (["--record"], "a file name is missing after '--record'"),
           (["--replay", "a", "b"], "unexpected argument 'b'")]
    for arguments, fault in bad:
        check(" ".join(arguments), run(binary, arguments, work, home), 2, "",
              re.escape("murkmoor: %s\n" % fault + USAGE + TRY))
    # A file that is no recording is refused before the terminal is taken.
    with open(os.path.join(work, "foreign"), "w") as f:
        f.write("-- config.lua\n")
    for name, told in (("missing", "cannot be opened"), ("foreign", "is not a recording")):
        check("--replay " + name, run(binary, ["--replay", name], work, home), 3, "",
              re.escape("murkmoor: %s %s" % (name, told)) + ".*\n")


def init_config(binary, source, work):
    """The executable's folder holds config.lua, as the Windows zip's does."""
    game = os.path.join(work, "game")
    os.makedirs(game)
    shipped = os.path.join(game, "murkmoor")
    shutil.copy(binary, shipped)
    shutil.copy(os.path.join(source, "config.lua"), game)
    home = os.path.join(work, "home")
    target = os.path.join(home, ".config", "murkmoor", "config.lua")
    check("--init-config", run(shipped, ["--init-config"], work, home), 0,
          re.escape("Copied %s\n    to %s\n" % (os.path.join(game, "config.lua"), target)) + "Edit it there.*\n")
    if not os.path.exists(target) or open(target).read() != open(os.path.join(source, "config.lua")).read():
        failures.append("--init-config: %s should be a copy of the sample config.lua" % target)
    check("--init-config again", run(shipped, ["--init-config"], work, home), 1, "",
          re.escape("murkmoor: %s is there already" % target) + ".*\n")
    check("--init-config without HOME", run(shipped, ["--init-config"], work, None), 1, "",
          "murkmoor: cannot tell where your own folder is.*\n")
    check("--init-config beside no config.lua", run(binary, ["--init-config"], work, os.path.join(work, "other")), 1,
          "", "murkmoor: found no config.lua beside the game to copy\n")
    # Started from elsewhere, it reads the executable's folder: there is no
    # data/ beside that config.lua, and the message names the folder.
    os.remove(target)
    check("the executable's folder", run(shipped, [], work, home), 1,
          re.escape("Cannot read the colour table %s/data/color.oxa" % game) + ".*\n")


def main():
    binary, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="murkmoor-command-line-")
    try:
        options(binary, source, work)
        init_config(binary, source, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED " + failure)
    if failures:
        sys.exit(1)
    print("command line: passed")


if __name__ == "__main__":
    main()

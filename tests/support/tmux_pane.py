"""A program in a real terminal: a tmux server of our own (its own -L
socket, so tests can run side by side) with one pane that runs a shell
script, usually the program and then a report of how it left the terminal."""

import os
import subprocess
import time

# Shell lines for after the program: its exit status, and whether echo and
# line mode are back ("echo icanon modes", or "-echo ..." when not).
REPORT_STATUS_AND_MODES = ("echo status=$?\n"
                           "stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(echo|icanon)$' | tr '\\n' ' '\n"
                           "echo modes\n")


class TmuxPane:
    def __init__(self, socket, size, script, shell="bash", env=None):
        self.socket = socket
        # tmux shows the glyphs only under a UTF-8 locale.
        environment = dict(os.environ, LC_ALL="C.UTF-8", **(env or {}))
        subprocess.run(["tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-x", str(size[0]),
                        "-y", str(size[1]), "%s %s" % (shell, script)], env=environment, check=True)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-J")

    def format(self, name):
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], stderr=subprocess.DEVNULL)


def wait_until(predicate, seconds, poll=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(poll)
    return False

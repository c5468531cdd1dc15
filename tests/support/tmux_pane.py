"""A program in a real terminal: a tmux server of our own (its own -L
socket, so tests can run side by side) with one pane that runs a shell
script, usually the program and then a report of how it left the terminal.

Nothing started here outlives the test. The pane's processes are one
process group, led by the pane's shell; a pane is closed by that group and
its server's socket. CTest kills a test that runs out of time with SIGKILL
and takes only the processes it can find below the test, never the tmux
server, which leaves its parent. So a small watcher outside the test's
process tree closes whatever panes are still open once the test is gone,
however it went. And every wait of a test ends by a deadline inside CTest's
timeout (MURKMOOR_TEST_SECONDS, set by the test's CMake), so that a hang
fails with what it waited for."""

import os
import signal
import subprocess
import sys
import threading
import time

# Shell lines for after the program: its exit status, and whether echo and
# line mode are back ("echo icanon modes", or "-echo ..." when not).
REPORT_STATUS_AND_MODES = ("echo status=$?\n"
                           "stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(echo|icanon)$' | tr '\\n' ' '\n"
                           "echo modes\n")

DEADLINE = time.monotonic() + float(os.environ.get("MURKMOOR_TEST_SECONDS", "60"))


class WaitTimedOut(Exception):
    pass


def wait_until(what, predicate, poll=0.05):
    """Waits for the predicate, never past the test's deadline; raises
    WaitTimedOut naming what it waited for."""
    while not predicate():
        if time.monotonic() >= DEADLINE:
            raise WaitTimedOut("timed out waiting for %s" % what)
        time.sleep(poll)


# A starved tmux server may answer late, never so late that closing takes
# the test past its timeout.
CLOSE_SECONDS = 10


def quiet_tmux(socket, *args):
    try:
        return subprocess.run(["tmux", "-L", socket] + list(args), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=CLOSE_SECONDS).stdout
    except subprocess.TimeoutExpired:
        return ""


def close_pane(socket, pane_pid):
    # The server leaves its socket file behind.
    path = quiet_tmux(socket, "display-message", "-p", "#{socket_path}").strip()
    try:
        os.killpg(pane_pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    quiet_tmux(socket, "kill-server")
    if path and os.path.exists(path):
        os.unlink(path)
    # The folder of the user's sockets (/tmp/tmux-UID) goes with the last.
    try:
        os.rmdir(os.path.dirname(path))
    except OSError:
        pass


class Watcher:
    """The watcher reads "open SOCKET PID" and "close SOCKET" lines; at the
    end of its input, when the test has ended, it closes the panes still
    open."""

    def __init__(self):
        self.lock = threading.Lock()
        self.pipe = None

    def tell(self, line):
        with self.lock:
            if self.pipe is None:
                self.pipe = self.start()
            self.pipe.write(line + "\n")
            self.pipe.flush()

    @staticmethod
    def start():
        read, write = os.pipe()
        # It leaves its parent at once (see watch), so that CTest does not
        # find it below the test.
        subprocess.run([sys.executable, os.path.abspath(__file__), "--watch"], stdin=read,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        os.close(read)
        return os.fdopen(write, "w")


WATCHER = Watcher()


def watch():
    if os.fork():
        os._exit(0)
    os.setsid()
    panes = {}
    for line in sys.stdin:
        words = line.split()
        if words[0] == "open":
            panes[words[1]] = int(words[2])
        else:
            panes.pop(words[1], None)
    for socket, pane_pid in panes.items():
        close_pane(socket, pane_pid)


class TmuxPane:
    def __init__(self, socket, size, script, shell="bash", env=None):
        self.socket = socket
        # tmux shows the glyphs only under a UTF-8 locale.
        environment = dict(os.environ, LC_ALL="C.UTF-8", **(env or {}))
        self.pane_pid = int(subprocess.run(
            ["tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-P", "-F", "#{pane_pid}", "-x",
             str(size[0]), "-y", str(size[1]), "%s %s" % (shell, script)],
            env=environment, check=True, stdout=subprocess.PIPE, text=True,
            timeout=max(1.0, DEADLINE - time.monotonic())).stdout)
        WATCHER.tell("open %s %d" % (socket, self.pane_pid))

    def tmux(self, *args):
        try:
            return subprocess.run(["tmux", "-L", self.socket] + list(args), check=True, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True,
                                  timeout=max(1.0, DEADLINE - time.monotonic())).stdout
        except subprocess.TimeoutExpired:
            raise WaitTimedOut("timed out waiting for tmux %s" % " ".join(args)) from None

    def screen(self):
        return self.tmux("capture-pane", "-p", "-J")

    def format(self, name):
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()

    def wait_for(self, what, predicate):
        try:
            wait_until(what, predicate)
        except WaitTimedOut as timeout:
            raise WaitTimedOut("%s; the pane shows:\n%s" % (timeout, self.screen())) from None

    def close(self):
        close_pane(self.socket, self.pane_pid)
        WATCHER.tell("close %s" % self.socket)


if __name__ == "__main__" and sys.argv[1:] == ["--watch"]:
    watch()

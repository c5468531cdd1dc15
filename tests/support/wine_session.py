"""Windows programs under Wine for a test: a Wine prefix of the test's own,
made afresh, with its server started first and writing nowhere (a server
holding the test's output open would keep its reader waiting), a sound
device that plays nowhere, and on demand a display of its own (Xvfb).

Nothing started here outlives the test: close() stops the programs, the
Wine server and the X server by the ids recorded when they started; and a
reaper outside the test's process tree does the same when the test ends
without close(), as when CTest kills it on a timeout (see tmux_pane)."""

import os
import signal
import subprocess
import sys
import time

from tmux_pane import DEADLINE, WaitTimedOut

X_SOCKET_FOLDER = "/tmp/.X11-unix"

# ALSA's null device: OpenAL Soft under Wine finds a device that plays nowhere.
NULL_SOUND = "pcm.!default { type null }\nctl.!default { type hw card 0 }\n"


def remaining(cap):
    left = DEADLINE - time.monotonic()
    if left <= 0:
        raise WaitTimedOut("out of time before the next step")
    return min(cap, left)


class Reaper:
    """Reads "group PGID", "wine PREFIX" and "done" lines; at the end of its
    input it kills the process groups and stops the Wine servers it was
    told of since the last "done"."""

    def __init__(self):
        read, write = os.pipe()
        subprocess.run([sys.executable, os.path.abspath(__file__), "--reap"], stdin=read,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        os.close(read)
        self.pipe = os.fdopen(write, "w")

    def tell(self, line):
        self.pipe.write(line + "\n")
        self.pipe.flush()


def stop_wine_server(prefix):
    """Also removes the server's folder in /tmp (see wine_prefix)."""
    subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine_prefix"), "stop", prefix],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def reap():
    if os.fork():
        os._exit(0)
    os.setsid()
    groups, prefixes = set(), set()
    for line in sys.stdin:
        word, _, value = line.strip().partition(" ")
        if word == "group":
            groups.add(int(value))
        elif word == "wine":
            prefixes.add(value)
        elif word == "done":
            groups, prefixes = set(), set()
    for group in groups:
        try:
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for prefix in prefixes:
        try:
            stop_wine_server(prefix)
        except subprocess.TimeoutExpired:
            pass


def end_group(process):
    """SIGTERM first, so that Xvfb removes its socket and lock; SIGKILL
    after a few seconds."""
    for sign in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sign)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=5)
            return
        except subprocess.TimeoutExpired:
            pass


class WineSession:
    def __init__(self, workdir):
        self.workdir = workdir
        self.prefix = os.path.join(workdir, "prefix")
        home = os.path.join(workdir, "home")
        os.makedirs(home)
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write(NULL_SOUND)
        # Nothing in /tmp or the real home: no menu entries (winemenubuilder
        # is off), the sound libraries' runtime folder here.
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.environment = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", HOME=home,
                                WINEDLLOVERRIDES="winemenubuilder.exe=d", XDG_RUNTIME_DIR=runtime,
                                XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self.environment.pop("DISPLAY", None)
        self.groups = []
        self.made_socket_folder = False
        self.reaper = Reaper()
        self.reaper.tell("wine " + self.prefix)

    def quiet(self, command, cap, cwd=None):
        return subprocess.run(command, env=self.environment, cwd=cwd, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=remaining(cap))

    def boot(self):
        try:
            # It stays between the programs, and a while after the last
            # should close() and the reaper both fail.
            self.quiet(["wineserver", "-p60"], 30)
            if self.quiet(["wineboot", "-i"], 150).returncode != 0:
                raise WaitTimedOut("wineboot failed to make %s" % self.prefix)
        except subprocess.TimeoutExpired:
            raise WaitTimedOut("timed out waiting for wineboot to make %s" % self.prefix) from None

    def start(self, command, cwd=None, pass_fds=()):
        """Starts a program in a process group of its own, recorded."""
        process = subprocess.Popen(command, env=self.environment, cwd=cwd, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
                                   pass_fds=pass_fds)
        self.groups.append(process)
        self.reaper.tell("group %d" % process.pid)
        return process

    def start_display(self):
        """An X server of our own, without key repeat; the display number
        comes back from it."""
        self.made_socket_folder = not os.path.exists(X_SOCKET_FOLDER)
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-r"],
                   pass_fds=(write,))
        os.close(write)
        number = b""
        os.set_blocking(read, False)
        while not number.endswith(b"\n"):
            remaining(60)
            try:
                chunk = os.read(read, 16)
            except BlockingIOError:
                time.sleep(0.05)
                continue
            if not chunk:
                raise WaitTimedOut("Xvfb ended without naming its display")
            number += chunk
        os.close(read)
        self.environment["DISPLAY"] = ":" + number.decode().strip()

    def run(self, command):
        """A short program's exit status; a hung one counts as failed."""
        try:
            return self.quiet(command, 30).returncode
        except subprocess.TimeoutExpired:
            return -1

    def output(self, command):
        try:
            return subprocess.run(command, env=self.environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, check=True, text=True, timeout=remaining(30)).stdout
        except subprocess.TimeoutExpired:
            raise WaitTimedOut("timed out waiting for %s" % " ".join(command)) from None

    def close(self):
        # The Wine programs first, then their server, then the display.
        for process in reversed(self.groups):
            end_group(process)
        try:
            stop_wine_server(self.prefix)
        except subprocess.TimeoutExpired:
            pass
        # The X server removes its socket, not the folder it made for it.
        if self.made_socket_folder:
            try:
                os.rmdir(X_SOCKET_FOLDER)
            except OSError:
                pass
        self.reaper.tell("done")


if __name__ == "__main__" and sys.argv[1:] == ["--reap"]:
    reap()

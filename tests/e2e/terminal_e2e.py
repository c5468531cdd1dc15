#!/usr/bin/env python3
"""The terminal backend in a real terminal: runs terminal_probe in a tmux
pane and checks what the pane shows and how the terminal is left.

    terminal_e2e.py PROBE CASE

CASE is one of: frame, resize, escape, interrupt, sigterm, sighup, crash,
held-key and wait-key in tmux, each with a tmux server of its own (its own -L
socket) that it stops; and without tmux: no-terminal, and kitty, kitty-exit,
rest, mouse, mouse-cells, title, slow-drawing and hand-over on a
pseudo-terminal that plays a terminal with the features tmux lacks."""

import atexit
import fcntl
import os
import pty
import re
import signal
import struct
import subprocess
import sys
import tempfile
import select
import termios
import threading
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import REPORT_STATUS_AND_MODES, TmuxPane, WaitTimedOut, wait_until  # noqa: E402


class Pane(TmuxPane):
    """The probe in a pane, reporting afterwards its exit status, the
    terminal's modes and whatever input it left for the shell."""

    def __init__(self, probe, case, workdir):
        self.log = os.path.join(workdir, "probe.log")
        argument = "--wait-key" if case == "wait-key" else self.log
        script = os.path.join(workdir, "run.sh")
        # read gives up on a partial line.
        with open(script, "w") as f:
            f.write("ulimit -c 0\n'%s' '%s'\n" % (probe, argument) + REPORT_STATUS_AND_MODES +
                    "read -t 0.3 -r leftover\n"
                    "echo \"leftover=[$leftover]\"\n"
                    "exec sleep 600\n")
        TmuxPane.__init__(self, "murkmoor-e2e-%s-%d" % (case, os.getpid()), (100, 30), script)

    def probe_pid(self):
        self.wait_for("the probe's first frame", lambda: "PROBE READY" in self.screen())
        return int(re.search(r"PROBE READY pid (\d+)", self.screen()).group(1))


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def read_passes(log):
    """The probe's log: (time, D held, position, mouse turn) a pass."""
    with open(log) as f:
        return [tuple(int(v) for v in line.split()) for line in f if len(line.split()) == 4]


def held_spans(passes):
    """The times in milliseconds from each press to its release."""
    spans, start = [], None
    for time_ms, held, _, _ in passes:
        if held and start is None:
            start = time_ms
        elif not held and start is not None:
            spans.append(time_ms - start)
            start = None
    return spans


def expect_restored(pane, status):
    pane.wait_for("the probe's end", lambda: "leftover=" in pane.screen() or pane.format("alternate_on") == "1"
                  and "leftover=" in pane.tmux("capture-pane", "-p", "-a", "-q"))
    if pane.format("alternate_on") != "0":
        fail("the pane is still on the alternate screen")
    if pane.format("cursor_flag") != "1":
        fail("the cursor is still hidden")
    screen = pane.screen()
    report = re.search(r"status=(\d+)\s+(.*?)modes", screen, re.S)
    if not report:
        fail("no exit status and modes on the main screen:\n" + screen)
    if report.group(1) != str(status):
        fail("exit status %s, expected %s" % (report.group(1), status))
    modes = report.group(2).split()
    if sorted(modes) != ["echo", "icanon"]:
        fail("the terminal's modes are %s, expected echo and icanon" % modes)
    if "leftover=[]" not in screen:
        fail("input was left for the shell:\n" + screen)
    if "PROBE" in screen or "\u2591" in screen:
        fail("a frame reached the main screen:\n" + screen)


def check_frame(pane):
    pane.probe_pid()
    screen = pane.screen().splitlines()
    if not screen[0].startswith("PROBE READY"):
        fail("first row: %r" % screen[0])
    if len(screen[1]) != 60 or set(screen[1]) - set("\u2591\u2592\u2593"):
        fail("second row should be 60 shade characters: %r" % screen[1])
    if pane.format("alternate_on") != "1" or pane.format("cursor_flag") != "0":
        fail("the probe should draw on the alternate screen with the cursor hidden")
    if pane.format("pane_title") != "terminal probe":
        fail("title %r" % pane.format("pane_title"))
    pane.tmux("send-keys", "Escape")
    expect_restored(pane, 0)


def check_resize(pane):
    """A terminal smaller than the frame shows its top-left part, and after
    a resize the whole frame again, with nothing left beside it."""
    pane.probe_pid()
    shades = set("\u2591\u2592\u2593")
    pane.tmux("resize-window", "-x", "40", "-y", "12")

    def clipped():
        rows = pane.screen().split("\n")
        return (len(rows) >= 12 and rows[0].startswith("PROBE READY") and len(rows[0]) == 40
                and all(len(r) == 40 and not set(r) - shades for r in rows[3:12]))
    pane.wait_for("the frame clipped to 40 x 12", clipped)
    pane.tmux("resize-window", "-x", "100", "-y", "30")

    def whole():
        rows = pane.screen().split("\n")
        return (len(rows) >= 30 and all(len(r) == 60 and not set(r) - shades for r in rows[3:20])
                and all(r.strip() == "" for r in rows[20:30]))
    pane.wait_for("the whole frame with blank space around it", whole)
    pane.tmux("send-keys", "Escape")
    expect_restored(pane, 0)


def check_keys_end(keys, status):
    def check(pane):
        pane.probe_pid()
        pane.tmux("send-keys", keys)
        expect_restored(pane, status)
    return check


def check_signal(number):
    def check(pane):
        os.kill(pane.probe_pid(), number)
        expect_restored(pane, 128 + number)
    return check


def check_held_key(pane):
    """A held key arrives as a press, a pause of the terminal's repeat delay
    and repeats: it must count as held throughout, and briefly after."""
    pane.probe_pid()
    pane.tmux("send-keys", "d")
    pressed = time.monotonic()
    sends = [pressed]
    time.sleep(0.5)
    end = time.monotonic() + 1.0
    while time.monotonic() < end:
        pane.tmux("send-keys", "d")
        repeated = time.monotonic()
        sends.append(repeated)
        time.sleep(0.033)
    time.sleep(0.8)
    pane.tmux("send-keys", "Escape")
    expect_restored(pane, 0)
    passes = read_passes(pane.log)
    held = [i for i, p in enumerate(passes) if p[1] == 1]
    if not held:
        fail("the key never counted as held")
    first, last = held[0], held[-1]
    # The probe's clock is the monotonic clock in milliseconds. A busy
    # machine may stall the sending past a repeat's hold: a key let go then
    # is right.
    sent_ms = [round(t * 1000) for t in sends]
    holds = [INITIAL_HOLD_MS] + [REPEAT_HOLD_MS] * (len(sent_ms) - 1)

    def sent_lately(at):
        return any(at - hold + STALL_MARGIN_MS <= s <= at - STALL_MARGIN_MS for s, hold in zip(sent_ms, holds))
    gaps = [passes[i][0] for i in range(first, last + 1) if passes[i][1] == 0 and sent_lately(passes[i][0])]
    if gaps:
        fail("the key was let go while held, at %s, sent at %s" % (gaps[:5], sent_ms))
    # Measured against the keys as they were sent: a busy machine stretches
    # the sending, not what the hold should be.
    sent = round((repeated - pressed) * 1000)
    duration = passes[last][0] - passes[first][0]
    if not sent - 100 <= duration <= sent + 400:
        fail("held for %d ms; keys were sent for %d ms, and a repeat holds for 150 ms" % (duration, sent))
    for i in range(first + 1, last + 1):
        if passes[i][2] <= passes[i - 1][2]:
            fail("the marker stopped at pass %d while the key was held" % i)


def check_wait_key(pane):
    pane.wait_for("the probe's prompt", lambda: "press a key" in pane.screen())
    tty = pane.format("pane_tty")
    modes = subprocess.run(["stty", "-F", tty, "-a"], stdout=subprocess.PIPE, text=True).stdout
    if not re.search(r"(^|\s)-icanon\b", modes) or not re.search(r"(^|\s)-echo\b", modes):
        fail("the wait is not raw and unechoed:\n" + modes)
    pane.tmux("send-keys", "Up")
    expect_restored(pane, 0)
    if "key taken" not in pane.screen():
        fail("the probe did not return from the wait")


def check_no_terminal(probe, workdir):
    """Without a terminal: a clear message and exit code 1; the key wait
    returns at the end of input."""
    drawn = subprocess.run([probe], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True, timeout=10)
    if drawn.returncode != 1 or "terminal" not in drawn.stderr or drawn.stdout:
        fail("with standard output a pipe: status %d, output %r, errors %r"
             % (drawn.returncode, drawn.stdout, drawn.stderr))
    waited = subprocess.run([probe, "--wait-key"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=10,
                            text=True)
    if waited.returncode != 0 or "key taken" not in waited.stdout:
        fail("the key wait at the end of input: status %d, output %r" % (waited.returncode, waited.stdout))
    fed = subprocess.run([probe, "--wait-key"], input="xy", stdout=subprocess.PIPE, timeout=10, text=True)
    if fed.returncode != 0 or "key taken" not in fed.stdout:
        fail("the key wait on a pipe: status %d" % fed.returncode)


ASK_STATUS = b"\x1b[5n"
# The least the estimate holds a key after its press and after a repeat,
# and how late a key sent may reach the probe on a busy machine.
INITIAL_HOLD_MS = 700
REPEAT_HOLD_MS = 150
STALL_MARGIN_MS = 30
ASK_ATTRIBUTES = b"\x1b[c"
BEGIN_UPDATE = b"\x1b[?2026h"
CANCEL = b"\x18"  # the first byte of the restore


def run_and_report_leftover(probe, *arguments):
    """In the pseudo-terminal's child: runs the probe, then, as a shell
    would, takes whatever input it left and prints it."""
    status = subprocess.call([probe] + list(arguments))
    tty.setraw(0)
    left = b""
    while select.select([0], [], [], 0.3)[0]:
        left += os.read(0, 4096)
    os.write(1, b"LEFTOVER[" + left + b"]")
    os._exit(128 - status if status < 0 else status)


class FakeTerminal:
    """The probe on a pseudo-terminal of ours that plays a terminal tmux is
    not: one that speaks the kitty keyboard protocol, reports the mouse,
    answers the probe's questions and every status question soon, and
    types the keys of `at_exit` when it is that long after the restore
    began."""

    def __init__(self, probe, workdir, answers, at_exit=None, argument=None, pixels=(0, 0), term="xterm-kitty",
                 size=(100, 30)):
        self.log = os.path.join(workdir, "probe.log")
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], pixels[0], pixels[1]))
            os.environ["TERM"] = term
            arguments = [argument or self.log] + ([str(size[0]), str(size[1])] if size != (100, 30) else [])
            run_and_report_leftover(probe, *arguments)
        atexit.register(self.kill)
        self.output = bytearray()
        self.scanned = 0
        self.frames = self.answered = 0
        self.lead = 0  # the most frames begun beyond the questions answered
        self.answers = dict(answers)
        self.at_exit = at_exit
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.output += chunk
                self.answer()

    def answer(self):
        for question in [q for q in self.answers if q in self.output]:
            os.write(self.fd, self.answers.pop(question))
        self.frames += self.fresh_count(BEGIN_UPDATE)
        self.lead = max(self.lead, self.frames - self.answered)
        questions = self.fresh_count(ASK_STATUS)
        if questions:
            time.sleep(0.002)  # a moment to draw: frames that do not wait pile up meanwhile
        os.write(self.fd, b"\x1b[0n" * questions)
        self.answered += questions
        os.write(self.fd, b"\x1b[?62;22c" * self.fresh_count(ASK_ATTRIBUTES))
        if self.at_exit and self.fresh_count(CANCEL):
            keys, delay = self.at_exit
            self.at_exit = None
            threading.Timer(delay, os.write, (self.fd, keys)).start()
        self.scanned = len(self.output)

    def fresh_count(self, sequence):
        """How often the sequence ends in the output not yet scanned: one
        begun in the last chunk is counted once, when it is whole."""
        return self.output[max(0, self.scanned - len(sequence) + 1):].count(sequence)

    def wait_output(self, what):
        def written():
            with self.lock:
                return what in self.output
        wait_until("the probe to write %r" % what, written)

    def type(self, steps):
        """Types each of the (bytes, seconds to wait after them) in turn;
        returns when each was typed, as a busy machine may sleep longer."""
        times = []
        for keys, pause in steps:
            os.write(self.fd, keys)
            times.append(time.monotonic())
            time.sleep(pause)
        return times

    def finish(self):
        """The exit status and the whole output, up to what the probe left
        for the shell."""
        statuses = []

        def ended():
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                statuses.append(os.waitstatus_to_exitcode(status))
            return pid != 0
        wait_until("the probe's end", ended)
        self.pid = None
        self.wait_output(b"LEFTOVER[")
        time.sleep(0.1)  # the last output
        with self.lock:
            return statuses[0], bytes(self.output)

    def kill(self):
        """The child leads a session of its own: its group holds the probe too."""
        if self.pid:
            os.killpg(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)


class SlowTerminal(FakeTerminal):
    """A fake terminal that answers each question as soon as it reads it but
    draws `rate` bytes a second, reading only while it holds less than
    `limit` bytes not yet drawn; it notes what it held after each read."""

    def __init__(self, probe, workdir, rate, limit):
        self.rate, self.limit = rate, limit
        self.held, self.drawn_at = 0.0, time.monotonic()
        self.holding = []  # (time, bytes held)
        FakeTerminal.__init__(self, probe, workdir, {}, size=(240, 130))

    def draw(self):
        now = time.monotonic()
        self.held = max(0.0, self.held - self.rate * (now - self.drawn_at))
        self.drawn_at = now

    def read(self):
        while True:
            self.draw()
            if self.held >= self.limit:
                time.sleep((self.held - self.limit) / self.rate + 0.001)
                continue
            try:
                chunk = os.read(self.fd, int(self.limit - self.held) + 1)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.draw()
                self.held += len(chunk)
                self.holding.append((time.monotonic(), self.held))
                self.output += chunk
                self.answers_now()

    def answers_now(self):
        os.write(self.fd, b"\x1b[0n" * self.fresh_count(ASK_STATUS))
        os.write(self.fd, b"\x1b[?62;22c" * self.fresh_count(ASK_ATTRIBUTES))
        self.scanned = len(self.output)


def check_slow_drawing(probe, workdir):
    """A terminal that answers at once but draws slowly: once it has shown
    how fast it draws, it never holds more than two frames (of 240 x 130)."""
    terminal = SlowTerminal(probe, workdir, rate=400000, limit=384 * 1024)
    terminal.wait_output(b"PROBE READY")
    time.sleep(4.5)
    terminal.type([(b"\x1b", 0)])
    status, output = terminal.finish()
    if status != 0:
        fail("exit status %d" % status)
    frame = len(output) / max(1, output.count(BEGIN_UPDATE))
    start = terminal.holding[0][0]
    late = [held for at, held in terminal.holding if start + 2.5 <= at <= start + 4.5]
    if not late or max(late) > 2 * frame:
        fail("the terminal held up to %d bytes, frames of %d" % (max(late or [0]), frame))


def check_hand_over(probe, workdir):
    """The game's presenter on a terminal that takes a moment for each
    frame: frames are handed over no faster than the terminal takes them,
    none drawn only to be dropped, and ESC still ends the run."""
    terminal = FakeTerminal(probe, workdir, {}, argument="--hand-over")
    terminal.wait_output(b"HANDING OVER")
    time.sleep(1.0)
    terminal.type([(b"\x1b", 0)])
    status, output = terminal.finish()
    if status != 0:
        fail("exit status %d" % status)
    handed = re.search(rb"HANDED OVER (\d+)", output)
    written = output.count(BEGIN_UPDATE)
    # One more for every 100 ms a starved machine keeps the presenter from
    # taking a frame; a presenter that took frames before the terminal could
    # take them, and dropped them, would hand over dozens more.
    if not handed or written < 20 or int(handed.group(1)) > written + 10:
        fail("%s handed over, %d written" % (handed.group(1).decode() if handed else "none", written))


def leftover(output):
    return output[output.rfind(b"LEFTOVER[") + 9:output.rfind(b"]")]


def expect_in_order(output, sequences):
    at = 0
    for sequence in sequences:
        found = output.find(sequence, at)
        if found < 0:
            fail("%r missing, or out of order, in the restore %r" % (sequence, output[-300:]))
        at = found + len(sequence)


def check_kitty(probe, workdir):
    """With release events a key is held exactly as long as it is: no
    estimate. Lost focus lets go of it. The flags are popped at the end, on
    the alternate screen where they were pushed."""
    terminal = FakeTerminal(probe, workdir, {b"\x1b[?u": b"\x1b[?0u"})
    terminal.wait_output(b"\x1b[>11u")
    typed = terminal.type([(b"\x1b[100u", 1.0), (b"\x1b[100;1:3u", 0.3), (b"\x1b[100u", 0.3), (b"\x1b[O", 0.3),
                           (b"\x1b[I\x1b[27u", 0)])
    status, output = terminal.finish()
    if status != 0:
        fail("exit status %d" % status)
    spans = held_spans(read_passes(terminal.log))
    # Against the gaps as typed: a busy machine may sleep longer than asked.
    expected = [round((typed[1] - typed[0]) * 1000), round((typed[3] - typed[2]) * 1000)]
    if len(spans) != 2 or any(not e - 100 <= s <= e + 150 for s, e in zip(spans, expected)):
        fail("held for %s ms; expected %s (released, then focus lost)" % (spans, expected))
    ending = output[output.rfind(CANCEL):]
    expect_in_order(ending, [CANCEL, b"\x1b[?1003l", b"\x1b[<u", ASK_ATTRIBUTES, b"\x1b[?25h", b"\x1b[?1049l",
                             b"\x1b[23;0t", b"\x1b[8;30;100t"])
    begun, ended = output.count(BEGIN_UPDATE), output.count(b"\x1b[?2026l")
    if begun != ended:
        fail("%d synchronized updates begun, %d ended" % (begun, ended))
    # A frame waits for the answer for the one before, or for half a second
    # when it does not come: two ahead only if this side stalled that long.
    if terminal.lead > 2:
        fail("a frame was written %d ahead of the status answers" % terminal.lead)
    expect_in_order(output, [b"\x1b[22;0t", b"\x1b[?1049h", b"\x1b]2;terminal probe\x1b\\", b"\x1b[8;20;60t"])


def check_kitty_exit(probe, workdir):
    """Ctrl+C in play: the terminal sends the releases of Ctrl and C 50 ms
    after the game began to give the terminal back. They must be read and
    dropped before the flags are popped, and nothing reach the shell."""
    releases = b"\x1b[99;5:3u\x1b[57442;5:3u"
    terminal = FakeTerminal(probe, workdir, {b"\x1b[?u": b"\x1b[?0u"}, at_exit=(releases, 0.05))
    terminal.wait_output(b"\x1b[>11u")
    terminal.type([(b"\x1b[57442;5u", 0.05), (b"\x1b[99;5u", 0)])
    status, output = terminal.finish()
    if status != 128 + signal.SIGINT:
        fail("exit status %d, expected %d" % (status, 128 + signal.SIGINT))
    if leftover(output):
        fail("the shell was left %r" % leftover(output))
    expect_in_order(output[output.rfind(CANCEL):], [CANCEL, b"\x1b[<u", ASK_ATTRIBUTES, b"\x1b[?1049l"])


def check_rest(probe, workdir):
    """A rest ends after its time, and at once when a key comes."""
    terminal = FakeTerminal(probe, workdir, {}, argument="--rest")
    terminal.wait_output(b"UNTIL A KEY")  # the rest of 50 ms ended; only changed cells are written
    terminal.type([(b"x", 0)])
    status, _ = terminal.finish()  # the probe rests for ten minutes, past the test's timeout
    if status != 0:
        fail("exit status %d" % status)


def check_mouse(probe, workdir):
    """Mouse motion turns by the pixel: cells scaled by the size the
    terminal reports, then pixels once it says it reports them."""
    terminal = FakeTerminal(probe, workdir, {b"\x1b[16t": b"\x1b[6;20;10t", b"\x1b[?1016$p": b"\x1b[?1016;2$y"})
    terminal.wait_output(b"PROBE READY")
    time.sleep(0.2)
    terminal.type([(b"\x1b[<35;10;5M", 0.1), (b"\x1b[<35;25;9M", 0.1), (b"\x1b[?1016;1$y\x1b[<35;300;100M", 0.1),
                   (b"\x1b[<35;260;100M", 0.2), (b"\x1b", 0)])
    status, _ = terminal.finish()
    if status != 0:
        fail("exit status %d" % status)
    turn = read_passes(terminal.log)[-1][3]
    if turn != 15 * 10 - 40:
        fail("the mouse turned the probe by %d pixels, expected 110" % turn)


def check_title(probe, workdir):
    """A terminal that ignores the title stack would keep our title after the
    game: it is not given one, and keeps its own."""
    terminal = FakeTerminal(probe, workdir, {}, term="rxvt-unicode-256color")
    terminal.wait_output(b"PROBE READY")
    terminal.type([(b"\x1b", 0)])
    status, output = terminal.finish()
    if status != 0:
        fail("exit status %d" % status)
    if b"\x1b]2;" in output or b"\x1b]0;" in output:
        fail("rxvt-unicode was given a title: %r" % output[output.find(b"\x1b]"):][:40])


# Terminals that report the mouse in cells, 100 x 30 of them, and how they
# tell their size: the pseudo-terminal's pixels (width, height), answers.
# The pointer moves about 200 pixels between two reports.
CELL_MOUSE_TERMINALS = [
    ("rxvt-unicode: the window's size, button code 31", (0, 0),
     {b"\x1b[?1016$p": b"\x1b[?1016;0$y", b"\x1b[14t": b"\x1b[4;394;616t"}, b"31", 33, 33 * 6),
    ("the pseudo-terminal's pixels, a small font", (600, 390), {}, b"35", 33, 33 * 6),
    ("the pseudo-terminal's pixels, a large font", (1000, 600), {}, b"35", 20, 20 * 10),
    ("nothing told: a fixed size a cell", (0, 0), {}, b"35", 25, 25 * 8),
]


def check_mouse_cells(probe, workdir):
    """Cells turn by the cell size the terminal tells, however it tells it."""
    for name, pixels, answers, button, cells, expected in CELL_MOUSE_TERMINALS:
        terminal = FakeTerminal(probe, workdir, answers, pixels=pixels)
        terminal.wait_output(b"PROBE READY")
        time.sleep(0.2)
        report = b"\x1b[<" + button + b";%d;9M"
        terminal.type([(report % 20, 0.1), (report % (20 + cells), 0.2), (b"\x1b", 0)])
        status, _ = terminal.finish()
        if status != 0:
            fail("%s: exit status %d" % (name, status))
        turn = read_passes(terminal.log)[-1][3]
        if turn != expected:
            fail("%s: the mouse turned the probe by %d pixels, expected %d" % (name, turn, expected))


CASES = {
    "frame": check_frame,
    "escape": check_keys_end("Escape", 0),
    "interrupt": check_keys_end("C-c", 128 + signal.SIGINT),
    "sigterm": check_signal(signal.SIGTERM),
    "sighup": check_signal(signal.SIGHUP),
    "crash": check_signal(signal.SIGSEGV),
    "held-key": check_held_key,
    "wait-key": check_wait_key,
    "resize": check_resize,
}

WITHOUT_TMUX = {
    "no-terminal": check_no_terminal,
    "kitty": check_kitty,
    "kitty-exit": check_kitty_exit,
    "rest": check_rest,
    "mouse": check_mouse,
    "mouse-cells": check_mouse_cells,
    "title": check_title,
    "slow-drawing": check_slow_drawing,
    "hand-over": check_hand_over,
}


def main():
    probe, case = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as workdir:
        try:
            run_case(probe, case, workdir)
        except WaitTimedOut as timeout:
            fail(str(timeout))
    print("passed: " + case)


def run_case(probe, case, workdir):
    if case in WITHOUT_TMUX:
        WITHOUT_TMUX[case](probe, workdir)
        return
    pane = Pane(probe, case, workdir)
    try:
        CASES[case](pane)
    finally:
        pane.close()


if __name__ == "__main__":
    main()

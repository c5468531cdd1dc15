#!/usr/bin/env python3
"""Recorded games as a player makes them: the real game in a tmux pane,
played with scripted keys under --record, replayed by the headless runner
to the same frame hashes and by the game itself in the pane; a game cut by
Ctrl+C, and copies cut at any byte, replay up to their cut; damaged copies
are refused, and a copy whose recorded hash was changed is told at that
frame, and one whose recorded settings were changed differs.

    record_e2e.py GAME_BINARY HEADLESS_BINARY GAME_DIR"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import DEADLINE, REPORT_STATUS_AND_MODES, TmuxPane, WaitTimedOut  # noqa: E402

HUD = re.compile(r"HP:-?\d+  FRAGS:\d+  monsters left:\d+")
MATCHED = re.compile(r"replayed (\d+) frames: all (\d+) frame hashes matched; (.*)")
failures = []


class Pane(TmuxPane):
    def __init__(self, name, game_dir, workdir, arguments):
        script = os.path.join(workdir, name + ".sh")
        with open(script, "w") as f:
            f.write("cd '%s'\n%s\n" % (game_dir, " ".join("'%s'" % a for a in arguments)) + REPORT_STATUS_AND_MODES +
                    "exec sleep 600\n")
        TmuxPane.__init__(self, "murkmoor-record-e2e-%s-%d" % (name, os.getpid()), (120, 50), script)

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def hold(self, key, presses):
        for _ in range(presses):
            self.keys(key)
            time.sleep(0.03)

    def ended(self):
        self.wait_for("the game's end", lambda: "modes" in self.screen())
        return self.screen()


def in_pane(name, game_dir, workdir, arguments, play):
    pane = Pane(name, game_dir, workdir, arguments)
    try:
        return play(pane)
    finally:
        pane.close()


def walk(pane):
    pane.wait_for("the start menu", lambda: "ENTER - START" in pane.screen())
    pane.keys("Enter")
    pane.wait_for("the HUD", lambda: HUD.search(pane.screen()))
    for key, presses in (("w", 40), ("d", 15), ("Space", 3), ("Left", 20), ("s", 15)):
        pane.hold(key, presses)


def played_to_the_end(pane):
    walk(pane)
    pane.keys("Escape")
    pane.wait_for("the menu opened from the game", lambda: "ESC   - EXIT" in pane.screen())
    time.sleep(0.3)
    pane.keys("Escape")
    return pane.ended()


def cut_by_ctrl_c(pane):
    walk(pane)
    pane.keys("C-c")
    return pane.ended()


def ended_by_esc(pane):
    pane.wait_for("the replayed game's HUD", lambda: HUD.search(pane.screen()))
    pane.keys("Escape")
    return pane.ended()


def replay(headless, game_dir, recording):
    environment = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    result = subprocess.run([headless, "--dir", game_dir, "--replay", recording], env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            timeout=max(1.0, DEADLINE - time.monotonic()))
    return result.returncode, result.stdout + result.stderr


def expect(name, got, status, pattern):
    match = re.search(pattern, got[1])
    if got[0] != status or not match:
        failures.append("%s: status %d, expected %d, output:\n%s" % (name, got[0], status, got[1]))
    return match


def header_end(data):
    return 5 + 4 + 4 + struct.unpack_from("<I", data, 9)[0] + 8 + 4


def chunks(data):
    """Each chunk's offset and payload, after the header."""
    offset = header_end(data)
    while offset < len(data):
        length = struct.unpack_from("<I", data, offset)[0]
        yield offset, data[offset + 12:offset + 12 + length]
        offset += 12 + length


def varint(data, at):
    value, shift = 0, 0
    while True:
        value |= (data[at] & 0x7F) << shift
        at += 1
        shift += 7
        if data[at - 1] < 0x80:
            return value, at


def with_changed_hash(data):
    """The copy with the first recorded hash of a later chunk changed and the
    CRC made good again, and that hash's frame."""
    for offset, payload in list(chunks(data))[2:]:
        _, at = varint(payload, 0)
        count, at = varint(payload, at)
        if count:
            frame, at = varint(payload, at)
            changed = payload[:at] + bytes([payload[at] ^ 1]) + payload[at + 1:]
            crc = struct.pack("<I", zlib.crc32(changed))
            return data[:offset + 8] + crc + changed + data[offset + 12 + len(payload):], frame
    raise AssertionError("the recording has too few chunks with hashes")


def check_copies(headless, game_dir, workdir, data, frames):
    path = os.path.join(workdir, "copy.mmrec")

    def replay_of(copy):
        with open(path, "wb") as f:
            f.write(copy)
        return replay(headless, game_dir, path)

    last_cut = 0
    for share in (0.3, 0.6, 0.95):
        cut = replay_of(data[:header_end(data) + int((len(data) - header_end(data)) * share)])
        told = expect("cut at %d%%" % (share * 100), cut, 0, r"replayed (\d+) frames: all \d+ frame hashes matched; "
                      r".* ends after frame (\d+)")
        if told and not (told.group(1) == told.group(2) and last_cut <= int(told.group(1)) < frames):
            failures.append("a cut at %d%% should replay up to its cut: %s" % (share * 100, cut[1]))
        last_cut = int(told.group(1)) if told else last_cut
    middle = list(chunks(data))[len(list(chunks(data))) // 2][0] + 20
    damaged = [
        ("a flipped payload byte", data[:middle] + bytes([data[middle] ^ 0x40]) + data[middle + 1:], "fails its CRC"),
        ("another magic", b"MMRAC" + data[5:], "is not a recording"),
        ("a newer version", data[:5] + struct.pack("<I", 99) + data[9:], "version"),
        ("bytes after the end", data + b"\0", "after"),
        ("nothing at all", b"", "not a recording"),
    ]
    for name, copy, told in damaged:
        expect(name, replay_of(copy), 3, re.escape(told))
    # The replay runs the recorded settings: with other ones it parts.
    end = header_end(data)
    configuration = data[13:end - 12] + b"\nL_Skip_Menu = 1\n"
    header = data[:9] + struct.pack("<I", len(configuration)) + configuration + data[end - 12:end - 4]
    expect("other settings", replay_of(header + struct.pack("<I", zlib.crc32(header)) + data[end:]), 1,
           r"frame \d+ is the first that differs")
    changed, frame = with_changed_hash(data)
    expect("a changed hash", replay_of(changed), 1, r"frame %d is the first that differs" % frame)


def main():
    binary, headless, game_dir = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    with tempfile.TemporaryDirectory() as workdir:
        played, cut = os.path.join(workdir, "played.mmrec"), os.path.join(workdir, "cut.mmrec")
        try:
            screen = in_pane("play", game_dir, workdir, [binary, "--record", played], played_to_the_end)
            if "status=0" not in screen:
                failures.append("the recorded game should end with status 0:\n" + screen)
            whole = expect("the headless replay", replay(headless, game_dir, played), 0,
                           MATCHED.pattern.replace("(.*)", "the game ended where the recording ends"))
            frames = int(whole.group(1)) if whole else 0
            if whole and (frames < 50 or int(whole.group(2)) < 20):
                failures.append("the replay should cover the whole game: " + whole.group(0))
            screen = in_pane("replay", game_dir, workdir, [binary, "--replay", played], lambda pane: pane.ended())
            if not re.search(r"murkmoor: replayed %d frames: all \d+ frame hashes matched.*\n.*status=0" % frames,
                             screen):
                failures.append("the game's own replay should show the whole game alike:\n" + screen)
            check_copies(headless, game_dir, workdir, open(played, "rb").read(), frames)
            screen = in_pane("cut", game_dir, workdir, [binary, "--record", cut], cut_by_ctrl_c)
            expect("the game cut by Ctrl+C", replay(headless, game_dir, cut), 0,
                   r"replayed [1-9]\d* frames: all [1-9]\d* frame hashes matched; .* ends after frame")
            screen = in_pane("esc", game_dir, workdir, [binary, "--replay", cut], ended_by_esc)
            if not re.search(r"all \d+ frame hashes matched; Esc ended the replay.*\n.*status=0", screen):
                failures.append("Esc should end the game's replay:\n" + screen)
        except WaitTimedOut as timeout:
            failures.append(str(timeout))
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        sys.exit(1)
    print("recordings end to end: passed")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Bad input against the real game in a real terminal: each row breaks one
file or setting of a good game directory, runs murkmoor there in a tmux
pane of its own and checks the message left on the main screen, the exit
status, and that the terminal is given back (main screen, cursor visible,
echo and line mode on).

    bad_input.py GAME DATA CONFIG WORK [--table] [ROW...]

GAME is the murkmoor binary, DATA the generated data folder, CONFIG a good
config.lua that matches it, WORK a scratch folder. ROW names limit the run
to those rows; --table prints the rows as a Markdown table instead."""

import concurrent.futures
import os
import re
import shutil
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_pane import REPORT_STATUS_AND_MODES, TmuxPane, WaitTimedOut  # noqa: E402

CLOSING = "Something wrong with config.lua. Press any key to exit"
NUMERIC_KEYS = [
    "L_StartResolution_Width", "L_StartResolution_Height", "waterlevel", "L_Fog_Enabled", "L_Fog_R", "L_Fog_G",
    "L_Fog_B", "L_Bloom_Enabled", "L_Bloom_Threshold", "L_Bloom_High", "L_Bloom_Low",
    "L_HDR_Nonlinear_Tonemaping_Enabled", "L_Light_Enabled", "L_Light_Abmient", "L_Skip_Menu", "view_dist",
    "L_Monster_View_Dist", "L_BombThrowHor", "L_BombThrowVert", "L_BombThrowTimer",
]
# Every kind of value that is not a number, given to the keys in turn.
NOT_NUMBERS = ["true", "'eighty'", "{}", "print", "nil"]
FRAMES_KEY = "L_Monster_Animation_Frames"
PANE_WIDTH, PANE_HEIGHT = 100, 40


class Row:
    """One bad input: how to break the game directory, all the text the
    player must see (its lines; "…" stands for any text within a line),
    the exit status, and the keys the player presses."""

    def __init__(self, name, situation, breaks, message, status, keys=(), pane=(PANE_WIDTH, PANE_HEIGHT),
                 redirect=""):
        self.name, self.situation, self.breaks = name, situation, breaks
        self.message, self.status, self.keys = message, status, keys
        self.pane, self.redirect = pane, redirect


def bmp(width, height, bits=24):
    """A BMP file; 8-bit ones with a grey palette."""
    stride = (width * bits // 8 + 3) // 4 * 4
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256)) if bits == 8 else b""
    offset = 54 + len(palette)
    rows = bytes(stride * height)
    header = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + palette + rows


def frame_counts(config):
    """The animation frame counts of a config.lua written as a plain list."""
    text = open(config).read()
    table = re.search(FRAMES_KEY + r"\s*=\s*\{(.*?)\}", text, re.S).group(1)
    numbers = [int(n) for n in re.findall(r"(?<![-\w])\d+", re.sub(r"--[^\n]*", "", table))]
    return [numbers[10 * s:10 * s + 10] for s in range(9)]


SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")


def listed_files(kind, every_number):
    """The game's list of its data files (src/core/data_files.h) of one kind,
    below data/, each numbered family whole or by its first and its last."""
    text = "".join(open(os.path.join(SOURCE, "core", header)).read() for header in ("constants.h", "data_files.h"))
    names = dict(re.findall(r'constexpr const char\* (\w+) = "data\\\\([^"]*)";', text))
    sizes = {name: int(value) for name, value in re.findall(r"constexpr int\w* (\w+) = (\d+);", text)}
    files = []
    for name, listed, first, count in re.findall(r"\{(\w+), (\w+), (\d+), (\w+)\},", text):
        if listed == kind:
            last = int(first) + int(sizes.get(count, count)) - 1
            numbers = range(int(first), last + 1) if every_number else sorted({int(first), last})
            files += [names[name].replace("\\\\", "/").replace("%d", str(n)) for n in numbers]
    return files


def pictures(counts):
    """Every picture slot the game loads, with the first and the last of
    each numbered family."""
    frames = [(s, a, counts[s][a]) for s in range(9) for a in range(10) if counts[s][a] > 0]
    first, last = frames[0], frames[-1]
    names = ["mon_%d/monster_%d_1.bmp" % (first[0] + 1, first[1] + 1),
             "mon_%d/monster_%d_%d.bmp" % (last[0] + 1, last[1] + 1, last[2])]
    return names + listed_files("DataPicture", False)


def remove(path):
    return lambda game: os.remove(os.path.join(game, path))


def replace(path, data):
    def change(game):
        target = os.path.join(game, path)
        os.remove(target)
        with open(target, "wb") as f:
            f.write(data)
    return change


def truncate(path, keep):
    """keep: the share of the file's bytes left."""
    def change(game):
        target = os.path.join(game, path)
        data = open(target, "rb").read()
        replace(path, data[:int(len(data) * keep)])(game)
    return change


def make_fifo(path):
    def change(game):
        target = os.path.join(game, path)
        os.remove(target)
        os.mkfifo(target)
    return change


def link_to(path, device):
    def change(game):
        target = os.path.join(game, path)
        os.remove(target)
        os.symlink(device, target)
    return change


def prepend(text):
    def change(game):
        config = os.path.join(game, "config.lua")
        data = open(config, "rb").read()
        with open(config, "wb") as f:
            f.write(text + data)
    return change


def configure(*lines):
    """Lines appended to the good config.lua, so that they win."""
    def change(game):
        with open(os.path.join(game, "config.lua"), "a") as f:
            f.write("\n" + "\n".join(lines) + "\n")
    return change


def picture_rows(counts):
    rows = []
    for name in pictures(counts):
        shown = "data/" + name
        fault = lambda reason: "Cannot load the picture %s: %s." % (shown, reason)
        rows += [
            Row("missing " + name, "`%s` missing" % shown, remove(shown),
                fault("No such file or directory"), 1),
            Row("truncated " + name, "`%s` cut to half its length" % shown, truncate(shown, 0.5),
                fault("its pixel rows do not fit in the file"), 1),
            Row("8-bit " + name, "`%s` with 8 bits per pixel" % shown, replace(shown, bmp(16, 16, 8)),
                fault("it does not have 24 bits per pixel"), 1),
        ]
    for name in ["bomb.bmp", "lhm.bmp"]:
        shown = "data/" + name
        rows += [
            Row("fifo " + name, "`%s` a FIFO" % shown, make_fifo(shown),
                "Cannot load the picture %s: it is not a regular file." % shown, 1),
            Row("endless " + name, "`%s` a link to `/dev/zero`" % shown, link_to(shown, "/dev/zero"),
                "Cannot load the picture %s: it is not a regular file." % shown, 1),
        ]
    for name in ["lcm.bmp", "lhm.bmp"]:
        rows.append(Row("small " + name, "`data/%s` of 1024 x 2048 pixels" % name,
                        replace("data/" + name, bmp(1024, 2048)),
                        "The terrain map data/%s is 1024 x 2048 pixels; it must be at least 2048 x 2048." % name,
                        1))
    return rows


def data_rows():
    table = "Cannot read the colour table data/color.oxa: "
    rows = [
        Row("missing color.oxa", "`data/color.oxa` missing", remove("data/color.oxa"),
            table + "No such file or directory.\nThe game data is made by ./play in the game's folder, or by "
            "scripts/make-data BUILD_FOLDER.", 1),
        Row("short color.oxa", "`data/color.oxa` shorter than 1,048,576 bytes", truncate("data/color.oxa", 0.9),
            table + "it is shorter than 1048576 bytes.", 1),
        Row("fifo color.oxa", "`data/color.oxa` a FIFO", make_fifo("data/color.oxa"),
            table + "it is not a regular file.", 1),
        Row("endless color.oxa", "`data/color.oxa` a link to `/dev/zero`", link_to("data/color.oxa", "/dev/zero"),
            table + "it is not a regular file.", 1),
    ]
    for name in listed_files("DataSound", True):
        path = "data/" + name
        rows.append(Row("missing " + os.path.basename(name), "`%s` missing" % path, remove(path),
                        "FMOD error! (4) File not found.\n" + path, 1))
    rows.append(Row("missing music.mp3", "`data/music/music.mp3` missing", remove("data/music/music.mp3"),
                    "FMOD error! (4) File not found.\ndata/music/music.mp3", 1))
    unreadable = "FMOD error! (6) The sound file could not be read to its end, or holds no sound.\n"
    rows += [
        Row("fifo boom.wav", "`data/sounds/boom.wav` a FIFO", make_fifo("data/sounds/boom.wav"),
            unreadable + "data/sounds/boom.wav: it is not a regular file", 1),
        Row("endless music.mp3", "`data/music/music.mp3` a link to `/dev/zero`",
            link_to("data/music/music.mp3", "/dev/zero"),
            unreadable + "data/music/music.mp3: it is not a regular file", 1),
    ]
    return rows


def config_rows():
    def fault(message):
        return message + "\n" + CLOSING
    rows = [
        Row("no config.lua", "`config.lua` missing from every folder the game looks in", remove("config.lua"),
            fault("No config.lua in any of these folders:\n… (the working folder)\n… (your own folder)\n"
                  "… (the program's folder)\n… (the installed folder)\n"
                  "cannot run configuration file: cannot open config.lua: No such file or directory"), 1, ["x"]),
        Row("syntax error", "`config.lua` with a syntax error", configure("view_dist = = 3"),
            fault("cannot run configuration file: config.lua:…: unexpected symbol near '='"), 1, ["x"]),
        Row("run-time error", "`config.lua` calls a library the script may not use", configure("os.exit(1)"),
            fault("cannot run configuration file: config.lua:…: attempt to index global 'os' (a nil value)"), 1,
            ["x"]),
        Row("endless config.lua", "`config.lua` that never ends", configure("while true do end"),
            fault("cannot run configuration file: config.lua ran longer than its limit of 3 seconds"), 1, ["x"]),
        Row("memory-hungry config.lua", "`config.lua` that fills the memory",
            configure("local s = 'x' while true do s = s .. s end"),
            fault("cannot run configuration file: config.lua needed more than its limit of 256 MiB of memory"), 1,
            ["x"]),
        Row("escapes in an error", "`config.lua` raises an error holding escape sequences",
            configure("error('\\27[?1049h\\27[?25l')"),
            fault("cannot run configuration file: config.lua:…: \\x1b[?1049h\\x1b[?25l"), 1, ["x"]),
        Row("byte order mark", "`config.lua` starting with a UTF-8 byte order mark, then an error",
            prepend(b"\xef\xbb\xbfview_dist = = 3\n"),
            fault("cannot run configuration file: config.lua:1: unexpected symbol near '='"), 1, ["x"]),
        Row("byte order mark, good", "a good `config.lua` starting with a UTF-8 byte order mark",
            prepend(b"\xef\xbb\xbf"), "", 0, ["Escape"]),
    ]
    for i, key in enumerate(NUMERIC_KEYS):
        value = NOT_NUMBERS[i % len(NOT_NUMBERS)]
        rows.append(Row("%s not a number" % key, "`%s = %s`" % (key, value), configure("%s = %s" % (key, value)),
                        fault("'%s' should be a number" % key), 1, ["x"]))
    rows += [
        Row("frames not a table", "`%s = 8`" % FRAMES_KEY, configure("%s = 8" % FRAMES_KEY),
            fault("'%s' should be a table" % FRAMES_KEY), 1, ["x"]),
        Row("frame count not a number", "`%s[45] = 'six'`" % FRAMES_KEY, configure("%s[45] = 'six'" % FRAMES_KEY),
            CLOSING, 1, ["x"]),
        Row("width too small", "`L_StartResolution_Width = 1`", configure("L_StartResolution_Width = 1"),
            fault("'L_StartResolution_Width' should be between 2 and 1000"), 1, ["x"]),
        Row("height too large", "`L_StartResolution_Height = 5000`", configure("L_StartResolution_Height = 5000"),
            fault("'L_StartResolution_Height' should be between 2 and 1000"), 1, ["x"]),
        Row("view distance negative", "`view_dist = -5`", configure("view_dist = -5"),
            fault("'view_dist' should not be negative"), 1, ["x"]),
        Row("too many frames", "`%s[1] = 33`" % FRAMES_KEY, configure("%s[1] = 33" % FRAMES_KEY),
            fault("'%s' element 1 (set 0, animation 0) should be between 1 and 32" % FRAMES_KEY), 1, ["x"]),
        Row("drawn animation without frames", "`%s[90] = 0` (the figure's throw)" % FRAMES_KEY,
            configure("%s[90] = 0" % FRAMES_KEY),
            fault("'%s' element 90 (set 8, animation 9) should be between 1 and 32" % FRAMES_KEY), 1, ["x"]),
    ]
    return rows


def terminal_rows():
    return [
        Row("terminal too small", "the terminal smaller than the frame (40 x 12 for 80 x 25)", lambda game: None,
            "", 0, ["Escape"], pane=(40, 12)),
        Row("output not a terminal", "standard output not a terminal (`murkmoor > file`)", lambda game: None,
            "Murkmoor draws in a terminal, and its standard output is not one.", 1, redirect=" > output.txt"),
    ]


def all_rows(config):
    return config_rows() + data_rows() + picture_rows(frame_counts(config)) + terminal_rows()


def link_tree(source, target):
    """The data as links, so that a row can break one file of its own copy."""
    os.makedirs(target)
    for entry in os.listdir(source):
        path = os.path.join(source, entry)
        if os.path.isdir(path):
            link_tree(path, os.path.join(target, entry))
        else:
            os.symlink(path, os.path.join(target, entry))


def game_directory(row, data, config, work):
    game = os.path.join(work, re.sub(r"[^\w.-]", "_", row.name))
    shutil.rmtree(game, ignore_errors=True)
    link_tree(data, os.path.join(game, "data"))
    # The rows name the files as the game does; the size keeps every pane
    # large enough unless a row asks otherwise.
    text = open(config).read()
    text = re.sub(r"(?m)^L_StartResolution_Width\s*=.*$", "L_StartResolution_Width = 80", text)
    text = re.sub(r"(?m)^L_StartResolution_Height\s*=.*$", "L_StartResolution_Height = 25", text)
    text = re.sub(r"(?m)^L_Skip_Menu\s*=.*$", "L_Skip_Menu = 0", text)
    with open(os.path.join(game, "config.lua"), "w") as f:
        f.write(text)
    row.breaks(game)
    return game


class Pane(TmuxPane):
    """A pane of the row's own that runs the game, then reports the status
    and the terminal's modes."""

    def __init__(self, name, game, command, size):
        script = os.path.join(game, "run.sh")
        with open(script, "w") as f:
            f.write("cd '%s'\n%s\n" % (game, command) + REPORT_STATUS_AND_MODES +
                    "exec sleep 600\n")
        # The exits under test leave their buffers to the end of the process:
        # no leak report, but every other sanitizer report stays on.
        # The player's own folder of the row's, empty: the game looks there too.
        TmuxPane.__init__(self, "murkmoor-hardening-%d-%s" % (os.getpid(), re.sub(r"\W", "", name)), size, script,
                          shell="sh", env={"ASAN_OPTIONS": "detect_leaks=0",
                                           "XDG_CONFIG_HOME": os.path.join(game, "player")})


def run_row(row, game_binary, data, config, work):
    """None when the row passes, else what went wrong."""
    game = game_directory(row, data, config, work)
    pane = Pane(row.name, game, "'%s'%s" % (game_binary, row.redirect), row.pane)
    try:
        for key in row.keys:
            # Escape leaves the menu, once the game has taken the screen;
            # any other key answers the configuration error's prompt.
            ready = ((lambda: pane.format("alternate_on") == "1") if key == "Escape" else
                     (lambda: CLOSING in pane.screen()))
            pane.wait_for("the game to ask for a key", ready)
            time.sleep(0.5)  # the menu's opening pause
            pane.tmux("send-keys", key)
        pane.wait_for("the game's end", lambda: "modes" in pane.screen())
        screen = pane.screen()
        report = re.search(r"status=(\d+)\s+(.*?)modes", screen, re.S)
        shown = screen[:report.start()]
        if row.redirect:
            shown += open(os.path.join(game, "output.txt")).read()
        faults = []
        if report.group(1) != str(row.status):
            faults.append("exit status %s, expected %d" % (report.group(1), row.status))
        if sorted(report.group(2).split()) != ["echo", "icanon"]:
            faults.append("terminal modes %s, expected echo and icanon" % report.group(2).split())
        if pane.format("alternate_on") != "0":
            faults.append("still on the alternate screen")
        if pane.format("cursor_flag") != "1":
            faults.append("the cursor is hidden")
        if not re.fullmatch(pattern(row.message), shown.strip()):
            faults.append("the pane does not show exactly %r" % row.message)
        return "; ".join(faults) + ":\n" + screen if faults else None
    except WaitTimedOut as timeout:
        return str(timeout)
    finally:
        pane.close()


def pattern(message):
    """The whole text shown: the lines of the message, with blank lines
    allowed between them."""
    lines = ["[^\n]*".join(re.escape(part) for part in line.split("…")) for line in message.split("\n")]
    return r"\s*\n\s*".join(lines)


def markdown(rows):
    lines = ["| situation | what the game prints | exit code |", "|---|---|---|"]
    for row in rows:
        message = " / ".join('"%s"' % line for line in row.message.split("\n")) if row.message else "nothing"
        lines.append("| %s | %s | %d |" % (row.situation, message, row.status))
    return "\n".join(lines)


def main():
    arguments = [a for a in sys.argv[1:] if a != "--table"]
    game_binary, data, config, work = (os.path.abspath(a) for a in arguments[:4])
    rows = all_rows(config)
    if "--table" in sys.argv:
        print(markdown(rows))
        return
    if arguments[4:]:
        rows = [row for row in rows if row.name in arguments[4:]]
    os.makedirs(work, exist_ok=True)
    jobs = min(8, len(os.sched_getaffinity(0)))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = pool.map(lambda row: (row, run_row(row, game_binary, data, config, work)), rows)
        for row, fault in results:
            print("%-4s %s" % ("ok" if fault is None else "FAIL", row.name))
            if fault:
                print(fault)
                failed += 1
    print("%d of %d rows passed" % (len(rows) - failed, len(rows)))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

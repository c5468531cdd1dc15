/*
 * Feeds byte strings at chosen times to the terminal input decoder and checks the keys, query
 * answers and mouse motion it makes of them. A Fixture owns one decoder and one key table; Feed
 * stands for one read, and TickTerminalInput moves time on so that a waiting ESC and estimated
 * holds can run out. Every time is an argument and nothing sleeps, so events and ticks must be
 * given in order. The KeyHold tests replay the timing of real autorepeat through FirstGap and
 * check that a key neither drops out between repeats nor lingers after them.
 */
#include "platform/terminal/input_decoder.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One read from the terminal; a sequence may be split over several.
struct Chunk {
    uint32_t at;
    std::string bytes;
};

struct InputCase {
    const char* name;
    std::vector<Chunk> chunks;
    // True for terminals that report key releases. A key reported in that form then stays held
    // until its release, without repeats.
    bool exact_release;
    uint32_t check_at;  // ticked at this time before the check
    // Keys down at check_at.
    std::set<int> held;
    // Keys pressed at some time in the case. A release does not clear them, only a query does, and
    // these tests make none.
    std::set<int> latched;
};

struct Fixture {
    TerminalInput input;
    KeyStateTable keys{};
    explicit Fixture(bool exactRelease = false)
    {
        ResetTerminalInput(input);
        // Set after the reset, so that the reset cannot undo it.
        input.exact_release = exactRelease;
    }
    void Feed(uint32_t at, const std::string& bytes)
    {
        // The length is passed along, so a zero byte would not end the input.
        FeedTerminalInput(input, keys, (const uint8_t*)bytes.data(), bytes.size(), at);
    }
    std::set<int> Held() const { return KeysWhere(keys.held); }
    std::set<int> Latched() const { return KeysWhere(keys.pressed_since_query); }
    // Takes the array by reference because atomics cannot be copied, and so that its length is
    // checked by the compiler.
    static std::set<int> KeysWhere(const std::atomic<bool> (&state)[VIRTUAL_KEY_COUNT])
    {
        std::set<int> found;
        for (int key = 0; key < VIRTUAL_KEY_COUNT; key++)
            if (state[key])
                found.insert(key);
        return found;
    }
};

}  // namespace

TEST(InputDecoder, ByteSequencesLeaveTheseKeyStates)
{
    const std::set<int> none;
    // In the kitty rows the number before u is the key's code, 119 for w, and the one after the
    // colon is the event: 1 press, 2 repeat, 3 release. So 119;1:3 ends W's hold but leaves it
    // latched. Without a release W is still held at 10000 ms. A plain w byte in the same mode has
    // no release to wait for, so it ends at INITIAL_HOLD_MS.
    const InputCase cases[] = {
        {"letter", {{0, "w"}}, false, 1, {'W'}, {'W'}},
        {"capital letter", {{0, "D"}}, false, 1, {'D'}, {'D'}},
        {"digit, space", {{0, "3 "}}, false, 1, {'3', KeySpace}, {'3', KeySpace}},
        {"return and line feed are Enter", {{0, "\r"}, {200, "\n"}}, false, 201, {KeyEnter}, {KeyEnter}},
        {"arrows", {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}}, false, 1, {KeyUp, KeyDown, KeyRight, KeyLeft},
         {KeyUp, KeyDown, KeyRight, KeyLeft}},
        {"application-mode arrow", {{0, "\x1bOD"}}, false, 1, {KeyLeft}, {KeyLeft}},
        {"arrow with Ctrl", {{0, "\x1b[1;5C"}}, false, 1, {KeyRight}, {KeyRight}},
        {"lone ESC before its timeout", {{0, "\x1b"}}, false, ESCAPE_TIMEOUT_MS - 1, none, none},
        {"lone ESC after its timeout", {{0, "\x1b"}}, false, ESCAPE_TIMEOUT_MS, {KeyEscape}, {KeyEscape}},
        {"arrow split after ESC", {{0, "\x1b"}, {10, "[A"}}, false, 100, {KeyUp}, {KeyUp}},
        {"arrow split inside", {{0, "\x1b["}, {5, "1;2"}, {9, "B"}}, false, 100, {KeyDown}, {KeyDown}},
        {"ESC, then a key long after", {{0, "\x1b"}, {80, "w"}}, false, 81, {KeyEscape, 'W'}, {KeyEscape, 'W'}},
        {"two ESCs", {{0, "\x1b\x1b"}}, false, 100, {KeyEscape}, {KeyEscape}},
        {"Alt and a letter", {{0, "\x1bq"}}, false, 1, {'Q'}, {'Q'}},
        {"Ctrl and a letter", {{0, "\x01"}}, false, 1, {'A'}, {'A'}},
        {"editing keys", {{0, "\x1b[3~\x1b[5~\x1b[H"}}, false, 1, {0x2E, 0x21, 0x24}, {0x2E, 0x21, 0x24}},
        {"bytes of other characters", {{0, "\xc3\xa9!"}}, false, 1, none, none},
        {"answers are no keys", {{0, "\x1b[?1;2c\x1b[?0u\x1b[6;16;8t\x1b[?1016;2$y"}}, false, 1, none, none},
        {"cursor report is not F3", {{0, "\x1b[12;40R"}}, false, 1, none, none},
        {"overlong sequence dropped", {{0, "\x1b[" + std::string(100, ';')}, {1, "w"}}, false, 2, {'W'}, {'W'}},
        {"kitty press", {{0, "\x1b[119u"}}, true, 10000, {'W'}, {'W'}},
        {"kitty press and release", {{0, "\x1b[119u"}, {40, "\x1b[119;1:3u"}}, true, 41, none, {'W'}},
        {"kitty repeat", {{0, "\x1b[119;1:2u"}}, true, 10000, {'W'}, {'W'}},
        {"kitty letter with Shift", {{0, "\x1b[100;2u"}}, true, 1, {'D'}, {'D'}},
        {"kitty ESC needs no timeout", {{0, "\x1b[27u"}}, true, 0, {KeyEscape}, {KeyEscape}},
        {"kitty arrow release", {{0, "\x1b[1;1:1D"}, {30, "\x1b[1;1:3D"}}, true, 31, none, {KeyLeft}},
        {"kitty two keys held together",
         {{0, "\x1b[119u"}, {20, "\x1b[1;1:1D"}, {900, "\x1b[1;1:2D"}}, true, 1000, {'W', KeyLeft}, {'W', KeyLeft}},
        {"kitty release split across reads", {{0, "\x1b[119u\x1b[11"}, {3, "9;1:3u"}}, true, 4, none, {'W'}},
        {"kitty modifier keys", {{0, "\x1b[57441u\x1b[57442u"}}, true, 1, {0x10, 0x11}, {0x10, 0x11}},
        {"kitty keypad arrow and Enter", {{0, "\x1b[57419u\x1b[57414u"}}, true, 1, {KeyUp, KeyEnter},
         {KeyUp, KeyEnter}},
        {"pasted text in kitty mode is estimated", {{0, "w"}}, true, INITIAL_HOLD_MS, none, {'W'}},
        {"focus lost releases every key", {{0, "\x1b[119u\x1b[1;1:1D"}, {5, "\x1b[O"}}, true, 6, none,
         {'W', KeyLeft}},
        {"focus lost ends estimates", {{0, "w"}, {5, "\x1b[O"}, {6, "\x1b[I"}}, false, 7, none, {'W'}},
    };
    for (const InputCase& c : cases) {
        Fixture f(c.exact_release);
        for (const Chunk& chunk : c.chunks)
            f.Feed(chunk.at, chunk.bytes);
        // Without this tick a lone ESC would stay undecided, as no further byte comes to settle
        // it, and no hold would have run out by check_at.
        TickTerminalInput(f.input, f.keys, c.check_at);
        EXPECT_EQ(f.Held(), c.held) << c.name;
        EXPECT_EQ(f.Latched(), c.latched) << c.name;
    }
}

TEST(InputDecoder, CtrlCAsksForAnInterruptInBothForms)
{
    // 99 is the code of c, and the modifier 5 is 1 plus 4 for Ctrl.
    for (const char* bytes : {"\x03", "\x1b[99;5u"}) {
        Fixture f(true);
        f.Feed(0, bytes);
        EXPECT_TRUE(f.input.interrupt_requested) << bytes;
    }
    Fixture plain;
    // The same key without Ctrl, in both forms, must not ask for an interrupt.
    plain.Feed(0, "c\x1b[99u");
    EXPECT_FALSE(plain.input.interrupt_requested);
}

TEST(InputDecoder, AnswersToQueriesAreNoted)
{
    Fixture f;
    // This answer also begins with a question mark but ends in c, so the final letter has to
    // decide.
    f.Feed(0, "\x1b[?62;22c");
    EXPECT_FALSE(f.input.keyboard_flags_reported);
    f.Feed(1, "\x1b[?1u");
    EXPECT_TRUE(f.input.keyboard_flags_reported);
    // The height comes before the width: 20 high, 10 wide.
    f.Feed(2, "\x1b[6;20;10t");
    EXPECT_EQ(f.input.cell_width, 10);
    EXPECT_EQ(f.input.cell_height, 20);
    f.Feed(3, "\x1b[?1016;1$y");
    EXPECT_TRUE(f.input.pixel_mouse);
    // 0 says that the terminal does not know the mode, so reports go back to being cells.
    f.Feed(4, "\x1b[?1016;0$y");
    EXPECT_FALSE(f.input.pixel_mouse);
}

TEST(InputDecoder, MouseMotionIsCountedInPixels)
{
    // A report is button code, column and row. From 10;5 to 13;4 is three cells right and one up,
    // 24 and -16 with cells of 8 x 16. The old style adds 32 to each number in a byte: * is column
    // 10 and + is 11, so one cell. Changing to pixels or regaining focus drops the base, and only
    // the 200 to 203 after it counts.
    const struct {
        const char* name;
        std::string bytes;
        int32_t x, y;
    } cases[] = {
        {"first report is only a base", "\x1b[<35;10;5M", 0, 0},
        {"cells of 8 x 16 by default", "\x1b[<35;10;5M\x1b[<35;13;4M", 3 * 8, -16},
        {"reported cell size", "\x1b[6;20;10t\x1b[<35;10;5M\x1b[<35;8;7M", -2 * 10, 2 * 20},
        {"pixels", "\x1b[?1016;1$y\x1b[<35;100;50M\x1b[<35;107;48M", 7, -2},
        {"buttons and releases move too", "\x1b[<0;10;5M\x1b[<0;11;5m\x1b[<64;12;5M", 2 * 8, 0},
        {"split report", "\x1b[<35;1;1M\x1b[<35;", 0, 0},
        {"old-style report", "\x1b[M@*%\x1b[M@+%", 8, 0},
        {"pixel reports start afresh", "\x1b[<35;10;5M\x1b[?1016;1$y\x1b[<35;200;90M\x1b[<35;203;90M", 3, 0},
        {"focus regained starts afresh", "\x1b[<35;10;5M\x1b[I\x1b[<35;30;5M", 0, 0},
        {"an absurd cell size is not believed", "\x1b[6;999999;999999t\x1b[<35;10;5M\x1b[<35;11;5M", 8, 0},
        {"huge jumps are no motion", "\x1b[6;512;512t\x1b[<35;1;1M\x1b[<35;999999;1M\x1b[<35;1;1M\x1b[<35;999999;1M",
         0, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Feed(0, c.bytes);
        EXPECT_EQ(f.input.motion_x, c.x) << c.name;
        EXPECT_EQ(f.input.motion_y, c.y) << c.name;
    }
    // The unfinished report is kept until the next read completes it as column 5, four cells from
    // the base.
    Fixture split;
    split.Feed(0, "\x1b[<35;1;1M\x1b[<35;");
    split.Feed(1, "5;1M");
    EXPECT_EQ(split.input.motion_x, 4 * 8);
}

TEST(InputDecoder, CellsAreScaledByTheCellSizeTheTerminalTells)
{
    // An 80 x 25 terminal; the pointer moves about 200 pixels in one report.
    const struct {
        const char* name;
        int32_t width_pixels, height_pixels;  // as the pseudo-terminal gives them
        std::string answers, from, to;
        int32_t x;
    } cases[] = {
        {"rxvt-unicode: its window's size, button code 31", 0, 0, "\x1b[?1016;0$y\x1b[4;329;496t",
         "\x1b[<31;15;8M", "\x1b[<31;48;8M", 33 * 6},
        {"the window's size, button code 35", 0, 0, "\x1b[4;329;496t", "\x1b[<35;15;8M", "\x1b[<35;48;8M", 33 * 6},
        {"the pseudo-terminal's pixels, a small font", 480, 325, "", "\x1b[<35;15;8M", "\x1b[<35;48;8M", 33 * 6},
        {"the pseudo-terminal's pixels, a large font", 800, 500, "", "\x1b[<35;15;8M", "\x1b[<35;35;8M", 20 * 10},
        {"the window's size does not override the pixels", 480, 325, "\x1b[4;500;900t", "\x1b[<35;15;8M",
         "\x1b[<35;48;8M", 33 * 6},
        {"a reported cell size overrides both", 480, 325, "\x1b[4;500;900t\x1b[6;20;10t", "\x1b[<35;15;8M",
         "\x1b[<35;35;8M", 20 * 10},
        {"nothing told: a fixed size a cell", 0, 0, "", "\x1b[<35;15;8M", "\x1b[<35;40;8M", 25 * 8},
    };
    for (const auto& c : cases) {
        Fixture f;
        NoteTerminalSize(f.input, 80, 25, c.width_pixels, c.height_pixels);
        f.Feed(0, c.answers + c.from);
        // The pause matters: about 200 pixels in one report must pass as motion a hand can make,
        // and how far that is depends on the time since the last report.
        f.Feed(150, c.to);
        EXPECT_EQ(f.input.motion_x, c.x) << c.name;
    }
}

TEST(InputDecoder, AMouseReportFartherThanAHandMovesIsNoMotion)
{
    // From column 3 to 115 is 896 pixels in 40 ms and is refused, but the base still moves, so the
    // step to 114 counts as -8. After 100 ms, 30 cells or 240 pixels are accepted, while 40 cells
    // or 320 are refused even after five seconds: the allowance stops growing. Reports in one read
    // have no time between them, yet three steps of 40 all count.
    const struct {
        const char* name;
        std::vector<Chunk> chunks;
        int32_t x;
    } cases[] = {
        {"left at one side, back at the other", {{0, "\x1b[<35;3;5M"}, {40, "\x1b[<35;115;5M"}}, 0},
        {"motion goes on from where the jump landed",
         {{0, "\x1b[<35;3;5M"}, {40, "\x1b[<35;115;5M"}, {48, "\x1b[<35;114;5M"}}, -8},
        {"a fast continuous sweep counts whole",
         {{0, "\x1b[?1016;1$y\x1b[<35;100;50M"}, {8, "\x1b[<35;160;50M"}, {16, "\x1b[<35;220;52M"},
          {24, "\x1b[<35;280;55M"}},
         180},
        {"reports read at once move a little each",
         {{0, "\x1b[?1016;1$y\x1b[<35;100;50M\x1b[<35;140;50M\x1b[<35;180;50M\x1b[<35;220;50M"}}, 120},
        {"a longer pause lets the hand move farther", {{0, "\x1b[<35;10;5M"}, {100, "\x1b[<35;40;5M"}}, 240},
        {"but no pause a jump", {{0, "\x1b[<35;10;5M"}, {5000, "\x1b[<35;50;5M"}}, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        for (const Chunk& chunk : c.chunks)
            f.Feed(chunk.at, chunk.bytes);
        EXPECT_EQ(f.input.motion_x, c.x) << c.name;
    }
}

TEST(KeyHold, APressHoldsOverTheRepeatDelayThenEachRepeatBriefly)
{
    Fixture f;
    f.Feed(1000, "d");
    for (uint32_t t : {1000u, 1300u, 1000u + INITIAL_HOLD_MS - 1}) {
        TickTerminalInput(f.input, f.keys, t);
        EXPECT_TRUE(f.keys.held[(int)'D']) << t;
    }
    // Autorepeat from 500 ms on, every 33 ms.
    uint32_t lastRepeat = 0;
    for (uint32_t t = 1500; t <= 2500; t += 33) {
        f.Feed(t, "d");
        // One millisecond before the next repeat is due, the latest moment at which the hold has
        // to bridge the gap.
        TickTerminalInput(f.input, f.keys, t + 32);
        EXPECT_TRUE(f.keys.held[(int)'D']) << t;
        lastRepeat = t;
    }
    TickTerminalInput(f.input, f.keys, lastRepeat + REPEAT_HOLD_MS - 1);
    EXPECT_TRUE(f.keys.held[(int)'D']);
    // Even repeats leave the hold at REPEAT_HOLD_MS, counted from the last one and not from the
    // press.
    TickTerminalInput(f.input, f.keys, lastRepeat + REPEAT_HOLD_MS);
    EXPECT_FALSE(f.keys.held[(int)'D']) << "let go soon after the last repeat";
}

// A key held in terminals that report no releases, once or more: the
// times of each hold's press and repeats, as measured in each.
struct HeldKeyCase {
    const char* name;
    // The holds of one case run through the same fixture, so what the first teaches the decoder
    // applies to the second.
    std::vector<std::vector<uint32_t>> holds;
};

// Bunched repeats arrive a few at once, then none for the gap.
std::vector<uint32_t> Bunches(uint32_t start, const std::vector<uint32_t>& gaps)
{
    std::vector<uint32_t> times;
    // Three events a millisecond apart, then the next bunch a gap after the start of this one:
    // from 660 with gaps 130 and 160 come 660, 661, 662, 790, 791, 792. The last gap is followed
    // by no bunch.
    for (uint32_t gap : gaps) {
        for (uint32_t i = 0; i < 3; i++)
            times.push_back(start + i);
        start += gap;
    }
    return times;
}

std::vector<uint32_t> Repeats(uint32_t press, uint32_t first, uint32_t last, uint32_t interval)
{
    std::vector<uint32_t> times = {press};
    // last is a limit, not always a time in the list: 690 to 800 by 40 gives 690, 730 and 770.
    for (uint32_t t = first; t <= last; t += interval)
        times.push_back(t);
    return times;
}

// The first instant, ticked every millisecond, at which the key does not
// count as held before the hold's last event; 0 when there is none.
uint32_t FirstGap(Fixture& f, const std::vector<uint32_t>& events)
{
    size_t next = 0;
    uint32_t gap = 0;
    for (uint32_t t = events.front(); t <= events.back(); t++) {
        // Feeds all events of this millisecond before the tick. The times must ascend: one smaller
        // than t would never match and would block those after it.
        for (; next < events.size() && events[next] == t; next++)
            f.Feed(t, "d");
        TickTerminalInput(f.input, f.keys, t);
        // Only the first gap is kept, but the loop runs on, so the decoder sees the remaining
        // repeats and can learn from them.
        if (!f.keys.held[(int)'D'] && gap == 0)
            gap = t;
    }
    return gap;
}

TEST(KeyHold, AHeldKeyNeverCountsAsReleasedBetweenItsPressAndItsRepeats)
{
    std::vector<uint32_t> alacritty = Bunches(660, {130, 160, 140, 150, 125, 170, 135, 140, 145, 135});
    // The press comes 660 ms before the first bunch, a delay that the initial hold has to cover.
    alacritty.insert(alacritty.begin(), 0);
    const HeldKeyCase cases[] = {
        // Press at 1596.5 ms, X's first repeat at 2256.1 ms, then every 40 ms.
        {"xterm", {Repeats(1596, 2256, 3256, 40)}},
        // At 240 x 130: repeats in bunches every 143 ms on average.
        {"alacritty's bunched repeats", {alacritty}},
        // A first hold shows a delay longer than guessed; the second is held over it.
        {"a longer delay learned", {Repeats(0, 690, 800, 40), Repeats(2000, 2730, 2900, 40)}},
    };
    for (const HeldKeyCase& c : cases) {
        Fixture f;
        for (const std::vector<uint32_t>& hold : c.holds) {
            EXPECT_EQ(FirstGap(f, hold), 0u) << c.name;
            // RepeatHold is asked after the hold has been played, so it includes what these
            // repeats taught; the key must be up exactly that long after the last one.
            TickTerminalInput(f.input, f.keys, hold.back() + RepeatHold(f.input.holds));
            EXPECT_FALSE(f.keys.held[(int)'D']) << c.name << ": let go soon after the last repeat";
        }
        // Whatever was learned, the key may not run on for more than a quarter second.
        EXPECT_LE(RepeatHold(f.input.holds), 250u) << c.name;
    }
}

// lxterminal at 240 x 130 delivers X's repeats (every 40 ms) unevenly: some
// together, some after a frame's drawing, now and then after a long gap.
std::vector<uint32_t> UnevenRepeats(bool longGap)
{
    const uint32_t unit[] = {40, 40, 1, 1, 140, 40, 1, 180, 40, 40};
    std::vector<uint32_t> times = {0, 660};
    for (int round = 0; round < 4; round++) {
        if (round == 2 && longGap)
            times.push_back(times.back() + 254);
        // Each entry is the gap from the event before, so the 1s are repeats delivered together;
        // the longest in a round is 180 ms.
        for (uint32_t gap : unit)
            times.push_back(times.back() + gap);
    }
    return times;
}

TEST(KeyHold, UnevenRepeatsStopTheKeyWithinAQuarterSecondOfTheLast)
{
    for (bool longGap : {false, true}) {
        Fixture f;
        const std::vector<uint32_t> times = UnevenRepeats(longGap);
        const uint32_t gap = FirstGap(f, times);
        // The 254 ms pause is longer than a hold may become, so letting go there is allowed and
        // only the even case is checked.
        if (!longGap) {
            EXPECT_EQ(gap, 0u) << "let go between repeats";
        }
        uint32_t stop = times.back();
        // Ticks until the key is let go; the limit of one second ends the loop if it never is, and
        // the check below then fails.
        for (; f.keys.held[(int)'D'] && stop < times.back() + 1000; stop++)
            TickTerminalInput(f.input, f.keys, stop + 1);
        // Having seen 254 ms once must not stretch the hold past the limit.
        EXPECT_LE(stop - times.back(), 250u) << "with the long gap: " << longGap;
    }
}

TEST(KeyHold, AGapMissedByALittleIsLearned)
{
    Fixture f;
    // The repeat at 700 is followed by one at 860, but the key is let go at 850, ten milliseconds
    // too early.
    EXPECT_EQ(FirstGap(f, {0, 660, 700, 860, 1060, 1240}), 850u) << "the first gap of 160 ms, after one of 40";
    // The same pattern two seconds later on the same fixture: having missed by that little, the
    // decoder now holds long enough.
    EXPECT_EQ(FirstGap(f, {2000, 2660, 2700, 2860, 3060, 3240}), 0u);
}

TEST(KeyHold, APressWithoutRepeatsEndsAfterTheInitialHold)
{
    Fixture f;
    f.Feed(0, "\x1b[A");
    // The wait is the time left until something runs out, so a reader can sleep that long and then
    // tick.
    EXPECT_EQ(TerminalInputWait(f.input, 0), INITIAL_HOLD_MS);
    EXPECT_EQ(TerminalInputWait(f.input, 100), INITIAL_HOLD_MS - 100);
    TickTerminalInput(f.input, f.keys, INITIAL_HOLD_MS);
    EXPECT_FALSE(f.keys.held[KeyUp]);
    // Nothing is pending, so there is no limit to the wait.
    EXPECT_EQ(TerminalInputWait(f.input, INITIAL_HOLD_MS), UINT32_MAX);
}

TEST(KeyHold, TapKeysAreHeldBrieflySoThatTheMenuDoesNotSeeThemStillHeld)
{
    // The menu looks at ESC 300 ms after play saw it.
    for (const char* bytes : {"\x1b", " ", "\r", "1"}) {
        Fixture f;
        f.Feed(0, bytes);
        // For ESC this is the moment it becomes a press, so its hold starts here; the other keys
        // were pressed at 0.
        TickTerminalInput(f.input, f.keys, ESCAPE_TIMEOUT_MS);
        TickTerminalInput(f.input, f.keys, ESCAPE_TIMEOUT_MS + 299);
        EXPECT_TRUE(f.Held().empty()) << bytes;
        // The press itself must still be there for the next query, however short the hold.
        EXPECT_FALSE(f.Latched().empty()) << bytes;
    }
}

TEST(KeyHold, TheEstimateSurvivesTheClockWrapping)
{
    Fixture f;
    f.Feed(0xFFFFFF00u, "w");
    // From 0xFFFFFF00 to 0x10 across the wrap is 0x110, or 272 ms. Comparing the times directly
    // instead of their unsigned difference would take the key as long expired or not yet pressed.
    TickTerminalInput(f.input, f.keys, 0x10);
    EXPECT_TRUE(f.keys.held[(int)'W']);
    EXPECT_EQ(TerminalInputWait(f.input, 0x10), INITIAL_HOLD_MS - 0x110);
    TickTerminalInput(f.input, f.keys, 0xFFFFFF00u + INITIAL_HOLD_MS);
    EXPECT_FALSE(f.keys.held[(int)'W']);
}

TEST(KeyHold, ALoneEscWaitsOnlyForItsTimeout)
{
    Fixture f;
    f.Feed(500, "\x1b");
    EXPECT_EQ(TerminalInputWait(f.input, 510), ESCAPE_TIMEOUT_MS - 10);
    // A hundred milliseconds have passed without a tick; the overdue wait is 0 and must not wrap
    // to a huge number.
    EXPECT_EQ(TerminalInputWait(f.input, 600), 0u);
}

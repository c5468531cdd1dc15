/*
 * Checks the frame encoder in two ways: by replaying its bytes in a simulated terminal and
 * comparing the cells, and by comparing exact byte strings for small changes. A TerminalScreen
 * carries what the encoder last wrote from one frame to the next, so frames must be encoded on one
 * screen in the order the terminal replays them, and a resize must reset it first. The last tests
 * check the table that turns character codes into UTF-8.
 */
#include "platform/terminal/frame_encoder.h"

#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "platform/terminal/cp437.h"
#include "terminal_replay.h"

namespace {

struct Frame {
    int32_t width, height;
    // Row by row, width * height of them: the cell at a row and column is at row * width + column.
    std::vector<Cell> cells;
};

Cell MakeCell(uint8_t character, int foreground, int background)
{
    // The shift binds before the or: foreground 12 on background 1 gives 12 | 16 = 0x1C. A
    // foreground above 15 would spill into the background's bits.
    return {character, 0, (uint16_t)(foreground | background << 4)};
}

Frame UniformFrame(int32_t width, int32_t height, Cell cell)
{
    return {width, height, std::vector<Cell>((size_t)width * (size_t)height, cell)};
}

// Few colours and characters, so that changed and unchanged cells and
// runs of one colour all occur.
Frame RandomFrame(std::mt19937& random, int32_t width, int32_t height)
{
    Frame frame = UniformFrame(width, height, {});
    // Three cells in four take one of the codes 0xB0 to 0xB2, and foregrounds are 0 to 2, so
    // neighbours often match. The draws are function arguments, whose order C++ leaves open, so
    // one seed may give other frames under another compiler.
    for (Cell& cell : frame.cells)
        cell = MakeCell((uint8_t)(random() % 4 == 0 ? random() % 256 : 0xB0 + random() % 3), random() % 3,
                        random() % 16);
    return frame;
}

// Changes a share of the cells of a frame, in runs of random length.
Frame ChangedFrame(std::mt19937& random, const Frame& from, double share)
{
    Frame frame = from;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // share is the chance that a run starts at a cell, and a run is 1 to 6 cells long. Both loops
    // advance i, so the cell after each run is passed over: even a share of 1.0 leaves some cells
    // alone, while 0.0 changes none.
    for (size_t i = 0; i < frame.cells.size(); i++)
        if (chance(random) < share)
            for (size_t run = 1 + random() % 6; run > 0 && i < frame.cells.size(); run--, i++)
                frame.cells[i] = MakeCell((uint8_t)(random() % 256), random() % 16, random() % 16);
    return frame;
}

std::string Encode(TerminalScreen& screen, ColorMode mode, const Frame& frame)
{
    std::string bytes;
    // The screen is updated as well as read, so encoding the same frame again on it gives no
    // bytes.
    EncodeFrame(screen, BuildColorParams(mode), frame.cells.data(), frame.width, frame.height, bytes);
    return bytes;
}

// The screen a terminal should show: the frame's top-left part that fits,
// the rest blank.
void ExpectShows(const ReplayTerminal& terminal, const Frame& frame)
{
    // A failed ASSERT leaves only this helper, not the test that called it. The message is built
    // only on failure, so front() is not reached while the list is empty.
    ASSERT_TRUE(terminal.faults.empty()) << terminal.faults.front();
    EXPECT_EQ(terminal.update_depth, 0);
    std::vector<ReplayCell> expected(terminal.cells.size(), ReplayCell{' ', -1, -1});
    // The two indexes use different widths: with a 20 column frame on a 30 column terminal, row 1
    // starts at cell 20 of the frame and at cell 30 of the terminal.
    for (int32_t row = 0; row < std::min(terminal.rows, frame.height); row++)
        for (int32_t column = 0; column < std::min(terminal.columns, frame.width); column++)
            expected[(size_t)row * (size_t)terminal.columns + (size_t)column] =
                ExpectedCell(frame.cells[(size_t)row * (size_t)frame.width + (size_t)column]);
    if (terminal.cells == expected)
        return;
    // The vectors have equal sizes and are known to differ here, so mismatch finds a real cell. On
    // 13 columns, index 30 is row 2, column 4.
    const size_t first = (size_t)(std::mismatch(expected.begin(), expected.end(), terminal.cells.begin()).first -
                                  expected.begin());
    ADD_FAILURE() << "first wrong cell: row " << first / (size_t)terminal.columns << " column "
                  << first % (size_t)terminal.columns;
}

// A terminal of the frame's size that shows the frame.
TerminalScreen ScreenShowing(const Frame& frame, ColorMode mode)
{
    TerminalScreen screen;
    ResetTerminalScreen(screen, frame.width, frame.height);
    // The bytes are dropped; what the caller needs is the screen's record of having shown the
    // frame.
    Encode(screen, mode, frame);
    return screen;
}

size_t WholeRedrawBytes(int32_t columns, int32_t rows, ColorMode mode, const Frame& frame)
{
    // A screen just reset knows nothing of an earlier frame, so this is the cost of drawing
    // everything and serves as the upper bound for an update.
    TerminalScreen fresh;
    ResetTerminalScreen(fresh, columns, rows);
    return Encode(fresh, mode, frame).size();
}

struct Sizes {
    int32_t width, height, columns, rows;
};

}  // namespace

TEST(FrameEncoder, RandomFramePairsReplayToTheSecondFrameInNoMoreBytesThanAWholeRedraw)
{
    const Sizes sizes[] = {
        {20, 8, 20, 8},   // the terminal fits the frame exactly: the last column waits to wrap
        {20, 8, 30, 12},  // larger terminal: the rest stays blank
        {20, 8, 13, 5},   // smaller terminal: only the top-left part
        {3, 120, 2, 130},  // narrow and tall: long moves down
        {1, 1, 1, 1},     {80, 25, 80, 25},
    };
    const double shares[] = {0.0, 0.01, 0.1, 0.5, 1.0};
    const ColorMode modes[] = {ColorModeTrue, ColorMode256, ColorMode16};
    // The fixed seed makes a failure repeatable. Six sizes, three modes, five shares and four
    // pairs make 360 pairs from this one generator, so adding a case shifts the frames of those
    // after it.
    std::mt19937 random(1234);
    for (const Sizes& s : sizes)
        for (ColorMode mode : modes)
            for (double share : shares)
                for (int pair = 0; pair < 4; pair++) {
                    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " on " << s.columns << "x"
                                                    << s.rows << " mode " << mode << " share " << share);
                    const Frame first = RandomFrame(random, s.width, s.height);
                    const Frame second = ChangedFrame(random, first, share);
                    TerminalScreen screen;
                    ResetTerminalScreen(screen, s.columns, s.rows);
                    ReplayTerminal terminal = MakeReplayTerminal(s.columns, s.rows, mode);
                    Replay(terminal, Encode(screen, mode, first));
                    ExpectShows(terminal, first);
                    const std::string update = Encode(screen, mode, second);
                    Replay(terminal, update);
                    ExpectShows(terminal, second);
                    // This also binds when changes are scattered so densely that moving between
                    // them could cost more than writing every cell.
                    EXPECT_LE(update.size(), WholeRedrawBytes(s.columns, s.rows, mode, second));
                }
}

TEST(FrameEncoder, AnUnchangedFrameWritesNothing)
{
    std::mt19937 random(7);
    const Frame frame = RandomFrame(random, 30, 10);
    TerminalScreen screen = ScreenShowing(frame, ColorModeTrue);
    // Not even the pair of sequences that opens and closes a synchronized update may be sent.
    EXPECT_EQ(Encode(screen, ColorModeTrue, frame), "");
}

TEST(FrameEncoder, OneChangedCellIsOneMoveOneColourAndItsCharacter)
{
    Frame frame = UniformFrame(40, 20, MakeCell(' ', 7, 0));
    TerminalScreen screen = ScreenShowing(frame, ColorMode16);
    frame.cells[5 * 40 + 17] = MakeCell(0xDB, 12, 1);
    // Row 5, column 17 becomes 6;18 because terminals count from 1. Colour 12 is bright red, 91 as
    // a foreground, and 1 is blue, 44 as a background, as the terminal's numbering swaps red and
    // blue. 0xDB is the full block, three bytes in UTF-8.
    EXPECT_EQ(Encode(screen, ColorMode16, frame), "\x1b[?2026h\x1b[6;18H\x1b[91;44m\xE2\x96\x88\x1b[?2026l");
}

TEST(FrameEncoder, ColourIsSetOnlyWhereItChanges)
{
    // Stripes of three columns: a colour change every third cell of a row,
    // and none from the end of one row to the start of the next.
    Frame frame = UniformFrame(12, 4, {});
    for (int32_t row = 0; row < 4; row++)
        for (int32_t column = 0; column < 12; column++)
            frame.cells[(size_t)row * 12 + (size_t)column] = MakeCell('#', column / 3 % 2 ? 14 : 9, 0);
    TerminalScreen screen;
    ResetTerminalScreen(screen, 12, 4);
    const std::string bytes = Encode(screen, ColorModeTrue, frame);
    size_t colourChanges = 0;
    for (size_t at = bytes.find("\x1b[38;"); at != std::string::npos; at = bytes.find("\x1b[38;", at + 1))
        colourChanges++;
    // Each row runs 9, 14, 9, 14 in threes, so it needs four settings, the first at its start;
    // four rows make 16.
    EXPECT_EQ(colourChanges, 4u * 4u);
    // Equal positions mean that the first colour sequence is the one giving foreground and
    // background together.
    EXPECT_EQ(bytes.find("\x1b[38;2;0;0;255;48;2;0;0;0m"), bytes.find("\x1b[38;")) << "the first sets both";
}

TEST(FrameEncoder, AShortUnchangedGapIsWrittenAgainRatherThanJumped)
{
    Frame frame = UniformFrame(40, 3, MakeCell('.', 7, 0));
    TerminalScreen screen = ScreenShowing(frame, ColorMode16);
    frame.cells[40 + 10] = MakeCell('a', 7, 0);
    frame.cells[40 + 12] = MakeCell('b', 7, 0);
    frame.cells[40 + 30] = MakeCell('c', 7, 0);
    // The dot between a and b costs one byte to write again, less than any move. After b the
    // cursor is at column 13 and c belongs at 30, so a move of 17 beats writing 17 dots. No colour
    // is sent, because the one set by the previous frame still holds.
    EXPECT_EQ(Encode(screen, ColorMode16, frame), "\x1b[?2026h\x1b[2;11Ha.b\x1b[17Cc\x1b[?2026l");
}

TEST(FrameEncoder, AResizedTerminalGetsTheWholeFrameClippedToItsSize)
{
    std::mt19937 random(99);
    const Frame frame = RandomFrame(random, 24, 10);
    TerminalScreen screen = ScreenShowing(frame, ColorMode256);
    // The reset makes the encoder forget the 24 x 10 picture; without it the unchanged frame would
    // count as already shown and nothing would be written.
    ResetTerminalScreen(screen, 15, 6);
    ReplayTerminal terminal = MakeReplayTerminal(15, 6, ColorMode256);
    // Garbage left by the terminal's own reflow must go.
    for (ReplayCell& cell : terminal.cells)
        cell = {'?', 3, 3};
    Replay(terminal, Encode(screen, ColorMode256, frame));
    ExpectShows(terminal, frame);
}

TEST(Cp437, EveryCharacterIsOneValidUtf8GlyphAndOnlyNulSharesOne)
{
    std::set<std::string> seen;
    for (int c = 1; c < 256; c++) {
        const Utf8Glyph& glyph = CP437_GLYPHS.glyph[c];
        const std::string bytes(glyph.bytes, glyph.length);
        ASSERT_GE(glyph.length, 1);
        const uint8_t lead = (uint8_t)bytes[0];
        // The top bits of the first byte tell the length: 0xE2 & 0xF0 is 0xE0, so three. A
        // continuation byte or a four-byte lead gives 0 and fails.
        const int expectedLength = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        EXPECT_EQ(glyph.length, expectedLength) << c;
        for (size_t i = 1; i < bytes.size(); i++)
            EXPECT_EQ((uint8_t)bytes[i] & 0xC0, 0x80) << c;
        // Printable ASCII, 0x20 to 0x7E, must stand for itself.
        EXPECT_TRUE(c < 0x20 || c >= 0x7F || bytes == std::string(1, (char)c)) << c;
        EXPECT_TRUE(seen.insert(bytes).second) << c;
    }
    // Code 0 is left out of the loop because it is drawn as a space and would collide with 0x20 in
    // the set.
    EXPECT_EQ(std::string(CP437_GLYPHS.glyph[0].bytes, CP437_GLYPHS.glyph[0].length), " ");
}

TEST(Cp437, GlyphsOfTheShadesBlocksAndControlCodes)
{
    const struct {
        uint8_t character;
        const char* utf8;
    } cases[] = {
        {0x01, "\u263A"}, {0x0A, "\u25D9"}, {0x1B, "\u2190"}, {0x7F, "\u2302"}, {0x80, "\u00C7"},
        {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xB1, "\u2592"}, {0xB2, "\u2593"}, {0xC5, "\u253C"},
        {0xDB, "\u2588"}, {0xDC, "\u2584"}, {0xDF, "\u2580"}, {0xE0, "\u03B1"}, {0xFE, "\u25A0"},
        {0xFF, "\u00A0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CP437_GLYPHS.glyph[c.character].bytes, CP437_GLYPHS.glyph[c.character].length), c.utf8)
            << (int)c.character;
}

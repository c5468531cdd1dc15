#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/key_state.h"
#include "platform/key_hold.h"

// A lone ESC is the Escape key once nothing has followed it for this long;
// the start of a sequence is followed at once.
constexpr uint32_t ESCAPE_TIMEOUT_MS = 50;
constexpr size_t INPUT_PENDING_MAX = 64;

// Where the cell size in pixels came from, the more exact later: a terminal
// that says nothing has its cells counted as a fixed size, whatever its font.
enum CellSizeSource { CellSizeAssumed, CellSizeFromWindow, CellSizeFromPty, CellSizeReported };

// The terminal's input stream turned into key states, mouse motion and the
// answers to our queries. Fed from the reader thread; a plain record, so
// that it needs no destruction while that thread runs at exit.
struct TerminalInput {
    uint8_t pending[INPUT_PENDING_MAX];  // the start of a sequence not yet complete
    size_t pendingLength;
    uint32_t pendingSince;
    KeyHolds holds;
    bool exactRelease;  // the terminal reports releases: no estimate
    // The mouse: reports in pixels, or in cells of this size in pixels.
    bool pixelMouse;
    int32_t cellWidth, cellHeight;
    CellSizeSource cellSizeSource;
    int32_t columns, rows;  // the terminal's size in cells, 0 while unknown
    bool mouseKnown;  // the last report's position is a base for motion
    int32_t mouseX, mouseY;
    uint32_t mouseTime;
    int32_t motionX, motionY;  // pixels moved since the caller last took them
    // Answers and requests for the backend.
    bool keyboardFlagsReported;  // the terminal speaks the kitty keyboard protocol
    uint32_t keyEvents;  // keys reported since the caller last took them
    uint32_t statusAnswers;  // answers to status questions, the same
    bool interruptRequested;  // Ctrl+C, which raw input delivers as a key
};

void ResetTerminalInput(TerminalInput& input);
// The terminal's size as the pseudo-terminal gives it; pixels 0 when the
// terminal does not set them.
void NoteTerminalSize(TerminalInput& input, int32_t columns, int32_t rows, int32_t widthPixels,
                      int32_t heightPixels);
void FeedTerminalInput(TerminalInput& input, KeyStateTable& keys, const uint8_t* bytes, size_t count, uint32_t now);
// Lets time act: a lone ESC becomes the Escape key, estimated holds end.
void TickTerminalInput(TerminalInput& input, KeyStateTable& keys, uint32_t now);
// Milliseconds until a tick has something to do; UINT32_MAX for never.
uint32_t TerminalInputWait(const TerminalInput& input, uint32_t now);
// Whether a key is held whose release the terminal will report.
bool AwaitingRelease(const TerminalInput& input, const KeyStateTable& keys);

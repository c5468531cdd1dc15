#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/key_hold.h"
#include "platform/key_state.h"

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
    size_t pending_length;
    uint32_t pending_since;
    KeyHolds holds;
    bool exact_release;  // the terminal reports releases: no estimate
    // The mouse: reports in pixels, or in cells of this size in pixels.
    bool pixel_mouse;
    int32_t cell_width, cell_height;
    CellSizeSource cell_size_source;
    int32_t columns, rows;  // the terminal's size in cells, 0 while unknown
    bool mouse_known;  // the last report's position is a base for motion
    int32_t mouse_x, mouse_y;
    uint32_t mouse_time;
    int32_t motion_x, motion_y;  // pixels moved since the caller last took them
    // Answers and requests for the backend.
    bool keyboard_flags_reported;  // the terminal speaks the kitty keyboard protocol
    uint32_t key_events;  // keys reported since the caller last took them
    uint32_t status_answers;  // answers to status questions, the same
    bool interrupt_requested;  // Ctrl+C, which raw input delivers as a key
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

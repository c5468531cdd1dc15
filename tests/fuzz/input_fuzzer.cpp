// The terminal input decoder on arbitrary byte streams, split into reads
// and spread over time as the fuzz input says: it never crashes, keeps its
// pending bytes within bounds, and once the terminal has been quiet long
// enough, has nothing left to wait for.

#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_require.h"
#include "platform/terminal/input_decoder.h"

// Near the end of the 32-bit millisecond clock, so that streams cross its wrap.
constexpr uint32_t START_TIME = UINT32_MAX - 1000;
// Far longer than any key hold and the Escape timeout.
constexpr uint32_t QUIET_MS = 10000;

static void CheckInput(const TerminalInput& input)
{
    Require(input.pending_length <= INPUT_PENDING_MAX, "input decoder keeps more pending bytes than it has room for");
    Require(input.cell_width > 0 && input.cell_height > 0, "input decoder took a cell size that is not positive");
}

// What the reader thread does after each read.
static void ActAsTheReader(TerminalInput& input)
{
    if (input.keyboard_flags_reported)
        input.exact_release = true;
    input.interrupt_requested = false;
    input.motion_x = input.motion_y = 0;
}

// Each chunk is a header byte, the low four bits the number of bytes read
// at once (none: only a tick), the high four the pause before, in 16 ms
// steps, and then those bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TerminalInput input;
    static KeyStateTable keys;
    ResetTerminalInput(input);
    ReleaseAllKeys(keys);
    uint32_t now = START_TIME;
    size_t at = 0;
    while (at < size) {
        const uint8_t header = data[at++];
        const size_t count = std::min<size_t>(header & 15, size - at);
        now += (uint32_t)(header >> 4) * 16;
        if (count > 0)
            FeedTerminalInput(input, keys, data + at, count, now);
        TickTerminalInput(input, keys, now);
        at += count;
        CheckInput(input);
        ActAsTheReader(input);
    }
    // A lone ESC becomes the Escape key only in the first quiet tick, which
    // then holds it briefly; the second finds nothing left to do.
    now += QUIET_MS;
    TickTerminalInput(input, keys, now);
    const uint32_t wait = TerminalInputWait(input, now);
    Require(wait <= LONGEST_HOLD_MS || wait == UINT32_MAX, "input decoder waits longer than any key is held");
    now += QUIET_MS;
    TickTerminalInput(input, keys, now);
    Require(TerminalInputWait(input, now) == UINT32_MAX, "input decoder still waits after the terminal has long been quiet");
    return 0;
}

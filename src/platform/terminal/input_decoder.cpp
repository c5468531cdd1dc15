#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <cstring>

// Windows virtual keys a terminal can report beyond those the game asks for.
enum MoreVirtualKeys {
    KeyBackspace = 0x08,
    KeyTab = 0x09,
    KeyShift = 0x10,
    KeyControl = 0x11,
    KeyAlt = 0x12,
    KeyPageUp = 0x21,
    KeyPageDown = 0x22,
    KeyEnd = 0x23,
    KeyHome = 0x24,
    KeyInsert = 0x2D,
    KeyDelete = 0x2E,
    KeyNumpad0 = 0x60,
    KeyF1 = 0x70,
};

enum KeyEvent { EventPress = 1, EventRepeat = 2, EventRelease = 3 };

// A cell of a terminal that tells no pixel size counts as this many pixels.
constexpr int32_t ASSUMED_CELL_WIDTH = 8;
constexpr int32_t ASSUMED_CELL_HEIGHT = 16;
// A cell is a few to a few hundred pixels; other sizes are not believed.
constexpr int32_t MAX_CELL_PIXELS = 512;

void ResetTerminalInput(TerminalInput& input)
{
    std::memset(&input, 0, sizeof input);
    input.cell_width = ASSUMED_CELL_WIDTH;
    input.cell_height = ASSUMED_CELL_HEIGHT;
    input.cell_size_source = CellSizeAssumed;
}

// Taken unless a more exact source has said otherwise.
static void TakeCellSize(TerminalInput& input, int64_t width, int64_t height, CellSizeSource source)
{
    if (source < input.cell_size_source || width <= 0 || width > MAX_CELL_PIXELS || height <= 0 ||
        height > MAX_CELL_PIXELS)
        return;
    input.cell_width = (int32_t)width;
    input.cell_height = (int32_t)height;
    input.cell_size_source = source;
}

// The text area over the cells; rounded down, as a window may add a border.
static void TakeAreaSize(TerminalInput& input, int64_t width, int64_t height, CellSizeSource source)
{
    if (input.columns > 0 && input.rows > 0)
        TakeCellSize(input, width / input.columns, height / input.rows, source);
}

void NoteTerminalSize(TerminalInput& input, int32_t columns, int32_t rows, int32_t widthPixels, int32_t heightPixels)
{
    input.columns = std::max(columns, 0);
    input.rows = std::max(rows, 0);
    TakeAreaSize(input, widthPixels, heightPixels, CellSizeFromPty);
}

// Plain characters never get a release event, even from a terminal that
// sends them for its key sequences (pasted text): they are always estimated.
static void KeyChanged(TerminalInput& input, KeyStateTable& keys, int virtualKey, int event, bool sequence,
                       uint32_t now)
{
    if (virtualKey <= 0)
        return;
    input.key_events++;
    if (event == EventRelease) {
        ForgetKeyHold(input.holds, virtualKey);
        ReleaseKey(keys, virtualKey);
    } else if (sequence && input.exact_release) {
        PressKey(keys, virtualKey);
    } else {
        HoldPressedKey(input.holds, keys, virtualKey, now);
    }
}

static void LoseFocus(TerminalInput& input, KeyStateTable& keys)
{
    ForgetKeyHolds(input.holds);
    ReleaseAllKeys(keys);
    input.mouse_known = false;
}

// A character typed as itself: letters as their capitals, as the keys are named.
static int CharacterKey(uint32_t c)
{
    if (c >= 'a' && c <= 'z')
        return (int)(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
        return (int)c;
    switch (c) {
    case '\r':
    case '\n':
        return KeyEnter;
    case '\t':
        return KeyTab;
    case 0x7F:
    case 0x08:
        return KeyBackspace;
    case 0x1B:
        return KeyEscape;
    }
    return 0;
}

// The kitty keyboard protocol's numbers for keys that are no characters.
static int KittyKey(uint32_t code)
{
    switch (code) {
    case 57441: case 57447: return KeyShift;
    case 57442: case 57448: return KeyControl;
    case 57443: case 57449: return KeyAlt;
    case 57414: return KeyEnter;
    case 57417: return KeyLeft;
    case 57418: return KeyRight;
    case 57419: return KeyUp;
    case 57420: return KeyDown;
    case 57421: return KeyPageUp;
    case 57422: return KeyPageDown;
    case 57423: return KeyHome;
    case 57424: return KeyEnd;
    case 57425: return KeyInsert;
    case 57426: return KeyDelete;
    }
    if (code >= 57399 && code <= 57408)
        return KeyNumpad0 + (int)(code - 57399);
    return CharacterKey(code);
}

// Keys named by the final byte of CSI or SS3: arrows, Home, End, F1..F4.
static int FinalKey(uint8_t final)
{
    switch (final) {
    case 'A': return KeyUp;
    case 'B': return KeyDown;
    case 'C': return KeyRight;
    case 'D': return KeyLeft;
    case 'H': return KeyHome;
    case 'F': return KeyEnd;
    case 'P': return KeyF1;
    case 'Q': return KeyF1 + 1;
    case 'R': return KeyF1 + 2;
    case 'S': return KeyF1 + 3;
    case 'Z': return KeyTab;
    case 'M': return KeyEnter;  // keypad Enter in application mode
    }
    return 0;
}

// Keys named by the number of CSI n ~.
static int TildeKey(int n)
{
    static const struct {
        int number, key;
    } keys[] = {
        {1, KeyHome},      {2, KeyInsert},    {3, KeyDelete},    {4, KeyEnd},       {5, KeyPageUp},
        {6, KeyPageDown},  {7, KeyHome},      {8, KeyEnd},       {11, KeyF1},       {12, KeyF1 + 1},
        {13, KeyF1 + 2},   {14, KeyF1 + 3},   {15, KeyF1 + 4},   {17, KeyF1 + 5},   {18, KeyF1 + 6},
        {19, KeyF1 + 7},   {20, KeyF1 + 8},   {21, KeyF1 + 9},   {23, KeyF1 + 10},  {24, KeyF1 + 11},
    };
    for (const auto& k : keys)
        if (k.number == n)
            return k.key;
    return 0;
}

// A control sequence: ESC [, a private marker, fields of ':'-separated
// numbers split by ';', intermediates and the final byte.
constexpr int FIELD_MAX = 6;
constexpr int PART_MAX = 3;

struct ControlSequence {
    uint8_t marker, intermediate, final;
    int field_count;
    int32_t field[FIELD_MAX][PART_MAX];  // 0 where left out
};

static int32_t Field(const ControlSequence& s, int index, int part, int32_t fallback)
{
    return index < s.field_count && s.field[index][part] > 0 ? s.field[index][part] : fallback;
}

// The length of the sequence at the start of the bytes, 0 while incomplete.
static size_t ParseControlSequence(const uint8_t* bytes, size_t count, ControlSequence& s)
{
    std::memset(&s, 0, sizeof s);
    size_t i = 2;
    if (i < count && bytes[i] >= '<' && bytes[i] <= '?')
        s.marker = bytes[i++];
    int part = 0;
    for (; i < count; i++) {
        const uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (s.field_count == 0)
                s.field_count = 1;
            int32_t& value = s.field[s.field_count - 1][part];
            value = std::min(value * 10 + (b - '0'), (int32_t)1000000);
        } else if (b == ';') {
            s.field_count = std::min(std::max(s.field_count, 1) + 1, FIELD_MAX);
            part = 0;
        } else if (b == ':') {
            if (s.field_count == 0)
                s.field_count = 1;
            part = std::min(part + 1, PART_MAX - 1);
        } else if (b >= 0x20 && b <= 0x2F) {
            s.intermediate = b;
        } else if (b >= 0x40 && b <= 0x7E) {
            s.final = b;
            return i + 1;
        } else {
            return i;  // not a sequence after all: drop what came so far
        }
    }
    return 0;
}

// Far more than any real motion between two passes, far less than overflows.
constexpr int64_t MAX_MOTION = 1 << 24;

static int32_t AddMotion(int32_t motion, int64_t delta)
{
    return (int32_t)std::clamp(motion + delta, -MAX_MOTION, MAX_MOTION);
}

// A report farther from the last one than a hand moves the pointer in the
// time between them is a jump (the pointer left the window and came back
// elsewhere): it is only a new base. A pointer moving in the window is
// reported at least every MOUSE_QUIET_MS, so a longer pause counts as that;
// reports read at once may each have moved MOUSE_SLACK_PIXELS.
constexpr int64_t MOUSE_SLACK_PIXELS = 48;
constexpr int64_t MOUSE_PIXELS_PER_MS = 2;
constexpr uint32_t MOUSE_QUIET_MS = 100;

static bool MouseJumped(const TerminalInput& input, int64_t dx, int64_t dy, uint32_t now)
{
    const int64_t reach = MOUSE_SLACK_PIXELS + MOUSE_PIXELS_PER_MS * std::min(now - input.mouse_time, MOUSE_QUIET_MS);
    return dx * dx + dy * dy > reach * reach;
}

static void MouseAt(TerminalInput& input, int32_t x, int32_t y, uint32_t now)
{
    const int32_t scaleX = input.pixel_mouse ? 1 : input.cell_width, scaleY = input.pixel_mouse ? 1 : input.cell_height;
    const int64_t dx = ((int64_t)x - input.mouse_x) * scaleX, dy = ((int64_t)y - input.mouse_y) * scaleY;
    if (input.mouse_known && !MouseJumped(input, dx, dy, now)) {
        input.motion_x = AddMotion(input.motion_x, dx);
        input.motion_y = AddMotion(input.motion_y, dy);
    }
    input.mouse_known = true;
    input.mouse_x = x;
    input.mouse_y = y;
    input.mouse_time = now;
}

static void KeySequence(TerminalInput& input, KeyStateTable& keys, const ControlSequence& s, uint32_t now)
{
    const int event = Field(s, 1, 1, EventPress);
    const int modifiers = Field(s, 1, 0, 1) - 1;
    int key = 0;
    if (s.final == 'u') {
        const int32_t code = Field(s, 0, 0, 0);
        key = KittyKey((uint32_t)code);
        if (code == 'c' && (modifiers & 4) && event == EventPress)
            input.interrupt_requested = true;
    } else if (s.final == '~') {
        key = TildeKey(Field(s, 0, 0, 0));
    } else if (s.final == 'R' && s.field_count == 2 && Field(s, 0, 0, 1) != 1) {
        return;  // a cursor position report, never asked for, not F3
    } else {
        key = FinalKey(s.final);
    }
    KeyChanged(input, keys, key, event, true, now);
}

// The answers to CSI 16 t (a cell) and CSI 14 t (the window) in pixels.
static void SizeAnswer(TerminalInput& input, int32_t kind, int32_t width, int32_t height)
{
    if (kind == 6)
        TakeCellSize(input, width, height, CellSizeReported);
    else if (kind == 4)
        TakeAreaSize(input, width, height, CellSizeFromWindow);
}

static void ApplyControlSequence(TerminalInput& input, KeyStateTable& keys, const ControlSequence& s, uint32_t now)
{
    if (s.marker == '<' && (s.final == 'M' || s.final == 'm')) {
        MouseAt(input, Field(s, 1, 0, 1), Field(s, 2, 0, 1), now);
    } else if (s.marker == '?' && s.final == 'u') {
        input.keyboard_flags_reported = true;
    } else if (s.marker == '?' && s.final == 'y' && s.intermediate == '$') {
        const bool pixels = Field(s, 1, 0, 0) == 1 || Field(s, 1, 0, 0) == 3;
        if (Field(s, 0, 0, 0) == 1016 && pixels != input.pixel_mouse) {
            input.pixel_mouse = pixels;
            input.mouse_known = false;  // the last position was in the other unit
        }
    } else if (s.marker == 0 && s.final == 't') {
        SizeAnswer(input, Field(s, 0, 0, 0), Field(s, 2, 0, 0), Field(s, 1, 0, 0));
    } else if (s.marker == 0 && s.final == 'n') {
        input.status_answers++;
    } else if (s.marker == 0 && s.intermediate == 0 && s.field_count == 0 && s.final == 'I') {
        input.mouse_known = false;
    } else if (s.marker == 0 && s.intermediate == 0 && s.field_count == 0 && s.final == 'O') {
        LoseFocus(input, keys);
    } else if (s.marker == 0 && s.intermediate == 0) {
        KeySequence(input, keys, s, now);
    }
}

// Decodes the sequence at the start of the bytes; returns its length, or 0
// while it is incomplete.
static size_t DecodeOne(TerminalInput& input, KeyStateTable& keys, const uint8_t* bytes, size_t count, uint32_t now)
{
    const uint8_t b = bytes[0];
    if (b != 0x1B) {
        if (b == 0x03)
            input.interrupt_requested = true;
        else if (b >= 0x01 && b <= 0x1A && b != '\t' && b != '\r' && b != '\n' && b != 0x08)
            KeyChanged(input, keys, 'A' + b - 1, EventPress, false, now);  // Ctrl and a letter
        else
            KeyChanged(input, keys, CharacterKey(b == 0 ? ' ' : b), EventPress, false, now);
        return 1;
    }
    if (count < 2)
        return 0;
    if (bytes[1] == '[') {
        ControlSequence s;
        const size_t length = ParseControlSequence(bytes, count, s);
        if (length == 0)
            return 0;
        // An old-style mouse report: three raw bytes follow.
        if (s.final == 'M' && s.marker == 0 && s.field_count == 0) {
            if (count < length + 3)
                return 0;
            MouseAt(input, bytes[length + 1] - 32, bytes[length + 2] - 32, now);
            return length + 3;
        }
        if (s.final != 0)
            ApplyControlSequence(input, keys, s, now);
        return length;
    }
    if (bytes[1] == 'O') {
        if (count < 3)
            return 0;
        KeyChanged(input, keys, FinalKey(bytes[2]), EventPress, false, now);
        return 3;
    }
    if (bytes[1] == 0x1B) {
        KeyChanged(input, keys, KeyEscape, EventPress, false, now);
        return 1;
    }
    // ESC before a character is that character typed with Alt.
    KeyChanged(input, keys, CharacterKey(bytes[1]), EventPress, false, now);
    return 2;
}

static void TimeOutEscape(TerminalInput& input, KeyStateTable& keys, uint32_t now)
{
    if (input.pending_length == 1 && input.pending[0] == 0x1B && now - input.pending_since >= ESCAPE_TIMEOUT_MS) {
        input.pending_length = 0;
        KeyChanged(input, keys, KeyEscape, EventPress, false, now);
    }
}

static void DecodePending(TerminalInput& input, KeyStateTable& keys, uint32_t now)
{
    size_t start = 0;
    while (start < input.pending_length) {
        const size_t length = DecodeOne(input, keys, input.pending + start, input.pending_length - start, now);
        if (length == 0)
            break;
        start += length;
    }
    std::memmove(input.pending, input.pending + start, input.pending_length - start);
    input.pending_length -= start;
}

void FeedTerminalInput(TerminalInput& input, KeyStateTable& keys, const uint8_t* bytes, size_t count, uint32_t now)
{
    ExpireKeyHolds(input.holds, keys, now);
    TimeOutEscape(input, keys, now);
    for (size_t i = 0; i < count; i++) {
        if (input.pending_length == 0)
            input.pending_since = now;
        // A sequence too long to be one we know is dropped.
        if (input.pending_length == INPUT_PENDING_MAX)
            input.pending_length = 0;
        input.pending[input.pending_length++] = bytes[i];
        if (i + 1 == count || input.pending_length == INPUT_PENDING_MAX)
            DecodePending(input, keys, now);
    }
}

void TickTerminalInput(TerminalInput& input, KeyStateTable& keys, uint32_t now)
{
    ExpireKeyHolds(input.holds, keys, now);
    TimeOutEscape(input, keys, now);
}

uint32_t TerminalInputWait(const TerminalInput& input, uint32_t now)
{
    uint32_t wait = TimeToNextRelease(input.holds, now);
    if (input.pending_length == 1 && input.pending[0] == 0x1B) {
        const uint32_t waited = now - input.pending_since;
        wait = std::min(wait, waited >= ESCAPE_TIMEOUT_MS ? 0 : ESCAPE_TIMEOUT_MS - waited);
    }
    return wait;
}

bool AwaitingRelease(const TerminalInput& input, const KeyStateTable& keys)
{
    for (int key = 0; key < VIRTUAL_KEY_COUNT; key++)
        if (keys.held[key] && !input.holds.estimated[key])
            return true;
    return false;
}

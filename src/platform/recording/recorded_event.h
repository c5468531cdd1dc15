#pragma once

#include <cstdint>

// What the game read from outside, one reading at a time, in the order it
// read them. The fields' meaning depends on the kind:
//   Clock    value: the milliseconds PlatformTime gave
//   Key      subject: the virtual key asked for; value: 1 when it answered non-zero
//   Pointer  value, second: the cursor's x and y
//   Desktop  subject: DesktopSide; value: that side's pixels
//   Seed     subject: SeedSource; value: the seed
enum class EventKind : uint8_t { Clock, Key, Pointer, Desktop, Seed };
constexpr int EVENT_KIND_COUNT = 5;

enum DesktopSide : int32_t { DesktopWidth, DesktopHeight };
enum SeedSource : int32_t { SeedFromClock, SeedGiven };

struct RecordedEvent {
    EventKind kind = EventKind::Clock;
    int32_t subject = 0;
    int64_t value = 0;
    int64_t second = 0;
    bool operator==(const RecordedEvent&) const = default;
};

inline RecordedEvent ClockEvent(uint32_t milliseconds)
{
    return {EventKind::Clock, 0, milliseconds, 0};
}
inline RecordedEvent KeyEvent(int virtualKey, bool down)
{
    return {EventKind::Key, virtualKey, down ? 1 : 0, 0};
}
inline RecordedEvent PointerEvent(int32_t x, int32_t y)
{
    return {EventKind::Pointer, 0, x, y};
}
inline RecordedEvent DesktopEvent(DesktopSide side, int32_t pixels)
{
    return {EventKind::Desktop, side, pixels, 0};
}
inline RecordedEvent SeedEvent(SeedSource source, uint32_t seed)
{
    return {EventKind::Seed, source, seed, 0};
}

// The range each kind's fields keep; a reader refuses an event outside it.
struct EventRule {
    int32_t subject_low, subject_high;
    int64_t value_low, value_high;
    int64_t second_low, second_high;
};
const EventRule& RuleOf(EventKind kind);
bool IsValidEvent(const RecordedEvent& event);

/*
 * Holds the ranges an event's fields must keep, one rule for each kind, and checks events against
 * them.
 */
#include "platform/recording/recorded_event.h"

constexpr int64_t INT32_LOW = INT32_MIN;
constexpr int64_t INT32_HIGH = INT32_MAX;
constexpr int64_t UINT32_HIGH = UINT32_MAX;

// The rows follow the order of EventKind, which RuleOf uses as the index. A field the kind does
// not use is held to 0, so a Pointer event with subject 3 is invalid.
static constexpr EventRule RULES[EVENT_KIND_COUNT] = {
    {0, 0, 0, UINT32_HIGH, 0, 0},                                  // Clock
    {INT32_MIN, INT32_MAX, 0, 1, 0, 0},                            // Key
    {0, 0, INT32_LOW, INT32_HIGH, INT32_LOW, INT32_HIGH},          // Pointer
    {DesktopWidth, DesktopHeight, INT32_LOW, INT32_HIGH, 0, 0},    // Desktop
    {SeedFromClock, SeedGiven, 0, UINT32_HIGH, 0, 0},              // Seed
};

const EventRule& RuleOf(EventKind kind)
{
    return RULES[(int)kind];
}

bool IsValidEvent(const RecordedEvent& event)
{
    // Comes first because RuleOf indexes the table without a check.
    if ((int)event.kind >= EVENT_KIND_COUNT)
        return false;
    const EventRule& rule = RuleOf(event.kind);
    return event.subject >= rule.subject_low && event.subject <= rule.subject_high && event.value >= rule.value_low &&
           event.value <= rule.value_high && event.second >= rule.second_low && event.second <= rule.second_high;
}

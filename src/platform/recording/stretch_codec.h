#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/recording/byte_codes.h"
#include "platform/recording/recorded_event.h"

// Most frames read the same keys, the same desktop and a pointer at rest in
// the same order as the frame before, only at another time. So the readings
// are cut into stretches, each a clock reading and the readings up to the
// next, and each stretch is written as its difference from the stretch
// before. A stretch may lack its clock reading where a chunk's end or the
// stretch's length limit cut the readings between two.
struct Stretch {
    bool clocked = false;
    uint32_t clock = 0;
    std::vector<RecordedEvent> others;
};

// The longest stretch; longer runs without a clock reading (a screen that
// only waits for a key) are cut.
constexpr size_t MAX_STRETCH_EVENTS = 1024;

// What the writer and the reader both keep from one stretch to the next.
struct StretchModel {
    std::vector<RecordedEvent> previous;         // the last stretch's readings but its clock
    uint32_t clock = 0;                          // the last clock reading
    RecordedEvent last_of_kind[EVENT_KIND_COUNT];  // explicit readings are differences from these
};

void EncodeStretch(StretchModel& model, const Stretch& stretch, std::vector<uint8_t>& out);

// At a high frame rate most stretches repeat the one before, a millisecond
// or none later: such a stretch joins a run (its clock step noted, the model
// moved on) instead of being encoded; false when it cannot. A run is written
// whole before any other stretch and at a chunk's end.
bool JoinRun(StretchModel& model, const Stretch& stretch, std::vector<uint8_t>& run);
void EncodeRun(const std::vector<uint8_t>& run, std::vector<uint8_t>& out);

// Appends a stretch's readings, its clock reading first, at most `room` of
// them; false, with the reason, when the bytes are not a stretch.
bool DecodeStretch(StretchModel& model, ByteReader& in, size_t room, std::vector<RecordedEvent>& events,
                   const char** problem);

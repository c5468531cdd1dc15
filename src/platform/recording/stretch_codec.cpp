/*
 * Turns stretches of readings into bytes and back, each as its difference from the stretch before.
 * A stretch starts with a number whose low two bits are its form and whose other bits hold the
 * clock step or, for a run, its length; the form decides what follows. Encoder and decoder keep
 * equal StretchModels and move them on after each stretch, so stretches must be decoded in the
 * order they were encoded. After DecodeStretch returns false, the model and the appended readings
 * may be half moved on, and decoding can't resume.
 */
#include "platform/recording/stretch_codec.h"

#include <algorithm>

// How a stretch's readings other than the clock are written.
enum StretchForm : uint64_t {
    FormRepeat,    // as in the stretch before
    FormChanges,   // as in the stretch before, but for the values listed
    FormExplicit,  // each reading in full
    FormRun,       // stretches as the one before, but for clock steps of 0 to 3 ms
    FormCount
};

// A run's clock steps, four to a byte, the first in the low bits.
constexpr uint32_t RUN_STEP_BITS = 2;
constexpr uint32_t RUN_STEPS_PER_BYTE = 8 / RUN_STEP_BITS;
constexpr uint32_t MAX_RUN_STEP = (1u << RUN_STEP_BITS) - 1;

// A subject whose range is a single value tells nothing and is not written; the decoder puts 0 in
// its place.
static bool HasSubject(EventKind kind)
{
    return RuleOf(kind).subject_high > RuleOf(kind).subject_low;
}

static bool HasSecond(EventKind kind)
{
    return RuleOf(kind).second_high > RuleOf(kind).second_low;
}

// With kinds and subjects equal, only values can differ, which is all that FormChanges can
// express.
static bool SameShape(const std::vector<RecordedEvent>& a, const std::vector<RecordedEvent>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.kind == y.kind && x.subject == y.subject;
           });
}

static void PutValues(std::vector<uint8_t>& out, const RecordedEvent& event, const RecordedEvent& base)
{
    PutZigzag(out, Difference(event.value, base.value));
    if (HasSecond(event.kind))
        PutZigzag(out, Difference(event.second, base.second));
}

// Must read in the order PutValues writes, and against the same base.
static void TakeValues(ByteReader& in, RecordedEvent& event, const RecordedEvent& base)
{
    event.value = Offset(base.value, TakeZigzag(in));
    event.second = HasSecond(event.kind) ? Offset(base.second, TakeZigzag(in)) : 0;
}

// Needs a stretch of the same shape as the model's, which FormFor has checked. Positions are
// written as gaps from just after the last change: changes at 2, 3 and 7 give gaps 2, 0 and 3.
static void PutChanges(std::vector<uint8_t>& out, const StretchModel& model, const Stretch& stretch)
{
    std::vector<size_t> changed;
    for (size_t i = 0; i < stretch.others.size(); i++)
        if (!(stretch.others[i] == model.previous[i]))
            changed.push_back(i);
    PutVarint(out, changed.size());
    size_t next = 0;
    for (size_t i : changed) {
        PutVarint(out, i - next);
        PutValues(out, stretch.others[i], model.previous[i]);
        next = i + 1;
    }
}

static void PutExplicit(std::vector<uint8_t>& out, const StretchModel& model, const Stretch& stretch)
{
    // A working copy, so that a second reading of a kind is coded against the first one in this
    // stretch: values 103 and 105 after 100 are set against 100 and 103. The model itself moves
    // only in Follow.
    RecordedEvent last[EVENT_KIND_COUNT];
    std::copy(model.last_of_kind, model.last_of_kind + EVENT_KIND_COUNT, last);
    PutVarint(out, stretch.others.size());
    for (const RecordedEvent& event : stretch.others) {
        PutVarint(out, (uint64_t)event.kind);
        if (HasSubject(event.kind))
            PutZigzag(out, event.subject);
        PutValues(out, event, last[(int)event.kind]);
        last[(int)event.kind] = event;
    }
}

static StretchForm FormFor(const StretchModel& model, const Stretch& stretch)
{
    if (stretch.others == model.previous)
        return FormRepeat;
    return SameShape(stretch.others, model.previous) ? FormChanges : FormExplicit;
}

// The model follows every reading, however it was written.
static void Follow(StretchModel& model, bool clocked, uint32_t clock, const RecordedEvent* others, size_t count)
{
    if (clocked)
        model.clock = clock;
    // `others` must not point into model.previous, which is overwritten here.
    model.previous.assign(others, others + count);
    for (size_t i = 0; i < count; i++)
        model.last_of_kind[(int)others[i].kind] = others[i];
}

void EncodeStretch(StretchModel& model, const Stretch& stretch, std::vector<uint8_t>& out)
{
    const StretchForm form = FormFor(model, stretch);
    // Zero means no clock reading, so steps are stored plus one: clock 1016 after 1000 gives 17,
    // and as a repeat the number 17 << 2 | 0 = 68. The 32-bit subtraction keeps the step small
    // when the clock wraps; widening before the + 1 keeps the largest step from becoming zero.
    const uint64_t clockPart = stretch.clocked ? (uint64_t)(uint32_t)(stretch.clock - model.clock) + 1 : 0;
    PutVarint(out, clockPart << 2 | form);
    if (form == FormChanges)
        PutChanges(out, model, stretch);
    else if (form == FormExplicit)
        PutExplicit(out, model, stretch);
    // Comes last, because the forms above are differences from the model as it was.
    Follow(model, stretch.clocked, stretch.clock, stretch.others.data(), stretch.others.size());
}

bool JoinRun(StretchModel& model, const Stretch& stretch, std::vector<uint8_t>& run)
{
    // A clock that went back wraps to a huge step and so fails the limit below.
    const uint32_t step = stretch.clock - model.clock;
    if (!stretch.clocked || step > MAX_RUN_STEP || stretch.others != model.previous)
        return false;
    run.push_back((uint8_t)step);
    // Only the clock needs moving: the readings equal the previous ones, so the rest of the model
    // already fits.
    model.clock = stretch.clock;
    return true;
}

// A run of one is written as a repeat: one byte, not two.
void EncodeRun(const std::vector<uint8_t>& run, std::vector<uint8_t>& out)
{
    // Writes what EncodeStretch would for a repeat: a step of 1 gives 2 << 2 | 0 = 8. The run must
    // not be empty, since the decoder refuses a run shorter than two.
    if (run.size() == 1) {
        PutVarint(out, (uint64_t)(run[0] + 1) << 2 | FormRepeat);
        return;
    }
    PutVarint(out, (uint64_t)run.size() << 2 | FormRun);
    // Steps 1, 0, 2, 3, 1 follow the number 5 << 2 | 3 = 23 as two bytes: 1 + 0 + 32 + 192 = 225,
    // then 1.
    for (size_t i = 0; i < run.size(); i += RUN_STEPS_PER_BYTE) {
        uint8_t packed = 0;
        for (size_t j = 0; j < RUN_STEPS_PER_BYTE && i + j < run.size(); j++)
            packed |= (uint8_t)(run[i + j] << (j * RUN_STEP_BITS));
        out.push_back(packed);
    }
}

static bool Refuse(const char** problem, const char* reason)
{
    *problem = reason;
    return false;
}

static bool TakeChanges(ByteReader& in, const StretchModel& model, size_t room, std::vector<RecordedEvent>& events,
                        const char** problem)
{
    const size_t size = model.previous.size();
    if (size > room)
        return Refuse(problem, "holds more readings than a chunk may");
    const size_t start = events.size();
    // Starts from a copy of the previous stretch and overwrites the listed readings; the others
    // passed their range check when first decoded.
    events.insert(events.end(), model.previous.begin(), model.previous.end());
    const uint64_t count = TakeVarint(in);
    size_t next = 0;
    for (uint64_t c = 0; c < count && !in.failed; c++) {
        const uint64_t gap = TakeVarint(in);
        // Since next never exceeds size, this can't wrap, whereas next + gap could for a huge gap.
        // With size 4 and next 3, only gap 0 passes.
        if (gap >= size - next)
            return Refuse(problem, "changes a reading past its stretch's end");
        const size_t i = next + (size_t)gap;
        TakeValues(in, events[start + i], model.previous[i]);
        if (!IsValidEvent(events[start + i]))
            return Refuse(problem, "holds a reading out of its range");
        next = i + 1;
    }
    return true;
}

static bool TakeExplicit(ByteReader& in, const StretchModel& model, size_t room, std::vector<RecordedEvent>& events,
                         const char** problem)
{
    const uint64_t count = TakeVarint(in);
    if (count > MAX_STRETCH_EVENTS || count > room)
        return Refuse(problem, "holds a stretch longer than a chunk or a stretch may be");
    RecordedEvent last[EVENT_KIND_COUNT];
    std::copy(model.last_of_kind, model.last_of_kind + EVENT_KIND_COUNT, last);
    for (uint64_t c = 0; c < count && !in.failed; c++) {
        const uint64_t kind = TakeVarint(in);
        // Must come before the kind is used as an index. A clock reading is refused because it
        // belongs in the stretch's first number.
        if (kind == (uint64_t)EventKind::Clock || kind >= EVENT_KIND_COUNT)
            return Refuse(problem, "holds a reading of an unknown kind");
        RecordedEvent event;
        event.kind = (EventKind)kind;
        const int64_t subject = HasSubject(event.kind) ? TakeZigzag(in) : 0;
        // Checked in 64 bits, before the cast to 32 could bring an outlying subject back into
        // range.
        if (subject < RuleOf(event.kind).subject_low || subject > RuleOf(event.kind).subject_high)
            return Refuse(problem, "holds a reading out of its range");
        event.subject = (int32_t)subject;
        TakeValues(in, event, last[kind]);
        if (!IsValidEvent(event))
            return Refuse(problem, "holds a reading out of its range");
        events.push_back(event);
        last[kind] = event;
    }
    return true;
}

static bool TakeOthers(StretchForm form, ByteReader& in, const StretchModel& model, size_t room,
                       std::vector<RecordedEvent>& events, const char** problem)
{
    if (form == FormExplicit)
        return TakeExplicit(in, model, room, events, problem);
    if (form == FormChanges)
        return TakeChanges(in, model, room, events, problem);
    // Only FormRepeat is left here, as DecodeStretch hands runs to TakeRun.
    if (model.previous.size() > room)
        return Refuse(problem, "holds more readings than a chunk may");
    events.insert(events.end(), model.previous.begin(), model.previous.end());
    return true;
}

static bool TakeRun(StretchModel& model, ByteReader& in, uint64_t count, size_t room,
                    std::vector<RecordedEvent>& events, const char** problem)
{
    // Each stretch of a run yields the previous readings and a clock reading. Dividing avoids a
    // product that could overflow: with room for 10 and two previous readings, 10 / 3 allows 3
    // stretches.
    if (count < 2 || count > room / (model.previous.size() + 1))
        return Refuse(problem, "holds a run longer than a chunk may hold or shorter than two");
    uint64_t packed = 0;
    for (uint64_t i = 0; i < count && !in.failed; i++) {
        if (i % RUN_STEPS_PER_BYTE == 0)
            packed = TakeFixed(in, 1);
        // Takes the steps from the low bits up: 225 gives 1, 0, 2, 3. Moving the clock here
        // replaces Follow, as a run leaves the readings as they were.
        model.clock += (uint32_t)(packed >> (i % RUN_STEPS_PER_BYTE * RUN_STEP_BITS)) & MAX_RUN_STEP;
        events.push_back(ClockEvent(model.clock));
        events.insert(events.end(), model.previous.begin(), model.previous.end());
    }
    return in.failed ? Refuse(problem, "ends inside a stretch") : true;
}

bool DecodeStretch(StretchModel& model, ByteReader& in, size_t room, std::vector<RecordedEvent>& events,
                   const char** problem)
{
    const uint64_t head = TakeVarint(in);
    const uint64_t form = head & 3;
    const uint64_t clockPart = head >> 2;
    if (form == FormRun)
        return TakeRun(model, in, clockPart, room, events, problem);
    // The largest valid part is the largest 32-bit step plus one.
    if (clockPart > (uint64_t)UINT32_MAX + 1)
        return Refuse(problem, "holds a clock step beyond the clock's range");
    const bool clocked = clockPart != 0;
    if (clocked && room == 0)
        return Refuse(problem, "holds more readings than a chunk may");
    // Without a clock reading this wraps to a meaningless value, which is neither appended nor
    // followed.
    const uint32_t clock = model.clock + (uint32_t)(clockPart - 1);
    // Skips the clock reading, so that Follow sees only the stretch's other readings.
    const size_t start = events.size() + (clocked ? 1 : 0);
    if (clocked)
        events.push_back(ClockEvent(clock));
    if (!TakeOthers((StretchForm)form, in, model, room - (clocked ? 1 : 0), events, problem))
        return false;
    // The loops in TakeChanges and TakeExplicit stop when the bytes run out but still return true,
    // so this check must stand before Follow.
    if (in.failed)
        return Refuse(problem, "ends inside a stretch");
    Follow(model, clocked, clock, events.data() + start, events.size() - start);
    return true;
}

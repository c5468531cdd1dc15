#include "platform/recording/stretch_codec.h"

#include <algorithm>

// How a stretch's readings other than the clock are written.
enum StretchForm : uint64_t {
    FormRepeat,    // as in the stretch before
    FormChanges,   // as in the stretch before, but for the values listed
    FormExplicit,  // each reading in full
    FormCount
};

static bool HasSubject(EventKind kind)
{
    return RuleOf(kind).subject_high > RuleOf(kind).subject_low;
}

static bool HasSecond(EventKind kind)
{
    return RuleOf(kind).second_high > RuleOf(kind).second_low;
}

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

static void TakeValues(ByteReader& in, RecordedEvent& event, const RecordedEvent& base)
{
    event.value = Offset(base.value, TakeZigzag(in));
    event.second = HasSecond(event.kind) ? Offset(base.second, TakeZigzag(in)) : 0;
}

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
    model.previous.assign(others, others + count);
    for (size_t i = 0; i < count; i++)
        model.last_of_kind[(int)others[i].kind] = others[i];
}

void EncodeStretch(StretchModel& model, const Stretch& stretch, std::vector<uint8_t>& out)
{
    const StretchForm form = FormFor(model, stretch);
    const uint64_t clockPart = stretch.clocked ? (uint64_t)(uint32_t)(stretch.clock - model.clock) + 1 : 0;
    PutVarint(out, clockPart << 2 | form);
    if (form == FormChanges)
        PutChanges(out, model, stretch);
    else if (form == FormExplicit)
        PutExplicit(out, model, stretch);
    Follow(model, stretch.clocked, stretch.clock, stretch.others.data(), stretch.others.size());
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
    events.insert(events.end(), model.previous.begin(), model.previous.end());
    const uint64_t count = TakeVarint(in);
    size_t next = 0;
    for (uint64_t c = 0; c < count && !in.failed; c++) {
        const uint64_t gap = TakeVarint(in);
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
        if (kind == (uint64_t)EventKind::Clock || kind >= EVENT_KIND_COUNT)
            return Refuse(problem, "holds a reading of an unknown kind");
        RecordedEvent event;
        event.kind = (EventKind)kind;
        const int64_t subject = HasSubject(event.kind) ? TakeZigzag(in) : 0;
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
    if (model.previous.size() > room)
        return Refuse(problem, "holds more readings than a chunk may");
    events.insert(events.end(), model.previous.begin(), model.previous.end());
    return true;
}

bool DecodeStretch(StretchModel& model, ByteReader& in, size_t room, std::vector<RecordedEvent>& events,
                   const char** problem)
{
    const uint64_t head = TakeVarint(in);
    const uint64_t form = head & 3;
    const uint64_t clockPart = head >> 2;
    if (form >= FormCount)
        return Refuse(problem, "holds a stretch of an unknown form");
    if (clockPart > (uint64_t)UINT32_MAX + 1)
        return Refuse(problem, "holds a clock step beyond the clock's range");
    const bool clocked = clockPart != 0;
    if (clocked && room == 0)
        return Refuse(problem, "holds more readings than a chunk may");
    const uint32_t clock = model.clock + (uint32_t)(clockPart - 1);
    const size_t start = events.size() + (clocked ? 1 : 0);
    if (clocked)
        events.push_back(ClockEvent(clock));
    if (!TakeOthers((StretchForm)form, in, model, room - (clocked ? 1 : 0), events, problem))
        return false;
    if (in.failed)
        return Refuse(problem, "ends inside a stretch");
    Follow(model, clocked, clock, events.data() + start, events.size() - start);
    return true;
}

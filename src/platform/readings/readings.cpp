/*
 * Stands between the game and the backend for each outside reading and frame handed over. In live
 * mode a reading goes straight through; when recording it is also written down, and in a replay
 * SupplyReading answers and the backend is not asked. The mode in Readings decides this, and
 * starts as Live until BeginReadings or a replay changes it. PlatformExit closes whichever of the
 * two is running before the process ends.
 */
#include "platform/readings/readings.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/readings/readings_state.h"

// Never destroyed: the exits pass through it.
ReadingsState& Readings = *new ReadingsState();

using LiveReading = RecordedEvent (*)(int32_t subject);

// The live reading, noted when recording, or the recorded one in its place.
static RecordedEvent Read(EventKind kind, int32_t subject, LiveReading live)
{
    // The backend is left out entirely here; a kind or subject that differs from the recording
    // ends the replay inside this call.
    if (Readings.mode == ReadingsMode::Replayed)
        return SupplyReading(kind, subject);
    const RecordedEvent event = live(subject);
    if (Readings.mode == ReadingsMode::Recorded) {
        RecordEvent(Readings.writer, event);
        // NoteFrame measures its intervals by this value, so they follow the clock the game read
        // and cost no extra reading.
        if (kind == EventKind::Clock)
            Readings.last_clock = (uint32_t)event.value;
    }
    return event;
}

uint32_t PlatformTime()
{
    return (uint32_t)Read(EventKind::Clock, 0, [](int32_t) { return ClockEvent(BackendTime()); }).value;
}

// The seed's source is the clock: a run's start differs from every other's.
uint32_t PlatformSeed()
{
    return (uint32_t)Read(EventKind::Seed, SeedFromClock,
                          [](int32_t source) { return SeedEvent((SeedSource)source, BackendTime()); })
        .value;
}

int16_t PlatformKeyState(int virtualKey)
{
    return (int16_t)Read(EventKind::Key, virtualKey,
                         [](int32_t key) { return KeyEvent(key, BackendKeyState(key) != 0); })
        .value;
}

void PlatformGetCursor(int32_t* x, int32_t* y)
{
    const RecordedEvent event = Read(EventKind::Pointer, 0, [](int32_t) {
        int32_t liveX, liveY;
        BackendGetCursor(&liveX, &liveY);
        return PointerEvent(liveX, liveY);
    });
    *x = (int32_t)event.value;
    *y = (int32_t)event.second;
}

int32_t PlatformDesktopWidth()
{
    return (int32_t)Read(EventKind::Desktop, DesktopWidth,
                         [](int32_t) { return DesktopEvent(DesktopWidth, BackendDesktopWidth()); })
        .value;
}

int32_t PlatformDesktopHeight()
{
    return (int32_t)Read(EventKind::Desktop, DesktopHeight,
                         [](int32_t) { return DesktopEvent(DesktopHeight, BackendDesktopHeight()); })
        .value;
}

// A recording that can no longer be written ends the game rather than
// leave the player believing it is being kept.
static void NoteFrame(const Cell* cells, size_t size)
{
    RecordingWriter& writer = Readings.writer;
    // The first frame is hashed whatever the clock says. The unsigned difference holds across the
    // clock's wrap: from 0xFFFFFFF0 to 0x60 it is 112, enough for a new hash.
    if (Readings.frames == 1 || Readings.last_clock - Readings.hash_clock >= HASH_MILLISECONDS) {
        RecordFrameHash(writer, Readings.frames, cells, size);
        Readings.hash_clock = Readings.last_clock;
    }
    if (Readings.last_clock - Readings.chunk_clock >= CHUNK_MILLISECONDS) {
        EndRecordingChunk(writer, Readings.frames);
        Readings.chunk_clock = Readings.last_clock;
    }
    if (writer.failed) {
        // Back to Live first, so that an exit by way of PlatformExit does not try to finish the
        // recording that has just failed.
        Readings.mode = ReadingsMode::Live;
        PlatformFatal("cannot write the recording %s: %s\n", Readings.record_path.c_str(),
                      std::strerror(writer.failed_errno));
    }
}

void PlatformFrameHandedOver(const Cell* cells, int32_t width, int32_t height)
{
    const size_t size = (size_t)width * (size_t)height * sizeof(Cell);
    // Counted before the frame is noted or compared, so the first frame is number 1 and 0 stays
    // free to mean that none differed.
    if (Readings.mode != ReadingsMode::Live)
        Readings.frames++;
    if (Readings.mode == ReadingsMode::Recorded)
        NoteFrame(cells, size);
    else if (Readings.mode == ReadingsMode::Replayed)
        CompareFrame(cells, size);
    BackendFrameHandedOver(cells, width, height);
}

void PlatformExit(int code)
{
    if (Readings.mode == ReadingsMode::Recorded) {
        Readings.mode = ReadingsMode::Live;
        FinishRecording(Readings.writer, Readings.frames);
    }
    // Does not return: the process ends with the replay's status, and `code` counts only outside a
    // replay.
    if (Readings.mode == ReadingsMode::Replayed)
        EndReplayAtExit();
    BackendExit(code);
}

void RecordReadingsTo(const std::string& path)
{
    Readings.record_path = path;
}

bool RecordingAsked()
{
    return !Readings.record_path.empty();
}

bool BeginReadings(const std::string& configuration, uint64_t dataHash, std::string* problem)
{
    // True also when there is nothing to start: no recording was asked for, or one or a replay is
    // already running.
    if (Readings.record_path.empty() || Readings.mode != ReadingsMode::Live)
        return true;
    if (!StartRecording(Readings.writer, Readings.record_path.c_str(), configuration, dataHash, problem))
        return false;
    Readings.mode = ReadingsMode::Recorded;
    return true;
}

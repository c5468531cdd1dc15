/*
 * Answers the game's readings from a recording and checks that the game still behaves as it did.
 * ReplayReadingsFrom opens the file and switches the mode; from then on SupplyReading hands out
 * the events strictly in order, while CompareFrame checks frames against the hashes FillChunk
 * queued along the way. A reading that does not match ends the replay, but a differing frame is
 * only noted. The endings all go through EndReplay, which closes the reader, reports and exits.
 */
#include <algorithm>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/readings/readings.h"
#include "platform/readings/readings_state.h"
#include "platform/recording/checksums.h"

bool ReplayReadingsFrom(const std::string& path, bool paced, ReplayEndHandler onEnd, std::string* problem)
{
    ReplayState& replay = Readings.replay;
    if (!OpenRecording(replay.reader, path.c_str())) {
        *problem = replay.reader.message;
        return false;
    }
    replay.paced = paced;
    replay.on_end = onEnd;
    Readings.mode = ReadingsMode::Replayed;
    return true;
}

bool ReplayingReadings()
{
    return Readings.mode == ReadingsMode::Replayed;
}

const std::string& ReplayedConfiguration()
{
    return Readings.replay.reader.header.configuration;
}

uint64_t ReplayedDataHash()
{
    return Readings.replay.reader.header.data_hash;
}

// Reads chunks until a reading is there; false at the file's end.
static bool FillChunk(ReplayState& replay)
{
    // A loop, since a chunk may hold frame hashes but no readings; its hashes are queued and the
    // next chunk is read.
    while (replay.next_event == replay.chunk.events.size()) {
        if (replay.file_over)
            return false;
        replay.outcome = ReadRecordingChunk(replay.reader, replay.chunk);
        replay.next_event = 0;
        if (replay.outcome != ChunkOutcome::Read) {
            replay.file_over = true;
            // An empty chunk with next_event at 0 keeps the loop's condition true, so later calls
            // come to file_over and return false again.
            replay.chunk = RecordingChunk{};
            return false;
        }
        replay.hashes.insert(replay.hashes.end(), replay.chunk.hashes.begin(), replay.chunk.hashes.end());
    }
    return true;
}

[[noreturn]] static void EndOfFile(const ReplayState& replay, const char* ending)
{
    // Only a proper end mark gives the caller's wording; otherwise the reader's message tells what
    // happened, and a Refused outcome marks the report as refused.
    if (replay.outcome == ChunkOutcome::Ended)
        EndReplay(ending, false);
    EndReplay(replay.reader.message, replay.outcome == ChunkOutcome::Refused);
}

// The rest of the file is read still, so that damage after the game's end
// is told too.
void EndReplayAtExit()
{
    if (FillChunk(Readings.replay))
        EndReplay("the game ended before the recording did", false);
    EndOfFile(Readings.replay, "the game ended where the recording ends");
}

static const char* const KIND_NAMES[EVENT_KIND_COUNT] = {"a clock reading", "a key", "the pointer",
                                                         "the desktop's size", "the seed"};

static std::string Describe(EventKind kind, int32_t subject)
{
    return std::string(KIND_NAMES[(int)kind]) + " (" + std::to_string(subject) + ")";
}

// The recording's pace: a reading of its clock waits until as much time
// has passed since its first; Esc, read from the backend, ends it.
static void KeepPace(ReplayState& replay, uint32_t recorded)
{
    if (!replay.pace_started) {
        replay.pace_started = true;
        replay.first_clock = recorded;
        replay.started_at = BackendTime();
    }
    // Time since the first reading, not the clock itself: with a first reading of 5000, one of
    // 5250 is due 250 ms after the replay's start. Both differences are unsigned and survive the
    // clock's wrap.
    const uint32_t due = recorded - replay.first_clock;
    for (;;) {
        if (BackendKeyState(KeyEscape) != 0)
            EndReplay("Esc ended the replay", false);
        const uint32_t passed = BackendTime() - replay.started_at;
        if (passed >= due)
            return;
        // Sleeps at most 10 ms at a time, so that Esc is looked at often during a long wait.
        PlatformSleep(std::min<uint32_t>(due - passed, 10));
    }
}

RecordedEvent SupplyReading(EventKind kind, int32_t subject)
{
    ReplayState& replay = Readings.replay;
    if (!FillChunk(replay))
        EndOfFile(replay, "the recording ended");
    const RecordedEvent event = replay.chunk.events[replay.next_event];
    if (event.kind != kind || event.subject != subject) {
        // The frame being made has not been counted yet, hence the + 1. An earlier differing frame
        // keeps its place as the first.
        if (replay.report.first_difference == 0)
            replay.report.first_difference = Readings.frames + 1;
        EndReplay("the game read " + Describe(kind, subject) + " where the recording has " +
                      Describe(event.kind, event.subject),
                  false);
    }
    replay.next_event++;
    if (kind == EventKind::Clock && replay.paced)
        KeepPace(replay, (uint32_t)event.value);
    return event;
}

void CompareFrame(const void* cells, size_t size)
{
    ReplayState& replay = Readings.replay;
    // Hashes of frames already past can no longer be compared and would block the front of the
    // queue.
    while (!replay.hashes.empty() && replay.hashes.front().frame < Readings.frames)
        replay.hashes.pop_front();
    // Frames between two hashed ones leave here uncompared.
    if (replay.hashes.empty() || replay.hashes.front().frame != Readings.frames)
        return;
    replay.report.hashes_compared++;
    if (replay.hashes.front().hash != Fnv1a64(cells, size) && replay.report.first_difference == 0)
        replay.report.first_difference = Readings.frames;
    replay.hashes.pop_front();
}

void EndReplay(const std::string& ending, bool refused)
{
    ReplayState& replay = Readings.replay;
    // Live before the handler runs, so that a handler calling PlatformExit goes on to the backend
    // and does not end the replay a second time.
    Readings.mode = ReadingsMode::Live;
    replay.report.frames = Readings.frames;
    replay.report.refused = refused;
    replay.report.ending = ending;
    CloseRecording(replay.reader);
    if (replay.on_end)
        replay.on_end(replay.report);
    // Reached when there is no handler or it returns, so the function keeps its promise not to
    // return.
    BackendExit(ReplayStatus(replay.report));
}

std::string DescribeReplay(const ReplayReport& report)
{
    std::string text = "replayed " + std::to_string(report.frames) + " frames: ";
    if (report.first_difference != 0)
        text += "frame " + std::to_string(report.first_difference) + " is the first that differs";
    else
        text += "all " + std::to_string(report.hashes_compared) + " frame hashes matched";
    return text + "; " + report.ending;
}

int ReplayStatus(const ReplayReport& report)
{
    // Damage outranks a difference: a report with both gives 3, not 1.
    if (report.refused)
        return REPLAY_REFUSED_STATUS;
    return report.first_difference != 0 ? REPLAY_DIFFERED_STATUS : 0;
}

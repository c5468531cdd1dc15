// Writes the seed recordings of the recording fuzzer into the folder it is
// given: a few frames of every kind of reading, a long wait for a key, and
// a game cut short after its second chunk.

#include <cstdio>
#include <string>

#include "platform/keys.h"
#include "platform/recording/recording_writer.h"

static void RecordFrames(RecordingWriter& writer, uint32_t firstFrame, uint32_t frames)
{
    for (uint32_t frame = firstFrame; frame < firstFrame + frames; frame++) {
        RecordEvent(writer, ClockEvent(1000 + frame * 3));
        RecordEvent(writer, DesktopEvent(DesktopWidth, 1920));
        RecordEvent(writer, DesktopEvent(DesktopHeight, 1080));
        RecordEvent(writer, PointerEvent(frame % 4 == 0 ? 950 : 960, 540));
        RecordEvent(writer, KeyEvent(KeyUp, frame % 8 < 3));
        RecordEvent(writer, KeyEvent(KeySpace, frame == 5));
        RecordFrameHash(writer, frame + 1, &frame, sizeof frame);
    }
    EndRecordingChunk(writer, firstFrame + frames);
}

static bool Start(RecordingWriter& writer, const std::string& folder, const char* name)
{
    std::string problem;
    if (StartRecording(writer, (folder + "/" + name).c_str(), "view_dist = 500\n", 42, &problem))
        return true;
    std::fprintf(stderr, "recording_seeds: %s\n", problem.c_str());
    return false;
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    RecordingWriter writer;
    if (!Start(writer, folder, "play.mmrec"))
        return 1;
    RecordEvent(writer, SeedEvent(SeedFromClock, 1000));
    RecordFrames(writer, 0, 6);
    RecordFrames(writer, 6, 6);
    FinishRecording(writer, 12);
    if (!Start(writer, folder, "waiting.mmrec"))
        return 1;
    for (int look = 0; look < 1500; look++)
        RecordEvent(writer, KeyEvent(KeyEnter, look == 1400));
    FinishRecording(writer, 0);
    if (!Start(writer, folder, "cut.mmrec"))
        return 1;
    RecordFrames(writer, 0, 4);
    RecordFrames(writer, 4, 4);
    RecordEvent(writer, ClockEvent(5000));
    std::fclose(writer.file);  // as a crash leaves it: no end mark
    return 0;
}

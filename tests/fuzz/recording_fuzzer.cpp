// The recording reader on arbitrary bytes, and on the same bytes with
// their CRC-32s made right, so that the fuzzer reaches the readings behind
// them: it refuses or reads, never crashes, keeps each chunk within its
// limits, says why it stopped, and what it read, written again, reads back
// the same.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_require.h"
#include "fuzz/scratch_files.h"
#include "platform/recording/checksums.h"
#include "platform/recording/recording_reader.h"
#include "platform/recording/recording_writer.h"

static std::string inputPath;
static std::string againPath;

static void CheckChunk(const RecordingChunk& chunk, uint64_t framesBefore)
{
    Require(chunk.events.size() + chunk.hashes.size() <= MAX_CHUNK_EVENTS, "recording reader yields a chunk past its limit");
    Require(chunk.frames_done >= framesBefore, "recording reader lets the frame count go back");
    for (const RecordedEvent& event : chunk.events)
        Require(IsValidEvent(event), "recording reader yields a reading out of its range");
}

// Reads the file whole; the readings, and whether it ended as written.
static std::vector<RecordedEvent> ReadEvents(const std::string& path, ChunkOutcome* outcome, uint64_t* framesDone)
{
    std::vector<RecordedEvent> events;
    RecordingReader reader;
    *outcome = ChunkOutcome::Refused;
    if (OpenRecording(reader, path.c_str())) {
        RecordingChunk chunk;
        uint64_t framesBefore = 0;
        while ((*outcome = ReadRecordingChunk(reader, chunk)) == ChunkOutcome::Read) {
            CheckChunk(chunk, framesBefore);
            framesBefore = chunk.frames_done;
            events.insert(events.end(), chunk.events.begin(), chunk.events.end());
        }
    }
    Require((*outcome == ChunkOutcome::Ended) == reader.message.empty(), "recording reader stops without saying why");
    *framesDone = reader.frames_done;
    CloseRecording(reader);
    return events;
}

static uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
}

static void PutCrcAt(std::vector<uint8_t>& bytes, size_t at, size_t from, size_t count)
{
    const uint32_t crc = Crc32(bytes.data() + from, count);
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (uint8_t)(crc >> (8 * i));
}

// Where the layout lets it: the header's CRC, then each chunk's two.
static void MakeChecksumsRight(std::vector<uint8_t>& bytes)
{
    const size_t lengthAt = sizeof RECORDING_MAGIC + 4;
    if (bytes.size() < lengthAt + 4)
        return;
    size_t at = lengthAt + 4 + (size_t)WordAt(bytes, lengthAt) + 8;
    if (at + 4 > bytes.size())
        return;
    PutCrcAt(bytes, at, 0, at);
    for (at += 4; at + 12 <= bytes.size();) {
        const size_t length = WordAt(bytes, at);
        PutCrcAt(bytes, at + 4, at, 4);
        if (length > bytes.size() - at - 12)
            return;
        PutCrcAt(bytes, at + 8, at + 12, length);
        at += 12 + length;
    }
}

static void CheckInput(const std::vector<uint8_t>& bytes)
{
    WriteScratchFile(inputPath, bytes.data(), bytes.size());
    ChunkOutcome outcome;
    uint64_t framesDone;
    const std::vector<RecordedEvent> events = ReadEvents(inputPath, &outcome, &framesDone);
    if (events.empty())
        return;
    RecordingWriter writer;
    std::string problem;
    Require(StartRecording(writer, againPath.c_str(), "", 0, &problem), "recording writer cannot start");
    for (const RecordedEvent& event : events)
        RecordEvent(writer, event);
    Require(FinishRecording(writer, framesDone), "recording writer fails");
    uint64_t framesAgain;
    Require(ReadEvents(againPath, &outcome, &framesAgain) == events && outcome == ChunkOutcome::Ended &&
                framesAgain == framesDone,
            "readings written again read back otherwise");
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    inputPath = ScratchPath("input.mmrec");
    againPath = ScratchPath("again.mmrec");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    CheckInput(bytes);
    MakeChecksumsRight(bytes);
    CheckInput(bytes);
    return 0;
}

/*
 * Gathers readings and frame hashes into chunks and writes them behind a header. RecordEvent fills
 * the current stretch until the next clock reading closes it; CloseStretch then adds it to the
 * open run or encodes it into the chunk's bytes. EndRecordingChunk closes both, writes the chunk
 * and empties the buffers, while the stretch model lives on into the next chunk. StartRecording
 * comes first and FinishRecording last. The first failed write is remembered in the writer and
 * turns later writes into no-ops.
 */
#include "platform/recording/recording_writer.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/recording/byte_codes.h"
#include "platform/recording/checksums.h"

static void WriteBytes(RecordingWriter& writer, const std::vector<uint8_t>& bytes)
{
    if (writer.failed)
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), writer.file) != bytes.size() || std::fflush(writer.file) != 0) {
        writer.failed = true;
        // Taken at once, before another library call can overwrite errno.
        writer.failed_errno = errno;
    }
}

static std::vector<uint8_t> HeaderBytes(const std::string& configuration, uint64_t dataHash)
{
    std::vector<uint8_t> bytes(RECORDING_MAGIC, RECORDING_MAGIC + sizeof RECORDING_MAGIC);
    PutFixed(bytes, RECORDING_VERSION, 4);
    PutFixed(bytes, configuration.size(), 4);
    bytes.insert(bytes.end(), configuration.begin(), configuration.end());
    PutFixed(bytes, dataHash, 8);
    PutFixed(bytes, Crc32(bytes.data(), bytes.size()), 4);
    return bytes;
}

bool StartRecording(RecordingWriter& writer, const char* path, const std::string& configuration, uint64_t dataHash,
                    std::string* problem)
{
    // The reader refuses a longer configuration, so this is caught before a file is created.
    if (configuration.size() > MAX_CONFIGURATION_BYTES) {
        *problem = "the configuration is too long to record";
        return false;
    }
    writer = RecordingWriter{};
    std::string reason;
    writer.file = PlatformCreateOwnFile(path, &reason);
    if (writer.file == nullptr) {
        *problem = std::string("cannot write ") + path + ": " + reason;
        return false;
    }
    WriteBytes(writer, HeaderBytes(configuration, dataHash));
    if (writer.failed)
        *problem = std::string("cannot write ") + path + ": " + std::strerror(writer.failed_errno);
    return !writer.failed;
}

static void CloseRun(RecordingWriter& writer)
{
    if (!writer.run.empty())
        EncodeRun(writer.run, writer.stretches);
    writer.run.clear();
}

// An unclocked stretch without readings is dropped, as before the first clock reading. JoinRun
// moves the model when it succeeds. When it fails, the run goes out first, so that the bytes stay
// in the order of the readings.
static void CloseStretch(RecordingWriter& writer)
{
    if ((writer.current.clocked || !writer.current.others.empty()) &&
        !JoinRun(writer.model, writer.current, writer.run)) {
        CloseRun(writer);
        EncodeStretch(writer.model, writer.current, writer.stretches);
    }
    writer.current = Stretch{};
}

// A chunk full of readings ends early, for the reader's limits.
static void CountIntoChunk(RecordingWriter& writer)
{
    // Equality is enough, as the count grows by one and EndRecordingChunk resets it. The early
    // chunk repeats the last frame count, since the current frame is not whole yet.
    if (++writer.chunk_events == MAX_CHUNK_EVENTS)
        EndRecordingChunk(writer, writer.frames_done);
}

void RecordEvent(RecordingWriter& writer, const RecordedEvent& event)
{
    if (event.kind == EventKind::Clock) {
        CloseStretch(writer);
        writer.current.clocked = true;
        writer.current.clock = (uint32_t)event.value;
    } else {
        writer.current.others.push_back(event);
        // What follows before the next clock reading becomes a stretch without a clock.
        if (writer.current.others.size() == MAX_STRETCH_EVENTS)
            CloseStretch(writer);
    }
    CountIntoChunk(writer);
}

void RecordFrameHash(RecordingWriter& writer, uint64_t frame, const void* bytes, size_t size)
{
    writer.hashes.push_back({frame, Fnv1a64(bytes, size)});
    CountIntoChunk(writer);
}

// The length and its own CRC-32, so that a damaged length is told from a
// file that ends early; then the payload's CRC-32 and the payload.
static void WriteChunk(RecordingWriter& writer, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes;
    PutFixed(bytes, payload.size(), 4);
    PutFixed(bytes, Crc32(bytes.data(), 4), 4);
    PutFixed(bytes, Crc32(payload.data(), payload.size()), 4);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    WriteBytes(writer, bytes);
}

bool EndRecordingChunk(RecordingWriter& writer, uint64_t framesDone)
{
    // The stretch must close before the run: it may join the run, and its step would otherwise
    // slip into the next chunk.
    CloseStretch(writer);
    CloseRun(writer);
    writer.frames_done = framesDone;
    std::vector<uint8_t> payload;
    PutVarint(payload, framesDone);
    PutVarint(payload, writer.hashes.size());
    for (const FrameHash& hash : writer.hashes) {
        PutVarint(payload, hash.frame);
        PutFixed(payload, hash.hash, 8);
    }
    payload.insert(payload.end(), writer.stretches.begin(), writer.stretches.end());
    WriteChunk(writer, payload);
    // Emptied even after a failed write, so that a game which plays on does not pile up readings.
    writer.stretches.clear();
    writer.hashes.clear();
    writer.chunk_events = 0;
    return !writer.failed;
}

// A changed frame count alone is worth a chunk, as the reader learns how many frames were done
// only from chunks.
static bool Pending(const RecordingWriter& writer, uint64_t framesDone)
{
    return writer.current.clocked || !writer.current.others.empty() || !writer.run.empty() || !writer.stretches.empty() ||
           !writer.hashes.empty() || framesDone != writer.frames_done;
}

bool FinishRecording(RecordingWriter& writer, uint64_t framesDone)
{
    if (Pending(writer, framesDone))
        EndRecordingChunk(writer, framesDone);
    // An empty payload gives the length of zero that the reader takes as the end mark.
    WriteChunk(writer, {});
    // Closes the file even after an earlier failure, whose errno is kept.
    if (std::fclose(writer.file) != 0 && !writer.failed) {
        writer.failed = true;
        writer.failed_errno = errno;
    }
    writer.file = nullptr;
    return !writer.failed;
}

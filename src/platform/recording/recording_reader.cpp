/*
 * Opens a recording, checks its header and hands back its chunks one at a time. OpenRecording must
 * succeed first; ReadRecordingChunk is then called for as long as it returns Read, and the caller
 * finishes with CloseRecording. A chunk's bytes are checked against their CRC-32 before
 * DecodePayload turns them into frame hashes and readings. The stretch model in the reader carries
 * over from chunk to chunk, so chunks must be read in file order with none skipped. Failures leave
 * their reason in reader.message.
 */
#include "platform/recording/recording_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/recording/byte_codes.h"
#include "platform/recording/checksums.h"

// The bytes of a header before the configuration: magic, version, length.
constexpr long long HEADER_START_BYTES = sizeof RECORDING_MAGIC + 4 + 4;
// After the configuration: the data hash and the CRC-32.
constexpr long long HEADER_END_BYTES = 8 + 4;
// The payload's length, the CRC-32 of those four length bytes, and the CRC-32 of the payload.
constexpr long long CHUNK_HEAD_BYTES = 4 + 4 + 4;

// Returns false so that a failing check can set the message and return in one statement.
static bool Say(RecordingReader& reader, const std::string& what)
{
    reader.message = reader.name + " " + what;
    return false;
}

// Reads exactly `count` bytes, which the caller has made sure are there.
static bool Take(RecordingReader& reader, std::vector<uint8_t>& bytes, long long count)
{
    // Appends rather than replaces: ReadHeader calls this twice on one vector, because the
    // header's CRC-32 runs over both parts.
    const size_t start = bytes.size();
    bytes.resize(start + (size_t)count);
    reader.remaining -= count;
    return std::fread(bytes.data() + start, 1, (size_t)count, reader.file) == (size_t)count;
}

static bool CheckMagicAndVersion(RecordingReader& reader, const std::vector<uint8_t>& start)
{
    // Compares only as many bytes as the file has, so a file cut within the magic is reported as
    // ending inside its header; an empty one is not a recording at all.
    const size_t magic = std::min(start.size(), sizeof RECORDING_MAGIC);
    if (start.empty() || std::memcmp(start.data(), RECORDING_MAGIC, magic) != 0)
        return Say(reader, "is not a recording");
    if (start.size() < (size_t)HEADER_START_BYTES)
        return Say(reader, "ends inside its header");
    ByteReader in{start.data() + sizeof RECORDING_MAGIC, start.data() + start.size()};
    reader.header.version = (uint32_t)TakeFixed(in, 4);
    if (reader.header.version > RECORDING_VERSION)
        return Say(reader, "was recorded in format version " + std::to_string(reader.header.version) +
                               ", newer than this game reads (" + std::to_string(RECORDING_VERSION) + ")");
    if (reader.header.version < RECORDING_VERSION)
        return Say(reader, "has a damaged header (format version 0)");
    return true;
}

static bool ReadHeader(RecordingReader& reader)
{
    std::vector<uint8_t> bytes;
    if (!Take(reader, bytes, std::min(reader.remaining, HEADER_START_BYTES)))
        return Say(reader, "cannot be read");
    if (!CheckMagicAndVersion(reader, bytes))
        return false;
    ByteReader lengthField{bytes.data() + HEADER_START_BYTES - 4, bytes.data() + HEADER_START_BYTES};
    const uint64_t length = TakeFixed(lengthField, 4);
    // The length is not yet covered by a checked CRC-32, so it is held against the limit and the
    // bytes left before any memory is sized by it.
    if (length > MAX_CONFIGURATION_BYTES)
        return Say(reader, "has a damaged header (a configuration of more than " +
                               std::to_string(MAX_CONFIGURATION_BYTES) + " bytes)");
    if ((long long)length + HEADER_END_BYTES > reader.remaining)
        return Say(reader, "ends inside its header");
    if (!Take(reader, bytes, (long long)length + HEADER_END_BYTES))
        return Say(reader, "cannot be read");
    ByteReader rest{bytes.data() + HEADER_START_BYTES + length, bytes.data() + bytes.size()};
    reader.header.data_hash = TakeFixed(rest, 8);
    // The CRC-32 is the header's last four bytes and covers everything before them, the magic and
    // version included.
    if (TakeFixed(rest, 4) != Crc32(bytes.data(), bytes.size() - 4))
        return Say(reader, "has a damaged header");
    reader.header.configuration.assign((const char*)bytes.data() + HEADER_START_BYTES, (size_t)length);
    return true;
}

static bool MeasureFile(RecordingReader& reader)
{
    if (std::fseek(reader.file, 0, SEEK_END) != 0 || (reader.remaining = std::ftell(reader.file)) < 0 ||
        std::fseek(reader.file, 0, SEEK_SET) != 0)
        return Say(reader, "cannot be read");
    return true;
}

bool OpenRecording(RecordingReader& reader, const char* path)
{
    // Gives the reader an empty stretch model, the state in which StartRecording leaves the
    // writer's; the differences decode only if both start alike.
    reader = RecordingReader{};
    reader.name = path;
    OpenFailure failure;
    reader.file = PlatformOpenRegularFile(path, &failure);
    if (reader.file == nullptr)
        return Say(reader, "cannot be opened: " + failure.reason);
    if (MeasureFile(reader) && ReadHeader(reader))
        return true;
    // Closes only the file; the message stays for the caller.
    CloseRecording(reader);
    return false;
}

void CloseRecording(RecordingReader& reader)
{
    if (reader.file != nullptr)
        std::fclose(reader.file);
    reader.file = nullptr;
}

static ChunkOutcome Cut(RecordingReader& reader)
{
    Say(reader, "ends after frame " + std::to_string(reader.frames_done));
    return ChunkOutcome::Cut;
}

// Numbers chunks from one: chunks_read counts those decoded whole, so the chunk at fault is the
// next.
static ChunkOutcome Refuse(RecordingReader& reader, const char* problem)
{
    Say(reader, "is damaged: chunk " + std::to_string(reader.chunks_read + 1) + " (after frame " +
                    std::to_string(reader.frames_done) + ") " + problem);
    return ChunkOutcome::Refused;
}

static bool TakeHashes(ByteReader& in, RecordingChunk& chunk)
{
    // Hashes count towards the same limit as readings. Bounding them here also keeps the
    // subtraction for `room` in DecodePayload from wrapping below zero.
    const uint64_t count = TakeVarint(in);
    if (count > MAX_CHUNK_EVENTS)
        return false;
    for (uint64_t i = 0; i < count && !in.failed; i++) {
        const uint64_t frame = TakeVarint(in);
        chunk.hashes.push_back({frame, TakeFixed(in, 8)});
    }
    return !in.failed;
}

static ChunkOutcome DecodePayload(RecordingReader& reader, const std::vector<uint8_t>& payload, RecordingChunk& chunk)
{
    chunk = RecordingChunk{};
    ByteReader in{payload.data(), payload.data() + payload.size()};
    chunk.frames_done = TakeVarint(in);
    // An equal count is allowed: the writer ends a full chunk early with the frame count it
    // already had.
    if (in.failed || chunk.frames_done < reader.frames_done)
        return Refuse(reader, "counts fewer frames than the chunk before");
    if (!TakeHashes(in, chunk))
        return Refuse(reader, "has a damaged list of frame hashes");
    // No count of stretches is stored; they fill the payload to its end.
    while (!AtEnd(in)) {
        const char* problem = "";
        const size_t room = MAX_CHUNK_EVENTS - chunk.hashes.size() - chunk.events.size();
        if (!DecodeStretch(reader.model, in, room, chunk.events, &problem))
            return Refuse(reader, problem);
    }
    // The counters move only once the whole payload has decoded, so a refusal names the last good
    // frame. The chunk itself may be partly filled by then.
    reader.frames_done = chunk.frames_done;
    reader.chunks_read++;
    return ChunkOutcome::Read;
}

ChunkOutcome ReadRecordingChunk(RecordingReader& reader, RecordingChunk& chunk)
{
    // Also the case at exactly the file's end: without the end mark a recording counts as cut,
    // even when its last chunk is whole.
    if (reader.remaining < CHUNK_HEAD_BYTES)
        return Cut(reader);
    std::vector<uint8_t> bytes;
    if (!Take(reader, bytes, CHUNK_HEAD_BYTES))
        return Refuse(reader, "cannot be read");
    ByteReader head{bytes.data(), bytes.data() + bytes.size()};
    const uint64_t length = TakeFixed(head, 4);
    if (TakeFixed(head, 4) != Crc32(bytes.data(), 4))
        return Refuse(reader, "has a damaged length");
    const uint32_t crc = (uint32_t)TakeFixed(head, 4);
    if (length > MAX_CHUNK_BYTES)
        return Refuse(reader, "is longer than a chunk may be");
    if ((long long)length > reader.remaining)
        return Cut(reader);
    std::vector<uint8_t> payload;
    if (!Take(reader, payload, (long long)length))
        return Refuse(reader, "cannot be read");
    if (Crc32(payload.data(), payload.size()) != crc)
        return Refuse(reader, "fails its CRC");
    // A length of zero is the end mark. It can't be mistaken for a chunk, whose payload holds at
    // least a frame count and a hash count.
    if (length > 0)
        return DecodePayload(reader, payload, chunk);
    if (reader.remaining > 0)
        return Refuse(reader, "marks the end, but more follows");
    reader.message.clear();
    return ChunkOutcome::Ended;
}

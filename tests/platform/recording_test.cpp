/*
 * Checks that recordings of a game's input, written in chunks with hashes of some frames, read
 * back exactly, and that cut, damaged, foreign or oversized files are told apart. Most tests write
 * a file through WriteScript or WriteOneChunk, sometimes change its bytes, then collect what the
 * reader makes of it with ReadAll and compare events, outcome and message. Scripts are built by
 * helpers that imitate the readings of a frame, so the expected result comes from the same data
 * that was written. The last test records ten minutes of made-up play and holds the file to a size
 * limit.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/recording/byte_codes.h"
#include "platform/recording/checksums.h"
#include "platform/recording/recording_reader.h"
#include "platform/recording/recording_writer.h"

// What a test writes: chunks of readings and of frames whose pictures are
// hashed, each chunk ended after its number of frames.
struct ScriptChunk {
    std::vector<RecordedEvent> events;
    std::vector<std::string> pictures;  // hashed as frames framesDone - n + 1 ...
    // A running total since the start of the recording, not a count for this chunk: SmallRecording
    // has 0, 6 and 14.
    uint64_t frames_done = 0;
};

// All that one pass over a file yields, joined over its chunks, so tests can compare it with a
// whole script.
struct ReadBack {
    bool opened = false;
    // Stays Refused when the file does not open, since no chunk is read then.
    ChunkOutcome outcome = ChunkOutcome::Refused;
    std::string message;
    RecordingHeader header;
    std::vector<RecordedEvent> events;
    std::vector<FrameHash> hashes;
    std::vector<uint64_t> frames_done;  // of each chunk read
};

static const char* const CONFIGURATION = "view_dist = 500\nwaterlevel = 40\n";
// Its eight bytes all differ, so a swapped byte order would show when it is read back.
static const uint64_t DATA_HASH = 0x0123456789ABCDEFull;

static std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the vector takes every byte up to the
    // end of the file.
    return {std::istreambuf_iterator<char>(in), {}};
}

static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, size_t size)
{
    // The size may be less than the vector holds, which is how a cut file is made, but never more.
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anyone reads it.
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)size);
}

// Writes the script; returns the file's size after the header and after each chunk.
static std::vector<size_t> WriteScript(const std::string& path, const std::vector<ScriptChunk>& script)
{
    RecordingWriter writer;
    std::string problem;
    EXPECT_TRUE(StartRecording(writer, path.c_str(), CONFIGURATION, DATA_HASH, &problem)) << problem;
    // Entry 0 is the end of the header and entry i + 1 the end of chunk i. The sizes are taken
    // from the disk, so they are right only if each writer call has passed its bytes on by the
    // time it returns.
    std::vector<size_t> sizes{std::filesystem::file_size(path)};
    for (const ScriptChunk& chunk : script) {
        for (const RecordedEvent& event : chunk.events)
            RecordEvent(writer, event);
        // Starts one before the first hashed frame because the loop counts up first: 6 frames done
        // with two pictures gives 4, and the hashes go to frames 5 and 6.
        uint64_t frame = chunk.frames_done - chunk.pictures.size();
        for (const std::string& picture : chunk.pictures)
            RecordFrameHash(writer, ++frame, picture.data(), picture.size());
        EXPECT_TRUE(EndRecordingChunk(writer, chunk.frames_done));
        sizes.push_back(std::filesystem::file_size(path));
    }
    // No size is noted after this call, so whatever finishing adds lies beyond the last entry.
    EXPECT_TRUE(FinishRecording(writer, script.empty() ? 0 : script.back().frames_done));
    return sizes;
}

static ReadBack ReadAll(const std::string& path)
{
    ReadBack back;
    RecordingReader reader;
    back.opened = OpenRecording(reader, path.c_str());
    back.header = reader.header;
    RecordingChunk chunk;
    // The left side keeps an unopened reader from being read. The assignment leaves in outcome the
    // first answer other than Read, which is how the file ended.
    while (back.opened && (back.outcome = ReadRecordingChunk(reader, chunk)) == ChunkOutcome::Read) {
        back.events.insert(back.events.end(), chunk.events.begin(), chunk.events.end());
        back.hashes.insert(back.hashes.end(), chunk.hashes.begin(), chunk.hashes.end());
        back.frames_done.push_back(chunk.frames_done);
    }
    // Taken after the loop, since a later chunk may be the one that is cut or refused.
    back.message = reader.message;
    CloseRecording(reader);
    return back;
}

// The readings a reader should return from the first `chunks` chunks, which must not exceed the
// script's size. They are joined because ReadAll does not keep chunk borders either.
static std::vector<RecordedEvent> EventsOf(const std::vector<ScriptChunk>& script, size_t chunks)
{
    std::vector<RecordedEvent> events;
    for (size_t i = 0; i < chunks; i++)
        events.insert(events.end(), script[i].events.begin(), script[i].events.end());
    return events;
}

// One frame of play as the game reads it: the clock, the desktop, the
// pointer, then the keys of its groups (a group's second key only while
// its first is up).
static void AddFrame(std::vector<RecordedEvent>& events, uint32_t clock, int32_t pointerX, bool walking)
{
    events.push_back(ClockEvent(clock));
    events.push_back(DesktopEvent(DesktopWidth, 1920));
    events.push_back(DesktopEvent(DesktopHeight, 1080));
    events.push_back(PointerEvent(pointerX, 540));
    events.push_back(KeyEvent(KeyEscape, false));
    events.push_back(KeyEvent(KeyUp, walking));
    // A standing frame has eight readings and a walking one seven, so starting or stopping to walk
    // changes the length of a frame as well as its values.
    if (!walking)
        events.push_back(KeyEvent('W', false));
    events.push_back(KeyEvent(KeySpace, false));
}

// Three chunks that end after frames 0, 6 and 14. Keep it small: the tests for cuts and damage
// write and read the file again for every byte in it, the latter three times each.
static std::vector<ScriptChunk> SmallRecording()
{
    std::vector<ScriptChunk> script(3);
    // Readings taken before the first frame, so a file cut right after this chunk ends after frame
    // 0. The clock is above INT32_MAX, which a signed 32-bit value could not hold.
    script[0].events = {SeedEvent(SeedFromClock, 4000000000u), ClockEvent(4000000000u), KeyEvent(KeyEnter, true)};
    script[0].frames_done = 0;
    // The clock goes from 4000000004 to 4000000024 in steps of 4. Frame 3 alone moves the pointer,
    // and frames 5 and 6 walk.
    for (uint32_t frame = 1; frame <= 6; frame++)
        AddFrame(script[1].events, 4000000000u + 4 * frame, frame == 3 ? 975 : 960, frame >= 5);
    script[1].pictures = {"frame five", "frame six"};
    script[1].frames_done = 6;
    // A run of four, a millisecond apart or less, then a run of one.
    uint32_t clock = 4000000100u;
    // With the loop below, the clock reads 4000000100, then 101, 101, 104 and 105 in its last
    // digits, so one frame repeats the time of the frame before it.
    AddFrame(script[2].events, clock, 930, false);
    for (uint32_t step : {1u, 0u, 3u, 1u})
        AddFrame(script[2].events, clock += step, 930, false);
    AddFrame(script[2].events, clock += 5, 935, false);
    AddFrame(script[2].events, clock += 2, 935, false);
    AddFrame(script[2].events, clock += 2, 940, false);
    // Six frames before this chunk, then one, four and three in it.
    script[2].frames_done = 14;
    return script;
}

// Gives each test two file names of its own and removes the files afterwards. Setting up only
// builds the names; the tests create the files.
class Recording : public ::testing::Test {
protected:
    std::string path;
    std::string other;  // a second file, for a changed copy
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const auto folder = std::filesystem::temp_directory_path();
        // The process id keeps two runs at the same time apart, and the test's name keeps the
        // tests of one run apart.
        const std::string stem = "murkmoor-recording-" + std::to_string(getpid()) + "-" + name;
        path = (folder / (stem + ".mmrec")).string();
        other = (folder / (stem + "-changed.mmrec")).string();
    }
    void TearDown() override
    {
        // Removing a file that does not exist is no error here, so tests that never write the
        // second file need no special care.
        std::filesystem::remove(path);
        std::filesystem::remove(other);
    }
};

TEST(RecordingCodes, ChecksumsGiveTheirPublishedValues)
{
    const std::string check = "123456789";
    EXPECT_EQ(Crc32((const uint8_t*)check.data(), check.size()), 0xCBF43926u);
    // The first four bytes give a CRC that is handed on as the start for the other five, and the
    // result must equal that of all nine at once.
    EXPECT_EQ(Crc32((const uint8_t*)check.data() + 4, 5, Crc32((const uint8_t*)check.data(), 4)), 0xCBF43926u)
        << "a running CRC extends over more bytes";
    EXPECT_EQ(Fnv1a64("", 0), 0xCBF29CE484222325ull);
    EXPECT_EQ(Fnv1a64("a", 1), 0xAF63DC4C8601EC8Cull);
    EXPECT_EQ(Fnv1a64("foobar", 6), 0x85944171F73967E8ull);
}

TEST(RecordingCodes, NumbersSurviveTheirCodesAndAnOverlongVarintFails)
{
    // Zigzag doubles a number and folds the negative ones in between, so 63 becomes 126 and fits
    // one varint byte, while 64 becomes 128 and -65 becomes 129, which need two. The negative
    // values cast to unsigned take the longest varint, ten bytes.
    for (int64_t value : {INT64_MIN, (int64_t)-65, (int64_t)-1, (int64_t)0, (int64_t)63, (int64_t)64, INT64_MAX}) {
        std::vector<uint8_t> bytes;
        PutZigzag(bytes, value);
        PutVarint(bytes, (uint64_t)value);
        PutFixed(bytes, (uint64_t)value, 8);
        ByteReader in{bytes.data(), bytes.data() + bytes.size()};
        EXPECT_EQ(TakeZigzag(in), value);
        EXPECT_EQ(TakeVarint(in), (uint64_t)value);
        EXPECT_EQ(TakeFixed(in, 8), (uint64_t)value);
        // Being at the end shows that each Take call used exactly the bytes its Put call wrote.
        EXPECT_TRUE(AtEnd(in) && !in.failed) << value;
    }
    // Every byte has its top bit set, which says that another follows. Ten bytes of seven bits
    // already cover 64 bits, so the eleventh cannot belong to a number.
    const std::vector<uint8_t> overlong(11, 0x80);
    ByteReader in{overlong.data(), overlong.data() + overlong.size()};
    TakeVarint(in);
    EXPECT_TRUE(in.failed);
}

struct RoundTripCase {
    const char* name;
    std::vector<ScriptChunk> script;
};

static std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<ScriptChunk> everyKind(1);
    // The clock steps here from UINT32_MAX - 2 to 3, six forward across its wrap, then stays, then
    // goes back to 0. All of these must come back unchanged.
    everyKind[0].events = {SeedEvent(SeedGiven, 12345), SeedEvent(SeedFromClock, UINT32_MAX),
                           ClockEvent(UINT32_MAX - 2), KeyEvent('W', true), KeyEvent(-7, false),
                           KeyEvent(INT32_MAX, true), PointerEvent(INT32_MIN, INT32_MAX),
                           PointerEvent(INT32_MAX, INT32_MIN), DesktopEvent(DesktopWidth, 0),
                           DesktopEvent(DesktopHeight, -5), ClockEvent(3), ClockEvent(3), ClockEvent(0)};
    // A picture of no bytes still gets a hash and a frame number.
    everyKind[0].pictures = {"", "cells"};
    everyKind[0].frames_done = 2;

    // Every stretch the same but its clock, then one value changed, then one
    // reading more: each way of writing a stretch.
    std::vector<ScriptChunk> play(2);
    // Frames 0 to 19 go to the first chunk and the rest to the second, with the clock running on.
    // The pointer moves on every seventh frame, to 953 on frame 7, and frames 6 to 10 of each
    // eleven walk and so have one reading fewer.
    for (uint32_t frame = 0; frame < 40; frame++)
        AddFrame(play[frame / 20].events, 1000 + frame * 3, frame % 7 == 0 ? 960 - (int32_t)frame : 960,
                 frame % 11 > 5);
    play[0].frames_done = 20;
    play[1].frames_done = 40;

    // An end screen asks for ENTER and nothing else for a long time.
    std::vector<ScriptChunk> waiting(1);
    // No clock reading divides these, and the reader refuses a stretch above MAX_STRETCH_EVENTS,
    // so the writer has to split them into at least four.
    waiting[0].events.assign(3 * MAX_STRETCH_EVENTS + 5, KeyEvent(KeyEnter, false));
    // The index must stay below the number of readings assigned above; mind this when lowering
    // MAX_STRETCH_EVENTS.
    waiting[0].events[2000] = KeyEvent(KeyEnter, true);
    waiting[0].frames_done = 1;

    // A caller that never ends a chunk has the writer end it at the limit.
    std::vector<ScriptChunk> unended(1);
    // Whole frames are added, so the count may pass the limit by a few more than ten. WriteScript
    // ends this chunk only once, after all of them.
    for (uint32_t frame = 0; unended[0].events.size() < MAX_CHUNK_EVENTS + 10; frame++)
        AddFrame(unended[0].events, frame * 4, 960 + (int32_t)(frame % 3), frame % 50 < 20);
    unended[0].frames_done = 1;

    return {{"every kind of reading and its extremes", everyKind},
            {"frames of play", play},
            {"a screen that only waits for a key", waiting},
            {"a chunk never ended", unended},
            {"no readings at all", {}}};
}

TEST_F(Recording, ReadsBackWhatWasWritten)
{
    for (const RoundTripCase& test : RoundTripCases()) {
        SCOPED_TRACE(test.name);
        WriteScript(path, test.script);
        const ReadBack back = ReadAll(path);
        // Stops the test here, since the header and events of a file that did not open say
        // nothing.
        ASSERT_TRUE(back.opened) << back.message;
        EXPECT_EQ(back.outcome, ChunkOutcome::Ended) << back.message;
        EXPECT_EQ(back.header.configuration, CONFIGURATION);
        EXPECT_EQ(back.header.data_hash, DATA_HASH);
        EXPECT_EQ(back.events, EventsOf(test.script, test.script.size()));
        std::vector<FrameHash> hashes;
        for (const ScriptChunk& chunk : test.script) {
            // Numbers the frames just as WriteScript does, so a hash filed under the wrong frame
            // fails too.
            uint64_t frame = chunk.frames_done - chunk.pictures.size();
            for (const std::string& picture : chunk.pictures)
                hashes.push_back({++frame, Fnv1a64(picture.data(), picture.size())});
        }
        EXPECT_EQ(back.hashes, hashes);
        // Only the last total is compared: when the writer ends a chunk by itself, the file has
        // more chunks than the script.
        EXPECT_EQ(back.frames_done.empty() ? 0 : back.frames_done.back(),
                  test.script.empty() ? 0 : test.script.back().frames_done);
    }
}

// A file cut anywhere reads up to its last whole chunk and says after which
// frame it ends; cut inside its header, it is refused.
TEST_F(Recording, ACutFileReadsUpToItsLastWholeChunk)
{
    const std::vector<ScriptChunk> script = SmallRecording();
    const std::vector<size_t> sizes = WriteScript(path, script);
    const std::vector<uint8_t> bytes = ReadFile(path);
    // The full length is left out, because a whole file reads as Ended and not as Cut.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        WriteFile(other, bytes, cut);
        const ReadBack back = ReadAll(other);
        if (cut < sizes[0]) {
            EXPECT_FALSE(back.opened);
            // An empty file shows no sign of being a recording, but a single right byte is enough
            // to call it one that was cut.
            EXPECT_EQ(back.message, other + (cut == 0 ? " is not a recording" : " ends inside its header"));
            continue;
        }
        size_t whole = 0;
        // Counts the chunks that end at or before the cut. A cut exactly at sizes[2] keeps two
        // chunks and ends after frame 6; one byte less keeps one chunk and ends after frame 0.
        while (whole < script.size() && sizes[whole + 1] <= cut)
            whole++;
        EXPECT_EQ(back.outcome, ChunkOutcome::Cut);
        const uint64_t frames = whole == 0 ? 0 : script[whole - 1].frames_done;
        EXPECT_EQ(back.message, other + " ends after frame " + std::to_string(frames));
        EXPECT_EQ(back.events, EventsOf(script, whole));
    }
}

// No change of a byte anywhere passes for a recording, nor for a cut one.
TEST_F(Recording, ADamagedByteAnywhereIsRefused)
{
    WriteScript(path, SmallRecording());
    const std::vector<uint8_t> bytes = ReadFile(path);
    // The three masks change the lowest bit, the highest bit and all eight. None is zero, so the
    // byte always differs from the one written.
    for (size_t at = 0; at < bytes.size(); at++)
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= flip;
            WriteFile(other, damaged, damaged.size());
            const ReadBack back = ReadAll(other);
            // Cut is not accepted: a damaged length that seems to reach past the end of the file
            // must not look like a recording that merely stopped early.
            EXPECT_TRUE(!back.opened || back.outcome == ChunkOutcome::Refused)
                << "byte " << at << " changed by " << (int)flip << " passed: " << back.message;
            // A search from the end limited to position 0 tests whether the message begins with
            // the file's name.
            EXPECT_EQ(back.message.rfind(other + " ", 0), 0u) << back.message;
        }
}

TEST_F(Recording, AForeignFileIsRefused)
{
    // A text that matched the start of a real header would be reported as ending inside its
    // header, so apart from the empty one each must differ from it.
    const std::vector<std::string> foreign = {"", "BM6\0\0\0\0\0\0\0", "-- settings\nview_dist = 500\n",
                                              std::string("\x89PNG\r\n\x1a\n", 8), "MMRE!"};
    for (const std::string& text : foreign) {
        WriteFile(other, std::vector<uint8_t>(text.begin(), text.end()), text.size());
        const ReadBack back = ReadAll(other);
        EXPECT_FALSE(back.opened);
        EXPECT_EQ(back.message, other + " is not a recording") << text;
    }
    // A folder exists but is no file to read, so it has to fail at opening, with another message
    // than a foreign file gets.
    const ReadBack folder = ReadAll(std::filesystem::temp_directory_path().string());
    EXPECT_FALSE(folder.opened);
    EXPECT_NE(folder.message.find("cannot be opened"), std::string::npos) << folder.message;
}

TEST_F(Recording, ANewerFormatIsRefusedSayingSo)
{
    WriteScript(path, SmallRecording());
    for (uint32_t version : {2u, UINT32_MAX}) {
        std::vector<uint8_t> bytes = ReadFile(path);
        // The version follows the magic as four bytes, lowest first, so 2 is written as 02 00 00
        // 00. Nothing else in the header is adjusted, so the reader must judge the version before
        // any check over the header's bytes.
        for (int i = 0; i < 4; i++)
            bytes[sizeof RECORDING_MAGIC + i] = (uint8_t)(version >> (8 * i));
        WriteFile(other, bytes, bytes.size());
        const ReadBack back = ReadAll(other);
        EXPECT_FALSE(back.opened);
        EXPECT_EQ(back.message, other + " was recorded in format version " + std::to_string(version) +
                                    ", newer than this game reads (1)");
    }
}

// A header, then one chunk of the given payload with its CRC-32s right.
static void WriteOneChunk(const std::string& path, const std::vector<uint8_t>& payload, uint32_t length)
{
    RecordingWriter writer;
    std::string problem;
    ASSERT_TRUE(StartRecording(writer, path.c_str(), CONFIGURATION, DATA_HASH, &problem)) << problem;
    // The bytes go straight to the writer's file, past the functions that keep chunks within
    // limits. The length is a separate argument so that it can claim more than the payload holds.
    std::vector<uint8_t> bytes;
    PutFixed(bytes, length, 4);
    // Covers just the four length bytes put in above, so a reader can check the length before
    // relying on it to find the payload.
    PutFixed(bytes, Crc32(bytes.data(), 4), 4);
    PutFixed(bytes, Crc32(payload.data(), payload.size()), 4);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    std::fwrite(bytes.data(), 1, bytes.size(), writer.file);
    std::fclose(writer.file);
}

// A chunk's frame count and frame hashes, then the stretches' bytes.
static std::vector<uint8_t> Payload(uint64_t hashCount, const std::vector<uint64_t>& varints)
{
    std::vector<uint8_t> bytes;
    PutVarint(bytes, 1);
    // May promise more hashes than follow; the count is written as given.
    PutVarint(bytes, hashCount);
    for (uint64_t value : varints)
        PutVarint(bytes, value);
    return bytes;
}

// A stretch without a clock reading, written in full: `count` keys up.
static std::vector<uint64_t> KeysUp(uint64_t count)
{
    // The low two bits of a stretch's first number tell how it is written; 2 stands here for one
    // in full without a clock. Each key then takes its kind, its code in zigzag form, hence
    // doubled, and 0 for up.
    std::vector<uint64_t> varints{2, count};
    for (uint64_t i = 0; i < count; i++)
        varints.insert(varints.end(), {(uint64_t)EventKind::Key, 2 * (uint64_t)KeyEnter, 0});
    return varints;
}

// The refusal is the end of the expected message, after the chunk's number and frame.
struct LimitCase {
    const char* name;
    std::vector<uint8_t> payload;
    const char* refusal;
};

static std::vector<LimitCase> LimitCases()
{
    std::vector<uint64_t> manyRepeats = KeysUp(MAX_STRETCH_EVENTS);
    // Each 0 repeats the stretch before it. One full stretch and MAX_CHUNK_EVENTS /
    // MAX_STRETCH_EVENTS repeats always exceed the chunk's limit, even if the division leaves a
    // remainder.
    manyRepeats.insert(manyRepeats.end(), MAX_CHUNK_EVENTS / MAX_STRETCH_EVENTS, 0);
    // Each hash its frame 0 (one byte) and eight bytes of hash.
    std::vector<uint8_t> manyHashes = Payload(MAX_CHUNK_EVENTS + 1, {});
    // Fills the list to its full length, so that only the number of hashes can be the reason for
    // the refusal.
    manyHashes.resize(manyHashes.size() + (MAX_CHUNK_EVENTS + 1) * 9, 0);
    std::vector<uint64_t> runTooLong = KeysUp(MAX_STRETCH_EVENTS);
    // A run is its count shifted by two with 3 in the low bits, so a run of two is 11. The count
    // here is the smallest that goes over the limit with MAX_STRETCH_EVENTS + 1 readings in each
    // stretch.
    runTooLong.push_back((MAX_CHUNK_EVENTS / (MAX_STRETCH_EVENTS + 1) + 1) << 2 | 3);
    // A change refers to the stretch before it, so a valid one of three keys comes first.
    std::vector<uint64_t> changePastTheEnd = KeysUp(3);
    changePastTheEnd.insert(changePastTheEnd.end(), {1, 1, 3, 2});
    // The key that answered 2 is written as 4, its zigzag form. The clock step is added up in 64
    // bits because UINT32_MAX + 2 would wrap to 1 in 32.
    return {
        {"a stretch longer than a stretch may be", Payload(0, KeysUp(MAX_STRETCH_EVENTS + 1)),
         "holds a stretch longer than a chunk or a stretch may be"},
        {"repeats beyond the readings a chunk may hold", Payload(0, manyRepeats), "holds more readings than a chunk may"},
        {"more frame hashes than a chunk may hold", manyHashes, "has a damaged list of frame hashes"},
        {"a change past its stretch's end", Payload(0, changePastTheEnd), "changes a reading past its stretch's end"},
        {"a run of one", Payload(0, {1 << 2 | 3}), "holds a run longer than a chunk may hold or shorter than two"},
        {"a run beyond the readings a chunk may hold", Payload(0, runTooLong),
         "holds a run longer than a chunk may hold or shorter than two"},
        {"a run without its clock steps", Payload(0, {2 << 2 | 3}), "ends inside a stretch"},
        {"a key that answered 2", Payload(0, {2, 1, (uint64_t)EventKind::Key, 2 * (uint64_t)KeyEnter, 4}),
         "holds a reading out of its range"},
        {"a clock step beyond the clock's range", Payload(0, {((uint64_t)UINT32_MAX + 2) << 2}),
         "holds a clock step beyond the clock's range"},
    };
}

// However the bytes of a chunk add up, the reader holds them to its limits
// and says which one they break.
// Two games told to record into one file: the second is refused before it
// empties the file, and the first keeps it whole; a FIFO is refused at once
// rather than waited on.
TEST_F(Recording, AFileBeingRecordedOrNoFileIsRefusedToASecondWriter)
{
    RecordingWriter first, second, later;
    std::string problem;
    ASSERT_TRUE(StartRecording(first, path.c_str(), CONFIGURATION, DATA_HASH, &problem)) << problem;
    // Puts a chunk in the file before the second writer tries, so emptying it would lose something
    // the read below looks for.
    RecordEvent(first, ClockEvent(5));
    ASSERT_TRUE(EndRecordingChunk(first, 1));
    // Both writers belong to one process, so a lock held per process, as POSIX record locks are,
    // would not keep the second one out.
    EXPECT_FALSE(StartRecording(second, path.c_str(), CONFIGURATION, DATA_HASH, &problem));
    EXPECT_NE(problem.find("another run is writing it"), std::string::npos) << problem;
    ASSERT_TRUE(FinishRecording(first, 1));
    const ReadBack back = ReadAll(path);
    EXPECT_EQ(back.outcome, ChunkOutcome::Ended) << back.message;
    EXPECT_EQ(back.events, std::vector<RecordedEvent>{ClockEvent(5)});
    EXPECT_TRUE(StartRecording(later, path.c_str(), CONFIGURATION, DATA_HASH, &problem)) << "free once written: " << problem;
    EXPECT_TRUE(FinishRecording(later, 0));

#ifndef _WIN32
    const std::string fifo = path + ".fifo";
    // Nobody reads from this FIFO, so an ordinary open for writing would block and the test would
    // hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RecordingWriter toFifo;
    EXPECT_FALSE(StartRecording(toFifo, fifo.c_str(), CONFIGURATION, DATA_HASH, &problem));
    EXPECT_NE(problem.find("cannot write " + fifo), std::string::npos) << problem;
    // The fixture removes only its own two names, so the FIFO has to go here.
    std::remove(fifo.c_str());
#endif
}

TEST_F(Recording, AChunkBeyondItsLimitsIsRefusedSayingWhy)
{
    for (const LimitCase& test : LimitCases()) {
        SCOPED_TRACE(test.name);
        WriteOneChunk(path, test.payload, (uint32_t)test.payload.size());
        const ReadBack back = ReadAll(path);
        EXPECT_EQ(back.outcome, ChunkOutcome::Refused);
        EXPECT_EQ(back.message, path + " is damaged: chunk 1 (after frame 0) " + test.refusal);
    }
    // The payload is empty, so the length has to be refused before its bytes are looked for;
    // otherwise the file would count as cut.
    WriteOneChunk(path, {}, MAX_CHUNK_BYTES + 1);
    EXPECT_EQ(ReadAll(path).message, path + " is damaged: chunk 1 (after frame 0) is longer than a chunk may be");
    std::vector<uint8_t> header(RECORDING_MAGIC, RECORDING_MAGIC + sizeof RECORDING_MAGIC);
    PutFixed(header, RECORDING_VERSION, 4);
    // The header stops after this length, which must be refused before the reader tries to take
    // that many bytes.
    PutFixed(header, MAX_CONFIGURATION_BYTES + 1, 4);
    WriteFile(path, header, header.size());
    EXPECT_EQ(ReadAll(path).message, path + " has a damaged header (a configuration of more than 1048576 bytes)");
}

// A player of the test's own, the same in every run: walks in bursts of one
// to four seconds, now and then sideways or turning by keys, throws every few
// seconds, and turns by the mouse a third of the time, its motion arriving
// at 60 Hz.
struct SyntheticPlayer {
    uint32_t random = 1;
    int walk_key = 0;  // 0: none
    int walk_frames_left = 0;
    int mouse_frames_left = 0;
    int idle_frames_left = 0;
};

// Returns a number from 0 to limit - 1 and moves the player's state on, so an added or removed
// call changes all later draws. The limit must be at least 1, and above 65536 the highest results
// would never come up.
static int Draw(SyntheticPlayer& player, int limit)
{
    // Unsigned arithmetic wraps by rule, which keeps the sequence well defined. The upper 16 bits
    // are used because the low ones repeat after short periods. From state 1 the next is
    // 1103527590, whose upper half is 16838, so a limit of 31 gives 5.
    player.random = player.random * 1103515245u + 12345u;
    return (int)((player.random >> 16) % (uint32_t)limit);
}

static void StepPlayer(SyntheticPlayer& player, int framesPerSecond)
{
    static const int walkKeys[] = {'W', 'W', 'W', KeyUp, 'A', 'D', KeyLeft, 'E'};
    if (player.walk_frames_left > 0 && --player.walk_frames_left == 0) {
        player.walk_key = 0;
        player.idle_frames_left = framesPerSecond / 2 + Draw(player, framesPerSecond * 3 / 2);
    }
    if (player.walk_key == 0 && player.idle_frames_left > 0 && --player.idle_frames_left == 0) {
        player.walk_key = walkKeys[Draw(player, 8)];
        player.walk_frames_left = framesPerSecond + Draw(player, framesPerSecond * 3);
    }
    // At 300 frames a second each resting frame has one chance in 600 of starting a motion, which
    // then lasts 150 to 749 frames.
    if (player.mouse_frames_left > 0)
        player.mouse_frames_left--;
    else if (Draw(player, framesPerSecond * 2) == 0)
        player.mouse_frames_left = framesPerSecond / 2 + Draw(player, framesPerSecond * 2);
}

static void RecordPlayFrame(RecordingWriter& writer, SyntheticPlayer& player, uint32_t clock, uint64_t frame)
{
    static const int groups[][2] = {{KeyUp, 'W'}, {KeyDown, 'S'}, {'Z', 'A'}, {'X', 'D'}, {KeyLeft, 'Q'}, {KeyRight, 'E'}};
    RecordEvent(writer, ClockEvent(clock));
    RecordEvent(writer, DesktopEvent(DesktopWidth, 1920));
    RecordEvent(writer, DesktopEvent(DesktopHeight, 1080));
    // Every fifth frame at 300 a second makes 60 a second; another frame rate would need another
    // divisor.
    const bool moved = player.mouse_frames_left > 0 && frame % 5 == 0;
    // The offsets run from -15 to 15 and from -3 to 3 and are taken from the centre each time, so
    // they do not add up over frames.
    RecordEvent(writer, PointerEvent(960 + (moved ? Draw(player, 31) - 15 : 0), 540 + (moved ? Draw(player, 7) - 3 : 0)));
    RecordEvent(writer, KeyEvent(KeyEscape, false));
    // With none of these keys down a frame has 18 readings: five before the groups, twelve from
    // them and the space bar.
    for (const auto& group : groups) {
        RecordEvent(writer, KeyEvent(group[0], player.walk_key == group[0]));
        if (player.walk_key != group[0])
            RecordEvent(writer, KeyEvent(group[1], player.walk_key == group[1]));
    }
    // Down for a single frame in about 900, or every three seconds at 300 frames a second.
    RecordEvent(writer, KeyEvent(KeySpace, Draw(player, 900) == 0));
}

// The size of a typical game's recording: ten minutes at 300 frames a
// second, a hash every 60 frames and a chunk every second.
TEST_F(Recording, TenMinutesOfPlayTakeWellUnderAMegabyte)
{
    constexpr int FRAMES_PER_SECOND = 300;
    constexpr uint64_t FRAMES = 10 * 60 * FRAMES_PER_SECOND;
    RecordingWriter writer;
    std::string problem;
    ASSERT_TRUE(StartRecording(writer, path.c_str(), CONFIGURATION, DATA_HASH, &problem)) << problem;
    SyntheticPlayer player;
    uint32_t clock = 123456;
    for (uint64_t frame = 1; frame <= FRAMES; frame++) {
        // Steps of 3, 3 and 4 make 10 ms for three frames, so the 180000 frames take exactly
        // 600000 ms.
        clock += frame % 3 == 0 ? 4 : 3;
        StepPlayer(player, FRAMES_PER_SECOND);
        RecordPlayFrame(writer, player, clock, frame);
        // The frame number stands in for a picture, so the hashes differ and cannot be stored as
        // repeats. The last frame is a multiple of both 60 and 300, so it ends with a hash and a
        // full chunk.
        if (frame % 60 == 0)
            RecordFrameHash(writer, frame, &frame, sizeof frame);
        if (frame % FRAMES_PER_SECOND == 0)
            EndRecordingChunk(writer, frame);
    }
    ASSERT_TRUE(FinishRecording(writer, FRAMES));
    // Measured after finishing, when all bytes are in the file.
    const uintmax_t size = std::filesystem::file_size(path);
    RecordProperty("bytes", std::to_string(size));
    std::printf("ten minutes at %d frames a second: %ju bytes\n", FRAMES_PER_SECOND, size);
    // 409600 bytes over 180000 frames leaves about 2.3 bytes a frame, hashes and chunk headers
    // included, so most frames must be stored as little more than a difference from earlier ones.
    EXPECT_LT(size, 400u * 1024u);
    const ReadBack back = ReadAll(path);
    EXPECT_EQ(back.outcome, ChunkOutcome::Ended) << back.message;
    EXPECT_EQ(back.frames_done.back(), FRAMES);
}

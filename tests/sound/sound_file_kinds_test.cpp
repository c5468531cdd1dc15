// What the sound files are read from: only regular files, at once, with
// the real cause of a refusal.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "sound/sound_decoder.h"
#include "sound/test_directory.h"

namespace fs = std::filesystem;

TEST(ReadSoundFile, RefusesWhatIsNoRegularFileSayingWhy)
{
    const fs::path folder = NewDirectory("kinds");
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(mkfifo((folder / "fifo.wav").c_str(), 0600), 0);
    // The link's target decides, not the link or its .wav name: this device has no end, so reading
    // it whole would never finish.
    fs::create_symlink("/dev/zero", folder / "endless.wav");
    // Four bytes are no complete WAV, yet the read must succeed: ReadSoundFile is expected to
    // return the bytes without judging the format.
    std::ofstream(folder / "plain.wav") << "RIFF";
    const struct {
        const char* name;
        SoundResult result;
        const char* problem;
    } cases[] = {
        {"missing.wav", SoundErrFileNotFound, ""},
        {"none/missing.wav", SoundErrFileNotFound, ""},
        {"fifo.wav", SoundErrFileBad, "it is not a regular file"},
        {"endless.wav", SoundErrFileBad, "it is not a regular file"},
        {".", SoundErrFileBad, "it is a folder, not a file"},
        {"plain.wav", SoundOk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes, problem;
        EXPECT_EQ(ReadSoundFile((folder / c.name).c_str(), &bytes, &problem), c.result);
        EXPECT_EQ(problem, c.problem);
    }
}

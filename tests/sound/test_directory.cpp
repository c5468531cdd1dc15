#include "sound/test_directory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/posix_shims.h"

// A death test's child is a process of its own that ends without clean-up:
// it works in its parent's directory, named to it here.
static const char* const PARENT_DIRECTORY = "MURKMOOR_SOUND_TEST_DIRECTORY";

static std::string MakeDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "murkmoor-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a directory like " + pattern);
    setenv(PARENT_DIRECTORY, pattern.c_str(), 1);
    return pattern;
}

static void RemoveTestDirectory()
{
    std::filesystem::remove_all(TestDirectory());
}

const std::string& TestDirectory()
{
    static const char* const inherited = std::getenv(PARENT_DIRECTORY);
    static const std::string directory = inherited != nullptr ? inherited : MakeDirectory();
    // Registered once the name is made, so that the directory goes before
    // its name does.
    [[maybe_unused]] static const int removedAtExit = inherited == nullptr ? std::atexit(RemoveTestDirectory) : 0;
    return directory;
}

std::string NewDirectory(const std::string& name)
{
    std::string path = TestDirectory() + "/" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

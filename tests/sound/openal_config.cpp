#include "sound/openal_config.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "sound/sound_files.h"

const std::string& TestDirectory()
{
    static const std::string directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "murkmoor-sound-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a directory like " + pattern);
        return pattern;
    }();
    return directory;
}

std::string NewDirectory(const std::string& name)
{
    std::string path = TestDirectory() + "/" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

void UseOpenAlConfig(const std::string& settings)
{
    std::string path = TestDirectory() + "/alsoft.conf";
    WriteBytes(path, settings);
    setenv("ALSOFT_CONF", path.c_str(), 1);
}

void RemoveTestDirectory()
{
    std::filesystem::remove_all(TestDirectory());
}

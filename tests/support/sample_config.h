#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// The game's own config.lua: the one full configuration that the tests and
// the fuzz corpus start from. Lines after it set keys anew (in Lua the last
// assignment counts), so that a test names only what it changes.
inline std::string SampleConfigThen(const std::string& laterLines = "")
{
    const std::filesystem::path sample =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "config.lua";
    std::ifstream in(sample);
    if (!in)
        throw std::runtime_error("cannot read " + sample.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str() + "\n" + laterLines;
}

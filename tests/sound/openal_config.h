#pragma once

#include <string>

// OpenAL Soft reads its configuration once, at the first OpenAL call of the
// process: each test program writes its own into a directory of its own,
// before any test runs, and removes the directory at the end.
void UseOpenAlConfig(const std::string& settings);
void RemoveTestDirectory();

// This process's directory for the configuration, recordings and data.
const std::string& TestDirectory();
// A new, empty directory below TestDirectory().
std::string NewDirectory(const std::string& name);

#pragma once

#include <string>

// OpenAL Soft reads its configuration once, at the first OpenAL call of the
// process: a test program that needs one writes it before any test runs.
void UseOpenAlConfig(const std::string& settings);

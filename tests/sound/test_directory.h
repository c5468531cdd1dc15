#pragma once

#include <string>

// This process's own directory for the files a test writes, made at the
// first call and removed at exit: the tests of a program run side by side.
const std::string& TestDirectory();
// A new, empty directory below TestDirectory().
std::string NewDirectory(const std::string& name);

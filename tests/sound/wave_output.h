#pragma once

// The sound device of the sound tests: OpenAL Soft's file-writing backend,
// 44.1 kHz float stereo without dither or limiter, so that silence is
// exactly zero and levels are the mixer's own. The file is complete once
// the system writing it has been released.

#include <string>

const std::string& RecordingPath();

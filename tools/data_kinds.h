#pragma once

#include <atomic>
#include <string>

#include "canvas.h"
#include "core/data_files.h"
#include "data_set.h"

// What every maker of one kind of file gets: where to write, the options,
// and a counter of finished files for the progress line.
struct KindContext {
    std::string root;
    const DataOptions* options;
    std::atomic<int>* finished;
    int total;
};

// The file's place on disk for its name in the game (backslashes).
std::string DataPath(const KindContext& context, const char* gamePath);

// Writing a file can only fail for reasons outside the generator (a full
// disk); these end the program with a message naming the file.
[[noreturn]] void SaveFailed(const std::string& path);
void SaveBmp(const KindContext& context, const char* gamePath, const Canvas& canvas);
// Makes the folder that holds the file of this name.
void MakeFolderOf(const KindContext& context, const std::string& gamePath);

// The name of a numbered file (core/data_files.h).
std::string NumberedName(const char* format, int a, int b = 0, int c = 0);

// A file is finished: moves the progress line on.
void CountFile(const KindContext& context);

// Each makes one kind of file and returns how many it wrote.
int MakeColorTableFile(const KindContext& context);
int MakeTerrainMaps(const KindContext& context);
int MakeMonsterFrames(const KindContext& context);
int MakePlayerFrames(const KindContext& context);
int MakeProps(const KindContext& context);
int MakeExplosionFrames(const KindContext& context);
int MakeBackground(const KindContext& context);
int MakeMenuPictures(const KindContext& context);
int MakeSounds(const KindContext& context);
int MakeMusic(const KindContext& context);

// How many files each of them will make, for the percentage.
int CountMonsterFrames(const DataOptions& options);
int CountPlayerFrames(const DataOptions& options);
int CountProps(const DataOptions& options);
int CountExplosionFrames(const DataOptions& options);
int CountMenuPictures(const DataOptions& options);
int CountSounds(const DataOptions& options);

#pragma once

// Thrown by the fuzz targets' platform exits, so that an input the game
// would end on returns to the fuzzer instead of ending its process.
struct FuzzExit {
    int code;
};

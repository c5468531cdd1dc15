#!/bin/sh
# windows_exe_again.sh SOURCE_DIR ICON EXE WORKDIR: builds the Windows game
# once more from the same sources, in another folder, and compares the two
# programs byte for byte: no time stamp, no build folder may be in them.
set -eu
source=$1
icon=$2
exe=$3
work=$4
rm -rf "$work"
if ! { cmake -S "$source" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source/cmake/windows-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DMURKMOOR_TESTS=OFF -DMURKMOOR_ICON="$icon" &&
    cmake --build "$work" -j 2 --target murkmoor; } >"$work.log" 2>&1; then
    cat "$work.log"
    echo "FAILED: the second build failed"
    exit 1
fi
if ! cmp "$exe" "$work/src/app/murkmoor.exe"; then
    echo "FAILED: two builds of the same sources give different programs"
    exit 1
fi
rm -rf "$work" "$work.log"
echo "windows exe again: the same program, $(wc -c <"$exe") bytes"

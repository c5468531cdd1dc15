// murkmoor_glyphs FILE
// Writes the web page's glyph set (glyph_set.h) into FILE.
#include <cstdio>

#include "glyph_set.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: murkmoor_glyphs FILE\n");
        return 2;
    }
    GlyphSet glyphs;
    std::string error;
    if (!MakeGlyphSet(glyphs, error)) {
        std::fprintf(stderr, "murkmoor_glyphs: %s\n", error.c_str());
        return 1;
    }
    if (!WriteGlyphSet(glyphs, argv[1])) {
        std::fprintf(stderr, "murkmoor_glyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

/*
 * Builds a table of character cells, one coverage byte per pixel, and writes it to a file as raw
 * bytes without a header. MakeGlyphSet blanks the table, stamps the printable ASCII characters
 * from FreeType's rendering, and then draws the shade characters as dither patterns. GlyphAt finds
 * a cell by its character code, which must be below GLYPH_COUNT.
 */
#include "glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "shades.h"

constexpr const char* GLYPH_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// DejaVu Sans Mono advances 0.6 em: 13 pixels to the em fill 8 across, and
// its ascent and descent (about 10 and 3) fit 16 rows with the baseline here.
constexpr int FONT_PIXELS = 13;
constexpr int BASELINE = 12;
constexpr int FIRST_PRINTABLE = 0x21, LAST_PRINTABLE = 0x7E;
// A 4 x 4 ordered dither: a pixel is covered when its threshold is below
// the coverage's share of 16.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

static uint8_t* GlyphAt(GlyphSet& glyphs, int code)
{
    return &glyphs.coverage[(size_t)code * GLYPH_HEIGHT * GLYPH_WIDTH];
}

static void DrawShades(GlyphSet& glyphs)
{
    for (const Shade& shade : SHADES) {
        uint8_t* glyph = GlyphAt(glyphs, shade.character);
        // A coverage of 0.25 becomes 4, so thresholds 0 to 3 pass and 4 of every 16 pixels are
        // lit; a coverage of 1 lights them all.
        for (int y = 0; y < GLYPH_HEIGHT; y++)
            for (int x = 0; x < GLYPH_WIDTH; x++)
                glyph[y * GLYPH_WIDTH + x] = BAYER[y % 4][x % 4] < (int)(shade.coverage * 16.0f) ? 255 : 0;
    }
}

static void Stamp(uint8_t* glyph, const FT_GlyphSlot slot)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; row++)
        for (unsigned col = 0; col < bitmap.width; col++) {
            // FreeType's bitmap_top counts upward from the baseline while rows count downward: a
            // glyph reaching 10 above the baseline starts at row 12 - 10 = 2. Parts outside the
            // cell are cut off.
            const int x = slot->bitmap_left + (int)col, y = BASELINE - slot->bitmap_top + (int)row;
            if (x >= 0 && y >= 0 && x < GLYPH_WIDTH && y < GLYPH_HEIGHT)
                glyph[y * GLYPH_WIDTH + x] =
                    std::max(glyph[y * GLYPH_WIDTH + x], bitmap.buffer[row * bitmap.pitch + col]);
        }
}

bool MakeGlyphSet(GlyphSet& glyphs, std::string& error)
{
    glyphs.coverage.assign((size_t)GLYPH_COUNT * GLYPH_HEIGHT * GLYPH_WIDTH, 0);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(library, GLYPH_FONT, 0, &face)) {
        FT_Done_FreeType(library);
        error = std::string("cannot read the font ") + GLYPH_FONT + " (Debian package fonts-dejavu-core)";
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FONT_PIXELS);
    // FreeType returns 0 for success; a character that fails to load is left blank and does not
    // fail the set.
    for (int code = FIRST_PRINTABLE; code <= LAST_PRINTABLE; code++)
        if (!FT_Load_Char(face, (FT_ULong)code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
            Stamp(GlyphAt(glyphs, code), face->glyph);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    DrawShades(glyphs);
    return true;
}

bool WriteGlyphSet(const GlyphSet& glyphs, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(glyphs.coverage.data(), 1, glyphs.coverage.size(), file) == glyphs.coverage.size();
    // The file is closed even after a short write, and a failing close counts too, since buffered
    // bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

/*
 * Sets a line of text with FreeType into a coverage map and paints such a map onto a canvas with
 * shadow, outline and fill. SetText measures the line before rendering it, FitWidth can then
 * squeeze the map to a given width, and DrawLettering blends it over what the canvas already
 * holds. Shadow and outline are not stored: Grown derives them from the coverage for each pixel.
 */
#include "lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

static void Stamp(Coverage& out, const FT_Bitmap& glyph, int left, int top)
{
    for (unsigned row = 0; row < glyph.rows; row++)
        for (unsigned col = 0; col < glyph.width; col++) {
            const int x = left + (int)col, y = top + (int)row;
            if (x < 0 || y < 0 || x >= out.width || y >= out.height)
                continue;
            float& a = out.alpha[(size_t)y * out.width + x];
            // The larger value wins, so that a glyph overlapping its neighbour does not erase the
            // neighbour's edge.
            a = std::max(a, glyph.buffer[row * glyph.pitch + col] / 255.0f);
        }
}

bool SetText(const char* fontPath, const char* text, int capHeight, Coverage& out, std::string& error)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(library, fontPath, 0, &face)) {
        FT_Done_FreeType(library);
        error = std::string("cannot read the font ") + fontPath + " (Debian package fonts-dejavu-core)";
        return false;
    }
    // The cap height of DejaVu is about 0.73 of the em.
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)std::lround(capHeight / 0.73f));
    int advance = 0;
    // This first pass only measures, because the map must have its size before anything is
    // stamped. Both passes skip characters that fail to load, so the width matches what is drawn.
    // Advances come in 64ths of a pixel, hence the shift by 6.
    for (const char* c = text; *c; c++)
        if (!FT_Load_Char(face, (unsigned char)*c, FT_LOAD_DEFAULT))
            advance += (int)(face->glyph->advance.x >> 6);
    const int ascent = (int)(face->size->metrics.ascender >> 6), descent = (int)(-face->size->metrics.descender >> 6);
    // One spare column on either side; the pen therefore starts at 1.
    out.width = advance + 2;
    out.height = ascent + descent;
    out.alpha.assign((size_t)out.width * out.height, 0.0f);
    int pen = 1;
    for (const char* c = text; *c; c++) {
        if (FT_Load_Char(face, (unsigned char)*c, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot g = face->glyph;
        Stamp(out, g->bitmap, pen + g->bitmap_left, ascent - g->bitmap_top);
        pen += (int)(g->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

Coverage FitWidth(const Coverage& text, int width)
{
    Coverage out;
    out.width = width;
    out.height = text.height;
    out.alpha.assign((size_t)width * text.height, 0.0f);
    const float scale = (float)text.width / width;
    for (int y = 0; y < text.height; y++)
        for (int x = 0; x < width; x++) {
            // Each output pixel averages the span of source columns it covers, weighting partly
            // covered ones by their overlap. Going from 3 columns to 2, the scale is 1.5 and pixel
            // 0 takes all of column 0 and half of column 1, divided by 1.5. The width must be
            // above 0.
            const float from = x * scale, to = (x + 1) * scale;
            float sum = 0.0f;
            for (int sx = (int)from; sx < std::min(text.width, (int)std::ceil(to)); sx++) {
                const float overlap = std::min(to, sx + 1.0f) - std::max(from, (float)sx);
                sum += overlap * text.alpha[(size_t)y * text.width + sx];
            }
            out.alpha[(size_t)y * width + x] = sum / scale;
        }
    return out;
}

static float CoverageAt(const Coverage& text, int x, int y)
{
    if (x < 0 || y < 0 || x >= text.width || y >= text.height)
        return 0.0f;
    return text.alpha[(size_t)y * text.width + x];
}

// The strongest coverage within `radius` pixels: the letters grown outward.
static float Grown(const Coverage& text, int x, int y, int radius)
{
    // Adding the radius to its square rounds the disc out: for radius 3 the limit is 12, so the
    // offset (3, 1) with 10 counts, while (3, 2) with 13 does not. A limit of 9 would leave
    // single-pixel tips.
    float a = 0.0f;
    for (int dy = -radius; dy <= radius; dy++)
        for (int dx = -radius; dx <= radius; dx++)
            if (dx * dx + dy * dy <= radius * radius + radius)
                a = std::max(a, CoverageAt(text, x + dx, y + dy));
    return a;
}

static void Blend(Canvas& canvas, int x, int y, Rgb color, float alpha)
{
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || alpha <= 0.0f)
        return;
    Pixel24& p = At(canvas, x, y);
    const Rgb under = RgbFromBytes(p.red, p.green, p.blue);
    PutFigurePixel(canvas, x, y, Mix(under, color, Clamp01(alpha)));
}

void DrawLettering(Canvas& canvas, const Coverage& text, int x, int y, const LetterStyle& style)
{
    // The loops run beyond the text on all sides, since shadow and outline reach outside it;
    // CoverageAt gives 0 there and Blend drops what misses the canvas.
    const int pad = style.outline_width + 3;
    for (int ty = -pad; ty < text.height + pad; ty++)
        for (int tx = -pad; tx < text.width + pad; tx++) {
            // Looking 2 pixels left and 3 up makes the shadow fall to the right and below the
            // letters.
            const float shadow = Grown(text, tx - 2, ty - 3, style.outline_width + 1);
            Blend(canvas, x + tx, y + ty, {0, 0, 0}, 0.6f * shadow);
            // The grown shape includes the letters themselves, so the outline must come before the
            // fill, which then covers its inside.
            Blend(canvas, x + tx, y + ty, style.outline, Grown(text, tx, ty, style.outline_width));
            const float down = Clamp01((float)ty / text.height);
            Blend(canvas, x + tx, y + ty, Mix(style.top, style.bottom, down), CoverageAt(text, tx, ty));
        }
}

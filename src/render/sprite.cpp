#include "render/sprite.h"

#include <algorithm>
#include <bit>
#include <cstring>

// x86-64 always has SSE2.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define SPRITE_X86 1
#include <emmintrin.h>
#endif

// The visible width of a span of length w at x on a line of `size` pixels.
static int32_t VisibleSpan(int32_t x, int32_t w, int32_t size)
{
    // On a line of 100 pixels, a span of 30 shows 10 at x = 90 and 20 at x = -10.
    return x > 0 ? std::min(w, size - x) : std::min(x + w, size);
}

bool SpriteShows(int32_t x, int32_t y, int32_t w, int32_t h, const Frame& frame)
{
    const int32_t W = frame.width;
    const int32_t H = frame.height;
    if (x + w <= 0 || y + h <= 0 || x >= W || y >= H)
        return false;
    return VisibleSpan(x, w, W) > 0 && VisibleSpan(y, h, H) > 0;
}

bool ClipSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h, SpriteBlit* blit,
                const Frame& frame)
{
    if (!SpriteShows(x, y, w, h, frame))
        return false;
    const int32_t dw = VisibleSpan(x, w, frame.width);
    const int32_t dh = VisibleSpan(y, h, frame.height);
    // 64-bit products: a sprite right in front of the eye is far wider
    // than the screen, and picture width times its overhang can pass 2^31.
    const int64_t iw = image->width;
    const int64_t ih = image->height;
    blit->image = image;
    blit->sw = (int32_t)(iw * dw / w);
    blit->sh = (int32_t)(ih * dh / h);
    blit->sx = x < 0 ? (int32_t)(iw * -(int64_t)x / w) : 0;
    blit->sy = y < 0 ? (int32_t)(ih * -(int64_t)y / h) : 0;
    blit->x0 = std::max(x, 0);
    blit->y0 = std::max(y, 0);
    blit->dw = dw;
    blit->dh = dh;
    return true;
}

void DrawSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h,
                float depth, Vec4 position, Vec4 normal, Frame& frame)
{
    SpriteBlit blit;
    if (ClipSprite(image, x, y, w, h, &blit, frame))
        BlitSpriteRows(blit, depth, position, normal, 0, frame.height, frame);
}

void BlitSprite(const Image* image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                int32_t x0, int32_t y0, int32_t dw, int32_t dh,
                float depth, Vec4 position, Vec4 normal, Frame& frame)
{
    BlitSpriteRows({image, sx, sy, sw, sh, x0, y0, dw, dh}, depth, position, normal, 0, frame.height, frame);
}

// A chunk's source offsets live on the stack; wider sprites take several.
constexpr int32_t COLUMN_CHUNK = 256;

namespace {

// What every drawn pixel of a sprite gets besides its colour.
struct SpriteSurface {
    float depth;
    Vec4 facing;
    Vec4 position;
};

// A screen row's buffers from a chunk's first column on.
struct RowBuffers {
    Pixel* scene;
    float* depth;
    Vec4* normal;
    Vec4* position;
};

// start * numerator / divisor as quotient and remainder, stepped on by one
// numerator at a time.
struct SteppedDivision {
    int64_t quotient, remainder, step_quotient, step_remainder, divisor;
};

}  // namespace

static SteppedDivision StartDivision(int64_t start, int64_t numerator, int64_t divisor)
{
    return {start * numerator / divisor, start * numerator % divisor, numerator / divisor, numerator % divisor,
            divisor};
}

static void StepDivision(SteppedDivision& d)
{
    d.quotient += d.step_quotient;
    d.remainder += d.step_remainder;
    if (d.remainder >= d.divisor) {
        d.remainder -= d.divisor;
        d.quotient += 1;
    }
}

// The byte offsets in a picture row of the source columns sx + j * sw / dw
// for j = first .. first + count - 1.
static void SourceOffsets(const SpriteBlit& blit, int32_t first, int32_t count, int32_t* offsets)
{
    SteppedDivision column = StartDivision(first, blit.sw, blit.dw);
    for (int32_t j = 0; j < count; j++, StepDivision(column))
        offsets[j] = 3 * (blit.sx + (int32_t)column.quotient);
}

static void DrawPixel(const uint8_t* source, const SpriteSurface& surface, const RowBuffers& row, int32_t j)
{
    row.scene[j].blue = source[0];
    row.scene[j].green = source[1];
    row.scene[j].red = source[2];
    row.depth[j] = surface.depth;
    row.normal[j] = surface.facing;
    row.position[j] = surface.position;
}

// The portable kernel and the definition the others follow: the columns
// first .. count - 1 of a row, colour-keyed and depth-tested.
static void BlitRunPlain(const uint8_t* line, const int32_t* offsets, int32_t first, int32_t count, const uint8_t* key,
                         const SpriteSurface& surface, const RowBuffers& row)
{
    for (int32_t j = first; j < count; j++) {
        const uint8_t* source = line + offsets[j];
        const bool keyed = source[0] == key[0] && source[1] == key[1] && source[2] == key[2];
        if (!keyed && row.depth[j] >= surface.depth)
            DrawPixel(source, surface, row, j);
    }
}

#if defined(SPRITE_X86)
// A source pixel's three bytes and the byte after them, which belongs to the
// picture's file unless the pixel is the last of its last stored row.
static int32_t LoadColourAndNext(const uint8_t* source)
{
    int32_t bytes;
    std::memcpy(&bytes, source, sizeof bytes);
    return bytes;
}

static void StoreSurface(const RowBuffers& row, int32_t k, __m128 facing, __m128 position)
{
    _mm_storeu_ps(&row.normal[k].x, facing);
    _mm_storeu_ps(&row.position[k].x, position);
}

// Four columns at a time, the plain kernel's tests as masks; returns how
// many columns it took (a multiple of four).
static int32_t BlitRunSse2(const uint8_t* line, const int32_t* offsets, int32_t count, const uint8_t* key,
                           const SpriteSurface& surface, const RowBuffers& row)
{
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
    const __m128i keyColour = _mm_set1_epi32(key[0] | key[1] << 8 | key[2] << 16);
    const __m128 depth = _mm_set1_ps(surface.depth);
    // Held in registers: copied as records they went through the stack.
    const __m128 facing = _mm_loadu_ps(&surface.facing.x);
    const __m128 position = _mm_loadu_ps(&surface.position.x);
    int32_t j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m128i colours = _mm_and_si128(
            _mm_setr_epi32(LoadColourAndNext(line + offsets[j]), LoadColourAndNext(line + offsets[j + 1]),
                           LoadColourAndNext(line + offsets[j + 2]), LoadColourAndNext(line + offsets[j + 3])),
            colourBits);
        const __m128 keyed = _mm_castsi128_ps(_mm_cmpeq_epi32(colours, keyColour));
        // Ordered, as the plain test: a NaN in the depth buffer is never drawn over.
        const __m128 behind = _mm_loadu_ps(row.depth + j);
        const __m128 drawn = _mm_andnot_ps(keyed, _mm_cmpge_ps(behind, depth));
        const int32_t mask = _mm_movemask_ps(drawn);
        if (mask == 0)
            continue;
        const __m128i drawnBits = _mm_castps_si128(drawn);
        __m128i* scene = (__m128i*)(row.scene + j);
        const __m128i old = _mm_loadu_si128(scene);
        const __m128i painted = _mm_or_si128(_mm_andnot_si128(colourBits, old), colours);
        _mm_storeu_si128(scene, _mm_or_si128(_mm_and_si128(drawnBits, painted), _mm_andnot_si128(drawnBits, old)));
        _mm_storeu_ps(row.depth + j, _mm_or_ps(_mm_and_ps(drawn, depth), _mm_andnot_ps(drawn, behind)));
        if (mask == 0xF) {
            for (int32_t k = j; k < j + 4; k++)
                StoreSurface(row, k, facing, position);
            continue;
        }
        for (uint32_t bits = (uint32_t)mask; bits != 0; bits &= bits - 1)
            StoreSurface(row, j + std::countr_zero(bits), facing, position);
    }
    return j;
}

static void BlitRun(const uint8_t* line, const int32_t* offsets, int32_t count, bool endsPicture, const uint8_t* key,
                    const SpriteSurface& surface, const RowBuffers& row)
{
    // The last column of the picture's last stored row must not be read past.
    const int32_t done = endsPicture ? 0 : BlitRunSse2(line, offsets, count, key, surface, row);
    BlitRunPlain(line, offsets, done, count, key, surface, row);
}
#else
static void BlitRun(const uint8_t* line, const int32_t* offsets, int32_t count, bool, const uint8_t* key,
                    const SpriteSurface& surface, const RowBuffers& row)
{
    BlitRunPlain(line, offsets, 0, count, key, surface, row);
}
#endif

// The first destination column whose source column sx + j * sw / dw is at
// least `column`; dw when there is none.
static int32_t FirstColumnShowing(const SpriteBlit& blit, int32_t column)
{
    const int64_t ahead = (int64_t)column - blit.sx;
    if (ahead <= 0)
        return 0;
    if (blit.sw == 0)
        return blit.dw;
    return (int32_t)std::min<int64_t>((ahead * blit.dw + blit.sw - 1) / blit.sw, blit.dw);
}

// The chunk's columns first .. end - 1 whose source pixels in the stored row
// may differ from the key.
static void OpaqueColumns(const SpriteBlit& blit, int32_t storedRow, int32_t chunk, int32_t count, int32_t* first,
                          int32_t* end)
{
    *first = 0, *end = count;
    if (!blit.image->opaque_spans)
        return;
    const OpaqueSpan span = blit.image->opaque_spans[storedRow];
    *first = std::clamp(FirstColumnShowing(blit, span.first) - chunk, 0, count);
    *end = std::clamp(FirstColumnShowing(blit, span.end) - chunk, 0, count);
}

void BlitSpriteRows(const SpriteBlit& blit, float depth, Vec4 position, Vec4 normal,
                    int32_t firstRow, int32_t endRow, Frame& frame)
{
    const Image* image = blit.image;
    const SpriteSurface surface = {depth, {-normal.x, -normal.y, -normal.z, 0.0f}, position};
    const int32_t firstLine = std::max(0, firstRow - blit.y0);
    const int32_t endLine = std::min(blit.dh, endRow - blit.y0);
    if (firstLine >= endLine)
        return;
    int32_t offsets[COLUMN_CHUNK];
    for (int32_t first = 0; first < blit.dw; first += COLUMN_CHUNK) {
        const int32_t count = std::min(COLUMN_CHUNK, blit.dw - first);
        SourceOffsets(blit, first, count, offsets);
        SteppedDivision pictureRow = StartDivision(firstLine, blit.sh, blit.dh);
        for (int32_t i = firstLine; i < endLine; i++, StepDivision(pictureRow)) {
            const int32_t ry = blit.sy + (int32_t)pictureRow.quotient;
            const int32_t storedRow = image->height - 1 - ry;
            int32_t from, to;
            OpaqueColumns(blit, storedRow, first, count, &from, &to);
            if (from >= to)
                continue;
            const uint8_t* line = image->pixels + (int64_t)storedRow * image->stride;
            const int64_t p = (int64_t)(blit.y0 + i) * frame.width + blit.x0 + first + from;
            const RowBuffers row = {frame.ScenePixels.data() + p, frame.DepthBuffer.data() + p,
                                    frame.NormalBuffer.data() + p, frame.PositionBuffer.data() + p};
            BlitRun(line, offsets + from, to - from, ry == 0, image->pixels, surface, row);
        }
    }
}

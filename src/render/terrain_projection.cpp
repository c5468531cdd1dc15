/*
 * Turns distances along eight neighbouring rays into ground heights and screen rows, a batch at a
 * time, for the terrain march to fill columns from. ProjectBatch hands the batch to one of three
 * kernels; each walks the samples outward, finds the points on the rays, blends the ground height
 * there and divides by distance to get a row. The kernels share no state and write only the first
 * `count` rows of the batch. A caller picks the kernel through BestMarchKernel or checks it with
 * MarchKernelAvailable, because ProjectBatch does not check it.
 */
#include "render/terrain_projection.h"

#include "render/sprite.h"
#include "world/terrain.h"

// x86-64 always has SSE2; AVX2 is asked of the processor at run time.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define MARCH_X86 1
#include <immintrin.h>
#endif

// The height steps of a quad, taps i00, i01, i11, i10 in that order.
constexpr uint32_t STEP_BITS = 0xff;

// One 32-bit load brings all four corners of a cell, the i00 corner in the lowest byte. With all
// weights 0.25, the quad 0x04030201 gives 0.25 + 0.5 + 0.75 + 1.0 = 2.5 steps. Float addition
// depends on order, so the vector versions must add the terms in this same sequence.
static float HeightOfQuad(const BilinearTaps& t, uint32_t quad)
{
    return (t.w00 * (float)(quad & STEP_BITS) + t.w01 * (float)(quad >> 8 & STEP_BITS) +
            t.w11 * (float)(quad >> 16 & STEP_BITS) + t.w10 * (float)(quad >> 24)) *
           HEIGHT_STEP_UNITS;
}

// The portable kernel, and the definition the others follow.
static void ProjectScalar(const GroupRays& r, float s, int32_t count, ProjectedBatch& b)
{
    // SAMPLE_STEP is a power of two, so from a start of 1.0 the running sum stays exact and agrees
    // with the caller's own.
    for (int32_t k = 0; k < count; k++, s += SAMPLE_STEP) {
        // With a view_dist of 100 the limit is 98.74, so only the samples at 98.75 and 99.0 use
        // the water level.
        const bool water = s > r.water_from_s;
        const float rowDivisor = s * ProjectionScale;
        for (int32_t c = 0; c < GROUP_COLUMNS; c++) {
            const float px = r.eye.x + s * r.step_x[c];
            const float py = r.eye.y + s * r.step_y[c];
            const float pz = r.eye.z + s * r.step_z[c];
            const BilinearTaps taps = BilinearAt(px, py);
            const float h = HeightOfQuad(taps, r.height_quads[taps.i00]);
            b.px[k][c] = px;
            b.py[k][c] = py;
            // The ground height is stored even where the water level is projected.
            b.h[k][c] = h;
            // The ray runs through the bottom row, so the surface's height above it counts rows
            // from the bottom. The plane is as high as it is far from the eye, 3 units, so
            // ProjectionScale serves for its height here. With H = 600, L = 3.5, s = 7 and a
            // surface 2 above the ray, the row is 2 * 2100 / 21 = 200.
            b.yproj[k][c] = ((water ? r.waterlevel : h) - pz) * r.row_scale[c] / rowDivisor;
        }
    }
}

#if defined(MARCH_X86)

// Four columns' heights; the quads are loaded one by one, SSE2 has no gather.
static __m128 HeightsSse2(const uint32_t* quads, __m128 px, __m128 py)
{
    const __m128i ix = _mm_cvttps_epi32(px), iy = _mm_cvttps_epi32(py);
    // The fractions come from the cell before it is masked, so wrapping changes which quad is read
    // but not the weights.
    const __m128 fx = _mm_sub_ps(px, _mm_cvtepi32_ps(ix)), fy = _mm_sub_ps(py, _mm_cvtepi32_ps(iy));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 gx = _mm_sub_ps(one, fx), gy = _mm_sub_ps(one, fy);
    const __m128i mask = _mm_set1_epi32(TERRAIN_MASK);
    const __m128i index = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(ix, mask), TERRAIN_SHIFT), _mm_and_si128(iy, mask));
    // The aligned store below faults on an address that is not a multiple of 16.
    alignas(16) int32_t at[4];
    _mm_store_si128((__m128i*)at, index);
    const __m128i quad =
        _mm_setr_epi32((int32_t)quads[at[0]], (int32_t)quads[at[1]], (int32_t)quads[at[2]], (int32_t)quads[at[3]]);
    const __m128i step = _mm_set1_epi32(STEP_BITS);
    const __m128 h00 = _mm_cvtepi32_ps(_mm_and_si128(quad, step));
    const __m128 h01 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(quad, 8), step));
    const __m128 h11 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(quad, 16), step));
    // The shift brings in zeros, so a top byte of 128 or more stays positive in the signed
    // conversion and needs no mask.
    const __m128 h10 = _mm_cvtepi32_ps(_mm_srli_epi32(quad, 24));
    __m128 sum = _mm_mul_ps(_mm_mul_ps(gx, gy), h00);
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(gx, fy), h01));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(fx, fy), h11));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(fx, gy), h10));
    return _mm_mul_ps(sum, _mm_set1_ps(HEIGHT_STEP_UNITS));
}

static void ProjectSse2(const GroupRays& r, float s, int32_t count, ProjectedBatch& b)
{
    const __m128 eyeX = _mm_set1_ps(r.eye.x), eyeY = _mm_set1_ps(r.eye.y), eyeZ = _mm_set1_ps(r.eye.z);
    for (int32_t k = 0; k < count; k++, s += SAMPLE_STEP) {
        const bool water = s > r.water_from_s;
        const __m128 vs = _mm_set1_ps(s), rowDivisor = _mm_set1_ps(s * ProjectionScale);
        for (int32_t c = 0; c < GROUP_COLUMNS; c += 4) {
            const __m128 px = _mm_add_ps(eyeX, _mm_mul_ps(vs, _mm_loadu_ps(&r.step_x[c])));
            const __m128 py = _mm_add_ps(eyeY, _mm_mul_ps(vs, _mm_loadu_ps(&r.step_y[c])));
            const __m128 pz = _mm_add_ps(eyeZ, _mm_mul_ps(vs, _mm_loadu_ps(&r.step_z[c])));
            const __m128 h = HeightsSse2(r.height_quads, px, py);
            // All columns of a sample share s, so one branch picks the surface and no per-lane
            // mask is needed.
            const __m128 surface = water ? _mm_set1_ps(r.waterlevel) : h;
            const __m128 yproj =
                _mm_div_ps(_mm_mul_ps(_mm_sub_ps(surface, pz), _mm_loadu_ps(&r.row_scale[c])), rowDivisor);
            _mm_storeu_ps(&b.px[k][c], px);
            _mm_storeu_ps(&b.py[k][c], py);
            _mm_storeu_ps(&b.h[k][c], h);
            _mm_storeu_ps(&b.yproj[k][c], yproj);
        }
    }
}

static_assert(GROUP_COLUMNS == 8, "the AVX2 kernel takes a group in one register");

// Only multiplies and adds, never fused: the target enables AVX2 alone.
__attribute__((target("avx2"))) static __m256 HeightsAvx2(const uint32_t* quads, __m256 px, __m256 py)
{
    const __m256i ix = _mm256_cvttps_epi32(px), iy = _mm256_cvttps_epi32(py);
    const __m256 fx = _mm256_sub_ps(px, _mm256_cvtepi32_ps(ix)), fy = _mm256_sub_ps(py, _mm256_cvtepi32_ps(iy));
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 gx = _mm256_sub_ps(one, fx), gy = _mm256_sub_ps(one, fy);
    const __m256i mask = _mm256_set1_epi32(TERRAIN_MASK);
    const __m256i index =
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(ix, mask), TERRAIN_SHIFT), _mm256_and_si256(iy, mask));
    // The indices count quads; the last argument scales them to bytes.
    const __m256i quad = _mm256_i32gather_epi32((const int*)quads, index, sizeof(uint32_t));
    const __m256i step = _mm256_set1_epi32(STEP_BITS);
    const __m256 h00 = _mm256_cvtepi32_ps(_mm256_and_si256(quad, step));
    const __m256 h01 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(quad, 8), step));
    const __m256 h11 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(quad, 16), step));
    const __m256 h10 = _mm256_cvtepi32_ps(_mm256_srli_epi32(quad, 24));
    __m256 sum = _mm256_mul_ps(_mm256_mul_ps(gx, gy), h00);
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(gx, fy), h01));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(fx, fy), h11));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(fx, gy), h10));
    return _mm256_mul_ps(sum, _mm256_set1_ps(HEIGHT_STEP_UNITS));
}

// The target attribute lets this compile in a build whose baseline is SSE2. Running it on a
// processor without AVX2 raises an illegal instruction, so MarchKernelAvailable must have allowed
// it.
__attribute__((target("avx2"))) static void ProjectAvx2(const GroupRays& r, float s, int32_t count, ProjectedBatch& b)
{
    const __m256 eyeX = _mm256_set1_ps(r.eye.x), eyeY = _mm256_set1_ps(r.eye.y), eyeZ = _mm256_set1_ps(r.eye.z);
    const __m256 stepX = _mm256_loadu_ps(r.step_x), stepY = _mm256_loadu_ps(r.step_y);
    const __m256 stepZ = _mm256_loadu_ps(r.step_z), rowScale = _mm256_loadu_ps(r.row_scale);
    for (int32_t k = 0; k < count; k++, s += SAMPLE_STEP) {
        const __m256 vs = _mm256_set1_ps(s), rowDivisor = _mm256_set1_ps(s * ProjectionScale);
        const __m256 px = _mm256_add_ps(eyeX, _mm256_mul_ps(vs, stepX));
        const __m256 py = _mm256_add_ps(eyeY, _mm256_mul_ps(vs, stepY));
        const __m256 pz = _mm256_add_ps(eyeZ, _mm256_mul_ps(vs, stepZ));
        const __m256 h = HeightsAvx2(r.height_quads, px, py);
        const __m256 surface = s > r.water_from_s ? _mm256_set1_ps(r.waterlevel) : h;
        const __m256 yproj = _mm256_div_ps(_mm256_mul_ps(_mm256_sub_ps(surface, pz), rowScale), rowDivisor);
        _mm256_storeu_ps(b.px[k], px);
        _mm256_storeu_ps(b.py[k], py);
        _mm256_storeu_ps(b.h[k], h);
        _mm256_storeu_ps(b.yproj[k], yproj);
    }
}

#endif

bool MarchKernelAvailable(MarchKernel kernel)
{
#if defined(MARCH_X86) && defined(_WIN32)
    // GCC does not align Windows stacks for 32-byte spills (its bug 54412).
    return kernel != MarchKernelAvx2;
#elif defined(MARCH_X86)
    // The processor is asked once, on the first call; later calls reuse the answer.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return kernel != MarchKernelAvx2 || avx2;
#else
    return kernel == MarchKernelScalar;
#endif
}

MarchKernel BestMarchKernel()
{
    // Widest first, as the first available kernel wins; scalar is the fallback and needs no test.
    for (MarchKernel kernel : {MarchKernelAvx2, MarchKernelSse2})
        if (MarchKernelAvailable(kernel))
            return kernel;
    return MarchKernelScalar;
}

// s must not be zero, since every row is divided by it. A count of zero writes nothing, and one
// above BATCH would run past the arrays.
void ProjectBatch(MarchKernel kernel, const GroupRays& rays, float s, int32_t count, ProjectedBatch& batch)
{
#if defined(MARCH_X86)
    if (kernel == MarchKernelAvx2)
        return ProjectAvx2(rays, s, count, batch);
    if (kernel == MarchKernelSse2)
        return ProjectSse2(rays, s, count, batch);
#endif
    (void)kernel;
    // Without the x86 kernels every request ends here, whichever kernel was named.
    ProjectScalar(rays, s, count, batch);
}

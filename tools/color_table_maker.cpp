#include "color_table_maker.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/palette.h"
#include "data_kinds.h"
#include "oklab.h"
#include "parallel.h"
#include "shades.h"

constexpr uint8_t SPACE = 0x20;

// A dither of two far-apart colours reads as noise, not as their mix, the
// more so when their hues differ (green speckled with magenta): so much of
// their difference in lightness and in hue is charged to it, and a plainer
// cell nearly as close wins.
constexpr float LIGHTNESS_PENALTY = 0.02f, HUE_PENALTY = 0.5f;

struct Candidate {
    Cell cell;
    Lab look;
    float penalty;
};

static float LinearChannel(uint8_t value) { return SrgbToLinear(value / 255.0f); }

static Lab PaletteLook(int color)
{
    const PaletteColor c = CONSOLE_PALETTE[color];
    return LinearToOklab(LinearChannel(c.red), LinearChannel(c.green), LinearChannel(c.blue));
}

// The eye averages a shaded cell in linear light.
static Lab MixedLook(int fg, int bg, float coverage)
{
    const PaletteColor f = CONSOLE_PALETTE[fg], b = CONSOLE_PALETTE[bg];
    auto mix = [&](uint8_t x, uint8_t y) {
        return LinearChannel(x) * coverage + LinearChannel(y) * (1.0f - coverage);
    };
    return LinearToOklab(mix(f.red, b.red), mix(f.green, b.green), mix(f.blue, b.blue));
}

static std::vector<Candidate> ListCandidates()
{
    std::vector<Candidate> list;
    for (int c = 0; c < 16; c++)
        list.push_back({{SPACE, 0, (uint16_t)(c << 4 | c)}, PaletteLook(c), 0.0f});
    for (int fg = 0; fg < 16; fg++)
        for (int bg = fg + 1; bg < 16; bg++)
            for (const Shade& shade : SHADES) {
                const Lab f = PaletteLook(fg), b = PaletteLook(bg);
                const float lightness = std::fabs(f.L - b.L), hue = (f.a - b.a) * (f.a - b.a) + (f.b - b.b) * (f.b - b.b);
                const float busy = 4.0f * shade.coverage * (1.0f - shade.coverage);
                list.push_back({{shade.character, 0, (uint16_t)(bg << 4 | fg)}, MixedLook(fg, bg, shade.coverage),
                                (LIGHTNESS_PENALTY * lightness + HUE_PENALTY * hue) * busy});
            }
    return list;
}

static Cell ClosestCell(const std::vector<Candidate>& candidates, Lab target)
{
    const Candidate* best = &candidates[0];
    float bestScore = 1e30f;
    for (const Candidate& c : candidates) {
        const float score = LabDistance(c.look, target) + c.penalty;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    return best->cell;
}

void MakeColorTable(Cell* table)
{
    const std::vector<Candidate> candidates = ListCandidates();
    // Level 63 stands for full intensity, so that white meets the white cell.
    float linear[COLOR_LEVELS];
    for (int level = 0; level < COLOR_LEVELS; level++)
        linear[level] = SrgbToLinear(level / 63.0f);
    ParallelFor(COLOR_LEVELS, [&](int r) {
        for (int g = 0; g < COLOR_LEVELS; g++)
            for (int b = 0; b < COLOR_LEVELS; b++)
                table[r * 4096 + g * 64 + b] =
                    ClosestCell(candidates, LinearToOklab(linear[r], linear[g], linear[b]));
    });
}

bool WriteColorTable(const std::string& path)
{
    std::vector<Cell> table(COLOR_CELLS);
    MakeColorTable(table.data());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(table.data(), sizeof(Cell), table.size(), out) == table.size();
    return std::fclose(out) == 0 && written;
}

int MakeColorTableFile(const KindContext& context)
{
    const std::string path = DataPath(context, COLOR_TABLE_FILE);
    if (!WriteColorTable(path))
        SaveFailed(path);
    CountFile(context);
    return 1;
}

// Run by hand (about an hour of one core, split over the cores given):
//   trig_exhaustive [THREADS]
// Every float through sin and cos in both evaluations: the double one must
// agree with the double-double one wherever it is sure, the double-double
// one must always be sure, and the inputs the double one leaves in doubt
// (the hard cases) are checked against MPFR.
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "core/rounded_trig.h"
#include "core/trig_reference.h"

namespace {

struct Tally {
    std::atomic<uint64_t> fast_unsure{0}, exact_unsure{0}, disagreeing{0}, wrong_hard_cases{0};
};

std::mutex printing;

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b)); }

void Report(const char* what, float x, float ours, float reference)
{
    std::lock_guard<std::mutex> lock(printing);
    std::printf("%s %a: %a, reference %a\n", what, (double)x, (double)ours, (double)reference);
}

void CheckOne(float x, bool cosine, TrigReference& reference, Tally& tally)
{
    const TrigRounding fast = RoundedSinOrCosBy(x, cosine, TrigEvaluation::Fast);
    const TrigRounding exact = RoundedSinOrCosBy(x, cosine, TrigEvaluation::Exact);
    const char* name = cosine ? "cos" : "sin";
    if (!exact.sure) {
        tally.exact_unsure++;
        Report(name, x, exact.value, cosine ? reference.Cos(x) : reference.Sin(x));
    }
    if (fast.sure && !SameBits(fast.value, exact.value)) {
        tally.disagreeing++;
        Report(name, x, fast.value, exact.value);
    }
    if (!fast.sure) {
        tally.fast_unsure++;
        const float truth = cosine ? reference.Cos(x) : reference.Sin(x);
        const float ours = cosine ? RoundedCos(x) : RoundedSin(x);
        if (!SameBits(ours, truth)) {
            tally.wrong_hard_cases++;
            Report(name, x, ours, truth);
        }
    }
}

void CheckRange(uint64_t first, uint64_t end, Tally& tally)
{
    TrigReference reference;
    for (uint64_t bits = first; bits < end; bits++) {
        const float x = std::bit_cast<float>((uint32_t)bits);
        CheckOne(x, false, reference, tally);
        CheckOne(x, true, reference, tally);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int threads = argc > 1 ? std::atoi(argv[1]) : 4;
    constexpr uint64_t ALL = uint64_t{1} << 32;
    Tally tally;
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; i++)
        workers.emplace_back(CheckRange, ALL * i / threads, ALL * (i + 1) / threads, std::ref(tally));
    for (std::thread& worker : workers)
        worker.join();
    std::printf("%" PRIu64 " inputs each through sin and cos: %" PRIu64 " left in doubt by the double evaluation, "
                "%" PRIu64 " of them wrong; %" PRIu64 " in doubt after double-double; %" PRIu64 " disagreeing\n",
                ALL, tally.fast_unsure.load(), tally.wrong_hard_cases.load(), tally.exact_unsure.load(),
                tally.disagreeing.load());
    return tally.exact_unsure + tally.disagreeing + tally.wrong_hard_cases == 0 ? 0 : 1;
}

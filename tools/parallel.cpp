/*
 * Runs `body` once for each index below `count`: threads, the caller among them, take indices from
 * a shared atomic counter, and all are joined before returning.
 */
#include "parallel.h"

#include <atomic>
#include <thread>
#include <vector>

#include "platform/platform.h"

void ParallelFor(int count, const std::function<void(int)>& body)
{
    const int threads = PlatformUsableCores();
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            body(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, count); t++)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
}

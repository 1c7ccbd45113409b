#pragma once
// Figures the benchmarks share: the line time of the simulated tracker's
// speed, a thread's CPU time and the median of a run's samples.
#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <vector>

namespace BenchFigures {

constexpr int kBaud = 115200;

// Time the line needs for `bytes` at the bench's speed (ten bit times a byte).
inline double wireMs(qint64 bytes) { return bytes * 10.0 * 1000.0 / kBaud; }

inline double threadCpuMs(clockid_t clock = CLOCK_THREAD_CPUTIME_ID)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

// The median, the mean of the middle two for an even count; 0 for none.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace BenchFigures

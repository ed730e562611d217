// The median wall time of a step run several times, as the benchmarks that
// time steps inside their own process give it.
#ifndef PORTRAIT_BENCH_MEDIAN_H_
#define PORTRAIT_BENCH_MEDIAN_H_

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

/// The median wall time of `runs` runs of `step`, in milliseconds.
inline double MedianMs(size_t runs, const std::function<void()>& step) {
  std::vector<double> times;
  for (size_t i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - start;
    times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

#endif  // PORTRAIT_BENCH_MEDIAN_H_

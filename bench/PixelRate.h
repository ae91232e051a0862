#pragma once
// Counters of the benchmarks that run a pixel pass at one thread and at more: milliseconds per pass,
// megapixels per second, the thread and core counts and the speed-up over one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <map>

#include "platform/RowTeam.h"

namespace plovik::bench {

// The threads of a run: its argument, every core for 0.
inline int threadsOf(std::int64_t argument) { return argument == 0 ? processorCount() : int(argument); }

// Reports a run of `pixels` pixels a pass at ms milliseconds a pass. A run on more than one thread also
// reports its speed-up over the one-thread run of the same case, when that has run before it.
inline void reportPixelRate(benchmark::State& state, int caseKey, int threads, double pixels, double ms) {
  static std::map<int, double> oneThreadMs;
  state.counters["ms"] = ms;
  state.counters["MP/s"] = pixels / 1e3 / ms;
  state.counters["threads"] = threads;
  state.counters["nproc"] = processorCount();
  if (threads == 1) oneThreadMs[caseKey] = ms;
  if (threads > 1 && oneThreadMs.count(caseKey) != 0) state.counters["speed-up"] = oneThreadMs[caseKey] / ms;
}

// Registers the runs of a benchmark whose arguments are (case, threads): each case at one thread, two,
// four and every core, timed by the wall clock.
inline void threadRuns(benchmark::internal::Benchmark* b, const char* caseName,
                       std::initializer_list<std::int64_t> cases) {
  b->ArgNames({caseName, "threads"});
  for (std::int64_t c : cases)
    for (std::int64_t threads : {1, 2, 4, 0}) b->Args({c, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

}  // namespace plovik::bench

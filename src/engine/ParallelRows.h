#pragma once
// The engine's one row loop over buffers. The first rows run on the calling thread and are timed; the
// rest are handed out top-down in small chunks to the threads of an OpenMP team no larger than the
// remaining work pays for: each thread is to get at least kMinThreadShare of it, measured by the first
// rows' pace. Before each row a thread looks at a shared flag and then, when a stop test is given, asks
// it. Once a thread sees the test turn true it raises the flag and no row starts after that anywhere;
// rows already started run to their end, so every row is wholly written or untouched. Not OpenMP
// cancellation: it is off by default and would not stop rows already handed out.
#include <chrono>
#include <functional>

namespace plovik {

// Rows a thread takes at a time: small, so the rows in flight at a stop stay near the rows done. Also
// the rows timed on the calling thread before the team starts.
constexpr int kRowChunk = 4;

// The least work worth bringing a thread in for: starting a team and joining it costs each thread tens
// of microseconds, more when it has to be woken (bench/parallel_rows_bench measures where another
// thread stops paying off).
constexpr std::chrono::microseconds kMinThreadShare{200};

// Calls row(y) for y in [0, height) and returns true when every row ran. threads is the most threads
// to use, 0 the OpenMP default. stop may be empty; it is called from every thread of the team.
bool parallel_rows(int height, const std::function<void(int)>& row, const std::function<bool()>& stop = {},
                   int threads = 0);

}  // namespace plovik

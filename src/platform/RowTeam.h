#pragma once
// The process's one team of threads for loops over rows. A loop's calling thread takes the first
// chunks itself and times them; it brings in helpers only while the rows not yet handed out, at the
// pace of its last chunks, give each thread at least kMinThreadShare. The pace of chunks as they run
// holds for rows of uneven cost (rows that return at once above some line, costly ones below): the
// team grows when the costly rows arrive. Helpers sleep on a condition between loops, never spin, so a
// busy machine does not make more threads slower than one. Several threads may run loops at once;
// they share the helpers. The helpers are joined at exit; a loop after that runs on its caller alone.
#include <chrono>
#include <functional>

namespace plovik {

// Rows a thread takes at a time: small, so the rows in flight at a stop stay near the rows done.
constexpr int kRowChunk = 4;

// The least work worth bringing a thread in for: waking a sleeping thread and waiting for it costs
// tens of microseconds (bench/parallel_rows_bench measures where another thread stops paying off).
constexpr std::chrono::microseconds kMinThreadShare{200};

// The processors this process may run on, as it started.
int processorCount();

// The most threads of a loop whose caller names none: every processor until set; 0 sets that back.
// Tests and benchmarks set it, from any thread.
void setRowThreads(int threads);
int rowThreads();

// With full set, every loop starts with as many threads as it may use, whatever its rows cost: the
// tests that compare one thread with many then really run many.
void setFullRowTeam(bool full);

// Calls chunk(begin, end, seat) for consecutive ranges of at most `chunk` items covering [0, count),
// handed out from the top, on up to `threads` threads (0: rowThreads()), and returns when every call
// has returned. seat is below that thread count and no two calls running at once share one, so a
// loop may keep an accumulator per seat without a lock.
void shareRows(int count, int chunk, const std::function<void(int begin, int end, int seat)>& body,
               int threads = 0);

// The largest team (its caller included) that a loop run on the calling thread has asked for since the
// last call: tests see through it how the team was sized.
int takeRowTeamPeak();

}  // namespace plovik

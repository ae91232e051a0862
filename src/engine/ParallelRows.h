#pragma once
// The engine's one row loop over buffers. Rows are handed out top-down in small chunks to the threads
// of an OpenMP team; before each row a thread looks at a shared flag and then, when a stop test is
// given, asks it. Once a thread sees the test turn true it raises the flag and no row starts after
// that anywhere; rows already started run to their end, so every row is wholly written or untouched.
// Not OpenMP cancellation: it is off by default and would not stop rows already handed out.
#include <functional>

namespace plovik {

// Rows a thread takes at a time: small, so the rows in flight at a stop stay near the rows done.
constexpr int kRowChunk = 4;

// Calls row(y) for y in [0, height) and returns true when every row ran. threads 0 uses the OpenMP
// default. stop may be empty; it is called from every thread of the team.
bool parallel_rows(int height, const std::function<void(int)>& row, const std::function<bool()>& stop = {},
                   int threads = 0);

}  // namespace plovik

#pragma once
// The engine's one row loop over buffers, on the process's row team (platform/RowTeam.h): rows are
// handed out top-down in chunks of kRowChunk, and the team grows only while the rows left pay for
// another thread. Before each row a thread looks at a shared flag and then, when a stop test is given,
// asks it. Once a thread sees the test turn true it raises the flag and no row starts after that
// anywhere; rows already started run to their end, so every row is wholly written or untouched.
#include <functional>

#include "platform/RowTeam.h"

namespace plovik {

// Calls row(y) for y in [0, height) and returns true when every row ran. threads is the most threads
// to use, 0 the row team's default (rowThreads()). stop may be empty; it is called from every thread
// of the team.
bool parallel_rows(int height, const std::function<void(int)>& row, const std::function<bool()>& stop = {},
                   int threads = 0);

}  // namespace plovik

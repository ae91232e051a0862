#pragma once
// The engine's scratch maps and estimates are process-wide, so only one pass may run at a time: the
// worker and the event thread hold this mutex for a whole pass. The main thread never takes it (a
// pass may wait for the main thread while holding it).
#include <mutex>

namespace plovik {

std::mutex& engineMutex();

}  // namespace plovik

/*
 * Hands out one process-wide mutex, constructed thread-safely on first use.
 */
#include "engine/passes/EngineMutex.h"

namespace plovik {

std::mutex& engineMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace plovik

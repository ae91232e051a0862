#include "platform/Random.h"

#include <cstdint>
#include <mutex>

namespace plovik {

namespace {
// A 64-bit linear congruential generator (Knuth's MMIX constants) whose top 31 bits are returned:
// fully specified here, so sequences do not depend on the C library.
std::mutex mutex;
std::uint64_t state = 1;

std::uint64_t seeded(unsigned seed) { return static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1; }
bool started = false;
}  // namespace

int rand() {
  std::lock_guard lock(mutex);
  if (!started) {
    state = seeded(1);
    started = true;
  }
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<int>(state >> 33);
}

void srand(unsigned seed) {
  std::lock_guard lock(mutex);
  state = seeded(seed);
  started = true;
}

}  // namespace plovik

#include "platform/Random.h"

#include <mutex>

namespace plovik {

namespace {
// A 64-bit linear congruential generator (Knuth's MMIX constants) whose top 31 bits are returned:
// fully specified here, so sequences do not depend on the C library.
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;

std::mutex mutex;
std::uint64_t state = 1;

std::uint64_t seeded(unsigned seed) { return static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1; }
bool started = false;

std::uint64_t step(std::uint64_t s) { return s * kMultiplier + kIncrement; }
int output(std::uint64_t s) { return static_cast<int>(s >> 33); }

// The state `draws` steps after s: the step's affine map composed with itself by repeated squaring
// (all arithmetic modulo 2^64).
std::uint64_t jump(std::uint64_t s, std::uint64_t draws) {
  std::uint64_t multiplier = kMultiplier, increment = kIncrement;
  std::uint64_t totalMultiplier = 1, totalIncrement = 0;
  for (; draws != 0; draws >>= 1) {
    if ((draws & 1) != 0) {
      totalMultiplier *= multiplier;
      totalIncrement = totalIncrement * multiplier + increment;
    }
    increment *= multiplier + 1;
    multiplier *= multiplier;
  }
  return s * totalMultiplier + totalIncrement;
}

void startOnce() {
  if (!started) {
    state = seeded(1);
    started = true;
  }
}
}  // namespace

int rand() {
  std::lock_guard lock(mutex);
  startOnce();
  state = step(state);
  return output(state);
}

void srand(unsigned seed) {
  std::lock_guard lock(mutex);
  state = seeded(seed);
  started = true;
}

int RandomRun::next() {
  state_ = step(state_);
  return output(state_);
}

void RandomRun::skip(std::uint64_t draws) { state_ = jump(state_, draws); }

RandomRun takeRandomRun(std::uint64_t draws) {
  std::lock_guard lock(mutex);
  startOnce();
  const RandomRun run(state);
  state = jump(state, draws);
  return run;
}

}  // namespace plovik

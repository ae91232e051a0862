#pragma once
// The process-wide pseudo-random generator with the semantics of C's rand/srand: one sequence for the
// whole process, the same numbers again after the same seed, on every machine.
#include <cstdint>

namespace plovik {

constexpr int kRandMax = 0x7fffffff;

// A number in [0, kRandMax].
int rand();
// Restarts the sequence; the generator starts as if seeded with 1.
void srand(unsigned seed);

// A stretch of the process-wide sequence handed to a caller, so that threads can share out its numbers
// and still draw exactly what rand() would have given one after the other.
class RandomRun {
 public:
  // The next number of the stretch, as rand() would give it.
  int next();
  // Passes over `draws` numbers in logarithmic time.
  void skip(std::uint64_t draws);

 private:
  friend RandomRun takeRandomRun(std::uint64_t draws);
  explicit RandomRun(std::uint64_t state) : state_(state) {}
  std::uint64_t state_;
};

// The next `draws` numbers of the process-wide sequence: the sequence moves past them as if rand() had
// been called that many times, and the run returned gives them from its first.
RandomRun takeRandomRun(std::uint64_t draws);

}  // namespace plovik

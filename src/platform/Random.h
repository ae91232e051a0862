#pragma once
// The process-wide pseudo-random generator with the semantics of C's rand/srand: one sequence for the
// whole process, the same numbers again after the same seed, on every machine.
namespace plovik {

constexpr int kRandMax = 0x7fffffff;

// A number in [0, kRandMax].
int rand();
// Restarts the sequence; the generator starts as if seeded with 1.
void srand(unsigned seed);

}  // namespace plovik

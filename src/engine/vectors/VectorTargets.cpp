// Which of the compiled vector targets this processor runs: the run-time half of Highway's dispatch,
// here instead of in Highway's shared library. That library measures its timer as it loads, with an
// instruction (rdtscp) that valgrind cannot run, so no program linked with it could be profiled or
// checked under valgrind; the engine uses only Highway's headers.
//
// A target is offered when the processor (and the system, for the wider registers) has every
// instruction set its code is compiled with: SSSE3; SSE4 adds SSE4.1, SSE4.2, PCLMUL and AES; AVX2
// adds AVX, AVX2, BMI, BMI2, FMA and F16C; AVX3 adds AVX-512 F, VL, DQ and BW.
#include <atomic>
#include <cstdint>

#include "hwy/targets.h"

namespace hwy {

namespace {

std::atomic<std::int64_t> targetsForTest{0};
std::atomic<std::int64_t> disabledTargets{0};

std::int64_t detectedTargets() {
  std::int64_t targets = HWY_STATIC_TARGET;
#if HWY_ARCH_X86
  __builtin_cpu_init();
  const bool ssse3 = __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
  const bool sse4 = ssse3 && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
                    __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes");
  const bool avx2 = sse4 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("fma") && __builtin_cpu_supports("f16c");
  const bool avx3 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                    __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
  if (ssse3) targets |= HWY_SSSE3;
  if (sse4) targets |= HWY_SSE4;
  if (avx2) targets |= HWY_AVX2;
  if (avx3) targets |= HWY_AVX3;
#endif
  return targets;
}

}  // namespace

std::int64_t SupportedTargets() {
  std::int64_t targets = targetsForTest.load();
  if (targets == 0) targets = detectedTargets();
  targets &= ~disabledTargets.load();
  return targets == 0 ? HWY_STATIC_TARGET : targets;
}

void DisableTargets(std::int64_t disabled) {
  disabledTargets.store(disabled & ~HWY_STATIC_TARGET);
  GetChosenTarget().DeInit();
}

void SetSupportedTargetsForTest(std::int64_t targets) {
  targetsForTest.store(targets);
  GetChosenTarget().DeInit();
}

ChosenTarget& GetChosenTarget() {
  static ChosenTarget chosen;
  return chosen;
}

}  // namespace hwy

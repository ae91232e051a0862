// The amount search's schedule as a rule template (see VectorPixels-inl.h): every lane walks its own
// trial amounts, and the run goes on while any lane still searches.
#if defined(PLOVIK_ENGINE_AMOUNT_SEARCH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef PLOVIK_ENGINE_AMOUNT_SEARCH_INL_H_
#undef PLOVIK_ENGINE_AMOUNT_SEARCH_INL_H_
#else
#define PLOVIK_ENGINE_AMOUNT_SEARCH_INL_H_
#endif

#include "engine/vectors/VectorPixels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace plovik::HWY_NAMESPACE {

// Trial amounts from 1 down: a coarse run by 0.1 while the amount is above 0 (repeated subtraction in
// double precision, so its last trial is the tiny remainder after ten steps), then a fine run by 0.01
// from the coarse stop plus 0.1 (from 1 when the first trial held). holds(a, active) answers for the
// lanes of active, the only lanes whose trial it may count (it may keep state across both runs).
// Returns, in the lanes of searching, the amount at which the fine run stopped, at or below 0 when no
// trial held.
template <class D, class Holds>
HWY_INLINE hn::Vec<D> coarseThenFine(D d, hn::Mask<D> searching, Holds&& holds) {
  using V = hn::Vec<D>;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0), coarse = hn::Set(d, 0.1);
  V a = one;
  const auto run = [&](V step) {
    auto running = searching;
    for (;;) {
      running = hn::And(running, hn::Gt(a, zero));
      if (hn::AllFalse(d, running)) return;
      running = hn::AndNot(holds(a, running), running);
      a = pick(running, a - step, a);
    }
  };
  run(coarse);
  a = pick(hn::Eq(a, one), one, a + coarse);
  run(hn::Set(d, 0.01));
  return a;
}

}  // namespace plovik::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // PLOVIK_ENGINE_AMOUNT_SEARCH_INL_H_

#pragma once
// The search for a pixel's foreground amount that both the compositor and the per-pixel keyer run,
// each with tests of its own. The schedule is the rule template of AmountSearch-inl.h, here on one
// pixel.
#include "engine/keying/AmountSearch-inl.h"
#include "engine/vectors/OnePixel.h"

namespace plovik {

// Trial amounts from 1 down: a coarse run by 0.1 while the amount is above 0 (repeated subtraction in
// double precision, so its last trial is the tiny remainder after ten steps), then a fine run by 0.01
// from the coarse stop plus 0.1 (from 1 when the first trial held). holds(a) may keep state across
// both runs. Returns the amount at which the fine run stopped, at or below 0 when no trial held.
template <class Holds>
double coarseThenFine(Holds&& holds) {
  return one::value(HWY_NAMESPACE::coarseThenFine(one::D(), one::mask(true), [&](one::V a, one::Mask active) {
    return one::hn::And(active, one::mask(holds(one::value(a))));
  }));
}

}  // namespace plovik

/*
 * Forwards one colour to the vector form in KeyingVectors-inl.h, so both share one formula.
 */
#include "engine/keying/WhiteBalance.h"

#include "engine/keying/KeyingVectors-inl.h"
#include "engine/vectors/OnePixel.h"

namespace plovik {

WorkingColor whiteBalanceYuv(WorkingColor c, double wb) {
  return one::color(HWY_NAMESPACE::whiteBalanceYuv(one::D(), one::lanes(c), wb));
}

}  // namespace plovik

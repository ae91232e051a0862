/*
 * Wraps one colour for the vector form of the white balance and unwraps the result.
 */
#include "engine/WhiteBalance.h"

#include "engine/KeyingVectors-inl.h"
#include "engine/OnePixel.h"

namespace plovik {

WorkingColor whiteBalanceYuv(WorkingColor c, double wb) {
  return one::color(HWY_NAMESPACE::whiteBalanceYuv(one::D(), one::lanes(c), wb));
}

}  // namespace plovik

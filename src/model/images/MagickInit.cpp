/*
 * Runs ImageMagick's set-up through one std::call_once, so concurrent first callers wait until it
 * has finished.
 */
#include "model/images/MagickInit.h"

#include <Magick++.h>

#include <mutex>

namespace plovik {

void ensureMagickInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

}  // namespace plovik

#pragma once
// A composition whose layer buffers are allocated for one output size.
#include <memory>

#include "model/SystemInfo.h"

namespace plovik::test {

inline std::unique_ptr<SystemInfo> sizedComposition(double widthInches, double heightInches, int dpi) {
  auto si = std::make_unique<SystemInfo>();
  si->oImageSize[0].dWidth = widthInches;
  si->oImageSize[0].dHeight = heightInches;
  si->oImageSize[0].dotsPerInch = dpi;
  si->iImageSizeCount = 1;
  si->iSelecteImageSize = 0;
  si->ChangeImageSize();
  return si;
}

}  // namespace plovik::test

#pragma once
// The frame the frame benchmarks and hash rows draw: an oval filled with a colour, feathered as asked.
#include "model/looks/ImageFrame.h"

namespace plovik::test {

inline ImageFrame colouredOval(int feather) {
  ImageFrame frame;
  frame.iFrameType = 2;
  frame.iFrameMode = 1;
  frame.iFrameColorRed = 200;
  frame.iFrameFeather = feather;
  return frame;
}

}  // namespace plovik::test

#include "ui/view/ViewFrame.h"

namespace plovik {

OutputGeometry captureOutputGeometry(const SystemInfo& composition) {
  return {composition.iOutputPixelWidth, composition.iOutputPixelHeight,
          composition.dOutputImageWidthInInches, composition.dOutputImageHeightInInches,
          composition.iOutputImageDPI};
}

ViewFrame captureViewFrame(const SystemInfo& composition) {
  ViewFrame frame;
  frame.preview = composition.pCombinedBitmapInfo->pBitmapDataLowRes;
  frame.full = composition.pCombinedBitmapInfo->pBitmapData;
  frame.background = composition.pBackgroundBitmapInfo->pBitmapData;
  frame.lowRes = composition.bShowLowRes.load();
  frame.output = captureOutputGeometry(composition);
  return frame;
}

}  // namespace plovik

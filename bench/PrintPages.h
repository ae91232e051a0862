#pragma once
// Print templates the print benchmarks share.
#include <utility>

#include "model/catalogues/ImageSize.h"

namespace plovik::bench {

// A US Letter page with four 4 x 5 inch slots.
inline PrinterPage letterWithFourSlots() {
  PrinterPage page;
  page.sPageTitle = "Letter 4 x 4x5";
  page.iPageWidth = 850;
  page.iPageHeight = 1100;
  for (const auto& [x, y] : {std::pair{25, 25}, std::pair{425, 25}, std::pair{25, 575}, std::pair{425, 575}}) {
    PrinterPageImage& slot = page.oPrinterPageImages[static_cast<std::size_t>(page.iPrinterPageImageCount++)];
    slot.iX = x;
    slot.iY = y;
    slot.iWidth = 400;
    slot.iHeight = 500;
  }
  return page;
}

}  // namespace plovik::bench

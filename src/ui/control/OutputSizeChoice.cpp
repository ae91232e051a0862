/*
 * Looks up entries of the size and template tables and makes a size the chosen one.
 * chooseOutputSize runs every check before its first write, so a refused choice leaves the
 * composition as it was.
 */
#include "ui/control/OutputSizeChoice.h"

#include <algorithm>

#include "model/catalogues/OutputPixels.h"
#include "model/composition/SystemInfo.h"
#include "platform/Alerts.h"

namespace plovik {

namespace {

// The first matching title wins. The count is capped at the table's capacity, so a larger stored
// count cannot lead the loop past its end.
int templateTitled(const SystemInfo& composition, const std::string& title) {
  for (int i = 0; i < std::min(composition.iPrinterPageCount, kMaxPrinterPages); ++i) {
    if (composition.oPrinterPages[static_cast<std::size_t>(i)].sPageTitle == title) return i;
  }
  return 0;
}

}  // namespace

int imageSizeCount(const SystemInfo& composition) {
  return std::clamp(composition.iImageSizeCount, 0, kMaxImageSizes);
}

bool chooseOutputSize(SystemInfo& composition, int index) {
  // The range test must come before the entry is read below.
  if (index < 0 || index >= imageSizeCount(composition) || index == composition.iSelecteImageSize)
    return false;
  const ImageSize& size = composition.oImageSize[static_cast<std::size_t>(index)];
  if (const std::string refusal = oversizeRefusal(size); !refusal.empty()) {
    showAlert(kOversizeTitle, refusal);
    return false;
  }
  composition.iSelecteImageSize = index;
  setShared(composition.sImageSizeName, size.sName);
  composition.bNewOutputSize = true;
  composition.bChangeImageSize = true;
  if (composition.oPLVInfo) {
    // The index may be the fallback 0, so the title is stored beside it and still tells which
    // template was wanted.
    composition.oPLVInfo->iSelectedPrinterTemplate = templateTitled(composition, size.sDefaultPrinterPage);
    composition.oPLVInfo->sSelectedPrinterTemplate = size.sDefaultPrinterPage;
  }
  return true;
}

int lastImageSizeNamed(const SystemInfo& composition, const std::string& name) {
  // Searched from the end: when entries 2 and 5 share a name, the answer is 5.
  for (int i = imageSizeCount(composition) - 1; i >= 0; --i) {
    if (composition.oImageSize[static_cast<std::size_t>(i)].sName == name) return i;
  }
  return -1;
}

}  // namespace plovik

// The output-size and print-template lists of a composition.
#include "model/catalogues/Catalogues.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

void SystemInfo::LoadImageSizesFromXML() {
  // The index passes through a local, so the member changes only after the load has returned.
  int selected = iSelecteImageSize;
  LoadImageSizes(oImageSize, iImageSizeCount, sImageSizeName, selected);
  iSelecteImageSize = selected;
}

bool SystemInfo::SaveCustomImageSizesFromXML() { return SaveCustomImageSizes(oImageSize, iImageSizeCount); }

void SystemInfo::LoadPrinterTemplatesFromXML() {
  LoadPrinterTemplates(oPrinterPages, iPrinterPageCount);
  // The choice depends on the size table and its selected index as well as the templates just
  // loaded, so the image sizes must be in place first.
  const TemplateSelection selection =
      SelectPrinterTemplate(oImageSize, iImageSizeCount, iSelecteImageSize, oPrinterPages, iPrinterPageCount);
  oPLVInfo->iSelectedPrinterTemplate = selection.index;
  oPLVInfo->sSelectedPrinterTemplate = selection.title;
}

bool SystemInfo::SaveCustomPrinterTemplates() {
  // The qualifier is needed: unqualified, the name would find this member, which takes no
  // arguments.
  return plovik::SaveCustomPrinterTemplates(oPrinterPages, iPrinterPageCount);
}

}  // namespace plovik

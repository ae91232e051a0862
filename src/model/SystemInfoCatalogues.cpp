// The output-size and print-template lists of a composition.
#include "model/SystemInfo.h"

namespace plovik {

void SystemInfo::LoadImageSizesFromXML() {}

void SystemInfo::LoadPrinterTemplatesFromXML() {}

}  // namespace plovik

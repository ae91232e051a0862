// Decoding a layer's source.
#include "model/SystemInfo.h"

namespace plovik {

void SystemInfo::ChangeOrgBitmap(BitmapInfo& layer) {}

}  // namespace plovik

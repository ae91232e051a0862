// Refreshers of the layer and keying pages, run by UpdateAllUI and after a change of the active layer.
// Their pages have no controls yet, so there is nothing to show; each gains its body with its page.
#include "ui/AdjustmentControler.h"

namespace plovik {

void AdjustmentControler::updateColorUI() {}
void AdjustmentControler::updateBrightnessUI() {}
void AdjustmentControler::updateClipUI() {}
void AdjustmentControler::updateEzCombineUI() {}
void AdjustmentControler::updateCombineUI() {}
void AdjustmentControler::updateRotationUI() {}

}  // namespace plovik

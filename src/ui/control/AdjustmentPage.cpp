/*
 * Relays clicks on a page's two layer cells as signals and marks the cell that matches the
 * composition's active layer.
 */
#include "ui/control/AdjustmentPage.h"

#include "ui/control/PanelControls.h"

namespace plovik {

void AdjustmentPage::bindLayerCells(QAbstractButton* foreground, QAbstractButton* background) {
  connect(foreground, &QAbstractButton::clicked, this, &AdjustmentPage::foregroundChosen);
  connect(background, &QAbstractButton::clicked, this, &AdjustmentPage::backgroundChosen);
}

void AdjustmentPage::showActiveLayer(QAbstractButton* foreground, QAbstractButton* background) const {
  // An iActiveBitmap other than 0 marks the background cell.
  showChoice({foreground, background}, foregroundActive() ? foreground : background);
}

}  // namespace plovik

/*
 * Ties a page's foreground and background buttons to foregroundChosen and backgroundChosen, and
 * shows as chosen the one that matches foregroundActive, so the stored layer decides, not the
 * click.
 */
#include "ui/AdjustmentPage.h"

#include "ui/PanelControls.h"

namespace plovik {

void AdjustmentPage::bindLayerCells(QAbstractButton* foreground, QAbstractButton* background) {
  connect(foreground, &QAbstractButton::clicked, this, &AdjustmentPage::foregroundChosen);
  connect(background, &QAbstractButton::clicked, this, &AdjustmentPage::backgroundChosen);
}

void AdjustmentPage::showActiveLayer(QAbstractButton* foreground, QAbstractButton* background) const {
  showChoice({foreground, background}, foregroundActive() ? foreground : background);
}

}  // namespace plovik

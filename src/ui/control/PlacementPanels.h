#pragma once
// What placing with the mouse tells the control window: its scale panel and its label panel. The
// control window implements it; until it exists nothing is told (every call does nothing but the
// deletion, which then removes the label itself).
#include "model/looks/FontObjectList.h"

namespace plovik {

class PlacementPanels {
 public:
  virtual ~PlacementPanels() = default;
  // A layer's placement changed: refresh the scale sliders.
  virtual void updateScaleUI() {}
  // Select row index of the label table and open the label editor on it.
  virtual void editLabel(int index) {}
  // Delete label index of composition's list (the delete icon's "Yes").
  virtual void deleteLabel(SystemInfo& composition, int index) {
    if (!deleteFontObject(composition, index)) return;
    // Labels are drawn with the background.
    composition.pBackgroundBitmapInfo->bScaleChange = true;
    composition.StartUpdate();
  }
  // The composition's list of labels changed: reload the label table.
  virtual void labelListChanged() {}
  // The selected label was scaled with the mouse: show its scales on the label sliders.
  virtual void labelScaleChanged(double scaleX, double scaleY) {}
  // A label moved or was scaled: redraw the label placement miniature.
  virtual void redrawTextScaleView() {}
};

}  // namespace plovik

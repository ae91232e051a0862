// The brush editor's side of edit recording: the recording, its start state and their hand-over.
#include <algorithm>

#include "ui/editor/BrushEditor.h"

namespace plovik {

namespace {
void copySettings(BrushTable& to, const BrushTable& from) {
  for (std::size_t slot = 0; slot < to.size(); ++slot) to[slot].copySetting(from[slot]);
}
}  // namespace

void BrushEditor::AddReplayItem(std::int64_t type, std::int64_t v1, std::int64_t v2, std::int64_t v3,
                                std::int64_t v4) {
  if (pMySystemInfo == nullptr) return;
  // An empty buffer means a new recording begins, so the table, active slot and stroke context are
  // saved before the item is added. Replay later starts from this state.
  if (pMySystemInfo->iReplayBufferCount == 0) {
    copySettings(oBrushInfoReplaySaveSettings, oBrushInfo);
    iReplayiActiveButton = iActiveButton;
    replaySaveContext = strokeContext();
  }
  pMySystemInfo->AddReplayItem(type, v1, v2, v3, v4);
}

void BrushEditor::handOverRecording() {
  if (pMySystemInfo == nullptr) return;
  SystemInfo& si = *pMySystemInfo;
  const int count = std::clamp(si.iReplayBufferCount, 0, static_cast<int>(si.pReplayBuffer.size()));
  // copy_n checks no bounds, so pReplaySavedBuffer must have room for count items. The clamp
  // covers the source buffer.
  std::copy_n(si.pReplayBuffer.begin(), count, si.pReplaySavedBuffer.begin());
  si.iReplayBufferSavedCount = count;
  // Emptying the count makes the next AddReplayItem save a fresh start state; the old one moves to
  // the copy below, beside its items.
  si.iReplayBufferCount = 0;
  copySettings(oBrushInfoReplayCopySettings, oBrushInfoReplaySaveSettings);
  iReplayCopyActiveButton = iReplayiActiveButton;
  replayCopyContext = replaySaveContext;
}

StrokeContext BrushEditor::strokeContext() const {
  // Filled by position, so the order must match StrokeContext's members; swapped neighbouring
  // doubles would still compile.
  return {iSelectionMode,
          dSelectTolerance,
          HSelectColor,
          SSelectColor,
          VSelectColor,
          copyAnchor()};
}

CopyAnchor BrushEditor::copyAnchor() const {
  return {dAnchorOrgX, dAnchorOrgY, dAnchorOffsetX, dAnchorOffsetY, bAnchorFirstTime, bShowAnchorCursor};
}

void BrushEditor::setCopyAnchor(const CopyAnchor& anchor) {
  dAnchorOrgX = anchor.orgX;
  dAnchorOrgY = anchor.orgY;
  dAnchorOffsetX = anchor.offsetX;
  dAnchorOffsetY = anchor.offsetY;
  bAnchorFirstTime = anchor.firstTime;
  bShowAnchorCursor = anchor.shown;
}

void BrushEditor::restoreReplayStartState() {
  copySettings(oBrushInfo, oBrushInfoReplayCopySettings);
  iActiveButton = iReplayCopyActiveButton;
  // Derived from the active brush, so the table and the slot have to be restored first.
  iRadius = static_cast<int>(activeBrush().dRadius * 200);

  // Puts the true colours back and clears bSelected. No new marks are made here for the restored
  // context.
  DeselectColorRange();
  const StrokeContext& c = replayCopyContext;
  iSelectionMode = c.selectionMode;
  dSelectTolerance = c.tolerance;
  HSelectColor = c.hue;
  SSelectColor = c.saturation;
  VSelectColor = c.value;
  setCopyAnchor(c.anchor);
  bSelectColorMode = false;
  if (panel_ != nullptr) {
    panel_->setEyeDropperOn(false);
    panel_->showSelectionMode(iSelectionMode);
  }
}

}  // namespace plovik

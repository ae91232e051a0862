// The image view: replaying the editor actions recorded before the editor was last entered.
#include <algorithm>

#include "ui/view/PLVView.h"

namespace plovik {

namespace {
// Clamped before the narrowing cast, so a recorded 300 becomes 255 and -5 becomes 0 instead of
// wrapping round to 44 and 251.
std::uint8_t colourByte(std::int64_t value) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255)); }
}  // namespace

void PLVView::startReplayTimer() {
  // A non-null replayTimer means a replay is running, so a second call neither rewinds it nor adds
  // another timer.
  if (replayTimer || !editor_.isOpen()) return;
  iReplayIndex = 0;
  replayTimer = new QTimer(this);
  connect(replayTimer, &QTimer::timeout, this, &PLVView::OnReplayTimer);
  replayTimer->start(kReplayTimerMs);
}

void PLVView::stopReplay() {
  if (!replayTimer) return;
  replayTimer->stop();
  // It may be delivering the tick that ends the replay.
  replayTimer->deleteLater();
  // Cleared at once, though the timer object lives on until the event loop deletes it;
  // startReplayTimer can then begin a new replay straight away.
  replayTimer = nullptr;
}

void PLVView::OnReplayTimer() {
  // Worked out afresh on each tick and held to the buffer's size: a saved count of 50 over 40
  // items plays 40.
  const int count = pMySystemInfo == nullptr
                        ? 0
                        : std::clamp(pMySystemInfo->iReplayBufferSavedCount, 0,
                                     static_cast<int>(pMySystemInfo->pReplaySavedBuffer.size()));
  if (count == 0 || !editor_.isOpen()) {
    stopReplay();
    return;
  }
  // True only on the first tick, since each tick that plays advances the index. The start state
  // has to be back before the first item acts on it.
  if (iReplayIndex == 0) {
    editor_.restoreReplayStartState();
    if (BrushPanelLink* panel = editor_.panel()) panel->UpdateEditorUI();
  }
  for (int played = 0; played < kReplayItemsPerTick; ++played) {
    // Taken by value, so the item stays valid whatever the action does to the buffer.
    const ReplayItem item = pMySystemInfo->pReplaySavedBuffer[static_cast<std::size_t>(iReplayIndex)];
    const auto& v = item.iValues;
    editor_.AddReplayItem(item.iType, v[0], v[1], v[2], v[3]);
    runReplayItem(item);
    // Tested after each item, so the last batch may end before kReplayItemsPerTick is reached.
    if (++iReplayIndex >= count) {
      stopReplay();
      return;
    }
  }
}

// The type decides which of the four values count and what they mean; a type not listed does
// nothing.
void PLVView::runReplayItem(const ReplayItem& item) {
  const auto& v = item.iValues;
  BrushPanelLink* panel = editor_.panel();
  switch (item.iType) {
    case 1:
      // mouseDownReplay takes no arguments, so the position goes into the members first.
      iMousePosX = static_cast<int>(v[0]);
      iMousePosY = static_cast<int>(v[1]);
      mouseDownReplay();
      break;
    case 2:
      mouseUpReplay();
      break;
    case 3:
      mouseDrageReplay(static_cast<double>(v[0]), static_cast<double>(v[1]));
      break;
    case 10:
      // With a panel the selection goes through it; without one the key is turned into a slot for
      // the editor directly.
      if (panel != nullptr)
        panel->selectBrushRedu(static_cast<char>(v[0]));
      else
        editor_.selectSlot(brushSlotForKey(static_cast<char>(v[0])));
      break;
    case 20:
      editor_.setBrushSliders(v[0], v[1], v[2], v[3]);
      break;
    case 30:
    case 31:
    // All three types set the brush colour and the panel's well; only 32 also calls
    // updateSelectColor, as 41 does for the checkbox.
    case 32: {
      GUI_BrushInfo& brush = editor_.activeBrush();
      brush.red = colourByte(v[0]);
      brush.green = colourByte(v[1]);
      brush.blue = colourByte(v[2]);
      if (panel != nullptr) panel->setWellColor(QColor(brush.red, brush.green, brush.blue));
      if (item.iType == 32) editor_.updateSelectColor();
      break;
    }
    case 40:
    case 41:
      editor_.activeBrush().bCheckBoxValue = v[0] != 0;
      if (panel != nullptr) panel->showCheckboxValue(v[0] != 0);
      if (item.iType == 41) editor_.updateSelectColor();
      break;
    case 50:
      // The mode and the selected flag come from the last two values and are stored before
      // changeSelectionRedue receives the first two.
      editor_.iSelectionMode = static_cast<int>(v[2]);
      editor_.bSelected = v[3] != 0;
      if (panel != nullptr) panel->showSelectionControls(static_cast<int>(v[0]), editor_.iSelectionMode);
      editor_.changeSelectionRedue(v[0], v[1]);
      break;
    case 100:
      // The key is the third value here, not the first as in type 10.
      keyDownReplay(static_cast<char>(v[2]), static_cast<int>(v[0]), static_cast<int>(v[1]));
      break;
    case 200:
      editor_.redo();
      break;
    case 201:
      editor_.undo();
      break;
    case 202:
      setZoomMagnify();
      break;
    case 203:
      setZoomHome();
      break;
    default:
      break;
  }
}

void PLVView::setShowAlpha(bool on) {
  if (pMySystemInfo == nullptr) return;
  pMySystemInfo->bShowAlpha = on;
  update();
}

}  // namespace plovik

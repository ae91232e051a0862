/*
 * Lets the user paint on the composite and take strokes back. Opening binds the layer buffers once
 * the worker is idle; after that a mouse path becomes dabs, ProcessBrushMove paints each one into
 * the bound buffers, and mouseUpReplay closes the stroke as an undo step. The snapshot ties this
 * together: it holds the composite as it was before the stroke, so its touched rows are what
 * SaveSnapShot writes, and undo and redo change the snapshot and rebuild the composite from it.
 * iSaveSnapShot is the current step and iMaxSaveSnapShot the last one that can be redone.
 */
#include "ui/editor/BrushEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/brushes/UndoFiles.h"
#include "platform/Alerts.h"
#include "platform/Paths.h"

namespace plovik {

namespace {

// The cursor's squares: three radii wide around the mouse; the anchor's 60 points at zoom 1.
constexpr double kCursorSquareRadii = 3;
constexpr double kAnchorSquare = 60;
// A drag step redraws its path widened by one and a half radii on each side.
constexpr double kDragMarginRadii = 1.5;
// The cursor circles are plotted while the angle is below this (a little over a full turn).
constexpr double kCircleEnd = 6.4;
constexpr int kAnchorArm = 8;  // the cross is 2 x 8 + 1 points each way
// With the eye-dropper armed the cursor alternates the colour under it and this share of it.
constexpr double kDarkerShare = 0.8;

bool pastEnd(int value, int end, int direction) { return direction > 0 ? value > end : value < end; }

void setBrushColor(GUI_BrushInfo& brush, const QColor& colour) {
  brush.red = static_cast<std::uint8_t>(colour.red());
  brush.green = static_cast<std::uint8_t>(colour.green());
  brush.blue = static_cast<std::uint8_t>(colour.blue());
}

}  // namespace

// For a radius of 0.1 this takes 21, a tenth of which truncates to 2. The minimum of 1 matters
// because a step of 0 would keep the loops in dabPositions from ending.
int strokeStep(double radius) {
  const int diameterTenth = static_cast<int>(static_cast<int>(radius * 200 + 1) * 0.1);
  return std::max(1, diameterTenth);
}

// From (0, 0) to (10, 4) with s = 4, x is the longer axis, the slope is 0.4 and the dabs fall on
// (0, 0), (4, 1) and (8, 3). The end (10, 4) is left to the next drag step, which starts there.
// Vertical and horizontal paths are handled apart, since the slope or its inverse would divide by
// zero.
std::vector<QPoint> dabPositions(int px, int py, int nx, int ny, int s) {
  std::vector<QPoint> dabs;
  if (px == nx && py == ny) return dabs;
  if (px == nx) {
    const int direction = ny > py ? 1 : -1;
    for (int y = py; !pastEnd(y, ny, direction); y += direction * s) dabs.emplace_back(px, y);
  } else if (py == ny) {
    const int direction = nx > px ? 1 : -1;
    for (int x = px; !pastEnd(x, nx, direction); x += direction * s) dabs.emplace_back(x, py);
  } else {
    const double m = double(ny - py) / double(nx - px);
    const double c = py - px * m;
    if (std::abs(nx - px) < std::abs(ny - py)) {
      const int direction = ny > py ? 1 : -1;
      for (int y = py; !pastEnd(y, ny, direction); y += direction * s)
        dabs.emplace_back(static_cast<int>((y - c) / m), y);
    } else {
      const int direction = nx > px ? 1 : -1;
      for (int x = px; !pastEnd(x, nx, direction); x += direction * s)
        dabs.emplace_back(x, static_cast<int>(x * m + c));
    }
  }
  return dabs;
}

void BrushEditor::InitEditor(SystemInfo& composition, ViewInput& input) {
  pMySystemInfo = &composition;
  input_ = &input;
  close();
  iSaveSnapShot = iMaxSaveSnapShot = 0;
  pMaskSelection.clear();
  oSnapShot.clear();
  oSnapShotTouch.clear();
  iSnapShotWidth = iSnapShotHeight = 0;
  HSelectColor = SSelectColor = VSelectColor = 0;
  dSelectTolerance = 0.25;
  bInvertSelection = false;
  iXCursor = iYCursor = -1;
  bSelected = false;
  dAnchorOrgX = dAnchorOrgY = -1;
  dAnchorOffsetX = dAnchorOffsetY = 0;
  bShowAnchorCursor = false;
  iSelectionMode = 4;
  oFAdjColor = oBAdjColor = PLVPixel{0, 0, 0, 255, 0};
  iRadius = 20;
  fillBrushTable(oBrushInfo);
  fillBrushTable(oBrushInfoReplaySaveSettings);
  fillBrushTable(oBrushInfoReplayCopySettings);
  iActiveButton = iReplayiActiveButton = iReplayCopyActiveButton = kStartBrushSlot;
  replaySaveContext = replayCopyContext = strokeContext();
}

bool BrushEditor::open() {
  if (open_) return true;
  if (pMySystemInfo == nullptr) return false;
  SystemInfo& si = *pMySystemInfo;
  input_->bShowCursor = true;
  // The worker is one past the requests only when it has finished every pass asked for; from then on
  // any request first closes the editor, because the flag above is already up.
  const auto stayClosed = [this] {
    input_->bShowCursor = false;
    return false;
  };
  if (si.iCurrentThreadCount.load() <= si.iNewThreadCount.load()) return stayClosed();

  const int width = si.iOutputPixelWidth, height = si.iOutputPixelHeight;
  PixelBufferPtr foreground = si.pForegroundBitmapInfo->pBitmapData;
  PixelBufferPtr background = si.pBackgroundBitmapInfo->pBitmapData;
  PixelBufferPtr combined = si.pCombinedBitmapInfo->pBitmapData;
  // All three layers must exist at the full output size, because painting and the snapshot use one
  // width and height to index them.
  for (const PixelBufferPtr& buffer : {foreground, background, combined})
    if (buffer == nullptr || buffer->width() != width || buffer->height() != height || width <= 0)
      return stayClosed();

  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  try {
    pMaskSelection.assign(pixels, 1);
    // Storage of the same size from an earlier opening is used again; its old content does not
    // matter, since every row is flagged as touched below and the snapshot is taken afresh.
    if (oSnapShot.empty() || iSnapShotWidth != width || iSnapShotHeight != height) {
      oSnapShot.clear();
      oSnapShot.shrink_to_fit();
      oSnapShot.assign(pixels, PLVPixel{});
      oSnapShotTouch.assign(static_cast<std::size_t>(height), 0);
      iSnapShotWidth = width;
      iSnapShotHeight = height;
    }
  } catch (const std::bad_alloc&) {
    std::fputs("Memory not allocated!\n", stderr);
    pMaskSelection.clear();
    oSnapShot.clear();
    oSnapShotTouch.clear();
    iSnapShotWidth = iSnapShotHeight = 0;
    return stayClosed();
  }
  std::fill(oSnapShotTouch.begin(), oSnapShotTouch.end(), 1);
  // A selection carried over from the last opening would protect pixels of the new composite that no
  // recorded stroke saw protected, and a replay would then skip them.
  bSelected = false;
  iSelectionMode = 4;
  if (panel_ != nullptr) panel_->showSelectionMode(iSelectionMode);

  pFOrg = foreground;
  pBOrg = pB = background;
  pC = pS = combined;
  iWidth = width;
  iHeight = height;
  keyer = bindKeyer(si, pFOrg, pBOrg, KeyerUser::Editor);
  bUseBlueLogic = si.bUseBlueLogic;
  bOutputTransparency = si.bOutputTransparency;
  bAdvancedBlending = si.bAdvancedBlending;
  // Must be up before TakeSnapShot, which does nothing while the editor is closed.
  open_ = true;
  si.pCompositeMarks = this;
  undoFolder_ = makeUndoFolder(tempFilesDir());
  TakeSnapShot();
  iSaveSnapShot = iMaxSaveSnapShot = 0;
  undoLossTold_ = undoRefusalTold_ = false;
  return true;
}

// The registration in pCompositeMarks is taken back only if it is this editor's own. The mask and
// snapshot storage stay allocated for the next open.
void BrushEditor::close() {
  open_ = false;
  if (pMySystemInfo != nullptr && pMySystemInfo->pCompositeMarks == this) pMySystemInfo->pCompositeMarks = nullptr;
  undoFolder_.clear();
  if (input_ != nullptr) input_->bShowCursor = false;
  // The next pass may reallocate the layers; the editor keeps none of them alive.
  pFOrg.reset();
  pBOrg.reset();
  pB.reset();
  pC.reset();
  pS.reset();
  keyer.reset();
}

// With a height of 1000 and a zoom of 2, view point (10, 20) becomes column 20 and row 1000 - 40 =
// 960. View y 0 gives row 1000, one past the last, and so yields none.
std::optional<QPoint> BrushEditor::outputPixel(int x, int y) const {
  const double zoom = host_.screenZoom();
  const int px = static_cast<int>(x * zoom);
  const int py = static_cast<int>(iHeight - y * zoom);
  if (px < 0 || py < 0 || px >= iWidth || py >= iHeight) return std::nullopt;
  return QPoint(px, py);
}

// Reads pC unchecked, so callers need an open editor and a pixel that outputPixel has accepted.
QColor BrushEditor::combinedColor(const QPoint& pixel) const {
  const std::uint8_t* p = pC->row(pixel.y()) + 4 * static_cast<std::size_t>(pixel.x());
  return QColor(p[0], p[1], p[2]);
}

void BrushEditor::mouseDownReplay(int mouseX, int mouseY) {
  if (!open_) return;
  if (bSelectColorMode) {
    pickColor(mouseX, mouseY);
    return;
  }
  if (oBrushInfo[kCopyBrushSlot].bCheckBoxValue) bAnchorFirstTime = true;
  ProcessBrushMove(1, 0, mouseX, mouseY);
  host_.redrawView();
}

// The click that picks a colour paints nothing. A click outside the output disarms the dropper but
// leaves the brush colour alone.
void BrushEditor::pickColor(int mouseX, int mouseY) {
  bSelectColorMode = false;
  // Disarmed wherever it was clicked, so the button shows it disarmed too.
  if (panel_ != nullptr) panel_->setEyeDropperOn(false);
  const std::optional<QPoint> pixel = outputPixel(mouseX, mouseY);
  if (!pixel) return;
  const bool selection = iActiveButton == kSelectBrushSlot;
  QColor colour = combinedColor(*pixel);
  // In this mode the selection takes the keyer's adjusted foreground colour under the mouse, not
  // the combined pixel's.
  if (selection && iSelectionMode == 0 && keyer) {
    const Rgba8 adjusted = keyer->colorAdj(pixel->x(), pixel->y()).foreground;
    oFAdjColor = {adjusted.red, adjusted.green, adjusted.blue, 255, 0};
    colour = QColor(adjusted.red, adjusted.green, adjusted.blue);
  }
  GUI_BrushInfo& brush = activeBrush();
  setBrushColor(brush, colour);
  // The pick is recorded by its resulting colour, not by the mouse position: type 32 for the
  // selection brush, 31 for the others.
  AddReplayItem(selection ? 32 : 31, brush.red, brush.green, brush.blue, 0);
  if (panel_ != nullptr) panel_->setWellColor(colour);
  if (selection) updateSelectColor();
}

void BrushEditor::mouseDrageReplay(int px, int py, int nx, int ny) {
  if (!open_ || (px == nx && py == ny)) return;
  const double zoom = host_.screenZoom();
  const double anchorSide = kAnchorSquare / zoom;
  // The anchor's old square is redrawn before the dabs, since a dab can move the offset or hide
  // the anchor, after which the old place could no longer be worked out.
  if (bShowAnchorCursor) {
    const QPointF anchor = anchorCentre(px, py);
    redrawSquare(anchor.x(), anchor.y(), anchorSide);
  }
  for (const QPoint& dab : dabPositions(px, py, nx, ny, strokeStep(activeBrush().dRadius)))
    ProcessBrushMove(1, 0, dab.x(), dab.y());
  // With iRadius 20 and zoom 2 the margin is 15 view points, so a drag from (100, 50) to (110, 50)
  // redraws 40 by 30 from (85, 35).
  const double margin = kDragMarginRadii * iRadius / zoom;
  const double left = std::min(px, nx) - margin, bottom = std::min(py, ny) - margin;
  host_.redrawViewRect(left, bottom, std::abs(nx - px) + 2 * margin, std::abs(ny - py) + 2 * margin);
  if (bShowAnchorCursor) {
    const QPointF anchor = anchorCentre(nx, ny);
    redrawSquare(anchor.x(), anchor.y(), anchorSide);
  }
}

void BrushEditor::mouseUpReplay() {
  if (!open_) return;
  // The order matters: SaveSnapShot writes the touched rows as they were before the stroke, and
  // TakeSnapShot then replaces them with the painted ones.
  SaveSnapShot();
  TakeSnapShot();
  host_.redrawView();
}

void BrushEditor::mouseMoved(int oldX, int oldY, int newX, int newY) {
  if (!open_) return;
  const double zoom = host_.screenZoom();
  const double cursorSide = kCursorSquareRadii * iRadius / zoom;
  redrawSquare(oldX, oldY, cursorSide);
  redrawSquare(newX, newY, cursorSide);
  if (bShowAnchorCursor) {
    for (const QPointF& anchor : {anchorCentre(oldX, oldY), anchorCentre(newX, newY)})
      redrawSquare(anchor.x(), anchor.y(), kAnchorSquare / zoom);
  }
}

bool BrushEditor::isEditorKey(char key) {
  // strchr also finds the terminating zero, so key 0 has to be ruled out first.
  return key != 0 && std::strchr("ACFSVZ", std::toupper(static_cast<unsigned char>(key))) != nullptr;
}

void BrushEditor::keyDownReplay(char key, int mouseX, int mouseY) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  switch (upper) {
    case 'A':
      if (const std::optional<QPoint> pixel = outputPixel(mouseX, mouseY)) {
        dAnchorOrgX = pixel->x();
        dAnchorOrgY = pixel->y();
        dAnchorOffsetX = dAnchorOffsetY = 0;
        bAnchorFirstTime = true;
        if (iActiveButton == kCopyBrushSlot) bShowAnchorCursor = true;
        host_.redrawView();
      }
      break;
    case 'C':
      if (!open_) break;
      if (const std::optional<QPoint> pixel = outputPixel(mouseX, mouseY)) {
        const QColor colour = combinedColor(*pixel);
        setBrushColor(activeBrush(), colour);
        if (panel_ != nullptr) panel_->setWellColor(colour);
      }
      break;
    case 'F':
      host_.setZoomHome();
      break;
    case 'S':
      host_.setZoomMagnify();
      break;
    case 'V':
      if (open_) redo();
      break;
    case 'Z':
      if (open_) undo();
      break;
    default:
      break;
  }
}

QPointF BrushEditor::anchorCentre(int mouseX, int mouseY) const {
  const double zoom = host_.screenZoom();
  // The signs differ because output rows grow downwards and view y upwards: offset (30, 10) at
  // zoom 2 with the mouse at (100, 100) gives (115, 95).
  return {mouseX + dAnchorOffsetX / zoom, mouseY - dAnchorOffsetY / zoom};
}

void BrushEditor::redrawSquare(double centreX, double centreY, double side) {
  host_.redrawViewRect(centreX - side / 2, centreY - side / 2, side, side);
}

std::vector<CursorPoint> BrushEditor::cursorPoints(int mouseX, int mouseY) const {
  std::vector<CursorPoint> points;
  if (mouseX < 0 || iRadius <= 0) return points;
  // Neighbouring points alternate between two colours, so the cursor shows on both dark and light
  // areas.
  QColor colours[2] = {Qt::black, Qt::white};
  if (bSelectColorMode) {
    const std::optional<QPoint> pixel = open_ ? outputPixel(mouseX, mouseY) : std::nullopt;
    if (!pixel) return points;
    const QColor under = combinedColor(*pixel);
    colours[0] = under;
    colours[1] = QColor(static_cast<int>(under.red() * kDarkerShare), static_cast<int>(under.green() * kDarkerShare),
                        static_cast<int>(under.blue() * kDarkerShare));
  }
  int next = 0;
  const auto plot = [&](int x, int y) {
    if (x < 0 || y < 0) return;
    points.push_back({x, y, colours[next]});
    next = 1 - next;
  };
  const double zoom = host_.screenZoom();
  // The step is half an output pixel along the outer circle: 0.025 for a radius of 20, about 256
  // steps a turn.
  const double step = 0.5 / iRadius;
  for (const double radius : {iRadius / zoom, iRadius / zoom - 1}) {
    std::optional<QPoint> previous;
    for (double angle = 0; angle < kCircleEnd; angle += step) {
      const QPoint point(mouseX + static_cast<int>(std::cos(angle) * radius),
                         mouseY + static_cast<int>(std::sin(angle) * radius));
      // Several steps can truncate to one point; dropping the repeats keeps the colours
      // alternating from point to point.
      if (point == previous) continue;
      previous = point;
      plot(point.x(), point.y());
    }
  }
  if (bShowAnchorCursor) {
    const QPointF centre = anchorCentre(mouseX, mouseY);
    const int cx = static_cast<int>(centre.x()), cy = static_cast<int>(centre.y());
    for (int d = -kAnchorArm; d <= kAnchorArm; ++d) plot(cx + d, cy);
    for (int d = -kAnchorArm; d <= kAnchorArm; ++d) plot(cx, cy + d);
  }
  return points;
}

bool BrushEditor::selectSlot(int slot) {
  if (brushKeyForSlot(slot) == 0) return false;
  iActiveButton = slot;
  return true;
}

void BrushEditor::setBrushSliders(std::int64_t general, std::int64_t radius, std::int64_t hardness,
                                  std::int64_t transparency) {
  GUI_BrushInfo& brush = activeBrush();
  brush.dBrushSlider = general / 100.0;
  brush.dRadius = radius / 100.0;
  brush.dHardness = hardness / 100.0;
  brush.dTransparency = transparency / 100.0;
  // The slider works in hundredths and the radius counts 200 pixels per unit: 10 becomes 0.1 and
  // then 20 output pixels.
  iRadius = static_cast<int>(brush.dRadius * 200);
}

// Holds raw pointers into the bound layers and vectors, so it is built for each call and must not
// be kept across close or a reallocation.
BrushCanvas BrushEditor::canvas() {
  return {pS.get(),
          pB.get(),
          pFOrg.get(),
          oSnapShot.data(),
          oSnapShotTouch.data(),
          pMaskSelection.data(),
          iSnapShotWidth,
          iSnapShotHeight,
          bUseBlueLogic,
          bOutputTransparency};
}

void BrushEditor::ProcessBrushMove(std::int64_t flag, int, double x, double y) {
  if (flag != 1 || !open_ || !keyer || iActiveButton == kSelectBrushSlot) return;
  GUI_BrushInfo& brush = activeBrush();
  // With a panel attached, its colour well wins over the colour stored for the brush.
  if (panel_ != nullptr) setBrushColor(brush, panel_->wellColor());
  const double zoom = host_.screenZoom();
  const double px = std::trunc(x * zoom), py = std::trunc(double(iHeight) - y * zoom);
  // Checked on doubles and in negated form, so NaN or a value too large for int is turned away
  // before the casts below.
  if (!(px >= 0 && py >= 0 && px < double(iWidth) && py < double(iHeight))) return;
  iXCursor = static_cast<int>(px);
  iYCursor = static_cast<int>(py);
  if (iActiveButton != kCopyBrushSlot) bShowAnchorCursor = false;

  BrushSettings settings;
  settings.slot = iActiveButton;
  settings.red = brush.red;
  settings.green = brush.green;
  settings.blue = brush.blue;
  settings.slider = brush.dBrushSlider;
  settings.hardness = brush.dHardness;
  settings.transparency = brush.dTransparency;
  settings.checkbox = brush.bCheckBoxValue;
  settings.radius = iRadius;
  const DabColor f = dabColor(settings, bUseBlueLogic);
  fRed = f.red;
  fGreen = f.green;
  fBlue = f.blue;
  HIn = f.hue;
  SIn = f.saturation;
  VIn = f.value;
  // The anchor travels as a copy: the dab can change it, and setCopyAnchor stores the result for
  // the next dab.
  CopyAnchor anchor = copyAnchor();
  brushDab(canvas(), *keyer, settings, iXCursor, iYCursor, anchor);
  setCopyAnchor(anchor);
}

void BrushEditor::TakeSnapShot() {
  if (!open_ || oSnapShot.empty()) return;
  refreshSnapshot(canvas());
}

void BrushEditor::SaveSnapShot() {
  if (oSnapShot.empty()) return;
  const int n = ++iSaveSnapShot;
  const int rows = writeSnapshotRows(undoFilePath(undoFolder_, n), oSnapShot.data(), iSnapShotWidth,
                                     iSnapShotHeight, oSnapShotTouch.data(), kRowWritten);
  if (rows < 0) {
    if (rows == kUndoFileNotCreated) std::fputs("Open of testout for writing failed\n", stderr);
    // The stroke's rows were never recorded: undoing an earlier step would bring back rows it painted
    // over in part, so no step before it can be undone either. Undo starts again from this state.
    iSaveSnapShot = iMaxSaveSnapShot = 0;
    host_.setUndoRedoEnabled(false, false);
    if (!undoLossTold_) {
      undoLossTold_ = true;
      showAlert("Stroke Cannot Be Undone",
                "The undo file of this stroke could not be written in " + undoFolder_ +
                    ", so neither it nor the strokes before it can be undone. Strokes from now on can be "
                    "undone again as long as their undo files can be written.");
    }
    return;
  }
  // A stroke that wrote no row gives its step number back.
  if (rows == 0) iSaveSnapShot = n - 1;
  // Steps undone earlier are dropped here: with 3 steps and 2 of them undone, a new stroke becomes
  // step 2 and the old 2 and 3 can no longer be redone.
  iMaxSaveSnapShot = iSaveSnapShot;
  host_.setUndoRedoEnabled(iSaveSnapShot != 0, false);
  reselect();
}

// A refused undo leaves the step count as it is, so the same step can be tried again. At step 0 no
// file is touched and only the buttons are refreshed.
void BrushEditor::undo() {
  const int n = iSaveSnapShot;
  if (n > 0 && !UndoSnapshot(n)) return;
  iSaveSnapShot = std::max(0, n - 1);
  updateUndoButtons();
}

// At the last step, say 3 of 3, the count goes to 4 for a moment, nothing is restored and the
// minimum brings it back to 3.
void BrushEditor::redo() {
  const int k = iSaveSnapShot;
  iSaveSnapShot = k + 1;
  if (k < iMaxSaveSnapShot) RestoreSnapshot(k + 1);
  iSaveSnapShot = std::min(iSaveSnapShot, iMaxSaveSnapShot);
  updateUndoButtons();
}

// The undo file's rows go into the snapshot and the rows they replace go to the redo file, which
// RestoreSnapshot reads to bring the stroke back.
bool BrushEditor::UndoSnapshot(int step) {
  if (oSnapShot.empty()) return true;
  if (!swapSnapshotRows(undoFilePath(undoFolder_, step), redoFilePath(undoFolder_, step), oSnapShot.data(),
                        iSnapShotWidth, iSnapShotHeight)) {
    // Undone without a redo file, the stroke would be gone for good: it stays, and so does Redo.
    if (!undoRefusalTold_) {
      undoRefusalTold_ = true;
      showAlert(
          "Stroke Not Undone",
          "The redo file of this stroke could not be written in " + undoFolder_ +
              " (is the disk full?), so undoing it would lose it for good: it stays as it is. Undo works "
              "again once the redo file can be written.");
    }
    return false;
  }
  rebuild();
  return true;
}

void BrushEditor::RestoreSnapshot(int step) {
  if (oSnapShot.empty()) return;
  readSnapshotRows(redoFilePath(undoFolder_, step), oSnapShot.data(), iSnapShotWidth, iSnapShotHeight);
  rebuild();
}

// The composite comes first, so that reselect judges the restored colours. A closed editor has no
// bound layers to rebuild.
void BrushEditor::rebuild() {
  if (open_) rebuildFromSnapshot(canvas());
  reselect();
  host_.redrawView();
}

// At step 2 of 3 both buttons are on; at step 0 Undo is off, and at the last step Redo is off.
void BrushEditor::updateUndoButtons() {
  host_.setUndoRedoEnabled(iSaveSnapShot != 0, iSaveSnapShot != iMaxSaveSnapShot);
}

void BrushEditor::reselect() {
  if (bSelected) selectionChanged();
}

}  // namespace plovik

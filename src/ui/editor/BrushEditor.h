#pragma once
// The brush editor's state and logic: the brush table, the buffers bound while it is open, strokes
// placed along the mouse path, the editor's keys, the eye-dropper and the brush cursor. The image view
// holds one and forwards its mouse and key events to it while the editor is open; the brush panel shows
// and changes its brush table. Main thread only.
//
// Positions are view points measured from the bottom-left (the view's mouse positions, truncated);
// the view's zoom turns them into output pixels, whose rows count from the top. The editor paints into
// the composition's full-resolution buffers directly, so it opens only while the worker idles, and
// every pass closes it first (RenderHost::exitEditorMode).
#include <QColor>
#include <QPoint>
#include <QPointF>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/keying/PixelKeyer.h"
#include "engine/passes/ViewInput.h"
#include "engine/brushes/BrushDab.h"
#include "engine/brushes/PLVPixel.h"
#include "model/composition/CompositeMarks.h"
#include "model/PixelBuffer.h"
#include "model/composition/SystemInfo.h"
#include "ui/editor/GUI_BrushInfo.h"

namespace plovik {

// What the editor asks of the image view.
class BrushEditorHost {
 public:
  virtual ~BrushEditorHost() = default;
  // Output pixels per view point.
  virtual double screenZoom() const = 0;
  virtual void redrawView() = 0;
  // A rectangle in view points from the bottom-left.
  virtual void redrawViewRect(double x, double y, double width, double height) = 0;
  virtual void setZoomHome() = 0;
  virtual void setZoomMagnify() = 0;
  // The main window's Undo and Redo buttons.
  virtual void setUndoRedoEnabled(bool undo, bool redo) = 0;
};

// What the editor asks of the brush panel.
class BrushPanelLink {
 public:
  virtual ~BrushPanelLink() = default;
  // The colour well's colour, read into the active brush at every dab.
  virtual QColor wellColor() const = 0;
  virtual void setWellColor(const QColor& colour) = 0;
  // The eye-dropper button's state.
  virtual void setEyeDropperOn(bool on) = 0;
  virtual void UpdateEditorUI() = 0;
  // What replay runs of the panel's handlers: their acting halves, and the controls they show, set
  // without running a handler.
  virtual void selectBrushRedu(char key) = 0;
  virtual void showCheckboxValue(bool on) = 0;
  virtual void showSelectionControls(int slider, int mode) = 0;
  // The selection's radio cell of mode, checked without running its handler.
  virtual void showSelectionMode(int mode) = 0;
};

// What strokes depend on besides the brush table: the colour-range selection's choices and the copy
// brush's anchor. A recording starts with no selection in effect (entering lifts it and chooses none),
// so with these choices a replay judges each selection as the live one was judged.
struct StrokeContext {
  int selectionMode = 4;
  double tolerance = 0.25;
  double hue = 0, saturation = 0, value = 0;  // the picked colour
  CopyAnchor anchor;
};

// One point of the brush cursor, in view points from the bottom-left.
struct CursorPoint {
  int x = 0, y = 0;
  QColor colour;
  bool operator==(const CursorPoint&) const = default;
};

class BrushEditor : public CompositeMarks {
 public:
  explicit BrushEditor(BrushEditorHost& host) : host_(host) {}
  ~BrushEditor() override;
  BrushEditor(const BrushEditor&) = delete;
  BrushEditor& operator=(const BrushEditor&) = delete;

  void setPanel(BrushPanelLink* panel) { panel_ = panel; }
  BrushPanelLink* panel() const { return panel_; }

  // From the view's setSystemInfo (the view then leaves the editor): the brush table, the active slot,
  // the radius, the selection and anchor defaults.
  void InitEditor(SystemInfo& composition, ViewInput& input);

  bool isOpen() const { return open_; }
  // The first steps of entering: raises the cursor flag the worker reads, then opens only while the
  // worker idles (a pass running or pending would write the buffers under the editor, and its start
  // closes the editor anyway). Binds the full-resolution buffers, the selection mask, the snapshot rows
  // and the keyer, and takes the snapshot. It opens with no selection: the mode goes back to none, the
  // tolerance and the picked colour stay. False, with the flag lowered, when it stays closed.
  bool open();
  // Leaves the editor: lowers the flag and lets go of the bound buffers.
  void close();
  // The recording made so far becomes the copy to replay; a new recording begins.
  void handOverRecording();

  // Stroke. The recording halves are the view's; these act, and replay calls them directly.
  void mouseDownReplay(int mouseX, int mouseY);
  // One drag step from the previous position (px, py) to (nx, ny).
  void mouseDrageReplay(int px, int py, int nx, int ny);
  void mouseUpReplay();
  // The mouse moved without a button: the cursor's old and new squares are redrawn.
  void mouseMoved(int oldX, int oldY, int newX, int newY);
  // The editor's keys (A C F S V Z, either case); any other does nothing.
  void keyDownReplay(char key, int mouseX, int mouseY);
  static bool isEditorKey(char key);
  // The brush cursor around the mouse; none while the mouse x is negative, or, with the eye-dropper
  // armed, while the mouse is outside the output.
  std::vector<CursorPoint> cursorPoints(int mouseX, int mouseY) const;

  // One dab of the active brush at view point (x, y); nothing unless flag is 1.
  virtual void ProcessBrushMove(std::int64_t flag, int shiftState, double x, double y);
  // Undo steps: the snapshot taken after each stroke, and the step written at its end.
  virtual void TakeSnapShot();
  virtual void SaveSnapShot();
  virtual void undo();
  virtual void redo();
  // The file work of undoing and redoing step n; each ends by rebuilding the composite. An undo whose
  // redo file cannot be written (a full disk) changes nothing, is told once, and answers false.
  bool UndoSnapshot(int step);
  void RestoreSnapshot(int step);
  // The folder of this opening's undo files; "" when it could not be made.
  const std::string& undoFolder() const { return undoFolder_; }
  // The selection brush's colour changed: the selection is judged again.
  virtual void updateSelectColor();
  // Records one editor action for replay into the composition; the recording's first item also takes
  // the brush table and the active slot, the state a replay starts from.
  virtual void AddReplayItem(std::int64_t type, std::int64_t v1, std::int64_t v2, std::int64_t v3,
                             std::int64_t v4);
  // A replay starts: the brush table, the active slot and the stroke context as the recording's first
  // item found them, with no selection in effect and the eye-dropper disarmed (a recorded mouse down
  // is always a stroke).
  void restoreReplayStartState();

  // The colour-range selection. While the editor is closed both do nothing (there is no mask), so the
  // controls only store the mode, tolerance, colour and option until the next entering.
  // Protects every pixel whose colour lies within the tolerance of the picked colour (or outside it,
  // inverted), keeping its true colour in the snapshot and marking it with a checker.
  virtual void SelectColorRange();
  // The same on a given number of threads (0: every core); the benchmark compares them.
  void selectColorRangeOn(int threads);
  // Puts the true colours of the protected pixels back and protects none.
  void DeselectColorRange();
  // Lifts the selection and applies it again.
  void selectionChanged();
  // CompositeMarks: the selection's checker is lifted while the composite is saved or printed.
  bool liftMarks() override;
  void restoreMarks() override;
  // The active brush's slider and the tolerance, in hundredths; the selection is judged again.
  void changeSelectionRedue(std::int64_t slider, std::int64_t tolerance);

  // Panel handlers' acting halves.
  // Makes slot active; false (nothing changed) for a slot without a brush button.
  bool selectSlot(int slot);
  // The active brush takes the four slider values, each in hundredths.
  void setBrushSliders(std::int64_t general, std::int64_t radius, std::int64_t hardness,
                       std::int64_t transparency);
  GUI_BrushInfo& activeBrush() { return oBrushInfo[static_cast<std::size_t>(iActiveButton)]; }
  const GUI_BrushInfo& activeBrush() const { return oBrushInfo[static_cast<std::size_t>(iActiveButton)]; }

  // The output pixel under a view point; none outside the output.
  std::optional<QPoint> outputPixel(int x, int y) const;

  // The brush table and the panel's state.
  BrushTable oBrushInfo{};
  BrushTable oBrushInfoReplaySaveSettings{};
  int iActiveButton = kStartBrushSlot;
  int iReplayiActiveButton = kStartBrushSlot;
  int iRadius = 20;                // brush radius in output pixels
  bool bSelectColorMode = false;   // the eye-dropper is armed
  // The start state of the copy being replayed, handed over with it: the new recording's first item
  // takes oBrushInfoReplaySaveSettings and iReplayiActiveButton afresh.
  BrushTable oBrushInfoReplayCopySettings{};
  int iReplayCopyActiveButton = kStartBrushSlot;
  // The stroke context of the current recording's first item, and of the copy being replayed.
  StrokeContext replaySaveContext, replayCopyContext;

  // Bound while open: the foreground, the background (read, and its alpha written as the matte) and
  // the combined layer (read and written) at full resolution.
  PixelBufferPtr pFOrg, pBOrg, pB, pC, pS;
  std::int64_t iWidth = 0, iHeight = 0;
  std::optional<KeyerBinding> keyer;
  bool bUseBlueLogic = false, bOutputTransparency = false, bAdvancedBlending = false;
  PLVPixel oFAdjColor, oBAdjColor;

  // 1 where brushes may paint, 0 where the selection protects.
  std::vector<std::uint8_t> pMaskSelection;
  // The composite before the current stroke, one row after another, and per row the flags
  // (SnapshotRowFlag) raised since the last refresh.
  std::vector<PLVPixel> oSnapShot;
  int iSnapShotWidth = 0, iSnapShotHeight = 0;
  std::vector<std::uint8_t> oSnapShotTouch;
  int iSaveSnapShot = 0, iMaxSaveSnapShot = 0;

  // The last dab's output pixel and brush colour.
  int iXCursor = -1, iYCursor = -1;
  double fRed = 0, fGreen = 0, fBlue = 0, HIn = 0, SIn = 0, VIn = 0;

  // The copy brush's anchor, in output pixels; -1, -1 while unset.
  bool bShowAnchorCursor = false;
  double dAnchorOrgX = -1, dAnchorOrgY = -1, dAnchorOffsetX = 0, dAnchorOffsetY = 0;
  bool bAnchorFirstTime = false;

  // The colour-range selection.
  bool bSelected = false;
  int iSelectionMode = 4;
  double dSelectTolerance = 0.25;
  bool bInvertSelection = false;
  double HSelectColor = 0, SSelectColor = 0, VSelectColor = 0;

 private:
  // The combined pixel's colour at an output pixel.
  QColor combinedColor(const QPoint& pixel) const;
  void pickColor(int mouseX, int mouseY);
  // The anchor cross's centre in view points, seen from the mouse.
  QPointF anchorCentre(int mouseX, int mouseY) const;
  void redrawSquare(double centreX, double centreY, double side);
  // The editor is open over the buffers, mask and snapshot that the selection works on.
  bool selectionBound() const;
  BrushCanvas canvas();
  // The composite from the snapshot, after an undo or redo.
  void rebuild();
  void updateUndoButtons();
  // A colour-range selection is judged and marked again over changed colours.
  void reselect();
  StrokeContext strokeContext() const;
  // The copy brush's anchor fields as the dab reads and writes them.
  CopyAnchor copyAnchor() const;
  void setCopyAnchor(const CopyAnchor& anchor);

  BrushEditorHost& host_;
  BrushPanelLink* panel_ = nullptr;
  SystemInfo* pMySystemInfo = nullptr;
  ViewInput* input_ = nullptr;
  bool open_ = false;
  std::string undoFolder_;
  // A stroke that could not be recorded, and an undo refused for want of its redo file, were told of
  // once each since the editor opened.
  bool undoLossTold_ = false;
  bool undoRefusalTold_ = false;
};

// The step between the dabs of a drag, in view points: a tenth of the brush's diameter, at least 1.
int strokeStep(double radius);

// Where a drag from (px, py) to (nx, ny) places its dabs: from the previous end towards the new one,
// s apart along the longer axis, the previous end included and nothing past the new end.
std::vector<QPoint> dabPositions(int px, int py, int nx, int ny, int s);

}  // namespace plovik

#pragma once
// A brush editor over a 40 x 30 composition whose worker idles, with a host that records what the
// editor asks of the view, and an editor whose dab, undo and redo only record their calls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/passes/ViewInput.h"
#include "model/composition/SystemInfo.h"
#include "support/SizedComposition.h"
#include "ui/editor/BrushEditor.h"

namespace plovik::test {

struct RecordingEditorHost : BrushEditorHost {
  double screenZoom() const override { return zoom; }
  void redrawView() override { ++redraws; }
  void redrawViewRect(double x, double y, double width, double height) override {
    rects.push_back({x, y, width, height});
  }
  void setZoomHome() override { ++zoomHomes; }
  void setZoomMagnify() override { ++magnifies; }
  void setUndoRedoEnabled(bool undo, bool redo) override {
    undoEnabled = undo;
    redoEnabled = redo;
  }

  struct Rect {
    double x, y, width, height;
  };
  double zoom = 1;
  int redraws = 0, zoomHomes = 0, magnifies = 0;
  bool undoEnabled = false, redoEnabled = false;
  std::vector<Rect> rects;
};

struct ProbeEditor : BrushEditor {
  using BrushEditor::BrushEditor;
  void ProcessBrushMove(std::int64_t flag, int shiftState, double x, double y) override {
    dabs.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  void undo() override { ++undos; }
  void redo() override { ++redos; }
  void SaveSnapShot() override { ++saves; }
  std::vector<QPoint> dabs;
  int undos = 0, redos = 0, saves = 0;
};

class EditorTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 40, kHeight = 30;

  void SetUp() override {
    si = compositionWithBuffers(kWidth, kHeight, 4, 3);
    idle();
    editor.InitEditor(*si, input);
  }
  // The worker has rendered every request.
  void idle() { si->iCurrentThreadCount = si->iNewThreadCount.load() + 1; }

  // The combined pixel at output pixel (x, y).
  void setCombined(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = si->pCombinedBitmapInfo->pBitmapData->row(y) + 4 * x;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
  }

  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  RecordingEditorHost host;
  ProbeEditor editor{host};
};

}  // namespace plovik::test

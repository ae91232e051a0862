#pragma once
// An image view on its own (no window) over a composition with a 5 x 7 inch output at 200 dpi, sized
// 500 x 700 points so that one inch of the output is 100 points of the view.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "engine/passes/ViewInput.h"
#include "model/composition/SystemInfo.h"
#include "ui/view/PLVView.h"

namespace plovik::test {

class ViewFixture : public ::testing::Test {
 protected:
  static constexpr int kViewWidth = 500, kViewHeight = 700;

  void SetUp() override {
    si = std::make_unique<SystemInfo>();
    si->iOutputPixelWidth = 1000;
    si->iOutputPixelHeight = 1400;
    si->dOutputImageWidthInInches = 5;
    si->dOutputImageHeightInInches = 7;
    si->iOutputImageDPI = 200;
    si->iFontObjectCount = 0;
    view.setSystemInfo(*si, input);
    view.resize(kViewWidth, kViewHeight);
  }

  void setMode(int mode) { input.iEventMouseMode = mode; }

  // A one-inch-square text label with its origin corner at (x, y) inches.
  std::shared_ptr<FontObject> addLabel(double x, double y) {
    auto label = std::make_shared<FontObject>();
    label->xPos = x;
    label->yPos = y;
    label->rectSizeWidth = label->rectSizeHeight = 72;
    si->oFontObject[static_cast<std::size_t>(si->iFontObjectCount++)] = label;
    return label;
  }

  // A press at (x, y) view points measured from the bottom-left.
  void press(int x, int y) { QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(x, kViewHeight - y)); }
  void release(int x, int y) { QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(x, kViewHeight - y)); }

  int requests() const { return si->iNewThreadCount.load(); }

  std::unique_ptr<SystemInfo> si;
  ViewInput input;
  PLVView view;
};

}  // namespace plovik::test

// A text label made in the label dialog is drawn by a real worker, which hands the label to the
// production controller for its layout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QTextEdit>

#include "ProFeaturesRenderFixture.h"
#include "LabelHost.h"
#include "model/looks/FontObjectList.h"
#include "support/PumpEvents.h"

namespace plovik::test {
namespace {

class LabelRenderTest : public ProFeaturesRenderTest {
 protected:
  void SetUp() override {
    QImage subject(kWidth, kHeight, QImage::Format_RGBX8888);
    subject.fill(QColor(20, 200, 30));
    QImage scene(kWidth, kHeight, QImage::Format_RGBX8888);
    scene.fill(QColor(40, 40, 40));
    setUpScene(subject, scene);
  }
  // Runs a worker over the composition until its pass ends, serving its text hand-offs meanwhile, and
  // returns the full-resolution composite.
  QImage render() {
    si->StartUpdate();
    {
      LabelWorker engine(*si, *pro);
      EXPECT_TRUE(pumpUntil([&] { return count(workStretch(engine.log.snapshot()), "end:Save") == 1; }));
    }
    const PixelBuffer& buffer = *si->pCombinedBitmapInfo->pBitmapData;
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y) std::copy_n(buffer.row(y), kWidth * 4, image.scanLine(y));
    return image;
  }
  QAbstractButton* button(QWidget* root, const char* name) { return root->findChild<QAbstractButton*>(name); }
};

TEST_F(LabelRenderTest, ALabelMadeInTheDialogIsInkedInsideItsBox) {
  const QImage before = render();

  button(controls->window(), "buttonAddTextLabel")->click();
  pro->fontChanged(QFont("Liberation Sans", 40));
  QTest::keyClicks(pro->textPanel()->findChild<QTextEdit*>("myTextView"), "Ag");
  button(pro->textPanel(), "buttonTextOK")->click();
  const auto made = fontObjectAt(*si, 0);
  ASSERT_TRUE(made);
  auto placed = std::make_shared<FontObject>(*made);
  placed->xPos = 0.5;
  placed->yPos = 1.0;
  ASSERT_EQ(replaceFontObject(*si, made, placed), 0);
  EXPECT_FALSE(si->bTextPanelOpen);
  const QImage after = render();

  // The label's box on the page: from its place, as wide and high as its laid-out text.
  const double dpi = si->iOutputImageDPI, k = dpi / 72;
  const QRectF box(placed->xPos * dpi, kHeight - placed->yPos * dpi - placed->rectSizeHeight * k,
                   placed->rectSizeWidth * k, placed->rectSizeHeight * k);
  const QRect allowed = box.toAlignedRect().adjusted(-2, -2, 2, 2);
  int inked = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (before.pixel(x, y) == after.pixel(x, y)) continue;
      ++inked;
      ASSERT_TRUE(allowed.contains(x, y)) << x << "," << y << " outside " << allowed.x() << "," << allowed.y()
                                          << " " << allowed.width() << "x" << allowed.height();
    }
  EXPECT_GT(inked, 20);
}

}  // namespace
}  // namespace plovik::test

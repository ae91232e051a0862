/*
 * Draws a text label on a rendering thread and checks both its expanded text and where its pixels
 * land. Without a host in the pass context the label is skipped; with one, the main thread has to
 * process events while the renderer works. The position is checked by the bounding box of the
 * drawn pixels, with margins that allow for the font's shapes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/passes/EngineOperations.h"
#include "support/PumpEvents.h"
#include "support/SizedComposition.h"
#include "ui/view/MainViewController.h"
#include "ui/view/MainWindowHost.h"

namespace plovik::test {
namespace {

// The bounding box of the pixels with colour in them. The fourth byte is ignored, so opaque black
// counts as empty.
QRect ink(const PixelBuffer& buffer) {
  QRect box;
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = 0; x < buffer.width(); ++x) {
      const std::uint8_t* p = buffer.row(y) + x * 4;
      if (p[0] != 0 || p[1] != 0 || p[2] != 0) box |= QRect(x, y, 1, 1);
    }
  return box;
}

TEST(Labels, TextLabelsAreLaidOutByTheMainWindowAndDrawnInTheirBox) {
  MainViewController window;
  auto si = compositionWithBuffers(400, 300, 400, 300);
  // At 72 dpi a point is a pixel, so the label's inch is 72 pixels and its font size 40 pixels.
  si->iOutputImageDPI = 72;
  const PixelBuffer& combined = *si->pCombinedBitmapInfo->pBitmapData;
  si->pForegroundBitmapInfo->sSourceImageFullPath = "/shots/IMG_0042.jpg";
  MainWindowHost host(*si, window);
  host.setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(15, 5)); });
  auto label = std::make_shared<FontObject>();
  label->sText = "<<filenumber>>";
  label->sFontName = "Liberation Sans";
  label->iFontSize = 40;
  label->xPos = 1;
  label->yPos = 1;
  si->oFontObject[0] = label;
  si->iFontObjectCount = 1;

  // Without windows the label is skipped.
  {
    PassContext context{*si};
    EngineOperations().drawLabels(context, Layer::Combined, Resolution::Full, "Frame Layer");
    EXPECT_TRUE(ink(combined).isEmpty());
  }

  std::atomic<bool> done{false};
  std::thread renderer([&] {
    PassContext context{*si, &host};
    EngineOperations().drawLabels(context, Layer::Combined, Resolution::Full, "Frame Layer");
    done = true;
  });
  // Joining first would block this thread and leave its events unprocessed.
  EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
  renderer.join();

  EXPECT_EQ(si->myTextStorage.load().text, "0042");
  const QRect box = ink(combined);
  ASSERT_FALSE(box.isEmpty());
  // The layout's box starts at (1, 1) inch from the bottom-left; the ink lies within it.
  EXPECT_GE(box.left(), 72 - 2);
  EXPECT_LE(box.bottom(), 300 - 72 + 2);
  EXPECT_GE(box.top(), 300 - 72 - 60);
  EXPECT_LE(box.left(), 72 + 6);
  EXPECT_GE(box.bottom(), 300 - 72 - 20);  // the baseline sits above the descent
  // Four digits, each at most as wide as the font size.
  EXPECT_LE(box.right(), 72 + 4 * 40);
}

}  // namespace
}  // namespace plovik::test

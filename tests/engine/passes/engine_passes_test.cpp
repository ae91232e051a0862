/*
 * Runs the preview pass and then the full-resolution pass with the real operations on a generated
 * portrait and scene, and checks the resulting matte and composite against the portrait's mask.
 * The flags are set so that neither pass looks for the backdrop or redraws the background, which
 * leaves the keying itself to be tested. A recording host collects the redraw requests the passes
 * send.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/passes/EngineOperations.h"
#include "engine/passes/RenderPasses.h"
#include "engine/WorkerHarness.h"
#include "support/CompositeFixture.h"
#include "support/TestImages.h"

namespace plovik::test {
namespace {

// A generated green-screen portrait over a generated scene, its backdrop known, keyed by both passes
// with the engine's own stages.
TEST(EnginePasses, KeyThePortraitOverTheSceneAndShowTheCompositeAsItGrows) {
  constexpr int w = 160, h = 120;
  auto si = compositeComposition(w, h, w / 2, h / 2);
  const testimages::Portrait portrait = testimages::portrait(w, h, 11);
  const QImage scene = testimages::scene(w, h, 11);
  for (const auto& buffer :
       {si->pForegroundBitmapInfo->pBitmapData, si->pForegroundBitmapInfo->pBitmapDataLowRes})
    fillBuffer(*buffer, portrait.image);
  for (const auto& buffer :
       {si->pBackgroundBitmapInfo->pBitmapData, si->pBackgroundBitmapInfo->pBitmapDataLowRes})
    fillBuffer(*buffer, scene);
  setBackdropFromMask(*si, portrait.image, portrait.mask);
  // With the backdrop marked as known, the preview pass keeps the one set from the mask just
  // above.
  si->pCombinedBitmapInfo->bHaveBaseGreen = true;
  si->pBackgroundBitmapInfo->bHiResScaleChange = false;
  EventLog log;
  RecordingHost host(log);
  PassContext context{*si, &host};
  EngineOperations operations;
  RenderPasses passes(operations);

  passes.previewPass(context);
  // The preview pass asks the host for nothing; the redraws counted below therefore all come from
  // the full pass, one for each 12 of the 120 rows.
  EXPECT_TRUE(log.snapshot().empty());
  passes.fullResolutionPass(context);

  // The full-resolution composite is shown at every tenth of its rows.
  EXPECT_EQ(count(log.snapshot(), "redraw"), 10u);
  // The matte is kept in the alpha channel of the background layer's buffer: 0 for backdrop, 255
  // for subject.
  const PixelBuffer& matte = *si->pBackgroundBitmapInfo->pBitmapData;
  const PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapData;
  const QImage sceneBytes = scene.convertToFormat(QImage::Format_RGBA8888);
  int backdrop = 0, subject = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Pixels that match neither mask test, such as those along the subject's outline, are not
      // judged.
      if (maskUniformAround(portrait.mask, 1, x, y, 2, 0)) {
        ++backdrop;
        EXPECT_EQ(matte.row(y)[4 * x + 3], 0) << x << ',' << y;
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(composite.row(y)[4 * x + c], sceneBytes.constScanLine(y)[4 * x + c], 1)
              << x << ',' << y;
      } else if (maskUniformAround(portrait.mask, 1, x, y, 2, 255)) {
        ++subject;
        EXPECT_EQ(matte.row(y)[4 * x + 3], 255) << x << ',' << y;
      }
    }
  }
  // At least 1920 of the 19200 pixels must have been judged on each side, or the loop could pass
  // by testing almost nothing.
  EXPECT_GT(backdrop, w * h / 10);
  EXPECT_GT(subject, w * h / 10);
}

}  // namespace
}  // namespace plovik::test

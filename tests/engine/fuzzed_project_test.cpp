#include <gtest/gtest.h>

#include <string>

#include "engine/compositing/Combine.h"
#include "engine/compositing/LayerAdjustments.h"
#include "support/CompositeFixture.h"
#include "support/Files.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

// Projects found by fuzzing the reader: numbers far outside what any control sets, which once
// overflowed while the selective colour table was summed on load and in the pass.
struct Fuzzed {
  const char* file;
  bool foregroundTable;  // which layer's selective table the file damages
};

void PrintTo(const Fuzzed& fuzzed, std::ostream* out) { *out << fuzzed.file; }

class FuzzedProjectTest : public test::TempHomeTest, public ::testing::WithParamInterface<Fuzzed> {};

void expectSelectiveTableInRange(const BitmapInfo& layer) {
  for (int sector = 0; sector < kSelectiveSectors; ++sector) {
    SCOPED_TRACE(sector);
    const Relaxed<int>* values = &layer.iSelectiveHSI[4 * sector];
    EXPECT_TRUE(values[0] >= 0 && values[0] <= 360) << values[0];
    EXPECT_TRUE(values[1] >= 0 && values[1] <= 100) << values[1];
    EXPECT_TRUE(values[2] >= 0 && values[2] <= 200) << values[2];
    EXPECT_TRUE(values[3] >= 0 && values[3] <= 100) << values[3];
  }
}

TEST_P(FuzzedProjectTest, LoadsEveryNumberIntoItsControlsRangeAndComposites) {
  const Fuzzed& fuzzed = GetParam();
  auto si = test::sizedComposition(1.0, 1.0, 8);
  ASSERT_TRUE(si->LoadImageStateFromXML((test::sourceTestsDir() / "model" / "fuzzed" / fuzzed.file).string(),
                                        kLoadEverything));
  si->ChangeImageSize();

  BitmapInfo& foreground = *si->pForegroundBitmapInfo;
  BitmapInfo& background = *si->pBackgroundBitmapInfo;
  for (const BitmapInfo* layer : {&foreground, &background, si->pCombinedBitmapInfo.get()}) {
    expectSelectiveTableInRange(*layer);
    EXPECT_TRUE(layer->iContrast >= 0 && layer->iContrast <= 100);
    EXPECT_TRUE(layer->iRedDelta >= -200 && layer->iRedDelta <= 200);
    EXPECT_TRUE(layer->iOverlayColorPercent >= 0 && layer->iOverlayColorPercent <= 100);
    EXPECT_TRUE(layer->fScale > 0 && layer->fScale <= 100);
    EXPECT_TRUE(layer->iOrgXoff >= -10000 && layer->iOrgXoff <= 10000);
  }
  EXPECT_EQ(si->pCombinedBitmapInfo->sliderAdjustBaseGreen, fuzzed.foregroundTable ? 100 : 50);
  EXPECT_EQ(si->iFontObjectCount, 0);
  EXPECT_EQ(si->iSliderClipTop, 0);

  // The damaged table stays in use; the untouched one is neutral.
  EXPECT_EQ(selectiveColorInUse(foreground), fuzzed.foregroundTable);
  EXPECT_EQ(selectiveColorInUse(background), !fuzzed.foregroundTable);

  // A whole compositing pass over the loaded settings, at both resolutions.
  test::setUniformBackdrop(*si, 40, 135, 20);
  for (BitmapInfo* layer : {&foreground, &background}) {
    test::fillBuffer(*layer->pBitmapData, 200, 60, 90);
    test::fillBuffer(*layer->pBitmapDataLowRes, 200, 60, 90);
  }
  si->iCurrentThreadCount = si->iNewThreadCount.load();  // no newer request: the pass runs to its end
  PassContext context{*si};
  EXPECT_TRUE(Combine(context, Resolution::Preview));
  EXPECT_TRUE(Combine(context, Resolution::Full));
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzedProjectTest,
                         ::testing::Values(Fuzzed{"selective_hue_sum.plv", true},
                                           Fuzzed{"selective_hue_distance.plv", false}));

}  // namespace
}  // namespace plovik

// The engine's blur, smoothing and sketch stages pick the buffer, size and resolution of their layer and pass
// the composition's settings to the effect functions.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "engine/passes/EngineOperations.h"
#include "engine/LayerBuffers.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/GlobalSmoothing.h"
#include "engine/effects/Sketch.h"
#include "support/SizedComposition.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Random pixels in every buffer; the resolutions have different DPI.
std::unique_ptr<SystemInfo> composition() {
  // The two sizes differ by a factor of 3, as do the two DPIs below, so a stage that takes the
  // size or DPI of the wrong resolution produces different bytes.
  auto si = test::compositionWithBuffers(36, 27, 12, 9);
  si->iOutputImageLowResDPI = 40, si->iOutputImageDPI = 120;
  si->iGlobalSmoothingLambda = 600;
  si->iCartoonEffectType = 2;
  si->iSliderCartoonEffectsWidth = 30;
  si->iSliderCartoonEffectSmoothing = 50;
  // A stage that saw a newer request could stop early and leave its buffer unfinished, which would
  // look like a wrong effect.
  si->iCurrentThreadCount = si->iNewThreadCount.load();  // no newer request
  // The fixed seed gives each case the same pixels. Noise also matters for the result: a flat
  // image would come out of a blur unchanged and prove nothing.
  std::mt19937 random(12);
  for (BitmapInfo* layer :
       {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get(), si->pCombinedBitmapInfo.get()}) {
    for (PixelBuffer* buffer : {layer->pBitmapDataLowRes.get(), layer->pBitmapData.get()}) {
      for (std::size_t i = 0; i < buffer->byteCount(); ++i) buffer->data()[i] = std::uint8_t(random() % 256);
    }
  }
  return si;
}

// Takes a copy, so a snapshot stays as it was when the stage later writes to the buffer.
Bytes bytes(const PixelBuffer& buffer) { return Bytes(buffer.data(), buffer.data() + buffer.byteCount()); }

// What a stage should leave in its buffer, from a copy of the buffer and the composition.
using Expected = std::function<void(Bytes& pixels, const LayerBuffer& buffer, const SystemInfo& si)>;

// One stage call together with the only buffer it may touch. The expected function recomputes the
// result by calling the effect directly with that buffer's own size and DPI.
struct StageCase {
  const char* name;
  std::function<void(EngineOperations&, PassContext&)> run;
  Layer layer;
  Resolution resolution;
  bool mouseDown;
  Expected expected;  // empty: the buffer is unchanged
};

// Lets a failing case be reported by its name; it has to sit in the namespace of StageCase for the
// test library to find it.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class BlurAndSmoothingStages : public ::testing::TestWithParam<StageCase> {};

TEST_P(BlurAndSmoothingStages, ChangeOnlyTheirOwnBufferAsTheEffectDoes) {
  const StageCase& c = GetParam();
  auto si = composition();
  std::atomic<bool> mouseDown{c.mouseDown};
  // The composition keeps only the address, so the flag has to outlive the stage call below.
  si->pViewMouseDown = &mouseDown;
  // Six snapshots, layer by layer with the preview before the full buffer. The comparing loop
  // counts through them with i and must walk in the same order.
  std::vector<Bytes> before;
  for (Layer layer : {Layer::Foreground, Layer::Background, Layer::Combined}) {
    for (Resolution r : {Resolution::Preview, Resolution::Full})
      before.push_back(bytes(*layerBuffer(*si, layer, r).pixels));
  }
  EngineOperations operations;
  PassContext context{*si};

  c.run(operations, context);

  std::size_t i = 0;
  for (Layer layer : {Layer::Foreground, Layer::Background, Layer::Combined}) {
    for (Resolution r : {Resolution::Preview, Resolution::Full}) {
      const LayerBuffer buffer = layerBuffer(*si, layer, r);
      // Starts from the untouched pixels, so buffers other than the case's own are required to be
      // byte for byte as before.
      Bytes expected = before[i];
      // An empty expected function tests false, which leaves even the case's own buffer in the
      // unchanged group.
      if (layer == c.layer && r == c.resolution && c.expected) {
        c.expected(expected, buffer, *si);
        // Guards against an empty test: if the effect did nothing to these pixels, a stage that
        // never ran would pass as well.
        EXPECT_NE(expected, before[i]) << "the effect changes this buffer";
      }
      ++i;
      EXPECT_EQ(bytes(*buffer.pixels), expected) << int(layer) << ' ' << int(r);
    }
  }
}

// The settings are captured by value because the returned function is called long after this one
// has ended.
const Expected blurred(int threshold, double factor) {
  return [=](Bytes& pixels, const LayerBuffer& buffer, const SystemInfo&) {
    BlurBitmap(pixels.data(), buffer.width, buffer.height, buffer.dpi, threshold, factor);
  };
}

// Lambda is read from the composition when the case runs, so the stage must pass on that same
// setting and not one of its own.
const Expected smoothed = [](Bytes& pixels, const LayerBuffer& buffer, const SystemInfo& si) {
  FastGlobalImageSmoothing(pixels.data(), buffer.width, buffer.height, buffer.dpi, si.iGlobalSmoothingLambda);
};

// The pencil sketch uses no texture, so a composition of the same settings gives the same bytes.
const Expected sketched = [](Bytes& pixels, const LayerBuffer& buffer, const SystemInfo& si) {
  // Working from a separate composition keeps the reference run from touching the one under test;
  // the settings the sketch depends on are copied over one by one.
  SystemInfo same;
  same.iCartoonEffectType = si.iCartoonEffectType;
  same.iSliderCartoonEffectsWidth = si.iSliderCartoonEffectsWidth;
  same.iSliderCartoonEffectSmoothing = si.iSliderCartoonEffectSmoothing;
  Sketch(same, pixels.data(), buffer.width, buffer.height, buffer.dpi);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, BlurAndSmoothingStages,
    ::testing::Values(
        StageCase{"BackgroundPreviewBlur",
                  [](EngineOperations& o, PassContext& c) {
                    // At 40 DPI the factor 0.1 gives radius 4, where the full buffer's 120 DPI
                    // would give 12. The red and green shifts add up to at most 510, so a
                    // threshold of 10000 lets each pixel be written.
                    o.blurBitmap(c, Layer::Background, Resolution::Preview, 10000, 0.1);
                  },
                  Layer::Background, Resolution::Preview, false, blurred(10000, 0.1)},
        StageCase{"CompositeFullBlur",
                  [](EngineOperations& o, PassContext& c) {
                    // Radius 6 at 120 DPI. The low threshold of 40 leaves strongly changed pixels
                    // as they were, so a stage that dropped the threshold would differ.
                    o.blurBitmap(c, Layer::Combined, Resolution::Full, 40, 0.05);
                  },
                  Layer::Combined, Resolution::Full, false, blurred(40, 0.05)},
        StageCase{"CompositeFullSmoothing",
                  [](EngineOperations& o, PassContext& c) {
                    // Run with the mouse down on purpose: dragging does not hold back the
                    // smoothing of the composite.
                    o.smoothGlobally(c, Layer::Combined, Resolution::Full);
                  },
                  Layer::Combined, Resolution::Full, true, smoothed},
        StageCase{"ForegroundPreviewSmoothingWhileDragging",
                  [](EngineOperations& o, PassContext& c) {
                    // The preview is still smoothed during a drag, unlike the full-resolution
                    // foreground in the next case.
                    o.smoothGlobally(c, Layer::Foreground, Resolution::Preview);
                  },
                  Layer::Foreground, Resolution::Preview, true, smoothed},
        // The full-resolution foreground is blank while the layer is dragged: nothing to smooth.
        StageCase{"ForegroundFullSmoothingWhileDragging",
                  [](EngineOperations& o, PassContext& c) {
                    o.smoothGlobally(c, Layer::Foreground, Resolution::Full);
                  },
                  Layer::Foreground,
                  Resolution::Full,
                  true,
                  {}},
        StageCase{"ForegroundFullSmoothing",
                  [](EngineOperations& o, PassContext& c) {
                    // The same call as in the case before with the mouse up, so the flag alone
                    // decides whether this buffer is smoothed.
                    o.smoothGlobally(c, Layer::Foreground, Resolution::Full);
                  },
                  Layer::Foreground, Resolution::Full, false, smoothed},
        StageCase{"CompositeFullSketch", [](EngineOperations& o, PassContext& c) { o.sketch(c); },
                  Layer::Combined, Resolution::Full, false, sketched}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plovik

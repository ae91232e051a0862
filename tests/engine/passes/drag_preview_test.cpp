/*
 * Checks the pixels of the half-transparent picture shown while a layer is dragged. Each case puts
 * four known pixels in the low-resolution buffers of the foreground, background and combined
 * layers, runs blendDragPreview with a mouse mode and compares all sixteen bytes of the combined
 * buffer. Colour has to come from the two source layers and alpha from what the combined buffer
 * held before. A plain test then covers buffers of unequal size.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

#include "engine/passes/DragPreview.h"

namespace plovik {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Writes exactly four pixels as one run of sixteen bytes, so the buffer must be 2 x 2 with no
// padding between its rows.
void fill(const PixelBufferPtr& buffer, const std::array<Pixel, 4>& pixels) {
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t c = 0; c < 4; ++c) buffer->data()[4 * i + c] = pixels[i][c];
}

struct BlendCase {
  int mouseMode;
  std::array<Pixel, 4> expected;
};

// Lets a failing case print its mouse mode, not the raw bytes of the struct.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << "mouse mode " << c.mouseMode; }

class DragBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(DragBlend, WeighsTheMovedLayerThreeQuartersAndKeepsTheMatte) {
  auto si = std::make_unique<SystemInfo>();
  for (BitmapInfo* layer :
       {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get(), si->pCombinedBitmapInfo.get()}) {
    layer->pBitmapDataLowRes = PixelBuffer::create(2, 2);
  }
  fill(si->pForegroundBitmapInfo->pBitmapDataLowRes,
       {Pixel{200, 100, 0, 255}, Pixel{255, 255, 255, 255}, Pixel{3, 1, 2, 255}, Pixel{10, 20, 30, 255}});
  fill(si->pBackgroundBitmapInfo->pBitmapDataLowRes,
       {Pixel{0, 40, 100, 9}, Pixel{0, 0, 0, 255}, Pixel{1, 2, 3, 255}, Pixel{10, 20, 30, 255}});
  // The four alphas differ from those of both sources, so a matte copied from either layer would
  // fail; the 7s must all be overwritten.
  fill(si->pCombinedBitmapInfo->pBitmapDataLowRes,
       {Pixel{7, 7, 7, 77}, Pixel{7, 7, 7, 0}, Pixel{7, 7, 7, 128}, Pixel{7, 7, 7, 255}});

  // Modes 1 and 2 give the foreground three quarters, mode 3 the background: the first red is 0.75
  // x 200 = 150 or 0.25 x 200 = 50.
  blendDragPreview(*si, GetParam().mouseMode);

  const std::uint8_t* combined = si->pCombinedBitmapInfo->pBitmapDataLowRes->data();
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t c = 0; c < 4; ++c) {
      EXPECT_EQ(combined[4 * i + c], GetParam().expected[i][c]) << "pixel " << i << " channel " << c;
    }
  }
}

// Values truncate toward zero: 0.75 x 255 = 191.25, 0.75 x 3 + 0.25 x 1 = 2.5, 0.25 x 3 + 0.75 x 1 = 1.5.
INSTANTIATE_TEST_SUITE_P(MouseModes, DragBlend,
                         ::testing::Values(BlendCase{1,
                                                     {Pixel{150, 85, 25, 77}, Pixel{191, 191, 191, 0},
                                                      Pixel{2, 1, 2, 128}, Pixel{10, 20, 30, 255}}},
                                           BlendCase{2,
                                                     {Pixel{150, 85, 25, 77}, Pixel{191, 191, 191, 0},
                                                      Pixel{2, 1, 2, 128}, Pixel{10, 20, 30, 255}}},
                                           BlendCase{3,
                                                     {Pixel{50, 55, 75, 77}, Pixel{63, 63, 63, 0},
                                                      Pixel{1, 1, 2, 128}, Pixel{10, 20, 30, 255}}}));

TEST(DragBlend, PreviewsOfDifferentSizesAreLeftAlone) {
  auto si = std::make_unique<SystemInfo>();
  si->pForegroundBitmapInfo->pBitmapDataLowRes = PixelBuffer::create(2, 2);
  si->pBackgroundBitmapInfo->pBitmapDataLowRes = PixelBuffer::create(3, 2);
  si->pCombinedBitmapInfo->pBitmapDataLowRes = PixelBuffer::create(2, 2);
  // Had the blend run, this byte would have put 150 into the combined buffer; the 0 found there
  // shows that nothing was written.
  si->pForegroundBitmapInfo->pBitmapDataLowRes->data()[0] = 200;

  blendDragPreview(*si, 1);

  EXPECT_EQ(si->pCombinedBitmapInfo->pBitmapDataLowRes->data()[0], 0);
}

}  // namespace
}  // namespace plovik

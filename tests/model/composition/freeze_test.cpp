/*
 * Checks that freezing a composition moves the composite's colours into the background, which
 * keeps its own alpha, and paints the foreground one flat colour without touching its alpha. The
 * buffers are filled with patterns and copied before the call, since freezing writes in place, and
 * the expected bytes are built from those copies. Full and preview buffers are handled separately,
 * so a size mismatch in one does not stop the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/composition/SystemInfo.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

// The pattern repeats every 251 bytes, out of step with four-byte pixels, so shifted pixels or
// swapped channels show up. Different seeds keep the layers apart: byte 0 is 7, 13 or 29.
void fillPattern(PixelBuffer& buffer, int seed) {
  std::uint8_t* bytes = buffer.data();
  for (std::size_t i = 0; i < buffer.byteCount(); ++i)
    bytes[i] = static_cast<std::uint8_t>((i * seed + seed) % 251);
}

std::vector<std::uint8_t> copyOf(const PixelBuffer& buffer) {
  return {buffer.data(), buffer.data() + buffer.byteCount()};
}

using Buffer = PixelBufferPtr BitmapInfo::*;

class Freeze : public test::TempHomeTest {};

TEST_F(Freeze, BackgroundTakesTheCompositeWithItsMatteAndForegroundTheUniformColour) {
  auto si = test::sizedComposition(1, 1.5, 6);
  // Set beforehand so that its clearing by the freeze can be seen at the end.
  si->pCombinedBitmapInfo->bHaveBaseGreen = true;
  for (const Buffer buffer : {&BitmapInfo::pBitmapData, &BitmapInfo::pBitmapDataLowRes}) {
    fillPattern(*((*si->pCombinedBitmapInfo).*buffer), 7);
    fillPattern(*((*si->pBackgroundBitmapInfo).*buffer), 13);
    fillPattern(*((*si->pForegroundBitmapInfo).*buffer), 29);
  }
  struct Before {
    std::vector<std::uint8_t> combined, background, foreground;
  };
  std::vector<Before> before;
  for (const Buffer buffer : {&BitmapInfo::pBitmapData, &BitmapInfo::pBitmapDataLowRes})
    before.push_back({copyOf(*((*si->pCombinedBitmapInfo).*buffer)),
                      copyOf(*((*si->pBackgroundBitmapInfo).*buffer)),
                      copyOf(*((*si->pForegroundBitmapInfo).*buffer))});

  si->FreezeToBackground();

  int at = 0;
  for (const Buffer buffer : {&BitmapInfo::pBitmapData, &BitmapInfo::pBitmapDataLowRes}) {
    // The copies were stored in the same buffer order, so this index has to advance with the loop.
    const Before& old = before[static_cast<std::size_t>(at++)];
    const std::vector<std::uint8_t> combined = copyOf(*((*si->pCombinedBitmapInfo).*buffer));
    const std::vector<std::uint8_t> background = copyOf(*((*si->pBackgroundBitmapInfo).*buffer));
    const std::vector<std::uint8_t> foreground = copyOf(*((*si->pForegroundBitmapInfo).*buffer));
    EXPECT_EQ(combined, old.combined);
    std::vector<std::uint8_t> wantBackground = old.combined, wantForeground = old.foreground;
    for (std::size_t i = 0; i < wantBackground.size(); i += 4) {
      // Byte 3 of each pixel is the alpha, the one byte the background keeps.
      wantBackground[i + 3] = old.background[i + 3];
      wantForeground[i] = 35;
      wantForeground[i + 1] = 135;
      wantForeground[i + 2] = 80;
    }
    EXPECT_EQ(background, wantBackground);
    EXPECT_EQ(foreground, wantForeground);
  }
  EXPECT_FALSE(si->pCombinedBitmapInfo->bHaveBaseGreen.load());
  EXPECT_TRUE(si->bBackgroundFrozen.load());
}

TEST_F(Freeze, MismatchedBuffersAreLeftAloneAndTheOtherResolutionIsFrozen) {
  auto si = test::sizedComposition(1, 1.5, 6);
  si->pBackgroundBitmapInfo->pBitmapDataLowRes = PixelBuffer::create(3, 3);
  // Byte 0 becomes 7, which a new zeroed background cannot match unless the full page really was
  // frozen.
  fillPattern(*si->pCombinedBitmapInfo->pBitmapData, 7);

  si->FreezeToBackground();

  EXPECT_EQ(si->pBackgroundBitmapInfo->pBitmapDataLowRes->data()[0], 0);
  EXPECT_EQ(si->pBackgroundBitmapInfo->pBitmapData->data()[0],
            si->pCombinedBitmapInfo->pBitmapData->data()[0]);
  EXPECT_EQ(si->pForegroundBitmapInfo->pBitmapData->data()[1], 135);
  EXPECT_TRUE(si->bBackgroundFrozen.load());
}

}  // namespace
}  // namespace plovik

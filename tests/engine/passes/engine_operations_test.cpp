/*
 * Runs single engine operations on small compositions and checks the bytes they leave in the
 * combined layer. The helpers build a composition, paint columns of a buffer and read one pixel
 * back; each test then calls one operation through a PassContext and compares the result with a
 * known colour or with a drawing made directly by Qt. Texture and frame tests first set the
 * current thread count equal to the new one, which stands for no newer request. The last test
 * covers the lookup that turns a layer and a resolution into a buffer with its sizes.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/passes/EngineOperations.h"
#include "engine/LayerBuffers.h"
#include "support/SizedComposition.h"

namespace plovik {
namespace {

// Paints columns x0 up to but not including x1 in every row; the caller keeps both within the
// width, as nothing is clipped here.
void fill(PixelBuffer& buffer, int x0, int x1, std::array<std::uint8_t, 4> rgba) {
  for (int y = 0; y < buffer.height(); ++y) {
    for (int x = x0; x < x1; ++x) std::copy(rgba.begin(), rgba.end(), buffer.row(y) + 4 * x);
  }
}

// A composition with only the combined layer's buffers, cleared: a preview of w x h and a full layer of
// fullW x fullH.
std::unique_ptr<SystemInfo> combinedLayerOnly(int w, int h, int fullW, int fullH) {
  // The output sizes and the buffers are set from the same numbers, so an operation may take its
  // dimensions from either.
  auto si = std::make_unique<SystemInfo>();
  si->iOutputPixelLowResWidth = w, si->iOutputPixelLowResHeight = h;
  si->iOutputPixelWidth = fullW, si->iOutputPixelHeight = fullH;
  si->pCombinedBitmapInfo->pBitmapDataLowRes = PixelBuffer::create(w, h);
  si->pCombinedBitmapInfo->pBitmapData = PixelBuffer::create(fullW, fullH);
  return si;
}

std::array<std::uint8_t, 4> pixel(const PixelBuffer& buffer, int x, int y) {
  const std::uint8_t* p = buffer.row(y) + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

TEST(EngineOperations, TheFullPassStartsFromTheWholePreviewScaledUp) {
  auto si = combinedLayerOnly(2, 1, 8, 4);
  BitmapInfo& combined = *si->pCombinedBitmapInfo;
  // One red and one blue pixel become 8 columns, four for each. Only the outermost columns are
  // compared in full, since smoothing may mix the colours in between.
  fill(*combined.pBitmapDataLowRes, 0, 1, {200, 0, 0, 255});
  fill(*combined.pBitmapDataLowRes, 1, 2, {0, 0, 200, 255});
  // An alpha of 9 makes leftovers visible: any pixel the drawing missed would fail the test for
  // 255.
  fill(*combined.pBitmapData, 0, 8, {9, 9, 9, 9});
  EngineOperations operations;
  PassContext context{*si};

  operations.drawPreviewOverFull(context);

  const PixelBuffer& full = *combined.pBitmapData;
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(pixel(full, 0, y), (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
    EXPECT_EQ(pixel(full, 7, y), (std::array<std::uint8_t, 4>{0, 0, 200, 255}));
    // Nothing of the old full-resolution picture is left, not even its alpha.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(full, x, y)[3], 255) << x << ',' << y;
  }
}

// The preview is drawn over the full layer in bands of rows on several threads: the bytes of one
// painter over the whole layer, also where a band's edge cuts the scaled pixels.
TEST(EngineOperations, ThePreviewScaledUpInBandsIsTheOneDrawing) {
  // Neither ratio is whole (240 / 49 is about 4.9, 301 / 61 about 4.93), so the edges of the
  // scaled pixels do not fall on regular rows.
  auto si = combinedLayerOnly(49, 61, 240, 301);
  BitmapInfo& combined = *si->pCombinedBitmapInfo;
  PixelBuffer& preview = *combined.pBitmapDataLowRes;
  // Gives a repeatable pattern without flat areas: each byte is 138 more than the last, modulo
  // 251, so it starts 0, 138, 25, 163. A shift by a row or a pixel then changes the bytes.
  for (std::size_t i = 0; i < preview.byteCount(); ++i) preview.data()[i] = std::uint8_t((i * 7919) % 251);
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x) {
      std::uint8_t* p = preview.row(y) + 4 * x;
      // Premultiplied colour may not exceed its alpha. The third pixel, for example, starts as
      // 100, 238, 125 with alpha 12, and its alpha is raised to 238.
      p[3] = std::max({p[0], p[1], p[2], p[3]});  // premultiplied
    }
  QImage expected(240, 301, QImage::Format_RGBA8888_Premultiplied);
  {
    QPainter painter(&expected);
    // Source mode replaces the destination instead of blending with it. That matters here because
    // a QImage made from a size and a format starts with undefined contents.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(expected.rect(), std::as_const(preview).image());
  }
  EngineOperations operations;
  PassContext context{*si};

  operations.drawPreviewOverFull(context);

  const PixelBuffer& full = *combined.pBitmapData;
  // The comparison reads stride() bytes from the expected line as well, so the buffer's stride
  // must not exceed that image's 240 x 4 = 960 bytes.
  for (int y = 0; y < full.height(); ++y)
    ASSERT_EQ(0, std::memcmp(full.row(y), expected.constScanLine(y), full.stride())) << "row " << y;
}

TEST(EngineOperations, TheTextureGoesOnTheCombinedLayerOfTheResolution) {
  // The directory is deleted with this object, so it has to live until the texture has been read
  // from its file.
  QTemporaryDir dir;
  const QString file = dir.filePath("level127.png");
  QImage texture(3, 3, QImage::Format_RGB32);
  // PNG is lossless, so the texture is read back at exactly level 127.
  texture.fill(qRgb(127, 127, 127));
  ASSERT_TRUE(texture.save(file));
  auto si = combinedLayerOnly(4, 4, 8, 8);
  BitmapInfo& combined = *si->pCombinedBitmapInfo;
  fill(*combined.pBitmapDataLowRes, 0, 4, {100, 100, 100, 255});
  fill(*combined.pBitmapData, 0, 8, {100, 100, 100, 255});
  *si->oImageTexture = ImageTexture{true, file.toStdString(), 50, 50, 70, 10};
  si->iCurrentThreadCount = si->iNewThreadCount.load();  // no newer request
  EngineOperations operations;
  PassContext context{*si};

  operations.addTexture(context, Resolution::Preview);

  // Both buffers started at 100. Only the preview darkens to 84, which shows that the resolution
  // argument picks the buffer.
  EXPECT_EQ(pixel(*combined.pBitmapDataLowRes, 1, 2), (std::array<std::uint8_t, 4>{84, 84, 84, 255}));
  EXPECT_EQ(pixel(*combined.pBitmapData, 1, 2), (std::array<std::uint8_t, 4>{100, 100, 100, 255}));
}

TEST(EngineOperations, AFrameOfTheAdjustedBackgroundShowsTheBackgroundLayer) {
  auto si = test::compositionWithBuffers(100, 80, 10, 8);
  si->iCurrentThreadCount = si->iNewThreadCount.load();  // no newer request
  PixelBuffer& background = *si->pBackgroundBitmapInfo->pBitmapData;
  // The colour encodes the position, so a background drawn shifted or scaled would be noticed. The
  // largest values, 2 x 99 = 198 and 3 x 79 = 237, still fit in a byte.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      std::uint8_t* p = background.row(y) + 4 * x;
      p[0] = std::uint8_t(2 * x), p[1] = std::uint8_t(3 * y), p[2] = 90, p[3] = 255;
    }
  PixelBuffer& full = *si->pCombinedBitmapInfo->pBitmapData;
  fill(full, 0, 100, {100, 100, 100, 255});
  ImageFrame frame;
  frame.iFrameType = 1;
  frame.iFrameMode = 3;
  frame.iFrameFeather = 0;
  EngineOperations operations;
  PassContext context{*si};

  operations.addFrame(context, frame, Resolution::Full);

  // One point near each side of the picture, where the frame must show the background of that same
  // place: (97, 10) has to read 194, 30, 90.
  for (const auto& [x, y] : {std::pair{2, 40}, {97, 10}, {50, 3}, {60, 77}})
    EXPECT_EQ(pixel(full, x, y), (std::array<std::uint8_t, 4>{std::uint8_t(2 * x), std::uint8_t(3 * y), 90, 255}))
        << x << ',' << y;
  // The centre lies inside the frame and keeps the grey of the composite.
  EXPECT_EQ(pixel(full, 50, 40), (std::array<std::uint8_t, 4>{100, 100, 100, 255}));
}

TEST(LayerBuffers, PickTheLayerAndTheSizesOfTheResolution) {
  auto si = std::make_unique<SystemInfo>();
  // Each full-resolution value differs from its preview counterpart, so a mix-up of the two sets
  // cannot pass.
  si->iOutputPixelLowResWidth = 3, si->iOutputPixelLowResHeight = 4, si->iOutputImageLowResDPI = 72;
  si->iOutputPixelWidth = 30, si->iOutputPixelHeight = 40, si->iOutputImageDPI = 300;
  si->pBackgroundBitmapInfo->pBitmapData = PixelBuffer::create(30, 40);
  si->pBackgroundBitmapInfo->pBitmapDataLowRes = PixelBuffer::create(3, 4);

  EXPECT_EQ(&layerInfo(*si, Layer::Foreground), si->pForegroundBitmapInfo.get());
  EXPECT_EQ(&layerInfo(*si, Layer::Combined), si->pCombinedBitmapInfo.get());
  const LayerBuffer full = layerBuffer(*si, Layer::Background, Resolution::Full);
  EXPECT_EQ(full.pixels, si->pBackgroundBitmapInfo->pBitmapData.get());
  EXPECT_EQ(full.width, 30);
  EXPECT_EQ(full.height, 40);
  EXPECT_EQ(full.dpi, 300);
  const LayerBuffer preview = layerBuffer(*si, Layer::Background, Resolution::Preview);
  EXPECT_EQ(preview.pixels, si->pBackgroundBitmapInfo->pBitmapDataLowRes.get());
  EXPECT_EQ(preview.width, 3);
  EXPECT_EQ(preview.height, 4);
  EXPECT_EQ(preview.dpi, 72);
  // The foreground was given no buffer: the lookup reports that as a null pointer, which callers
  // have to expect.
  EXPECT_EQ(layerBuffer(*si, Layer::Foreground, Resolution::Full).pixels, nullptr);
}

}  // namespace
}  // namespace plovik

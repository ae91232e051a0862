#include "engine/effects/Texture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/PixelBytes.h"
#include "platform/Random.h"

namespace plovik {
namespace {

class TextureFiles : public testing::Test {
 protected:
  // A PNG whose pixel (column c, row r) has the largest channel value(c, r) in blue, red and green
  // below it.
  std::string write(int width, int height, const std::function<int(int, int)>& value) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) {
        const int v = value(c, r);
        image.setPixel(c, r, qRgb(v / 2, v / 3, v));
      }
    const QString path = dir_.filePath(QString("texture%1.png").arg(count_++));
    EXPECT_TRUE(image.save(path));
    return path.toStdString();
  }

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

int byPosition(int c, int r) { return 10 + 60 * r + 10 * c; }

struct LookupCase {
  int pageWidth, pageHeight;
  bool turned;
  int x, y;
  int expected;  // byPosition of the texture pixel that maps there
};

// A 4 x 2 texture (wider than tall). On a page wider than tall it lies as it is: row y x 2 / h,
// column x x 4 / w. On a taller page it is turned: row x x 2 / w, column y x 4 / h.
const LookupCase kLookups[] = {
    {8, 4, false, 0, 0, byPosition(0, 0)},  {8, 4, false, 7, 3, byPosition(3, 1)},
    {8, 4, false, 5, 1, byPosition(2, 0)},  {8, 4, false, 2, 2, byPosition(1, 1)},
    {8, 8, false, 7, 4, byPosition(3, 1)},  {8, 12, true, 0, 0, byPosition(0, 0)},
    {8, 12, true, 7, 11, byPosition(3, 1)}, {8, 12, true, 3, 9, byPosition(3, 0)},
    {8, 12, true, 4, 2, byPosition(0, 1)},
};

TEST_F(TextureFiles, GetTextureMapsThePageOntoTheTextureTurnedWhenTheOrientationsDiffer) {
  const std::string file = write(4, 2, byPosition);
  for (const LookupCase& c : kLookups) {
    const std::optional<TextureMap> texture = setUpTexture(file, c.pageWidth, c.pageHeight);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->turned, c.turned) << c.pageWidth << 'x' << c.pageHeight;
    EXPECT_EQ(texture->depth, std::max(c.pageWidth, c.pageHeight) / 10);
    EXPECT_EQ(GetTexture(*texture, c.x, c.y), c.expected)
        << c.pageWidth << 'x' << c.pageHeight << " at " << c.x << ',' << c.y;
  }
}

TEST_F(TextureFiles, ATallTextureOnAWidePageIsTurned) {
  const std::string file = write(2, 4, byPosition);
  const std::optional<TextureMap> texture = setUpTexture(file, 12, 8);
  ASSERT_TRUE(texture);
  EXPECT_TRUE(texture->turned);
  // Row x x 4 / 12, column y x 2 / 8.
  EXPECT_EQ(GetTexture(*texture, 11, 7), byPosition(1, 3));
  EXPECT_EQ(GetTexture(*texture, 4, 3), byPosition(0, 1));
}

TEST_F(TextureFiles, AnUndecodableTextureIsNone) {
  EXPECT_FALSE(setUpTexture("/nonexistent/texture.png", 10, 10));
  QTemporaryDir dir;
  const QString path = dir.filePath("broken.jpg");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  EXPECT_FALSE(setUpTexture(path.toStdString(), 10, 10));
}

// Every pixel of a 200 x 100 page a colour of its own position, so the source of a displacement shows.
PixelBufferPtr positionedPage() {
  PixelBufferPtr page = PixelBuffer::create(200, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      std::uint8_t* p = page->row(y) + 4 * x;
      p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 50, p[3] = 77;
    }
  return page;
}

// Brightness and contrast neutral: the lit level is the texture value.
ImageTexture neutralTexture(int percent, int offsetPercent) {
  ImageTexture settings;
  settings.iTextureBrightness = 50;
  settings.iTextureContrast = 50;
  settings.iTexturePercent = percent;
  settings.iTextureOffsetPercent = offsetPercent;
  return settings;
}

struct DisplacementCase {
  const char* name;
  int textureValue;
  int offsetPercent;
  int x, y;
  int shift;  // -1: one drawn from the generator, 2 + rand() % 2
};

// Percent 0 keeps the displaced pixel alone. The page's depth is 20:
// D = trunc((127 - L) x 20 x offset / 100 / 500).
const DisplacementCase kDisplacements[] = {
    {"LevelOneTwentySevenStaysPut", 127, 1000, 50, 40, 0},
    {"NoOffsetNoShift", 0, 0, 50, 40, 0},
    // D = -51: up and to the left, held at column and row 0.
    {"BrightMovesUpLeftToTheEdge", 255, 1000, 30, 20, -30},
    // D = -5.12: -5.
    {"BrightMovesUpLeft", 255, 100, 30, 20, -5},
    // D = 1: not drawn.
    {"OnePixelIsNotJittered", 0, 20, 30, 20, 1},
    // D = 5.08: 5, then 2 + rand() % 2.
    {"DarkMovesDownRightWithJitter", 0, 100, 30, 20, -1},
};

TEST_F(TextureFiles, SetTextureAtPointDisplacesBySomeOfTheTexturesDarkness) {
  for (const DisplacementCase& c : kDisplacements) {
    const std::string file = write(4, 4, [&](int, int) { return c.textureValue; });
    const std::optional<TextureMap> texture = setUpTexture(file, 200, 100);
    ASSERT_TRUE(texture);
    const ImageTexture settings = neutralTexture(0, c.offsetPercent);
    PixelBufferPtr page = positionedPage();
    PixelBufferPtr out = positionedPage();
    plovik::srand(9);
    int shift = c.shift;
    if (shift == -1) shift = 2 + plovik::rand() % 2;
    plovik::srand(9);

    SetTextureAtPoint(settings, *texture, *out, *page, c.x, c.y);

    const int sx = std::max(0, c.x + shift), sy = std::max(0, c.y + shift);
    EXPECT_EQ(pixelAt(*out, c.x, c.y), (Bytes{sx, sy, 50, 77})) << c.name;
  }
}

// L = 127: no displacement, no relief. The source (100, 150, 200) is relit by I = 227.5 and
// J = sqrt(126.5 x 200): (70.95, 106.43, 141.91), then blended 70 % over the source.
TEST_F(TextureFiles, SetTextureAtPointRelightsAndBlendsInPlace) {
  const std::string file = write(3, 3, [](int, int) { return 127; });
  const std::optional<TextureMap> texture = setUpTexture(file, 10, 10);
  ASSERT_TRUE(texture);
  const ImageTexture settings = neutralTexture(70, 10);
  PixelBufferPtr page = PixelBuffer::create(10, 10);
  fillPixels(*page, {100, 150, 200, 255});

  SetTextureAtPoint(settings, *texture, *page, *page, 4, 6);

  EXPECT_EQ(pixelAt(*page, 4, 6), (Bytes{79, 119, 159, 255}));
  EXPECT_EQ(pixelAt(*page, 5, 6), (Bytes{100, 150, 200, 255}));
}

PixelBufferPtr greyPage(int size) {
  PixelBufferPtr page = PixelBuffer::create(size, size);
  fillPixels(*page, {100, 100, 100, 255});
  return page;
}

struct WholePageCase {
  int brightness, percent;
  int textured;  // the grey every pixel but the last row and column becomes
};

// Level 127 neither displaces nor adds relief: grey 100 is relit to 78.29 by brightness 50.
const WholePageCase kWholePages[] = {{50, 70, 84}, {50, 0, 100}, {60, 70, 98}};

TEST_F(TextureFiles, AddTextureTexturesAllButTheLastRowAndColumn) {
  const std::string file = write(5, 5, [](int, int) { return 127; });
  for (const WholePageCase& c : kWholePages) {
    ImageTexture settings = neutralTexture(c.percent, 10);
    settings.iTextureBrightness = c.brightness;
    settings.sTextureFileName = file;
    PixelBufferPtr page = greyPage(10);
    EXPECT_TRUE(AddTexture(settings, *page));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const int grey = x == 9 || y == 9 ? 100 : c.textured;
        ASSERT_EQ(pixelAt(*page, x, y), (Bytes{grey, grey, grey, 255}))
            << "brightness " << c.brightness << " percent " << c.percent << " at " << x << ',' << y;
      }
  }
}

// Depth 20, level 202, offset 100 %: D = -3, read from the untouched copy, clamped at column 0.
TEST_F(TextureFiles, AddTextureReadsEveryPixelFromTheUntexturedCopy) {
  const std::string file = write(4, 4, [](int, int) { return 202; });
  ImageTexture settings = neutralTexture(0, 100);
  settings.sTextureFileName = file;
  PixelBufferPtr page = PixelBuffer::create(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      std::uint8_t* p = page->row(y) + 4 * x;
      p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 50, p[3] = 255;
    }
  AddTexture(settings, *page);
  EXPECT_EQ(pixelAt(*page, 2, 5), (Bytes{0, 2, 50, 255}));
  EXPECT_EQ(pixelAt(*page, 10, 8), (Bytes{7, 5, 50, 255}));
  EXPECT_EQ(pixelAt(*page, 199, 8), (Bytes{199, 8, 50, 255}));
}

TEST_F(TextureFiles, AddTextureWithAnUndecodableFileOrAStopChangesNothing) {
  ImageTexture settings = neutralTexture(70, 10);
  settings.sTextureFileName = "/nonexistent/texture.png";
  PixelBufferPtr page = greyPage(10);
  EXPECT_TRUE(AddTexture(settings, *page));
  EXPECT_EQ(pixelAt(*page, 3, 3), (Bytes{100, 100, 100, 255}));

  settings.sTextureFileName = write(5, 5, [](int, int) { return 127; });
  EXPECT_FALSE(AddTexture(settings, *page, [] { return true; }));
  EXPECT_EQ(pixelAt(*page, 0, 0), (Bytes{100, 100, 100, 255}));
}

// Dark texture with displacement draws from the generator: the same seed gives the same bytes and
// leaves the generator at the same place.
TEST_F(TextureFiles, AddTextureIsRepeatableFromOneSeed) {
  const std::string file = write(7, 5, [](int c, int r) { return (c * 37 + r * 91) % 256; });
  ImageTexture settings = neutralTexture(60, 100);
  settings.sTextureFileName = file;
  std::array<PixelBufferPtr, 2> pages;
  std::array<int, 2> next{};
  for (int i = 0; i < 2; ++i) {
    pages[i] = positionedPage();
    plovik::srand(5);
    AddTexture(settings, *pages[i]);
    next[i] = plovik::rand();
  }
  EXPECT_EQ(std::memcmp(pages[0]->data(), pages[1]->data(), pages[0]->byteCount()), 0);
  EXPECT_EQ(next[0], next[1]);
  plovik::srand(5);
  EXPECT_NE(next[0], plovik::rand());  // some displacement was drawn
}

// Relighting may brighten a half-transparent pixel; it stays premultiplied.
TEST_F(TextureFiles, AddTextureKeepsColoursWithinAlpha) {
  const std::string file = write(5, 5, [](int, int) { return 30; });
  ImageTexture settings = neutralTexture(100, 0);
  settings.iTextureBrightness = 150;  // 202 unheld
  settings.sTextureFileName = file;
  PixelBufferPtr page = PixelBuffer::create(10, 10);
  fillPixels(*page, {120, 120, 120, 128});
  AddTexture(settings, *page);
  EXPECT_EQ(pixelAt(*page, 4, 4), (Bytes{128, 128, 128, 128}));
}

// AddTexture shares the generator's draws out between rows; the result must be that of texturing
// every pixel in raster order from the copy, whatever the thread count and whichever way the texture
// lies, with the generator left at the same place.
TEST_F(TextureFiles, AddTextureIsTheRasterWalkAtAnyThreadCount) {
  const auto value = [](int c, int r) { return (c * 53 + r * 29 + c * r) % 256; };
  for (const auto& [tw, th] : {std::pair{9, 6}, {6, 9}}) {
    ImageTexture settings = neutralTexture(60, 300);
    settings.iTextureBrightness = 55;
    settings.sTextureFileName = write(tw, th, value);
    const std::optional<TextureMap> texture = setUpTexture(settings.sTextureFileName, 200, 100);
    ASSERT_TRUE(texture);

    PixelBufferPtr expected = positionedPage();
    const PixelBufferPtr input = positionedPage();
    plovik::srand(11);
    for (int y = 0; y < 99; ++y)
      for (int x = 0; x < 199; ++x) SetTextureAtPoint(settings, *texture, *expected, *input, x, y);
    const int expectedNext = plovik::rand();

    for (const int threads : {1, 8}) {
      PixelBufferPtr page = positionedPage();
      plovik::srand(11);
      EXPECT_TRUE(AddTexture(settings, *page, {}, threads));
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
          // Alpha 77 holds every textured channel at or below it.
          Bytes want = pixelAt(*expected, x, y);
          if (x < 199 && y < 99)
            for (int c = 0; c < 3; ++c) want[std::size_t(c)] = std::min(want[std::size_t(c)], 77);
          ASSERT_EQ(pixelAt(*page, x, y), want)
              << tw << 'x' << th << " threads " << threads << " at " << x << ',' << y;
        }
      EXPECT_EQ(plovik::rand(), expectedNext) << tw << 'x' << th << " threads " << threads;
    }
  }
}

}  // namespace
}  // namespace plovik

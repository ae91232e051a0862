#include "engine/effects/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "model/images/ImageDecode.h"
#include "platform/Random.h"

namespace plovik {

std::optional<TextureMap> setUpTexture(const std::string& fileName, int pageWidth, int pageHeight) {
  if (pageWidth <= 0 || pageHeight <= 0) return std::nullopt;
  TextureMap texture;
  // Whatever the file held (grey, palette, 16-bit, padded rows), the lookups read 4 bytes a pixel.
  texture.image = readPlainImage(fileName).convertToFormat(QImage::Format_RGBA8888);
  if (texture.image.isNull()) return std::nullopt;
  const int tw = texture.image.width(), th = texture.image.height();
  const bool pageTall = pageHeight > pageWidth;
  texture.turned = (pageTall && tw > th) || (!pageTall && th > tw);
  texture.depth = std::max(pageWidth, pageHeight) / 10;
  texture.pageWidth = pageWidth;
  texture.pageHeight = pageHeight;
  return texture;
}

int GetTexture(const TextureMap& texture, int x, int y) {
  const std::int64_t tw = texture.image.width(), th = texture.image.height();
  const std::int64_t w = texture.pageWidth, h = texture.pageHeight;
  const std::int64_t row = texture.turned ? x * th / w : y * th / h;
  const std::int64_t column = texture.turned ? y * tw / h : x * tw / w;
  const uchar* p = texture.image.constScanLine(int(row)) + 4 * column;
  return std::max({p[0], p[1], p[2]});
}

namespace {

// What one texture value gives, whatever the pixel it lies over.
struct TextureLevel {
  int value = 0;     // T, inverted when bWhite
  double level = 0;  // the lit level L
  int shift = 0;     // the displacement D before its random jitter
};

TextureLevel textureLevel(const ImageTexture& settings, int depth, int textureValue) {
  TextureLevel t;
  t.value = settings.bWhite ? 255 - textureValue : textureValue;
  const double contrast = settings.iTextureContrast / 50.0;
  t.level = std::min(255.0, (t.value * double(settings.iTextureBrightness) / 50 - 128) * contrast + 128);
  const double displacement = (127 - t.level) * depth * (settings.iTextureOffsetPercent / 100.0) / 500;
  // A large offset percentage from a project file must not overflow the shift.
  t.shift = int(std::clamp(std::trunc(displacement), -1e9, 1e9));
  return t;
}

// A displacement above one pixel is jittered by the draw r: D/2 + r mod D/2.
bool jittered(int shift) { return shift > 1; }
int jitter(int shift, int draw) { return shift / 2 + draw % (shift / 2); }

// The textured colour of pixel (x, y), read from input displaced by shift and written into output.
void relight(const ImageTexture& settings, const TextureLevel& t, int shift, PixelBuffer& output,
             const PixelBuffer& input, int x, int y) {
  const double brightness = settings.iTextureBrightness;
  const double contrast = settings.iTextureContrast / 50.0;
  const double blend = settings.iTexturePercent / 100.0;

  const int column = std::clamp(x + shift, 0, input.width() - 1);
  const int row = std::clamp(y + shift, 0, input.height() - 1);
  const std::uint8_t* source = input.row(row) + 4 * std::size_t(column);
  const double r0 = source[0], g0 = source[1], b0 = source[2];

  const double largest = std::max({r0, g0, b0});
  const double m = largest > 0 ? largest : 1;
  double relief = 0;
  if (m >= 40) relief = (m > 127 && m <= 200 ? 2 : 1) * (t.level - 127) * 0.25;
  const double light = (std::max(0.0, relief + m) * 255 / m + m) * 0.5;
  const double v = m < 40 ? m : t.value;
  const double spread = std::sqrt((v * 0.5 + 63) * m);
  double r1 = r0 * light / 255 * spread / m, g1 = g0 * light / 255 * spread / m,
         b1 = b0 * light / 255 * spread / m;
  if (std::min({r1, g1, b1}) < 0 || std::max({r1, g1, b1}) > 255) r1 = r0, g1 = g0, b1 = b0;

  const auto contrasted = [&](double c) {
    return std::max(0.0, (contrast + 1) / 2 * (c * brightness / 50 - 128) + 128);
  };
  const double r2 = contrasted(r1), g2 = contrasted(g1), b2 = contrasted(b1);
  const double top = std::max({r2, g2, b2});
  const double q = top > 255 ? 255 / top : 1;

  // Read before written: output may be input.
  std::uint8_t* out = output.row(y) + 4 * std::size_t(x);
  out[0] = toByte(r0 * (1 - blend) + r2 * q * blend);
  out[1] = toByte(g0 * (1 - blend) + g2 * q * blend);
  out[2] = toByte(b0 * (1 - blend) + b2 * q * blend);
}

// GetTexture for a whole page, with the divisions done once per column and once per row: the texture
// pixel of (x, y) starts alongX[x] + alongY[y] bytes into the image.
struct TextureGrid {
  std::vector<std::ptrdiff_t> alongX, alongY;
  const uchar* bits = nullptr;

  explicit TextureGrid(const TextureMap& texture)
      : alongX(std::size_t(texture.pageWidth)), alongY(std::size_t(texture.pageHeight)) {
    const QImage& image = texture.image;
    const std::int64_t tw = image.width(), th = image.height(), w = texture.pageWidth, h = texture.pageHeight;
    const std::ptrdiff_t line = image.bytesPerLine();
    for (std::int64_t x = 0; x < w; ++x)
      alongX[std::size_t(x)] =
          texture.turned ? std::ptrdiff_t(x * th / w) * line : std::ptrdiff_t(4 * (x * tw / w));
    for (std::int64_t y = 0; y < h; ++y)
      alongY[std::size_t(y)] =
          texture.turned ? std::ptrdiff_t(4 * (y * tw / h)) : std::ptrdiff_t(y * th / h) * line;
    bits = image.constBits();
  }
  int value(int x, int y) const {
    const uchar* p = bits + alongX[std::size_t(x)] + alongY[std::size_t(y)];
    return std::max({p[0], p[1], p[2]});
  }
};

}  // namespace

void SetTextureAtPoint(const ImageTexture& settings, const TextureMap& texture, PixelBuffer& output,
                       const PixelBuffer& input, int x, int y) {
  const TextureLevel t = textureLevel(settings, texture.depth, GetTexture(texture, x, y));
  const int shift = jittered(t.shift) ? jitter(t.shift, plovik::rand()) : t.shift;
  relight(settings, t, shift, output, input, x, y);
}

bool AddTexture(const ImageTexture& settings, PixelBuffer& page, const std::function<bool()>& stop,
                int threads) {
  const std::optional<TextureMap> texture =
      setUpTexture(settings.sTextureFileName, page.width(), page.height());
  if (!texture) return true;
  const PixelBufferPtr input = PixelBuffer::create(page.width(), page.height());
  if (input == nullptr) return true;
  std::memcpy(input->data(), page.data(), page.byteCount());
  // The last row and the last column stay as they are.
  const int rows = page.height() - 1, columns = page.width() - 1;
  if (rows <= 0 || columns <= 0) return true;

  std::array<TextureLevel, 256> levels;
  for (int value = 0; value < 256; ++value)
    levels[std::size_t(value)] = textureLevel(settings, texture->depth, value);
  const TextureGrid grid(*texture);

  // The walk in raster order on one thread would take a draw of the generator for every jittered
  // pixel. Counting those per row first lets each row start at its own place in one run of the
  // sequence, so the rows can be relit on any thread and the generator still ends where that walk
  // would leave it.
  std::vector<std::uint64_t> firstDraw(std::size_t(rows) + 1, 0);
  parallel_rows(
      rows,
      [&](int y) {
        std::uint64_t draws = 0;
        for (int x = 0; x < columns; ++x) draws += jittered(levels[std::size_t(grid.value(x, y))].shift);
        firstDraw[std::size_t(y) + 1] = draws;
      },
      {}, threads);
  for (std::size_t y = 1; y < firstDraw.size(); ++y) firstDraw[y] += firstDraw[y - 1];
  const RandomRun run = takeRandomRun(firstDraw.back());

  return parallel_rows(
      rows,
      [&](int y) {
        RandomRun draws = run;
        draws.skip(firstDraw[std::size_t(y)]);
        std::uint8_t* row = page.row(y);
        for (int x = 0; x < columns; ++x) {
          const TextureLevel& t = levels[std::size_t(grid.value(x, y))];
          relight(settings, t, jittered(t.shift) ? jitter(t.shift, draws.next()) : t.shift, page, *input, x,
                  y);
          std::uint8_t* p = row + 4 * std::size_t(x);
          p[0] = std::min(p[0], p[3]), p[1] = std::min(p[1], p[3]), p[2] = std::min(p[2], p[3]);
        }
      },
      stop, threads);
}

}  // namespace plovik

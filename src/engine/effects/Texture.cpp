#include "engine/effects/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/PixelRules.h"
#include "model/ImageDecode.h"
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

void SetTextureAtPoint(const ImageTexture& settings, const TextureMap& texture, PixelBuffer& output,
                       const PixelBuffer& input, int x, int y) {
  const double brightness = settings.iTextureBrightness;
  const double contrast = settings.iTextureContrast / 50.0;
  const double blend = settings.iTexturePercent / 100.0;

  int value = GetTexture(texture, x, y);
  if (settings.bWhite) value = 255 - value;
  const double level = std::min(255.0, (value * brightness / 50 - 128) * contrast + 128);

  const double displacement = (127 - level) * texture.depth * (settings.iTextureOffsetPercent / 100.0) / 500;
  // A large offset percentage from a project file must not overflow the shift.
  int shift = int(std::clamp(std::trunc(displacement), -1e9, 1e9));
  if (shift > 1) shift = shift / 2 + plovik::rand() % (shift / 2);
  const int column = std::clamp(x + shift, 0, input.width() - 1);
  const int row = std::clamp(y + shift, 0, input.height() - 1);
  const std::uint8_t* source = input.row(row) + 4 * std::size_t(column);
  const double r0 = source[0], g0 = source[1], b0 = source[2];

  const double largest = std::max({r0, g0, b0});
  const double m = largest > 0 ? largest : 1;
  double relief = 0;
  if (m >= 40) relief = (m > 127 && m <= 200 ? 2 : 1) * (level - 127) * 0.25;
  const double light = (std::max(0.0, relief + m) * 255 / m + m) * 0.5;
  const double v = m < 40 ? m : value;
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

bool AddTexture(const ImageTexture& settings, PixelBuffer& page, const std::function<bool()>& stop) {
  const std::optional<TextureMap> texture = setUpTexture(settings.sTextureFileName, page.width(), page.height());
  if (!texture) return true;
  const PixelBufferPtr input = PixelBuffer::create(page.width(), page.height());
  if (input == nullptr) return true;
  std::memcpy(input->data(), page.data(), page.byteCount());
  for (int y = 0; y < page.height() - 1; ++y) {
    std::uint8_t* row = page.row(y);
    for (int x = 0; x < page.width() - 1; ++x) {
      if (stop && stop()) return false;
      SetTextureAtPoint(settings, *texture, page, *input, x, y);
      std::uint8_t* p = row + 4 * std::size_t(x);
      p[0] = std::min(p[0], p[3]), p[1] = std::min(p[1], p[3]), p[2] = std::min(p[2], p[3]);
    }
  }
  return true;
}

}  // namespace plovik

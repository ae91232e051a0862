#pragma once
// The texture family: a texture image stretched over the page, whose brightness displaces each pixel
// by a small, partly random amount and relights it. The reflection and the frames texture their
// pixels one at a time with SetTextureAtPoint.
//
// Exceptions to PixelRules.h: SetTextureAtPoint draws from the process-wide generator
// (platform/Random.h) for every displacement above one pixel, so a caller that textures pixels one at
// a time must do so in raster order on one thread for the output to be the same every time.
// AddTexture shares the draws out between its rows itself.
#include <QImage>
#include <functional>
#include <optional>

#include "model/looks/ImageTexture.h"
#include "model/PixelBuffer.h"

namespace plovik {

// A decoded texture laid over a page.
struct TextureMap {
  QImage image;         // Format_RGBA8888
  bool turned = false;  // a quarter turn matches the texture's orientation to the page's
  int depth = 0;        // displacement depth: trunc(max(page width, page height) / 10)
  int pageWidth = 0, pageHeight = 0;
};

// Decodes the texture file for a page of that size; nullopt when it cannot be decoded (the reason is
// in the log), or when the page has no pixels.
std::optional<TextureMap> setUpTexture(const std::string& fileName, int pageWidth, int pageHeight);

// The texture value (0 to 255, the largest of red, green and blue) of the texture pixel that maps to
// page pixel (x, y), which must lie on the page.
int GetTexture(const TextureMap& texture, int x, int y);

// Writes the textured colour of pixel (x, y) of input into the red, green and blue bytes of output
// (alpha untouched). Input and output may be the same buffer; both are the page's size.
void SetTextureAtPoint(const ImageTexture& settings, const TextureMap& texture, PixelBuffer& output,
                       const PixelBuffer& input, int x, int y);

// Textures a page in place with the texture file of settings: every pixel but the last row and the
// last column, from a copy of the page taken first. Bytes and the generator's next number are those of
// SetTextureAtPoint applied in raster order, at any thread count. A texture that cannot be decoded
// changes nothing. stop is asked before each row (an empty test never stops); a stopped page keeps the
// rows already textured. Red, green and blue are held at or below alpha, so a transparent
// (premultiplied) page stays valid. Returns false when stopped. threads 0 uses the row team's default.
bool AddTexture(const ImageTexture& settings, PixelBuffer& page, const std::function<bool()>& stop = {},
                int threads = 0);

}  // namespace plovik

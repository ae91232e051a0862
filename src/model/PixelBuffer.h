#pragma once
// The pixels of a layer, a decoded source or a canvas: 8-bit red, green, blue, alpha, alpha
// premultiplied, rows top-down of width x 4 bytes.
//
// Buffers are held through shared pointers: a frame handed to another thread (the view draws it)
// keeps its memory alive while the rendering thread replaces the layer's buffer with a new one.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plovik {

struct Rgba8 {
  std::uint8_t red, green, blue, alpha;
};

class PixelBuffer {
 public:
  // A zeroed buffer, or nullptr when the size is not positive or the memory cannot be had.
  static std::shared_ptr<PixelBuffer> create(int width, int height);
  // Takes over the pixels of an image in Format_RGBX8888, Format_RGBA8888_Premultiplied or (reordered
  // in place) Format_RGB32 without a copy, so a large photo is not held twice; nullptr for any other
  // format or a null image.
  static std::shared_ptr<PixelBuffer> adopt(QImage image);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t stride() const { return static_cast<std::size_t>(width_) * 4; }
  std::size_t byteCount() const { return stride() * static_cast<std::size_t>(height_); }
  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::uint8_t* row(int y) { return data() + stride() * static_cast<std::size_t>(y); }
  const std::uint8_t* row(int y) const { return data() + stride() * static_cast<std::size_t>(y); }

  // A QImage over these bytes, for QPainter, made just before Qt uses it (the race detector is told Qt
  // writes, or reads, the whole buffer). It must not outlive the buffer, nor draw into the matte layer.
  QImage image();
  QImage image() const;
  // The same over rows first to last (excluded) alone, for work shared out in bands of rows.
  QImage imageOfRows(int first, int last);

 private:
  // Gives back the memory create took: a large buffer is mapped from the system, so that it comes
  // zeroed, page by page as it is first touched, without a pass over it.
  struct Release {
    std::size_t size = 0;
    void operator()(std::uint8_t* bytes) const;
  };
  using Bytes = std::unique_ptr<std::uint8_t[], Release>;

  PixelBuffer(int width, int height, Bytes bytes);
  explicit PixelBuffer(QImage adopted);
  int width_ = 0, height_ = 0;
  std::uint8_t* data_ = nullptr;
  // The memory is one or the other; the QImage is never copied, so it never detaches.
  Bytes bytes_;
  QImage adopted_;
};

using PixelBufferPtr = std::shared_ptr<PixelBuffer>;

// Sets every pixel of the buffer to colour (taken as already premultiplied).
void fillPixels(PixelBuffer& buffer, Rgba8 colour);

}  // namespace plovik

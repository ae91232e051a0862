#include "model/PixelBuffer.h"

#include <sys/mman.h>

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/LibraryAccess.h"
#include "platform/RowTeam.h"

namespace plovik {

namespace {

// From this size on a buffer is mapped: a page-sized picture is tens of megabytes, and clearing it
// would cost as much again as the system's own zeroing of its fresh pages. Previews, made anew at every
// frame shown, stay below it: the heap hands them memory already mapped.
constexpr std::size_t kMappedBytes = std::size_t(8) << 20;

}  // namespace

void PixelBuffer::Release::operator()(std::uint8_t* bytes) const {
  if (size >= kMappedBytes)
    munmap(bytes, size);
  else
    delete[] bytes;
}

PixelBuffer::PixelBuffer(int width, int height, Bytes bytes)
    : width_(width), height_(height), data_(bytes.get()), bytes_(std::move(bytes)) {}

PixelBuffer::PixelBuffer(QImage adopted)
    : width_(adopted.width()),
      height_(adopted.height()),
      bytes_(nullptr, Release{}),
      adopted_(std::move(adopted)) {
  data_ = adopted_.bits();
}

std::shared_ptr<PixelBuffer> PixelBuffer::adopt(QImage image) {
  const QImage::Format format = image.format();
  if (image.isNull() || (format != QImage::Format_RGBX8888 &&
                         format != QImage::Format_RGBA8888_Premultiplied && format != QImage::Format_RGB32))
    return nullptr;
  if (format == QImage::Format_RGB32) {
    // Opaque pixels stored as 0xffRRGGBB words are blue, green, red, 255 in memory on this byte
    // order: exchanging blue and red where they lie gives the buffer's layout without a second copy.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const int width = image.width(), height = image.height();
    const qsizetype bytesPerLine = image.bytesPerLine();
    std::uint8_t* bits = image.bits();
    shareRows(height, kRowChunk, [&](int begin, int end, int) {
      for (int y = begin; y < end; ++y) {
        std::uint8_t* pixel = bits + bytesPerLine * y;
        for (int x = 0; x < width; ++x, pixel += 4) std::swap(pixel[0], pixel[2]);
      }
    });
  }
  // Rows of 32-bit pixels have no padding, so the layout is the buffer's own.
  return std::shared_ptr<PixelBuffer>(new PixelBuffer(std::move(image)));
}

std::shared_ptr<PixelBuffer> PixelBuffer::create(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (size / 4 / static_cast<std::size_t>(width) != static_cast<std::size_t>(height)) return nullptr;
  std::uint8_t* memory = nullptr;
  if (size >= kMappedBytes) {
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
      // In large pages: a fault every 2 MB rather than every 4 KB, and fewer look-ups down a column.
      madvise(mapped, size, MADV_HUGEPAGE);
      memory = static_cast<std::uint8_t*>(mapped);
    }
  } else {
    memory = new (std::nothrow) std::uint8_t[size]();
  }
  if (memory == nullptr) {
    qWarning("Memory not allocated!");
    return nullptr;
  }
  Bytes bytes(memory, Release{size});
  return std::shared_ptr<PixelBuffer>(new PixelBuffer(width, height, std::move(bytes)));
}

QImage PixelBuffer::image() {
  libraryWrites(data(), byteCount());
  return QImage(data(), width_, height_, static_cast<qsizetype>(stride()),
                QImage::Format_RGBA8888_Premultiplied);
}

QImage PixelBuffer::imageOfRows(int first, int last) {
  first = std::clamp(first, 0, height_);
  last = std::clamp(last, first, height_);
  libraryWrites(row(first), stride() * static_cast<std::size_t>(last - first));
  return QImage(row(first), width_, last - first, static_cast<qsizetype>(stride()),
                QImage::Format_RGBA8888_Premultiplied);
}

QImage PixelBuffer::image() const {
  libraryReads(data(), byteCount());
  return QImage(data(), width_, height_, static_cast<qsizetype>(stride()),
                QImage::Format_RGBA8888_Premultiplied);
}

void fillPixels(PixelBuffer& buffer, Rgba8 colour) {
  const std::uint8_t bytes[4] = {colour.red, colour.green, colour.blue, colour.alpha};
  std::uint32_t pixel;
  std::memcpy(&pixel, bytes, 4);
  auto* out = reinterpret_cast<std::uint32_t*>(buffer.data());
  std::fill(out, out + static_cast<std::size_t>(buffer.width()) * buffer.height(), pixel);
}

}  // namespace plovik

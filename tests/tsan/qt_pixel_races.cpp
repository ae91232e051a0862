// One case of Qt's image code over a pixel buffer of ours that another thread fills: the main thread
// copies, converts, scales, paints it, paints onto it, or saves it as JPEG or PNG. "racing" lets the
// filling thread go on with nothing ordering the two, and the race detector must report the race;
// "ordered" waits for the fill first, and it must report nothing. Qt's own pixel loops are invisible to
// the detector: only the buffer's announcement of what Qt is about to read or write makes them seen.
//
// plovik_qt_pixel_races <case> <width>x<height> racing|ordered
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "model/ImageFileType.h"
#include "model/PixelBuffer.h"
#include "model/images/ImageExport.h"

namespace {

using plovik::PixelBuffer;

bool save(const PixelBuffer& buffer, int fileType, const char* name) {
  QTemporaryDir folder;
  return folder.isValid() &&
         plovik::writeImageFile(buffer, folder.filePath(name).toStdString(), fileType, 300);
}

// Each case is true when Qt made what it was asked for.
const std::map<std::string, std::function<bool(PixelBuffer&)>> kCases = {
    {"copy", [](PixelBuffer& b) { return !std::as_const(b).image().copy().isNull(); }},
    {"convert",
     [](PixelBuffer& b) {
       return !std::as_const(b).image().convertToFormat(QImage::Format_RGB888).isNull();
     }},
    {"scale",
     [](PixelBuffer& b) {
       return !std::as_const(b)
                   .image()
                   .scaled(b.width() / 2, b.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .isNull();
     }},
    {"paint",
     [](PixelBuffer& b) {
       QImage target(b.width() / 2, b.height() / 2, QImage::Format_RGBA8888_Premultiplied);
       target.fill(Qt::black);
       QPainter painter(&target);
       painter.setRenderHint(QPainter::SmoothPixmapTransform);
       painter.drawImage(target.rect(), std::as_const(b).image());
       return painter.end();
     }},
    {"paintOnto",
     [](PixelBuffer& b) {
       QImage target = b.image();
       QPainter painter(&target);
       painter.fillRect(0, 0, b.width() / 2, b.height() / 2, QColor(10, 20, 30));
       return painter.end();
     }},
    {"jpeg", [](PixelBuffer& b) { return save(b, plovik::kImageFileJpeg, "picture.jpg"); }},
    {"png", [](PixelBuffer& b) { return save(b, plovik::kImageFilePng, "picture.png"); }},
};

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc != 4 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || kCases.count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: %s <case> <width>x<height> racing|ordered\n", argv[0]);
    return 2;
  }
  const std::string order = argv[3];
  const plovik::PixelBufferPtr buffer = PixelBuffer::create(width, height);
  if (!buffer || (order != "racing" && order != "ordered")) return 2;
  // A relaxed flag only makes Qt's work come after the fill in time; it orders nothing.
  std::atomic<bool> filled{false};
  std::thread filler([&] {
    std::memset(buffer->data(), 0x80, buffer->byteCount());
    filled.store(true, std::memory_order_relaxed);
  });
  if (order == "ordered") filler.join();
  while (!filled.load(std::memory_order_relaxed)) std::this_thread::yield();
  const bool made = kCases.at(argv[1])(*buffer);
  if (filler.joinable()) filler.join();
  return made ? 0 : 1;
}

#pragma once
// Shared by the print tests: a sink that records the pages it is given, four-colour pictures whose
// turn can be read back, and templates built in code.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "model/catalogues/ImageSize.h"
#include "platform/PrintSink.h"

namespace plovik::test {

class RecordingSink final : public PrintSink {
 public:
  struct Page {
    QImage canvas;
    PrintPage page;
    std::thread::id thread;
  };
  bool printPage(const QImage& canvas, const PrintPage& page) override {
    {
      std::lock_guard lock(mutex_);
      pages_.push_back({canvas.copy(), page, std::this_thread::get_id()});
    }
    if (onPage) onPage();
    return !refuse;
  }
  std::vector<Page> pages() const {
    std::lock_guard lock(mutex_);
    return pages_;
  }
  bool refuse = false;
  // Called on the printing thread after each page is recorded; set before printing starts.
  std::function<void()> onPage;

 private:
  mutable std::mutex mutex_;
  std::vector<Page> pages_;
};

// Quadrants of the four-colour picture: top-left red, top-right green, bottom-left blue, bottom-right
// yellow.
inline const QColor kTopLeft{255, 0, 0}, kTopRight{0, 255, 0}, kBottomLeft{0, 0, 255},
    kBottomRight{255, 255, 0};

inline QImage fourColourPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
  QPainter painter(&picture);
  const int halfW = width / 2, halfH = height / 2;
  painter.fillRect(0, 0, halfW, halfH, kTopLeft);
  painter.fillRect(halfW, 0, width - halfW, halfH, kTopRight);
  painter.fillRect(0, halfH, halfW, height - halfH, kBottomLeft);
  painter.fillRect(halfW, halfH, width - halfW, height - halfH, kBottomRight);
  return picture;
}

inline PrinterPageImage slot(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  PrinterPageImage image;
  image.iX = x;
  image.iY = y;
  image.iWidth = width;
  image.iHeight = height;
  return image;
}

// A template page in hundredths of an inch with the given slots.
inline PrinterPage page(const char* title, std::int64_t width, std::int64_t height,
                        std::initializer_list<PrinterPageImage> slotList) {
  PrinterPage made;
  made.sPageTitle = title;
  made.iPageWidth = width;
  made.iPageHeight = height;
  for (const PrinterPageImage& each : slotList)
    made.oPrinterPageImages[static_cast<std::size_t>(made.iPrinterPageImageCount++)] = each;
  return made;
}

// The colours at the centres of a slot's four quadrants, read from a canvas: top-left, top-right,
// bottom-left, bottom-right as the page is seen. The slot is in 600 dpi pixels from the bottom-left.
struct Quadrants {
  QColor topLeft, topRight, bottomLeft, bottomRight;
};
inline Quadrants quadrantsOf(const QImage& canvas, int x, int y, int width, int height) {
  const int top = canvas.height() - y - height;
  const auto at = [&](int across, int down) {
    return canvas.pixelColor(x + width * across / 4, top + height * down / 4);
  };
  return {at(1, 1), at(3, 1), at(1, 3), at(3, 3)};
}

// Whether two colours differ by at most tolerance in every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace plovik::test

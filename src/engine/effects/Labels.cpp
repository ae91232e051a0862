/*
 * Draws labels and overlay images into a layer's pixels. Each drawing is painted into a
 * transparent scratch picture in page coordinates, optionally blurred there, and then blended onto
 * the colours of the buffer. Label positions count upwards from the bottom of the page while pixel
 * rows count downwards, so each drawing routine flips the vertical coordinate itself. Decoded
 * images are shared between calls through a cache guarded by a mutex, and the overlay alert keeps
 * its own guarded set of paths. Text of free labels is drawn only after the hand-off to the main
 * thread has succeeded.
 */
#include "engine/effects/Labels.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/passes/TextHandOff.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/LabelLayout.h"
#include "model/looks/FontObjectList.h"
#include "model/images/ImageDecode.h"
#include "model/SettingsLock.h"
#include "platform/Alerts.h"

namespace plovik {

namespace {

// Paints into a transparent scratch of area (page pixels) and lays it over the buffer's colours.
void paintOnto(PixelBuffer& buffer, QRect area, const std::function<void(QPainter&)>& paint,
               const std::function<void(QImage&)>& finish = {}) {
  // Clipping to the buffer keeps the row and column arithmetic below inside its memory; an area
  // wholly off the page draws nothing.
  area &= QRect(0, 0, buffer.width(), buffer.height());
  if (area.isEmpty()) return;
  QImage scratch(area.size(), QImage::Format_RGBA8888_Premultiplied);
  // A new QImage holds uninitialised pixels, and the blend below relies on alpha 0 wherever
  // nothing was painted.
  scratch.fill(Qt::transparent);
  {
    // The inner scope ends the painter before finish or the blend touches the scratch pixels.
    QPainter painter(&scratch);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Moves the page's origin so that callers can paint in page pixels although the scratch begins
    // at the area's corner.
    painter.translate(-area.topLeft());
    paint(painter);
  }
  if (finish) finish(scratch);
  for (int y = 0; y < area.height(); ++y) {
    const std::uint8_t* s = scratch.constScanLine(y);
    std::uint8_t* d = buffer.row(area.top() + y) + std::size_t(area.left()) * 4;
    for (int x = 0; x < area.width(); ++x, s += 4, d += 4) {
      const int a = s[3];
      if (a == 0) continue;
      const int keep = 255 - a;
      // The scratch is premultiplied, so its colour is added as it is and only the buffer's share
      // is scaled, with 127 added to round to nearest. For a scratch value of 100 at alpha 128
      // over 200, the buffer keeps (200 * 127 + 127) / 255 = 100 and the result is 200.
      for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(std::min(255, s[c] + (d[c] * keep + 127) / 255));
    }
  }
}

// Blurs a one-colour scratch: its coverage (alpha) goes through gaussBlur_4 as a grey picture and
// comes back as the alpha of the same colour.
void blurCoverage(QImage& scratch, int radius) {
  if (radius < 1) return;
  const int w = scratch.width(), h = scratch.height();
  std::vector<std::uint8_t> grey(std::size_t(w) * std::size_t(h) * 4), work(grey.size());
  int colour[3] = {0, 0, 0};
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* s = scratch.constScanLine(y);
    for (int x = 0; x < w; ++x, s += 4) {
      std::uint8_t* g = grey.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
      g[0] = g[1] = g[2] = s[3];
      g[3] = 255;
      // Only at full alpha does a premultiplied byte equal the plain colour, so the colour is
      // picked up there. One colour is kept for the whole picture, which is why the scratch must
      // hold no other.
      if (s[3] == 255) std::copy(s, s + 3, colour);
    }
  }
  gaussBlur_4(grey.data(), work.data(), w, h, radius);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* s = scratch.scanLine(y);
    for (int x = 0; x < w; ++x, s += 4) {
      const int a = grey[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
      // The colour is multiplied by the blurred alpha again to keep the picture premultiplied: 200
      // at alpha 128 is stored as 100.
      for (int c = 0; c < 3; ++c) s[c] = std::uint8_t(colour[c] * a / 255);
      s[3] = std::uint8_t(a);
    }
  }
}

// Without foreground information the path is empty, and the file name placeholders then become
// empty text.
std::string foregroundPath(const SystemInfo& si) {
  return si.pForegroundBitmapInfo ? si.pForegroundBitmapInfo->sSourceImageFullPath : std::string();
}

void drawImageLabel(const SystemInfo& si, const LayerBuffer& layer, const FontObject& label,
                    Resolution resolution) {
  const QImage image = cachedImage(label.sText);
  if (image.isNull()) return;
  double w = label.dGlobalScaleX * label.imageSizeWidth, h = label.dGlobalScaleY * label.imageSizeHeight;
  // Image sizes are in pixels of the full output, so a preview scales them down: with an output
  // height of 3000 and a preview height of 600, an image 500 wide is drawn 100 wide. The test for
  // a positive height also guards the division.
  if (resolution == Resolution::Preview && si.iOutputPixelHeight > 0) {
    const double ratio = double(si.iOutputPixelLowResHeight) / si.iOutputPixelHeight;
    w *= ratio;
    h *= ratio;
  }
  // yPos gives the image's bottom edge. At 300 dpi on a page 3000 high, yPos 1 and a height of 200
  // put the top at row 2500.
  const QRectF target(label.xPos * layer.dpi, layer.height - label.yPos * layer.dpi - h, w, h);
  paintOnto(*layer.pixels, target.toAlignedRect(), [&](QPainter& painter) {
    painter.setOpacity(std::clamp(label.dTransparency, 0.0, 1.0));
    painter.drawImage(target, image);
  });
}

void drawTextLabel(const LayerBuffer& layer, const FontObject& label, const LabelText& text) {
  const auto document = labelDocument(text);
  // The document is laid out in points, 72 to the inch, so k turns points into page pixels before
  // the label's own scale applies.
  const double k = layer.dpi / 72.0, sx = label.dGlobalScaleX * k, sy = label.dGlobalScaleY * k;
  const QSizeF size = document->size();
  QTransform place;
  place.translate(label.xPos * layer.dpi, layer.height - label.yPos * layer.dpi - size.height() * sy);
  // Qt applies the transform added last first: points are scaled to pixels and then moved, so the
  // translation above stays in page pixels.
  place.scale(sx, sy);

  // A positive vertical offset moves the shadow up, while the document's y axis runs down.
  const QPointF shadowOffset(text.shadowHorz, -text.shadowVert);
  QRectF extent(QPointF(0, 0), size);
  if (text.shadow) extent |= extent.translated(shadowOffset);
  // Margin in points for the pen, antialiasing and blur, which would otherwise be cut off at the
  // scratch's edge. A thickness of 5 at 40 points with radius 4 gives 2 + 2 + 12 = 16 on each
  // side.
  const double spread = std::abs(text.outlineThickness) * text.pointSize / 100.0 + 2 + 3 * text.shadowRadius;
  const QRect area = place.mapRect(extent.adjusted(-spread, -spread, spread, spread)).toAlignedRect();

  if (text.shadow) {
    const auto shadow = labelDocument(text, true);
    // The blur works on pixels, so the radius is scaled by the smaller of the two scales and
    // truncated; a result below 1 leaves the shadow sharp.
    const int radius = int(text.shadowRadius * std::min(sx, sy));
    paintOnto(
        *layer.pixels, area,
        [&](QPainter& painter) {
          // Passing true combines this transform with the shift paintOnto has already set;
          // replacing that shift would misplace the drawing in the scratch.
          painter.setTransform(QTransform(place).translate(shadowOffset.x(), shadowOffset.y()), true);
          shadow->drawContents(&painter);
        },
        [&](QImage& scratch) { blurCoverage(scratch, radius); });
  }
  // The text is painted after the shadow so that it lies on top of it.
  paintOnto(*layer.pixels, area, [&](QPainter& painter) {
    painter.setTransform(place, true);
    document->drawContents(&painter);
  });
}

}  // namespace

QImage cachedImage(const std::string& path) {
  struct Entry {
    QDateTime modified;
    qint64 size = 0;
    QImage image;
  };
  static std::mutex mutex;
  static std::map<std::string, Entry> cache;
  const QFileInfo info(QString::fromStdString(path));
  // Checked before the cache, so a file that has been deleted yields a null image even if an entry
  // for it remains.
  if (!info.isFile()) return {};
  {
    // The lock covers only the lookup and is released before decoding, so a slow file does not
    // hold up other threads. Two threads may then decode the same file, and the later one replaces
    // the entry.
    std::lock_guard lock(mutex);
    auto found = cache.find(path);
    if (found != cache.end() && found->second.modified == info.lastModified() &&
        found->second.size == info.size())
      return found->second.image;
  }
  QImage image = readPlainImage(path);
  // Failures are not cached, so the next call tries the file again.
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  std::lock_guard lock(mutex);
  // A full cache is emptied completely. Images already returned stay valid, because QImage shares
  // its pixels by reference count.
  if (cache.size() >= 16) cache.clear();  // a few logos and overlays at a time; never grows
  cache[path] = Entry{info.lastModified(), info.size(), image};
  return image;
}

void DrawText(const SystemInfo& si, const LayerBuffer& layer, const FontObject& label) {
  const std::string text = fixedLabelText(label, foregroundPath(si));
  QFont font(QString::fromStdString(label.sFontName));
  // Points become page pixels: 12 points at 300 dpi give 50.
  font.setPixelSize(std::max(1, int(label.iFontSize * layer.dpi / 72.0)));
  font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(font);
  const QString shown = QString::fromStdString(text);
  const QPointF at = fixedLabelPlace(label, layer.width, layer.height, layer.dpi,
                                     metrics.horizontalAdvance(shown), metrics.capHeight());
  const QPointF baseline(at.x(), layer.height - at.y());
  const QColor fill = QColor::fromRgbF(float(std::clamp(label.dFontFillRed, 0.0, 1.0)),
                                       float(std::clamp(label.dFontFillGreen, 0.0, 1.0)),
                                       float(std::clamp(label.dFontFillBlue, 0.0, 1.0)));
  // A fill whose components add up to less than 0.5 gets a white shadow, as black would hardly
  // show behind it.
  const bool darkFill = label.dFontFillRed + label.dFontFillGreen + label.dFontFillBlue < 0.5;
  // Starts one ascent above the baseline, and the extra 8 pixels in each direction leave room for
  // the shadow's offset of up to 3.
  const QRect area = QRectF(baseline.x() - 2, baseline.y() - metrics.ascent() - 2,
                            metrics.horizontalAdvance(shown) + 8, metrics.height() + 8)
                         .toAlignedRect();
  paintOnto(*layer.pixels, area, [&](QPainter& painter) {
    painter.setFont(font);
    if (label.bDropShadow) {
      painter.setPen(darkFill ? Qt::white : Qt::black);
      for (int step = 1; step <= 3; ++step) painter.drawText(baseline + QPointF(step, step), shown);
    }
    painter.setPen(fill);
    painter.drawText(baseline, shown);
  });
}

void DrawOverlayImage(const LayerBuffer& layer, const std::string& path) {
  if (layer.pixels == nullptr) return;
  static std::mutex mutex;
  static std::set<std::string> alerted;  // paths whose failure was shown and not yet mended
  const QImage image = cachedImage(path);
  if (image.isNull()) {
    qWarning().noquote() << "Overlay image cannot be read:" << QString::fromStdString(path);
    bool first = false;
    {
      std::lock_guard lock(mutex);
      // insert reports true only if the path was not yet in the set, so just one caller raises the
      // alert. The lock is released before the alert is shown.
      first = alerted.insert(path).second;
    }
    if (first) showAlert("", loadFailureMessage(path));
    return;
  }
  {
    std::lock_guard lock(mutex);
    // A successful read forgets the earlier failure, so a later one is shown again.
    alerted.erase(path);
  }
  const QRect page(0, 0, layer.width, layer.height);
  paintOnto(*layer.pixels, page, [&](QPainter& painter) { painter.drawImage(QRectF(page), image); });
}

void DrawTextAtLevel(PassContext& context, const LayerBuffer& layer, std::string_view level,
                     Resolution resolution) {
  if (layer.pixels == nullptr) return;
  SystemInfo& si = context.composition;
  if (level == "Frame Layer") {
    // The label tab writes these under the settings lock.
    for (const FontObject& label : sharedCopy(si.oFontLabelObject))
      if (!label.sText.empty()) DrawText(si, layer, label);
  }
  // An open text panel holds back only the free labels; the fixed ones have already been drawn
  // above.
  if (si.bTextPanelOpen.load()) return;
  for (const auto& label : fontObjectsSnapshot(si)) {
    if (!label || label->sLevel != level) continue;
    // Image labels are drawn directly, while a text label is drawn only if its hand-off succeeds,
    // and its text is then read from myTextStorage.
    if (label->isImage) {
      drawImageLabel(si, layer, *label, resolution);
    } else if (handOffTextLabel(context, label)) {
      drawTextLabel(layer, *label, si.myTextStorage.load());
    }
    // Checked after each drawn or skipped label, so a newer request stops the rest while those
    // already blended stay in the buffer.
    if (context.newerRequest()) return;
  }
}

}  // namespace plovik

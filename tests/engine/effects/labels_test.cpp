/*
 * Checks label placement and text substitution as plain functions, then draws labels and overlays
 * onto small one-colour pages and reads the pixels back. Free labels sit in oFontObject up to
 * iFontObjectCount, while fixed ones are set directly in their slots of oFontLabelObject. Label
 * positions count upwards from the bottom edge but buffer rows count down from the top, so
 * expected rows are worked out from the page height.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "engine/passes/EngineOperations.h"
#include "engine/effects/LabelLayout.h"
#include "engine/effects/Labels.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"

namespace plovik::test {
namespace {

// A composition of width x height at dpi whose combined layer is filled with one colour.
std::unique_ptr<SystemInfo> page(int width, int height, int dpi, Rgba8 colour = {0, 0, 0, 255}) {
  // The full and low-resolution sizes and dpi are set alike, so a position works out the same at
  // either resolution.
  auto si = compositionWithBuffers(width, height, width, height);
  si->iOutputImageDPI = dpi;
  si->iOutputImageLowResDPI = dpi;
  fillPixels(*si->pCombinedBitmapInfo->pBitmapData, colour);
  return si;
}

Rgba8 pixel(const SystemInfo& si, int x, int y) {
  const std::uint8_t* p = si.pCombinedBitmapInfo->pBitmapData->row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The smallest rectangle holding every pixel whose colour differs from background.
QRect ink(const SystemInfo& si, Rgba8 background) {
  const PixelBuffer& buffer = *si.pCombinedBitmapInfo->pBitmapData;
  // A null QRect united with a pixel becomes that pixel, so the box starts at the first difference
  // and stays empty if there is none. Alpha is not compared.
  QRect box;
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = 0; x < buffer.width(); ++x) {
      const std::uint8_t* p = buffer.row(y) + x * 4;
      if (p[0] != background.red || p[1] != background.green || p[2] != background.blue)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

// An image label carries its file path in sText. The position is in inches, scaled by the page's
// dpi, while the size of 10 is in pixels.
std::shared_ptr<FontObject> imageLabel(const std::string& path, double x, double y, std::string level) {
  auto label = std::make_shared<FontObject>();
  label->isImage = true;
  label->sText = path;
  label->imageSizeWidth = label->imageSizeHeight = 10;
  label->xPos = x;
  label->yPos = y;
  label->sLevel = std::move(level);
  return label;
}

void addLabel(SystemInfo& si, std::shared_ptr<FontObject> label) {
  si.oFontObject[std::size_t(si.iFontObjectCount++)] = std::move(label);
}

std::string writeImage(const QTemporaryDir& dir, const char* name, QImage image) {
  // The file is removed together with dir, so the directory object must outlive every draw that
  // loads from the returned path.
  const QString path = dir.filePath(name);
  EXPECT_TRUE(image.save(path));
  return path.toStdString();
}

TEST(LabelLayout, FixedLabelPlaces) {
  struct Case {
    const char* location;
    double x, y;
  } cases[] = {
      {"Top Left", 10, 270},      {"Top Center", 175, 270},   {"Top Right", 340, 270},
      {"Center Left", 10, 150},   {"Center Right", 340, 150}, {"Bottom Center", 175, 10},
      {"Bottom Right", 340, 10},  {"ABSOLUTE", 100, 150},     {"Middle", 40, 270},
  };
  // On a 400 x 300 page with a 50 x 20 text, right is 400 - 50 - 10 = 340, centre is (400 - 50) /
  // 2 = 175 and top is 300 - 20 - 10 = 270. ABSOLUTE takes the fractions 0.25 and 0.5 of the page.
  // The unknown "Middle" ends at 40, the fourth argument, and at the top height.
  for (const Case& c : cases) {
    FontObject label;
    label.sLocation = c.location;
    label.xPos = 0.25;
    label.yPos = 0.5;
    const QPointF at = fixedLabelPlace(label, 400, 300, 40, 50, 20);
    EXPECT_DOUBLE_EQ(at.x(), c.x) << c.location;
    EXPECT_DOUBLE_EQ(at.y(), c.y) << c.location;
  }
}

TEST(LabelLayout, TextsAndPlaceholders) {
  FontObject label;
  label.sText = "@FileName";
  EXPECT_EQ(fixedLabelText(label, "/shots/IMG_0042.jpg"), "IMG_0042.jpg");
  label.sText = "@filename!";
  EXPECT_EQ(fixedLabelText(label, "/shots/IMG_0042.jpg"), "@filename!");

  // A fixed moment keeps the expected text stable: the day comes before the month, and 15:05 is
  // written on the twelve-hour clock.
  const QDateTime now(QDate(2026, 3, 4), QTime(15, 5));
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"<<filename>>", "IMG_0042.jpg"},
      {"No <<filenumber>>!", "No 0042!"},
      {"<<date>> <<time>>", "04/03/2026 03:05 PM"},
      {"<<filenumber>><<filenumber>>", "00420042"},
      {"<<FILENAME>>", "<<FILENAME>>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replacePlaceholders(c.text, "/shots/IMG_0042.jpg", now), c.expected) << c.text;
  // A name without digits yields an empty number, whereas IMG_0042 keeps its leading zeros.
  EXPECT_EQ(replacePlaceholders("<<filenumber>>", "/shots/portrait.jpg", now), "");
}

TEST(Labels, FixedLabelShadowTakesTheContrastingColour) {
  struct Case {
    double red, green, blue;
    Rgba8 shadow;
  } cases[] = {
      {0.1, 0.1, 0.2, {255, 255, 255, 255}},  // dark fill: white shadow
      {1.0, 0.0, 0.0, {0, 0, 0, 255}},        // black shadow
  };
  for (const Case& c : cases) {
    // Mid grey differs from both possible shadow colours, so ink finds either one.
    auto si = page(400, 300, 72, {128, 128, 128, 255});
    FontObject& label = si->oFontLabelObject[0];
    label.sText = "Wedding";
    label.sLocation = "Center Center";
    label.bDropShadow = true;
    label.dFontFillRed = c.red;
    label.dFontFillGreen = c.green;
    label.dFontFillBlue = c.blue;
    PassContext context{*si};
    EngineOperations().drawLabels(context, Layer::Combined, Resolution::Full, "Frame Layer");
    // The shadow lies three pixels down and right of the text: its lowest inked row is the shadow's.
    const QRect box = ink(*si, {128, 128, 128, 255});
    ASSERT_FALSE(box.isEmpty());
    bool found = false;
    for (int x = box.left(); x <= box.right(); ++x) {
      // One row above the lowest is still within the three rows that hold shadow alone. Edge
      // pixels blend with the grey, so a single fully covered pixel of the exact colour is enough.
      const Rgba8 p = pixel(*si, x, box.bottom() - 1);
      found |= p.red == c.shadow.red && p.green == c.shadow.green && p.blue == c.shadow.blue;
    }
    EXPECT_TRUE(found) << c.red;
    EXPECT_EQ(pixel(*si, 0, 0).alpha, 255);
  }
}

TEST(Labels, ImageLabelsAtTheirLevelAndPlace) {
  QTemporaryDir dir;
  QImage red(10, 10, QImage::Format_RGBA8888);
  red.fill(Qt::red);
  const std::string path = writeImage(dir, "logo.png", red);

  struct Case {
    double opacity;
    bool panelOpen;
    const char* level;
    int expectedRed;  // inside the label's square
  } cases[] = {
      {1.0, false, "Frame Layer", 255},
      {0.5, false, "Frame Layer", 128},
      {1.0, true, "Frame Layer", 0},  // the dialog is open: free labels wait
      {1.0, false, "Floor", 0},       // no such level is ever drawn
  };
  for (const Case& c : cases) {
    auto si = page(100, 80, 20);
    auto label = imageLabel(path, 1, 1, c.level);
    // dTransparency acts as an opacity: 1.0 leaves 255 and 0.5 leaves about 128 over black.
    label->dTransparency = c.opacity;
    addLabel(*si, label);
    si->oFontLabelObject[2].sText = "T";
    si->oFontLabelObject[2].sLocation = "Bottom Right";
    si->bTextPanelOpen = c.panelOpen;
    PassContext context{*si};
    EngineOperations ops;
    // All three levels are drawn in turn, so a label that ignored its level would be blended
    // repeatedly: at 0.5 the red would climb from 128 to about 191 and then 223.
    for (const char* level : {"Background", "Foreground", "Frame Layer"})
      ops.drawLabels(context, Layer::Combined, Resolution::Full, level);

    const int h = 80;
    // One inch at 20 dpi puts the square's lower left corner 20 pixels in and 20 up. The window
    // reaches two pixels past each side, so a shifted or wrongly sized square shows.
    for (int y = h - 32; y < h - 18; ++y)
      for (int x = 18; x < 32; ++x) {
        const bool inside = x >= 20 && x <= 29 && y >= h - 30 && y <= h - 21;
        const Rgba8 p = pixel(*si, x, y);
        EXPECT_NEAR(p.red, inside ? c.expectedRed : 0, 1) << x << "," << y << " " << c.level;
        EXPECT_EQ(p.green, 0);
      }
    // The fixed label is drawn at the frame level whatever the dialog does.
    EXPECT_FALSE(ink(*si, {0, 0, 0, 255}).intersected(QRect(60, 50, 40, 30)).isEmpty());
  }
}

TEST(Labels, OverlayStretchesAndAMissingFileAlertsOnce) {
  QTemporaryDir dir;
  // Four different corners reveal any flip or swapped axis. The samples taken later lie one pixel
  // in from the page's corners, where even a smooth stretch keeps nearly the pure colour.
  QImage quad(2, 2, QImage::Format_RGBA8888);
  quad.setPixelColor(0, 0, Qt::red);
  quad.setPixelColor(1, 0, Qt::green);
  quad.setPixelColor(0, 1, Qt::blue);
  quad.setPixelColor(1, 1, Qt::white);
  const std::string path = writeImage(dir, "quad.png", quad);

  auto si = page(40, 30, 10);
  const LayerBuffer layer = layerBuffer(*si, Layer::Combined, Resolution::Full);
  DrawOverlayImage(layer, path);
  struct Corner {
    int x, y;
    Rgba8 colour;
  } corners[] = {{1, 1, {255, 0, 0, 255}}, {38, 1, {0, 255, 0, 255}}, {1, 28, {0, 0, 255, 255}},
                 {38, 28, {255, 255, 255, 255}}};
  for (const Corner& c : corners) {
    const Rgba8 p = pixel(*si, c.x, c.y);
    EXPECT_NEAR(p.red, c.colour.red, 2) << c.x << "," << c.y;
    EXPECT_NEAR(p.green, c.colour.green, 2) << c.x << "," << c.y;
    EXPECT_NEAR(p.blue, c.colour.blue, 2) << c.x << "," << c.y;
  }

  // The recorder is not passed to any call; it has to exist before the failing draws to catch
  // their alerts.
  RecordingAlerts alerts;
  auto blank = page(40, 30, 10, {9, 8, 7, 255});
  const std::string missing = dir.filePath("gone/overlay.png").toStdString();
  const LayerBuffer target = layerBuffer(*blank, Layer::Combined, Resolution::Full);
  // The second attempt with the same path must stay silent. The message is compared character for
  // character and names the file without its folder, and the page must keep its colour.
  DrawOverlayImage(target, missing);
  DrawOverlayImage(target, missing);
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].message, "Cound not load file: overlay.png, check your file permissions");
  EXPECT_TRUE(ink(*blank, {9, 8, 7, 255}).isEmpty());
}

}  // namespace
}  // namespace plovik::test

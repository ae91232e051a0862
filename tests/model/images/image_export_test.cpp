/*
 * Checks saveImageToDisk by writing the combined layer into a temporary folder and then reading
 * the disk back. Successful saves are decoded with QImageReader and compared in format, size,
 * resolution, colour and alpha. Failed saves must return false, show one alert and leave the
 * folder as it was. Each test fills or replaces the composite's pixel buffers before the call,
 * since those are what gets exported, and reads alerts_ and the folder listing after it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "model/composition/SystemInfo.h"
#include "support/Files.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

// Compared in full with the alert's title, line break included, so a change to the wording has to
// be made here as well.
constexpr const char* kCannotSave =
    "You cannot save an image to selected location\nYou must have program write permisson set";

// Throws if the folder does not exist, so a test that expects an empty folder creates it first.
// The order of the names is unspecified, which does no harm while the expected lists hold at most
// one.
std::vector<fs::path> folderContents(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// Image files store whole dots per metre, so the value has to be rounded: 92 dpi is kept as 3622,
// which gives 91.9988 here and would become 91 if it were truncated.
int dpiOf(const QImage& image) { return static_cast<int>(std::lround(image.dotsPerMeterX() * 0.0254)); }

// Premultiplied pixels whose alpha runs through every value, as a transparent composite leaves them.
void fillWithMatte(PixelBuffer& buffer) {
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = 0; x < buffer.width(); ++x) {
      std::uint8_t* p = buffer.row(y) + 4 * x;
      // 37 is odd and so shares no factor with 256: any 256 neighbouring pixels in a row take 256
      // different alphas. The colours are scaled by alpha and never exceed it; alpha 128 gives
      // 100, 50, 15.
      const int alpha = (x * 37 + y * 11) % 256;
      p[0] = static_cast<std::uint8_t>(alpha * 200 / 255);
      p[1] = static_cast<std::uint8_t>(alpha * 100 / 255);
      p[2] = static_cast<std::uint8_t>(alpha * 30 / 255);
      p[3] = static_cast<std::uint8_t>(alpha);
    }
}

// With alpha at 255, premultiplied and plain colours are the same bytes, so the expected values
// can be compared without conversion.
void fillOpaque(PixelBuffer& buffer, int red, int green, int blue) {
  for (int y = 0; y < buffer.height(); ++y)
    for (int x = 0; x < buffer.width(); ++x) {
      std::uint8_t* p = buffer.row(y) + 4 * x;
      p[0] = static_cast<std::uint8_t>(red);
      p[1] = static_cast<std::uint8_t>(green);
      p[2] = static_cast<std::uint8_t>(blue);
      p[3] = 255;
    }
}

struct SaveCase {
  int fileType;
  int res;
  const char* format;
  int width, height, dpi;
  // Largest difference allowed per channel: 2 for JPEG, which is lossy, and 0 for PNG and TIFF.
  int colourTolerance;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case instead of
// the struct's raw bytes, so it has to stay in the namespace of SaveCase.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.format << " res " << c.res; }

class ImageExport : public test::TempHomeTest {
 protected:
  fs::path folder() const { return temp_.root() / "out"; }
  test::RecordingAlerts alerts_;
};

class ImageExportSave : public ImageExport, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ImageExportSave, ReplacesTheFileWithTheCompositeAtItsResolution) {
  const SaveCase& c = GetParam();
  auto si = test::sizedComposition(5, 7, 200);
  // Both buffers get the same colour, so one set of colour checks holds whether the case exports
  // the 460 x 644 picture or the 1000 x 1400 one.
  fillOpaque(*si->pCombinedBitmapInfo->pBitmapData, 10, 200, 120);
  fillOpaque(*si->pCombinedBitmapInfo->pBitmapDataLowRes, 10, 200, 120);
  // The suffix names none of the tested formats: the type must come from the fileType argument,
  // and the reader has to recognise it from the content.
  const fs::path target = folder() / "result.img";
  test::writeFileBytes(target, "an older file");

  ASSERT_TRUE(si->saveImageToDisk(target.string(), c.fileType, c.res));

  EXPECT_TRUE(alerts_.shown().empty());
  // The older file was replaced under its own name and no temporary file stayed beside it.
  EXPECT_EQ(folderContents(folder()), std::vector<fs::path>{"result.img"});
  QImageReader reader(QString::fromStdString(target.string()));
  EXPECT_EQ(reader.format().toStdString(), c.format);
  const QImage image = reader.read();
  ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(image.width(), c.width);
  EXPECT_EQ(image.height(), c.height);
  EXPECT_EQ(dpiOf(image), c.dpi);
  const QColor centre = image.pixelColor(c.width / 2, c.height / 2);
  EXPECT_NEAR(centre.red(), 10, c.colourTolerance);
  EXPECT_NEAR(centre.green(), 200, c.colourTolerance);
  EXPECT_NEAR(centre.blue(), 120, c.colourTolerance);
  EXPECT_EQ(centre.alpha(), 255);
  // Every type is compressed: a plain composite takes a small part of its raw pixels' bytes.
  const auto rawBytes = static_cast<std::uintmax_t>(c.width) * c.height * 4;
  // For 460 x 644 the raw size is 1,184,960 bytes, so the file must stay below 59,248. The flat
  // colour is what makes so strict a limit reachable.
  EXPECT_LT(fs::file_size(target), rawBytes / 20) << fs::file_size(target) << " of " << rawBytes;
}

// The sizes follow from 5 x 7 at the given dpi: 5 * 92 = 460 and 7 * 92 = 644, or 5 * 200 = 1000
// and 7 * 200 = 1400 at full resolution.
INSTANTIATE_TEST_SUITE_P(Types, ImageExportSave,
                         ::testing::Values(SaveCase{kImageFileJpeg, 0, "jpeg", 460, 644, 92, 2},
                                           SaveCase{kImageFilePng, 2, "png", 460, 644, 92, 0},
                                           SaveCase{kImageFileTiff, 0, "tiff", 460, 644, 92, 0},
                                           SaveCase{kImageFileJpeg, kExportFullResolution, "jpeg", 1000, 1400,
                                                    200, 2}));

class ImageExportMatte : public ImageExport, public ::testing::WithParamInterface<int> {};

TEST_P(ImageExportMatte, TransparentOutputKeepsTheMatteAsAlpha) {
  auto si = test::sizedComposition(5, 7, 200);
  si->bOutputTransparency = true;
  // The low-resolution buffer is the one a save with res 0 writes, so it serves as both the input
  // and the expected result.
  PixelBuffer& composite = *si->pCombinedBitmapInfo->pBitmapDataLowRes;
  fillWithMatte(composite);
  const fs::path target = folder() / "cutout";
  fs::create_directories(folder());

  ASSERT_TRUE(si->saveImageToDisk(target.string(), GetParam(), 0));

  // Converting to this format gives the composite's own layout, four bytes in the order red,
  // green, blue, alpha, so the loop can compare byte by byte.
  const QImage image = QImageReader(QString::fromStdString(target.string()))
                           .read()
                           .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  // Stops the test on a size mismatch, because the loop below indexes both images with the
  // composite's bounds.
  ASSERT_EQ(image.size(), QSize(composite.width(), composite.height()));
  int worst = 0;
  for (int y = 0; y < composite.height(); ++y)
    for (int x = 0; x < composite.width(); ++x) {
      const std::uint8_t* want = composite.row(y) + 4 * x;
      const std::uint8_t* got = image.constScanLine(y) + 4 * x;
      ASSERT_EQ(got[3], want[3]) << x << "," << y;
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(got[k] - want[k]));
    }
  // Only the round trip through unpremultiplied colours may move a colour, and by one step at most.
  EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, ImageExportMatte, ::testing::Values(kImageFilePng, kImageFileTiff));

class ImageExportUnknownType : public ImageExport, public ::testing::WithParamInterface<int> {};

// The .jpg suffix must not rescue an unknown type code: the type is not guessed from the name.
TEST_P(ImageExportUnknownType, AlertsAndWritesNothing) {
  auto si = test::sizedComposition(5, 7, 200);
  fs::create_directories(folder());

  EXPECT_FALSE(si->saveImageToDisk((folder() / "result.jpg").string(), GetParam(), 0));

  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_EQ(alerts_.shown()[0].title, kCannotSave);
  EXPECT_TRUE(folderContents(folder()).empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, ImageExportUnknownType, ::testing::Values(0, 4, -1));

TEST_F(ImageExport, AnImpossibleFolderAlertsAndWritesNothing) {
  auto si = test::sizedComposition(5, 7, 200);
  // A folder path that runs through a regular file cannot be created, even by root.
  const fs::path notAFolder = folder() / "plain-file";
  test::writeFileBytes(notAFolder, "contents");

  EXPECT_FALSE(si->saveImageToDisk((notAFolder / "result.png").string(), kImageFilePng, 0));

  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_EQ(alerts_.shown()[0].title, kCannotSave);
  EXPECT_EQ(folderContents(folder()), std::vector<fs::path>{"plain-file"});
  EXPECT_EQ(test::readFileBytes(notAFolder), "contents");
}

// A JPEG header keeps the width in 16 bits, at most 65535, so 70000 cannot be encoded. The wide
// buffer replaces the low-resolution one because res 0 exports that. The older file must keep its
// bytes and stay alone in the folder.
TEST_F(ImageExport, AFailedEncodeKeepsTheOldFileAndLeavesNoPart) {
  auto si = test::sizedComposition(5, 7, 200);
  // Wider than any JPEG can be: the encoder fails after the file has been opened.
  si->pCombinedBitmapInfo->pBitmapDataLowRes = PixelBuffer::create(70000, 1);
  const fs::path target = folder() / "result.jpg";
  test::writeFileBytes(target, "a good older file");

  EXPECT_FALSE(si->saveImageToDisk(target.string(), kImageFileJpeg, 0));

  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_EQ(alerts_.shown()[0].title, kCannotSave);
  EXPECT_EQ(test::readFileBytes(target), "a good older file");
  EXPECT_EQ(folderContents(folder()), std::vector<fs::path>{"result.jpg"});
}

}  // namespace
}  // namespace plovik

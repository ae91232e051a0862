/*
 * Follows a picture file from its path to the finished canvas. decoderForPath names the decoder
 * for a path, decodeSourceFile gives the pixels or an error, and loadSource gives a canvas with
 * orientation, rotation, tilt and flip applied or, on failure, the message to show. The tests
 * write small files into a temporary folder and mostly compare the result with the same picture
 * read another way, exactly or within a tolerance. imageFromRawOutput is tested by itself on
 * hand-made sample bytes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "model/images/ImageDecode.h"
#include "model/images/RawDecode.h"
#include "model/composition/SourceLoad.h"
#include "support/FixtureFiles.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

using testimages::DngLayout;
using testimages::PsdColour;

struct PathCase {
  const char* path;
  SourceDecoder decoder;
};

class DecoderChoice : public ::testing::TestWithParam<PathCase> {};

TEST_P(DecoderChoice, FollowsThePath) { EXPECT_EQ(decoderForPath(GetParam().path), GetParam().decoder); }

// Upper and lower case count the same. The extension may match anywhere in the path, so the folder
// shots.png sends IMG_1.NEF to the platform decoder, while the same kind of file under /p goes to
// the raw one. A missing extension or the incomplete .jp also ends at Raw.
INSTANTIATE_TEST_SUITE_P(Paths, DecoderChoice,
                         ::testing::Values(PathCase{"/p/a.jpg", SourceDecoder::Platform},
                                           PathCase{"/p/A.JPEG", SourceDecoder::Platform},
                                           PathCase{"/p/a.Png", SourceDecoder::Platform},
                                           PathCase{"/p/scan.tiff", SourceDecoder::Platform},
                                           PathCase{"/p/a.GIF", SourceDecoder::Platform},
                                           PathCase{"/p/doc.PSD", SourceDecoder::Platform},
                                           PathCase{"/shots.png/IMG_1.NEF", SourceDecoder::Platform},
                                           PathCase{"/p/IMG_1.nef", SourceDecoder::Raw},
                                           PathCase{"/p/IMG_1.DNG", SourceDecoder::Raw},
                                           PathCase{"/p/noextension", SourceDecoder::Raw},
                                           PathCase{"/p/photo.jp", SourceDecoder::Raw}));

// The folder and its files are deleted with the fixture, so tests do not meet each other's files.
// path and qpath name the same file, one for std::string interfaces and one for Qt.
class ImportFiles : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }
  QString qpath(const char* name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// One fixed layout of four bytes per pixel, red first and the fourth byte 255, lets images of
// different formats be compared directly.
QImage rgbx(const QImage& image) { return image.convertToFormat(QImage::Format_RGBX8888); }

QImage canvasOf(const SourceLoad& load) { return rgbx(load.canvas->image()); }

int largestDifference(const QImage& a, const QImage& b) {
  const QImage x = rgbx(a), y = rgbx(b);
  // 256 is one more than two bytes can differ, so a wrong size fails whatever tolerance a caller
  // allows.
  if (x.size() != y.size()) return 256;
  int worst = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int i = 0; i < x.width() * 4; ++i)
      worst = std::max(worst, std::abs(x.constScanLine(row)[i] - y.constScanLine(row)[i]));
  return worst;
}

// An orientation tag and the clockwise turn it must cause; 0 leaves the picture as stored.
struct OrientationCase {
  int exif;
  int degrees;
};

class ExifOrientation : public ImportFiles, public ::testing::WithParamInterface<OrientationCase> {};

// exiftool marks the file without re-encoding it, so the turned canvas must hold exactly the
// unmarked file's pixels, turned; the turn matches Qt's own reading of the tag.
TEST_P(ExifOrientation, TurnsTheCanvas) {
  const auto [exif, degrees] = GetParam();
  ASSERT_TRUE(testimages::writeImageFile(testimages::scene(48, 30, 1), qpath("plain.jpg")));
  ASSERT_TRUE(QFile::copy(qpath("plain.jpg"), qpath("marked.jpg")));
  ASSERT_TRUE(testimages::setExifOrientation(qpath("marked.jpg"), exif));

  const SourceLoad plain = loadSource(path("plain.jpg"), {});
  const SourceLoad marked = loadSource(path("marked.jpg"), {});
  ASSERT_NE(plain.canvas, nullptr) << plain.error;
  ASSERT_NE(marked.canvas, nullptr) << marked.error;
  EXPECT_EQ(canvasOf(marked), canvasOf(plain).transformed(QTransform().rotate(degrees)));
  // Tag 2 asks for a mirror image, which Qt applies and loadSource leaves out, so rows without a
  // turn are compared with the plain file alone.
  if (degrees != 0) {
    QImageReader upright(qpath("marked.jpg"));
    upright.setAutoTransform(true);
    EXPECT_EQ(canvasOf(marked), rgbx(upright.read()));
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, ExifOrientation,
                         ::testing::Values(OrientationCase{1, 0}, OrientationCase{3, 180},
                                           OrientationCase{6, 90}, OrientationCase{8, 270},
                                           OrientationCase{2, 0}));

TEST_F(ImportFiles, OrientationSixTurnsClockwise) {
  ASSERT_TRUE(testimages::writeImageFile(testimages::scene(40, 24, 3), qpath("six.jpg")));
  ASSERT_TRUE(testimages::setExifOrientation(qpath("six.jpg"), 6));
  const SourceLoad load = loadSource(path("six.jpg"), {});
  ASSERT_NE(load.canvas, nullptr);
  // Width and height change places: 40 by 24 becomes 24 by 40.
  EXPECT_EQ(load.canvas->width(), 24);
  EXPECT_EQ(load.canvas->height(), 40);
  // The plain picture's top-left pixel ends at the top-right after a clockwise turn.
  const QImage plain = rgbx(readPlainImage(path("six.jpg")));
  // The size is still the stored one, which shows that readPlainImage does not apply the tag.
  EXPECT_EQ(plain.size(), QSize(40, 24));
  // Stored row 0 becomes the last column: x = 24 - 1 - 0 = 23.
  EXPECT_EQ(canvasOf(load).pixel(23, 0), plain.pixel(0, 0));
}

TEST_F(ImportFiles, RotationTiltAndFlipAddUp) {
  const QImage picture = testimages::scene(50, 30, 6);
  ASSERT_TRUE(testimages::writeImageFile(picture, qpath("scene.png")));
  // 135 + 45 = 180 degrees takes (x, y) to (49 - x, 29 - y), and the flip takes x back, leaving
  // (x, 29 - y): the picture mirrored top to bottom.
  const SourceLoad load = loadSource(path("scene.png"), {135, 45, true});
  ASSERT_NE(load.canvas, nullptr);
  EXPECT_EQ(canvasOf(load), rgbx(picture).mirrored(false, true));
}

// tolerance is the largest difference allowed in a colour byte. RGB and grey must match exactly at
// 8 and 16 bits; CMYK may be off by 3, as its colours are converted on the way.
struct PsdCase {
  PsdColour colour;
  int bits;
  int tolerance;
};

class PsdImport : public ImportFiles, public ::testing::WithParamInterface<PsdCase> {};

TEST_P(PsdImport, DecodesLikeThePng) {
  const auto [colour, bits, tolerance] = GetParam();
  QImage picture = testimages::portrait(64, 48, 5).image;
  // The PNG has to hold the same grey values as the document, so the colour is dropped before
  // either file is written.
  if (colour == PsdColour::Grey) picture = picture.convertToFormat(QImage::Format_Grayscale8);
  ASSERT_TRUE(testimages::writeImageFile(picture, qpath("same.png")));
  ASSERT_TRUE(testimages::writePsd(picture, qpath("same.psd"), bits, colour));
  const DecodeResult png = decodeSourceFile(path("same.png"));
  const DecodeResult psd = decodeSourceFile(path("same.psd"));
  ASSERT_TRUE(png.source) << png.error;
  ASSERT_TRUE(psd.source) << psd.error;
  EXPECT_LE(largestDifference(psd.source->image, png.source->image), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Documents, PsdImport,
                         ::testing::Values(PsdCase{PsdColour::Rgb, 8, 0}, PsdCase{PsdColour::Rgb, 16, 0},
                                           PsdCase{PsdColour::Grey, 8, 0}, PsdCase{PsdColour::Grey, 16, 0},
                                           PsdCase{PsdColour::Cmyk, 8, 3}));

TEST_F(ImportFiles, PsdFoundByContentWhateverTheFolderName) {
  // Brackets, a space and %d in the folder name would mislead a decoder that reads file names as
  // patterns.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("[1] %d.psd"));
  const std::string file = (dir_.path() + "/[1] %d.psd/doc.psd").toStdString();
  ASSERT_TRUE(testimages::writePsd(testimages::scene(30, 20, 2), QString::fromStdString(file)));
  const SourceLoad load = loadSource(file, {});
  ASSERT_NE(load.canvas, nullptr) << load.error;
  EXPECT_EQ(load.canvas->width(), 30);
}

TEST_F(ImportFiles, BayerDngDevelopsThroughLibRaw) {
  const testimages::Portrait portrait = testimages::portrait(96, 64, 3);
  ASSERT_TRUE(testimages::writeDng(portrait.image, qpath("shot.dng")));
  const DecodeResult raw = decodeSourceFile(path("shot.dng"));
  ASSERT_TRUE(raw.source) << raw.error;
  const QImage developed = rgbx(raw.source->image);
  ASSERT_EQ(developed.size(), QSize(96, 64));
  int greenBackdrop = 0, backdrop = 0;
  // The outer two pixels are skipped, since developing a Bayer pattern interpolates from
  // neighbours, which are missing at the edge.
  for (int y = 2; y < 62; ++y)
    for (int x = 2; x < 94; ++x) {
      if (portrait.mask.constScanLine(y)[x] != 0) continue;
      const std::uint8_t* px = developed.constScanLine(y) + 4 * x;
      ++backdrop;
      // The condition counts as 1 or 0. Green has to lead both red and blue by more than 30, so a
      // mere tint does not count.
      greenBackdrop += px[1] > px[0] + 30 && px[1] > px[2] + 30;
      ASSERT_EQ(px[3], 255);
    }
  // Makes sure that the share below rests on a real sample out of the 92 * 60 = 5520 pixels
  // visited.
  EXPECT_GT(backdrop, 500);
  // Nine in ten rather than all of them, because interpolation blends colours where the backdrop
  // meets the subject.
  EXPECT_GT(greenBackdrop, backdrop * 9 / 10);
}

TEST_F(ImportFiles, MonochromeDngDecodesGrey) {
  ASSERT_TRUE(testimages::writeDng(testimages::scene(64, 40, 8), qpath("mono.dng"), DngLayout::LinearGrey));
  const DecodeResult raw = decodeSourceFile(path("mono.dng"));
  ASSERT_TRUE(raw.source) << raw.error;
  const QImage developed = rgbx(raw.source->image);
  EXPECT_EQ(developed.size(), QSize(64, 40));
  // allGray holds when red, green and blue are equal in each pixel, so the single channel must
  // come out without a colour cast.
  EXPECT_TRUE(developed.allGray());
}

struct FailureCase {
  const char* name;
  const char* content;  // nullptr: no file at all
  bool alert;
};

class ImportFailure : public ImportFiles, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImportFailure, ReportsInsteadOfCrashing) {
  const auto [name, content, alert] = GetParam();
  // nullptr and "" differ: the first leaves the file absent, the second creates one of no bytes.
  if (content) {
    // The file object ends with this block, which closes and flushes it before loadSource opens
    // the path.
    QFile file(qpath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  const SourceLoad load = loadSource(path(name), {});
  EXPECT_EQ(load.canvas, nullptr);
  EXPECT_FALSE(load.error.empty());
  EXPECT_EQ(load.alertMessage, alert ? loadFailureMessage(path(name)) : "");
}

// The rows cover both decoders: text under a raw or missing extension, text or no bytes under a
// platform one, and absent files. fake.psd begins with the signature of a PSD document, so
// recognising the first four bytes is not enough to succeed.
INSTANTIATE_TEST_SUITE_P(Files, ImportFailure,
                         ::testing::Values(FailureCase{"notes.nef", "not a raw file", true},
                                           FailureCase{"gone.nef", nullptr, true},
                                           FailureCase{"notes", "no extension, no decoder", true},
                                           FailureCase{"gone.jpg", nullptr, true},
                                           FailureCase{"text.png", "hello", true},
                                           FailureCase{"empty.psd", "", true},
                                           FailureCase{"fake.psd", "8BPS and then nothing", true}));

TEST_F(ImportFiles, CorruptJpegHeaderAsksForTheAlert) {
  ASSERT_TRUE(testimages::writeImageFile(testimages::scene(40, 30, 4), qpath("broken.jpg")));
  QFile file(qpath("broken.jpg"));
  // ReadWrite keeps the existing content, where WriteOnly would empty the file.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Skipping two bytes preserves the JPEG start marker, so the file still begins like a JPEG while
  // the segments behind it are overwritten.
  file.seek(2);
  file.write(QByteArray(60, '\x5a'));
  // Closing flushes the damage to disk before the file is loaded.
  file.close();
  const SourceLoad load = loadSource(path("broken.jpg"), {});
  EXPECT_EQ(load.canvas, nullptr);
  EXPECT_EQ(load.alertMessage, "Cound not load file: broken.jpg, check your file permissions");
  EXPECT_TRUE(readPlainImage(path("broken.jpg")).isNull());
}

TEST(LoadFailureMessage, NamesOnlyTheFile) {
  // The folders are dropped, while the space and the capitals of the file name are kept.
  EXPECT_EQ(loadFailureMessage("/home/me/Shoot 1/IMG 7.JPG"),
            "Cound not load file: IMG 7.JPG, check your file permissions");
}

// Describes the samples of one picture, 2 pixels wide and 1 high, as they are handed to
// imageFromRawOutput.
struct RawOutputCase {
  int colours, bits;
  std::vector<std::uint8_t> data;
  std::size_t claimed;  // bytes said to be available
  bool readable;
  std::uint32_t first;  // the first output pixel's bytes red, green, blue as 0xRRGGBB
};

class RawOutputLayout : public ::testing::TestWithParam<RawOutputCase> {};

TEST_P(RawOutputLayout, ConvertsOrRefuses) {
  const RawOutputCase c = GetParam();
  const QImage image = imageFromRawOutput({2, 1, c.colours, c.bits, c.data.data(), c.claimed});
  ASSERT_EQ(!image.isNull(), c.readable);
  // A refused layout gives a null image, which has no pixels to look at.
  if (!c.readable) return;
  const std::uint8_t* px = image.constScanLine(0);
  EXPECT_EQ((px[0] << 16) | (px[1] << 8) | px[2], static_cast<int>(c.first));
  // Bytes 3 and 7 are the fourth bytes of the two pixels; the samples carry no alpha, so both have
  // to be filled with 255.
  EXPECT_EQ(px[3], 255);
  EXPECT_EQ(px[7], 255);
}

// Copies 16-bit samples into bytes in the machine's own byte order, two bytes for each sample.
std::vector<std::uint8_t> wide(std::initializer_list<std::uint16_t> samples) {
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), std::data(samples), bytes.size());
  return bytes;
}

// Two pixels of three 8-bit colours need 6 bytes, so 5 are refused. 16-bit samples keep their high
// byte: 0x1234, 0xab00 and 0xffff give 0x12abff. A single colour is repeated, so 9 becomes
// 0x090909. The rows with four colours and with 12 bits have enough bytes (2 * 4 = 8 and 2 * 3 *
// 12 / 8 = 9) and are refused for their layout.
INSTANTIATE_TEST_SUITE_P(Layouts, RawOutputLayout,
                         ::testing::Values(RawOutputCase{3, 8, {1, 2, 3, 4, 5, 6}, 6, true, 0x010203},
                                           RawOutputCase{1, 8, {9, 7}, 2, true, 0x090909},
                                           RawOutputCase{3, 16, wide({0x1234, 0xab00, 0xffff, 0, 0, 0}), 12,
                                                         true, 0x12abff},
                                           RawOutputCase{1, 16, wide({0x8080, 0}), 4, true, 0x808080},
                                           RawOutputCase{3, 8, {1, 2, 3, 4, 5}, 5, false, 0},
                                           RawOutputCase{4, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 8, false, 0},
                                           RawOutputCase{3, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, false, 0}));

}  // namespace
}  // namespace plovik

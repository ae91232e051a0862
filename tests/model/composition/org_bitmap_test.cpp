/*
 * Runs real picture files through SystemInfo::ChangeOrgBitmap and checks what reaches the
 * foreground layer. A test writes a file into a temporary folder, sets turn or flip fields on the
 * layer if it needs them, then calls load(), which stores the path and decodes. The results are
 * read back from the layer's size fields, its pixel buffer and its path, while the recorded alerts
 * show what the user was told. Turn and flip have to be set before load(), since they are worked
 * into the decoded canvas.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "model/composition/SourceCanvas.h"
#include "model/composition/SystemInfo.h"
#include "support/FixtureFiles.h"
#include "support/RecordingAlerts.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

class ChangeOrgBitmap : public ::testing::Test {
 protected:
  QString file(const char* name) const { return dir_.filePath(name); }
  // Points the foreground at the file and decodes it.
  bool load(const QString& path) {
    layer().setSourceImageFullPath(path.toStdString());
    return si_->ChangeOrgBitmap(layer());
  }
  BitmapInfo& layer() { return *si_->pForegroundBitmapInfo; }
  // Converted to one fixed format because QImage equality also compares formats, not just colours.
  QImage source() { return layer().orgBitmapData->image().convertToFormat(QImage::Format_RGBX8888); }

  // Members are destroyed in reverse order, so the SystemInfo goes before the alert recorder and
  // the folder its files came from.
  QTemporaryDir dir_;
  test::RecordingAlerts alerts_;
  std::unique_ptr<SystemInfo> si_ = std::make_unique<SystemInfo>();
};

TEST_F(ChangeOrgBitmap, ExifOrientationSixGivesATurnedSource) {
  const QImage picture = testimages::scene(60, 40, 11);
  ASSERT_TRUE(testimages::writeImageFile(picture, file("six.jpg")));
  ASSERT_TRUE(testimages::setExifOrientation(file("six.jpg"), 6));

  ASSERT_TRUE(load(file("six.jpg")));

  // The file stores 60x40. Orientation 6 asks for a quarter turn, so width and height change
  // places.
  EXPECT_EQ(layer().iOrgWidth, 40);
  EXPECT_EQ(layer().iOrgHeight, 60);
  EXPECT_EQ(layer().orgBitmapData->width(), 40);
  EXPECT_EQ(layer().orgBitmapData->height(), 60);
  EXPECT_TRUE(alerts_.shown().empty());
}

TEST_F(ChangeOrgBitmap, TiltFillsTheCornersOfALargerSource) {
  QImage red(100, 100, QImage::Format_RGBX8888);
  red.fill(QColor(220, 20, 30));
  ASSERT_TRUE(testimages::writeImageFile(red, file("red.png")));
  layer().fTilt = 45;

  ASSERT_TRUE(load(file("red.png")));

  // 100 * cos 45° and 100 * sin 45° are 70.7 each. The expected 140 matches cutting both to 70
  // before adding, not rounding the sum 141.4.
  ASSERT_EQ(layer().iOrgWidth, 140);
  ASSERT_EQ(layer().iOrgHeight, 140);
  const QImage canvas = source();
  const QColor fill(kSourceCanvasFill.red, kSourceCanvasFill.green, kSourceCanvasFill.blue);
  // The tilted square is a diamond reaching about 70.7 from the centre, so the canvas corners lie
  // outside it.
  for (auto [x, y] : {std::pair{0, 0}, {139, 0}, {0, 139}, {139, 139}})
    EXPECT_EQ(canvas.pixelColor(x, y), fill);
  EXPECT_EQ(canvas.pixelColor(70, 70), QColor(220, 20, 30));
}

TEST_F(ChangeOrgBitmap, HalfTurnAndFlipGiveAVerticalFlip) {
  const QImage picture = testimages::portrait(30, 44, 2).image;
  ASSERT_TRUE(testimages::writeImageFile(picture, file("subject.png")));
  // A half turn sends (x, y) to (w-1-x, h-1-y). The horizontal flip then puts x back, which leaves
  // only y reversed.
  layer().fRotate = 180;
  layer().bFlipHorz = true;

  ASSERT_TRUE(load(file("subject.png")));

  EXPECT_EQ(source(), picture.convertToFormat(QImage::Format_RGBX8888).mirrored(false, true));
}

TEST_F(ChangeOrgBitmap, RawFileDecodesIntoTheLayer) {
  ASSERT_TRUE(testimages::writeDng(testimages::scene(48, 32, 5), file("shot.DNG")));
  ASSERT_TRUE(load(file("shot.DNG")));
  EXPECT_EQ(layer().iOrgWidth, 48);
  EXPECT_EQ(layer().iOrgHeight, 32);
}

class BrokenSource : public ChangeOrgBitmap, public ::testing::WithParamInterface<const char*> {};

// A file that cannot be decoded leaves the previous picture and its path in place, untouched, and is
// told to the user once, whichever decoder failed.
TEST_P(BrokenSource, KeepsThePreviousSource) {
  const char* const name = GetParam();
  ASSERT_TRUE(testimages::writeImageFile(testimages::scene(40, 30, 4), file("good.jpg")));
  ASSERT_TRUE(load(file("good.jpg")));
  const PixelBufferPtr before = layer().orgBitmapData;
  const QImage beforePixels = source();

  // The header is overwritten: a damaged tail would still decode in part.
  ASSERT_TRUE(QFile::copy(file("good.jpg"), file(name)));
  QFile broken(file(name));
  ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
  // The first two bytes, the JPEG start marker, stay as they are; bytes 2 to 61 are overwritten.
  broken.seek(2);
  broken.write(QByteArray(60, '\x5a'));
  broken.close();

  EXPECT_FALSE(load(file(name)));

  EXPECT_EQ(layer().orgBitmapData, before);
  EXPECT_EQ(source(), beforePixels);
  EXPECT_EQ(layer().iOrgWidth, 40);
  EXPECT_EQ(layer().iOrgHeight, 30);
  // The path goes back with the picture: decoding again tells nothing more.
  EXPECT_EQ(layer().sourceImageFullPath(), file("good.jpg").toStdString());
  // load() is bypassed so that the restored path is the one decoded; the flag is therefore raised
  // by hand.
  layer().bOrgFileChange = true;
  EXPECT_TRUE(si_->ChangeOrgBitmap(layer()));
  const std::vector<AlertRequest> shown = alerts_.shown();
  ASSERT_EQ(shown.size(), 1u);
  // The text is compared letter for letter and carries the bare file name, not the full path.
  EXPECT_EQ(shown[0].message, std::string("Cound not load file: ") + name + ", check your file permissions");
  EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
}

// Both files hold the same damaged JPEG bytes and differ only in name.
INSTANTIATE_TEST_SUITE_P(Files, BrokenSource, ::testing::Values("broken.jpg", "broken.nef"));

// Before any picture was decoded, a failure leaves the layer without a source, as it was.
TEST_F(ChangeOrgBitmap, AFailureBeforeAnyPictureLeavesNoSource) {
  // The temporary QFile creates a file of zero bytes and closes it at the end of the statement,
  // before load() reads it.
  ASSERT_TRUE(QFile(file("empty.jpg")).open(QIODevice::WriteOnly));
  EXPECT_FALSE(load(file("empty.jpg")));
  EXPECT_EQ(layer().sourceImageFullPath(), "");
  EXPECT_EQ(layer().orgBitmapData, nullptr);
  EXPECT_EQ(alerts_.shown().size(), 1u);
}

}  // namespace
}  // namespace plovik

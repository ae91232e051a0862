/*
 * Checks how a JPEG is judged complete or cut short, at three levels. Hand-made byte strings and
 * prefixes of encoded files go straight to jpegStreamComplete, whole and damaged files go through
 * decodeSourceFile, and an open descriptor goes to jpegFileComplete. Throughout, a picture counts
 * as complete when its own end marker is reached, not one inside metadata. A cut file still
 * decodes at full size and is merely flagged.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

#include "model/images/ImageDecode.h"
#include "model/images/JpegStream.h"
#include "support/Files.h"
#include "support/TestImages.h"

namespace plovik {
namespace {

bool complete(const std::string& bytes) {
  return jpegStreamComplete(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(JpegStream, EndsAtTheEndOfImageMarkerOfThePictureItself) {
  // FF D8 starts a picture and FF D9 ends it. A segment's two length bytes count themselves, so 00
  // 01 is impossible, and 00 10 promises 16 bytes where 6 remain. In scan data FF 00 is a stuffed
  // byte and FF D0 a restart, neither of which ends the scan. In the last case length 00 06 skips
  // the embedded FF D8 FF D9, and the scan after it never ends. Strings with zero bytes need an
  // explicit length, or they would stop at the first zero.
  const struct {
    const char* what;
    std::string bytes;
    bool complete;
  } cases[] = {
      {"no JPEG", "GIF89a", true},
      {"nothing", "", true},
      {"start only", "\xFF\xD8", false},
      {"start and end", "\xFF\xD8\xFF\xD9", true},
      {"segment longer than the file", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), false},
      {"segment length below two", std::string("\xFF\xD8\xFF\xE0\x00\x01\xFF\xD9", 8), false},
      {"scan with stuffed byte and restart marker",
       std::string("\xFF\xD8\xFF\xDA\x00\x02\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF\xD9", 16), true},
      {"scan cut after a stuffed byte", std::string("\xFF\xD8\xFF\xDA\x00\x02\x12\xFF\x00", 9), false},
      {"scan cut at a lone marker byte", std::string("\xFF\xD8\xFF\xDA\x00\x02\x12\xFF", 8), false},
      {"end marker only inside metadata",
       std::string("\xFF\xD8\xFF\xE1\x00\x06\xFF\xD8\xFF\xD9\xFF\xDA\x00\x02\x12", 15), false},
  };
  for (const auto& c : cases) EXPECT_EQ(complete(c.bytes), c.complete) << c.what;
}

// A real JPEG from Qt's encoder.
std::string encodedJpeg(bool progressive) {
  // Declared before the buffer, which writes into it through a pointer and so must be destroyed
  // first.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(testimages::scene(300, 200, 5)));
  return bytes.toStdString();
}

// Starts at length 2, the first that holds the whole start marker; empty input counts as no JPEG
// and therefore as complete. Progressive files matter because they hold several scans, so the end
// of one scan must not pass for the end of the picture.
TEST(JpegStream, EveryShorterPrefixOfARealFileIsIncomplete) {
  for (const bool progressive : {false, true}) {
    const std::string jpeg = encodedJpeg(progressive);
    // Counts the prefixes wrongly called complete, so a failure gives one number instead of
    // thousands of messages.
    int wrong = 0;
    for (std::size_t length = 2; length < jpeg.size(); ++length) wrong += complete(jpeg.substr(0, length));
    EXPECT_EQ(wrong, 0) << (progressive ? "progressive" : "baseline");
    EXPECT_TRUE(complete(jpeg));
  }
}

// An APP1 segment carrying a small picture of its own, as cameras embed thumbnails.
std::string withThumbnail(const std::string& jpeg) {
  const std::string thumbnail = std::string("\xFF\xD8\xFF\xDA\x00\x02\x11\x22\xFF\xD9", 10);
  // The length field counts its own two bytes: 10 + 2 = 12, written high byte first as 00 0C. The
  // segment goes in right after the start marker.
  const std::size_t length = thumbnail.size() + 2;
  const std::string segment = std::string("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + thumbnail;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

TEST(JpegStream, ACutFileDecodesToTheWholePictureAndIsToldIncomplete) {
  // Extra bytes after the end marker do not make a file incomplete, while losing just the last
  // byte does, because that splits the end marker.
  const std::string baseline = encodedJpeg(false), progressive = encodedJpeg(true);
  const struct {
    const char* what;
    std::string bytes;
    bool incomplete;
  } cases[] = {
      {"whole", baseline, false},
      {"whole with bytes after its end", baseline + "trailing", false},
      {"whole with a thumbnail", withThumbnail(baseline), false},
      {"cut to 700 bytes", baseline.substr(0, 700), true},
      {"cut in half", baseline.substr(0, baseline.size() / 2), true},
      {"cut by its last byte", baseline.substr(0, baseline.size() - 1), true},
      {"progressive, cut in half", progressive.substr(0, progressive.size() / 2), true},
      {"with a thumbnail, cut", withThumbnail(baseline).substr(0, baseline.size() * 3 / 4), true},
  };
  QTemporaryDir folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.filePath("shot.jpg").toStdString();
    test::writeFileBytes(path, c.bytes);
    const DecodeResult result = decodeSourceFile(path);
    // Even a cut file must yield a source; the assertion also guards the dereferences below.
    ASSERT_TRUE(result.source.has_value()) << result.error;
    EXPECT_EQ(result.source->image.size(), QSize(300, 200));
    EXPECT_EQ(result.source->incomplete, c.incomplete);
  }
}

// Another process cuts the photo short after its size was taken: the walk ends where the file now
// ends, and the photo is incomplete; the application goes on.
TEST(JpegStream, AFileCutShortAfterItsSizeWasTakenIsIncomplete) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("shot.jpg").toStdString();
  QImageWriter writer(QString::fromStdString(path), "jpeg");
  writer.setQuality(100);
  ASSERT_TRUE(writer.write(testimages::scene(2400, 1600, 5)));
  // Opened for writing too, since ftruncate needs it. The cut acts on the same open file, so the
  // descriptor sees the new end while size keeps the old one.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // Makes sure the cut to 4096 bytes removes many pages. Touching a mapped page beyond a file's
  // new end raises SIGBUS, so a walk that trusted the old size could kill the process.
  ASSERT_GT(size, 16 * 4096);
  EXPECT_TRUE(jpegFileComplete(fd, static_cast<std::uint64_t>(size)));
  ASSERT_EQ(::ftruncate(fd, 4096), 0);
  EXPECT_FALSE(jpegFileComplete(fd, static_cast<std::uint64_t>(size)));
  ::close(fd);
}

}  // namespace
}  // namespace plovik

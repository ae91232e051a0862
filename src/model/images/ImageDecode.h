#pragma once
// Decoding a layer's source file. Ordinary image files go through Qt's readers (PSD through
// ImageMagick) with their EXIF orientation; every other file is taken for a camera RAW file.
// Failures are returned, never thrown; nothing here touches a layer.
//
// Every file is opened through openCheckedFile and decoded from that descriptor: a pipe, a device or
// (where the caller does not follow links) a link standing at the name is refused at once, with the
// guarded reader's message naming the file and why, and nothing swapped in at the name afterwards is
// read.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <functional>
#include <optional>
#include <string>

#include "platform/GuardedRead.h"

namespace plovik {

enum class SourceDecoder { Platform, Raw };

// The decoder for a path: the platform's when the lower-cased path contains ".jpg", ".jpeg", ".png",
// ".tif", ".gif" or ".psd" anywhere (so ".tiff" counts, and so does a folder named "x.png"), else RAW.
SourceDecoder decoderForPath(const std::string& path);

struct DecodedSource {
  QImage image;         // as decoded: any QImage format, rows top-down, not yet turned
  int orientation = 0;  // clockwise degrees the file asks for (EXIF 3, 6, 8 give 180, 90, 270), else 0
  // The file ends before its picture does (a JPEG cut short): image holds what there was, the rest
  // padded by the decoder, and the log says so.
  bool incomplete = false;
};

struct DecodeResult {
  std::optional<DecodedSource> source;
  std::string error;         // why it failed, for the log
  std::string alertMessage;  // when not empty, the message the user must be shown
};

// The size to decode at, given the file's picture size as shown (its orientation applied); a size not
// smaller in both directions decodes in full.
using DecodeScale = std::function<QSize(QSize shown)>;
// scale, when given, lets the platform's readers decode smaller (a JPEG costs a fraction then);
// Photoshop and RAW files are decoded in full whatever it asks. A link at path is followed only when
// link says so: for a file the user named, never for one found in a folder. A refused file asks for
// the alert with the guarded reader's message.
DecodeResult decodeSourceFile(const std::string& path, const DecodeScale& scale = {},
                              LinkAtName link = LinkAtName::Refuse);
// The same for a file the caller opened through openCheckedFile (path names it in the messages).
DecodeResult decodeCheckedFile(const CheckedFile& file, const std::string& path,
                               const DecodeScale& scale = {});

// Qt's image reader on a checked file: it reads the descriptor from its start, never the name. The
// device stays closed, and the reader reads nothing, when the file is not ok.
struct CheckedImageReader {
  explicit CheckedImageReader(const CheckedFile& file);
  CheckedImageReader(const CheckedImageReader&) = delete;
  CheckedImageReader& operator=(const CheckedImageReader&) = delete;
  QFile device;
  QImageReader reader;
};

// What a file's header says of its first image, without decoding its pixels: the stored pixel size
// and whether the picture is meant to be seen turned by a quarter (EXIF orientation 6 or 8, LibRaw
// flip 5 or 6; the mirrored quarter turns 5 and 7 do not count). None when the file cannot be read
// (a link at path is not followed; a refused file is logged).
struct ImageHeader {
  QSize storedSize;
  bool quarterTurned = false;
};
std::optional<ImageHeader> probeImageHeader(const std::string& path);
// The same from a file the caller opened through openCheckedFile (path chooses the decoder).
std::optional<ImageHeader> probeImageHeader(const CheckedFile& file, const std::string& path);

// "Cound not load file: <last path component>, check your file permissions".
std::string loadFailureMessage(const std::string& path);

// The first image of a file, without its orientation, for the effects that draw images of their own;
// a null image on failure, with the reason written to the log. These files are named by the user: a
// link at path is followed.
QImage readPlainImage(const std::string& path);

}  // namespace plovik

// Every reader of photos, raw files and the support folder's XML against what others can plant at the
// name it is given: each returns at once with the guarded reader's message, and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "model/composition/SystemInfo.h"
#include "model/images/ImageDecode.h"
#include "model/xml/ProcessXML.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"
#include "support/PlantedFiles.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

using test::plantDevice;
using test::plantPipe;

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

// What a reader made of a path: whether it read something, and every message it gave.
struct Outcome {
  bool read = false;
  std::string said;
};

struct Reader {
  const char* name;
  const char* fileName;  // the name it is given: the extension chooses the decoder
  bool followsLinks;     // the file is one the user named
  std::function<Outcome(const fs::path&)> read;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

class PlantedReadersTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    fs::create_directories(elsewhere_);
    ASSERT_TRUE(testimages::writeImageFile(testimages::scene(30, 20, 4), qpath(photo_)));
    test::writeFileBytes(xml_, "<?xml version=\"1.0\"?><ImageState><SystemInfo/></ImageState>\n");
  }
  // A readable file of the reader's kind, for the links and for the swap to replace.
  fs::path goodFileFor(const Reader& reader) const {
    return fs::path(reader.fileName).extension() == ".xml" ? xml_ : photo_;
  }

  fs::path folder_ = temp_.root() / "shared";
  fs::path elsewhere_ = temp_.root() / "private";
  fs::path photo_ = elsewhere_ / "photo.jpg";
  fs::path xml_ = elsewhere_ / "settings.xml";
  test::RecordingAlerts alerts_;
};

// The layer a batch or event photo reaches: decoded by the thread that renders the composition.
Outcome decodeIntoLayer(SystemInfo& si, const fs::path& path) {
  si.pForegroundBitmapInfo->setSourceImageFullPath(path.string());
  return {si.ChangeOrgBitmap(*si.pForegroundBitmapInfo), ""};
}

TEST_F(PlantedReadersTest, APipeADeviceALinkOrASwappedInPipeIsRefusedAtOnceWithItsNameAndWhy) {
  auto si = std::make_unique<SystemInfo>();
  ASSERT_TRUE(decodeIntoLayer(*si, photo_).read);
  const PixelBufferPtr decodedBefore = si->pForegroundBitmapInfo->orgBitmapData;
  const auto log = [] { return joined(test::LogCapture::lines()); };

  const Reader readers[] = {
      {"decodeSourceFile, platform decoder", "shot.jpg", false,
       [](const fs::path& p) {
         const DecodeResult r = decodeSourceFile(p.string());
         return Outcome{r.source.has_value(), r.alertMessage + "\n" + r.error};
       }},
      {"decodeSourceFile, raw decoder", "shot.dng", false,
       [](const fs::path& p) {
         const DecodeResult r = decodeSourceFile(p.string());
         return Outcome{r.source.has_value(), r.alertMessage + "\n" + r.error};
       }},
      {"probeImageHeader", "shot.jpg", false,
       [&](const fs::path& p) {
         test::LogCapture capture;
         return Outcome{probeImageHeader(p.string()).has_value(), log()};
       }},
      {"probeImageHeader, raw", "shot.nef", false,
       [&](const fs::path& p) {
         test::LogCapture capture;
         return Outcome{probeImageHeader(p.string()).has_value(), log()};
       }},
      {"a layer's source", "shot.jpg", false,
       [&](const fs::path& p) {
         const std::size_t before = alerts_.shown().size();
         Outcome outcome = decodeIntoLayer(*si, p);
         if (alerts_.shown().size() > before) outcome.said = alerts_.shown().back().message;
         return outcome;
       }},
      {"readPlainImage", "texture.png", true,
       [&](const fs::path& p) {
         test::LogCapture capture;
         return Outcome{!readPlainImage(p.string()).isNull(), log()};
       }},
      {"ProcessXML::OpenXMLFile", "Settings.xml", true,
       [](const fs::path& p) {
         ProcessXML xml;
         const bool read = xml.OpenXMLFile(p.string());
         return Outcome{read, xml.openFailure()};
       }},
  };

  enum class Plant { Pipe, Device, Link, SwappedInPipe };
  const struct {
    const char* what;
    Plant plant;
  } kinds[] = {{"a named pipe", Plant::Pipe},
               {"a device", Plant::Device},
               {"a link", Plant::Link},
               {"a pipe swapped in after a look at the name", Plant::SwappedInPipe}};

  int number = 0;
  for (const Reader& reader : readers) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(reader.name) + " against " + kind.what);
      const fs::path path = folder_ / (std::to_string(number++) + reader.fileName);
      // Where the name is the user's, a link is followed: one that leads to a pipe is refused all the
      // same. Elsewhere a link is refused even when it leads to a readable file.
      const fs::path pipe =
          kind.plant == Plant::Link && reader.followsLinks ? elsewhere_ / path.filename() : path;
      std::string why = "it is not a regular file";
      switch (kind.plant) {
        case Plant::Pipe:
          ASSERT_TRUE(plantPipe(path));
          break;
        case Plant::Device:
          if (!plantDevice(path)) {
            std::cout << "device nodes cannot be made here: " << reader.name << " not tried against one\n";
            continue;
          }
          break;
        case Plant::Link:
          if (reader.followsLinks) {
            ASSERT_TRUE(plantPipe(pipe));
            fs::create_symlink(pipe, path);
          } else {
            fs::create_symlink(goodFileFor(reader), path);
            why = "it is a symbolic link";
          }
          break;
        case Plant::SwappedInPipe:
          // A regular file when it was listed or looked at by name; a pipe by the time it is read.
          fs::copy_file(goodFileFor(reader), path);
          ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
          ASSERT_TRUE(test::swapInPipe(path));
          break;
      }
      Outcome outcome;
      EXPECT_TRUE(test::returnsWithoutRelease({pipe}, [&] { outcome = reader.read(path); }))
          << "the reader waited on the pipe";
      EXPECT_FALSE(outcome.read);
      // The guarded reader's words, naming the file; the project reader says why in a sentence of its own.
      if (std::string(reader.name) == "ProcessXML::OpenXMLFile")
        EXPECT_EQ(outcome.said,
                  "It is not a plain file (a link, a folder, a pipe or a device) and was not read.");
      else
        EXPECT_NE(outcome.said.find("\"" + path.string() + "\" was not read: " + why + "."),
                  std::string::npos)
            << outcome.said;
    }
  }
  // The layer kept the picture it had.
  EXPECT_EQ(si->pForegroundBitmapInfo->orgBitmapData, decodedBefore);
  EXPECT_EQ(si->pForegroundBitmapInfo->sourceImageFullPath(), photo_.string());
}

// A photo the user named (picked in a panel, handed over, the start-up photo) is read through a link
// they made; the same link found where the layer's path came from a folder, a project or a batch is
// refused.
TEST_F(PlantedReadersTest, OnlyAPhotoTheUserNamedIsReadThroughALink) {
  const fs::path link = folder_ / "linked.jpg";
  fs::create_symlink(photo_, link);
  auto si = std::make_unique<SystemInfo>();
  BitmapInfo& layer = *si->pForegroundBitmapInfo;

  layer.setSourceImageFullPath(link.string());
  EXPECT_FALSE(si->ChangeOrgBitmap(layer));
  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_EQ(alerts_.shown()[0].message, "\"" + link.string() + "\" was not read: it is a symbolic link.");

  layer.setSourceImageFullPath(link.string(), LinkAtName::Follow);
  ASSERT_TRUE(si->ChangeOrgBitmap(layer));
  EXPECT_EQ(layer.orgBitmapData->width(), 30);
  // A project naming the same link afterwards does not inherit the user's choice.
  {
    std::lock_guard lock(settingsMutex());
    layer.sSourceImageFullPath = (folder_ / "other.jpg").string();
  }
  EXPECT_EQ(layer.sourceToDecode().second, LinkAtName::Refuse);
}

}  // namespace
}  // namespace plovik

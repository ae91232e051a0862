// Sorting a folder of real photo files into "Portrait" and "Landscape".
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QImage>
#include <csignal>
#include <filesystem>

#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/TempHome.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/galleries/PhotoSort.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

class PhotoSortTest : public test::TempHomeTest {
 protected:
  fs::path folder() const { return temp_.root() / "card"; }
  // A plain photo of the given stored size, with an EXIF orientation when orientation > 0.
  void photo(const std::string& name, int width, int height, int orientation = 0) {
    fs::create_directories(folder());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    const QString path = QString::fromStdString((folder() / name).string());
    ASSERT_TRUE(testimages::writeImageFile(image, path, 80));
    if (orientation > 0) {
      ASSERT_TRUE(testimages::setExifOrientation(path, orientation));
    }
  }
  std::vector<std::string> listed() {
    NextFileInFolder scanner;
    scanner.setFolderToCheck(folder().string());
    scanner.FindPhotosInFolder();
    return scanner.oFilesInFolder();
  }
  static std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir))
      for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PhotoSortTest, OrientationAndSizeFromTheHeaderDecide) {
  struct Case {
    std::string name;
    int width, height, orientation;
    bool portrait;
  } cases[] = {
      {"o1.jpg", 6000, 4000, 1, false}, {"o6.jpg", 6000, 4000, 6, true},  {"o8.jpg", 6000, 4000, 8, true},
      {"o5.jpg", 6000, 4000, 5, false}, {"o7.jpg", 6000, 4000, 7, false}, {"square.jpg", 3000, 3000, 0, true},
      {"tall.png", 40, 60, 0, true},
  };
  for (const Case& c : cases) {
    photo(c.name, c.width, c.height, c.orientation);
    EXPECT_EQ(isPortraitPhoto((folder() / c.name).string()), c.portrait) << c.name;
  }
  test::writeFileBytes(folder() / "garbage.jpg", "not a picture at all");
  EXPECT_TRUE(isPortraitPhoto((folder() / "garbage.jpg").string()));
  QImage wide(60, 40, QImage::Format_RGB32);
  wide.fill(Qt::gray);
  ASSERT_TRUE(testimages::writeDng(wide, QString::fromStdString((folder() / "wide.dng").string())));
  EXPECT_FALSE(isPortraitPhoto((folder() / "wide.dng").string()));
}

TEST_F(PhotoSortTest, SortsTheListIntoBothFoldersAndCountsAgainOnASecondRun) {
  photo("a.jpg", 600, 400, 6);
  photo("b.jpg", 600, 400);
  photo("c.png", 300, 300);
  test::writeFileBytes(folder() / "d.jpg", "unreadable");
  const std::vector<std::string> names = listed();
  ASSERT_EQ(names.size(), 4u);

  std::vector<std::pair<int, int>> shown;
  const auto counted = [&](const PhotoSortResult& r) { shown.emplace_back(r.portrait, r.landscape); };
  PhotoSortResult first = sortPhotosInFolder(folder().string(), names, counted);
  EXPECT_TRUE(first.started);
  EXPECT_EQ(first.portrait, 3);
  EXPECT_EQ(first.landscape, 1);
  EXPECT_TRUE(first.failed.empty());
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(namesIn(folder() / "Portrait"), (std::vector<std::string>{"a.jpg", "c.png", "d.jpg"}));
  EXPECT_EQ(namesIn(folder() / "Landscape"), std::vector<std::string>{"b.jpg"});
  EXPECT_EQ(test::readFileBytes(folder() / "Landscape/b.jpg"), test::readFileBytes(folder() / "b.jpg"));
  // The sorted folders are not listed again.
  EXPECT_EQ(listed(), names);

  // A second run copies nothing (a changed target stays as it is) but counts every photo again.
  test::writeFileBytes(folder() / "Landscape/b.jpg", "kept");
  PhotoSortResult second = sortPhotosInFolder(folder().string(), names);
  EXPECT_EQ(second.portrait, 3);
  EXPECT_EQ(second.landscape, 1);
  EXPECT_EQ(test::readFileBytes(folder() / "Landscape/b.jpg"), "kept");
}

TEST_F(PhotoSortTest, WithoutAFolderNothingIsCreated) {
  const PhotoSortResult result = sortPhotosInFolder("", {"a.jpg"});
  EXPECT_FALSE(result.started);
  EXPECT_EQ(result.portrait + result.landscape, 0);
}

// A copy that fails half-way (here the file-size limit, as a full disk would) leaves no file behind,
// is reported once and not counted; the next run copies it.
TEST_F(PhotoSortTest, FailedCopyLeavesNoPartialFileAndIsReported) {
  photo("big.jpg", 3000, 2000);
  photo("small.png", 20, 10);
  const std::vector<std::string> names = listed();
  const auto bigSize = fs::file_size(folder() / "big.jpg");
  ASSERT_GT(bigSize, 20000u);

  fs::create_directories(folder() / "Landscape");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const PhotoSortResult failing = sortPhotosInFolder(folder().string(), names);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);

  EXPECT_EQ(failing.failed, std::vector<std::string>{"big.jpg"});
  EXPECT_EQ(failing.landscape, 1);
  EXPECT_EQ(namesIn(folder() / "Landscape"), std::vector<std::string>{"small.png"});
  const std::string message = photoSortFailureMessage(failing);
  EXPECT_NE(message.find("big.jpg"), std::string::npos);
  EXPECT_EQ(photoSortFailureMessage(sortPhotosInFolder(folder().string(), names)), "");
  EXPECT_EQ(fs::file_size(folder() / "Landscape/big.jpg"), bigSize);
}

// Links planted just before a copy is written (the name an earlier sort wrote its copies under, and the
// target itself), and a photo that is a link to a private file: nothing outside the folder is written
// through or copied in.
TEST_F(PhotoSortTest, ALinkPlantedJustBeforeTheCopyIsNeverWrittenThroughNorAPrivateFileCopiedIn) {
  photo("wide.jpg", 60, 40);
  photo("tall.jpg", 40, 60);
  const fs::path victim = temp_.root() / "private" / "victim.txt";
  test::writeFileBytes(victim, "private bytes");
  fs::create_symlink(victim, folder() / "secret.jpg");
  setPhotoSortCopyHook([&](const std::string& target) {
    const fs::path path(target);
    fs::create_symlink(victim, path.parent_path() / ("." + path.filename().string() + ".partial"));
    if (path.filename() == "tall.jpg") fs::create_symlink(victim, path);
  });
  const PhotoSortResult result = sortPhotosInFolder(folder().string(), {"wide.jpg", "tall.jpg", "secret.jpg"});
  setPhotoSortCopyHook(nullptr);

  EXPECT_EQ(test::readFileBytes(victim), "private bytes");
  EXPECT_EQ(result.failed, std::vector<std::string>{"secret.jpg"});
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(folder() / "Landscape" / "wide.jpg")));
  EXPECT_EQ(test::readFileBytes(folder() / "Landscape" / "wide.jpg"), test::readFileBytes(folder() / "wide.jpg"));
  EXPECT_TRUE(fs::is_symlink(folder() / "Portrait" / "tall.jpg")) << "what appeared at the target stays";
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / "Portrait" / "secret.jpg")));
}

}  // namespace
}  // namespace plovik

// Sorting a folder of real photo files into "Portrait" and "Landscape".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>

#include "platform/MainThread.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"
#include "support/PlantedFiles.h"
#include "support/PumpEvents.h"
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
  const PhotoSortResult result =
      sortPhotosInFolder(folder().string(), {"wide.jpg", "tall.jpg", "secret.jpg"});
  setPhotoSortCopyHook(nullptr);

  EXPECT_EQ(test::readFileBytes(victim), "private bytes");
  EXPECT_EQ(result.failed, std::vector<std::string>{"secret.jpg"});
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(folder() / "Landscape" / "wide.jpg")));
  EXPECT_EQ(test::readFileBytes(folder() / "Landscape" / "wide.jpg"),
            test::readFileBytes(folder() / "wide.jpg"));
  EXPECT_TRUE(fs::is_symlink(folder() / "Portrait" / "tall.jpg")) << "what appeared at the target stays";
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / "Portrait" / "secret.jpg")));
}

// What others can plant among the photos of the sorted folder, also after it was listed: the sort
// never waits on it, never copies it and names it with why; the photos beside it are sorted.
TEST_F(PhotoSortTest, APipeADeviceALinkOrASwappedInPipeIsNeitherWaitedOnNorCopied) {
  photo("wide.jpg", 60, 40);
  photo("tall.jpg", 40, 60);
  photo("swapped.jpg", 60, 40);
  const fs::path outside = temp_.root() / "private";
  fs::create_directories(outside);
  photo("../private/secret.jpg", 60, 40);
  ASSERT_TRUE(test::plantPipe(folder() / "pipe.jpg"));
  std::vector<std::string> planted{"pipe.jpg", "link.jpg", "swapped.jpg"};
  fs::create_symlink(outside / "secret.jpg", folder() / "link.jpg");
  if (test::plantDevice(folder() / "device.jpg"))
    planted.push_back("device.jpg");
  else
    std::cout << "device nodes cannot be made here: the sort is not tried against one\n";
  // The listing leaves out what is not a regular file; a sort is asked for those names all the same.
  std::vector<std::string> names = listed();
  ASSERT_EQ(names, (std::vector<std::string>{"swapped.jpg", "tall.jpg", "wide.jpg"}));
  ASSERT_TRUE(test::swapInPipe(folder() / "swapped.jpg"));
  for (const std::string& name : planted)
    if (name != "swapped.jpg") names.push_back(name);

  test::LogCapture log;
  PhotoSortResult result;
  EXPECT_TRUE(test::returnsWithoutRelease({folder() / "pipe.jpg", folder() / "swapped.jpg"}, [&] {
    result = sortPhotosInFolder(folder().string(), names);
  })) << "the sort waited on a pipe";

  std::vector<std::string> failed = result.failed, expectedFailed = planted;
  std::sort(failed.begin(), failed.end());
  std::sort(expectedFailed.begin(), expectedFailed.end());
  EXPECT_EQ(failed, expectedFailed);
  EXPECT_EQ(namesIn(folder() / "Landscape"), std::vector<std::string>{"wide.jpg"});
  EXPECT_EQ(namesIn(folder() / "Portrait"), std::vector<std::string>{"tall.jpg"});
  std::string said;
  for (const std::string& line : test::LogCapture::lines()) said += line + "\n";
  for (const std::string& name : planted) {
    const std::string path = (folder() / name).string();
    const std::string why = name == "link.jpg" ? "it is a symbolic link" : "it is not a regular file";
    EXPECT_NE(said.find("\"" + path + "\" was not read: " + why + "."), std::string::npos) << name << "\n"
                                                                                           << said;
  }
}

// A photo larger than any buffer worth holding (here a sparse file past 2 GiB, its picture at the
// start and a mark past the 2 GiB boundary) is copied whole and its holes stay holes.
TEST_F(PhotoSortTest, APhotoOverTwoGigabytesIsCopiedWhole) {
  photo("huge.jpg", 60, 40);
  const fs::path huge = folder() / "huge.jpg";
  const std::string head = test::readFileBytes(huge);
  const off_t size = (off_t(2) << 30) + (off_t(3) << 20);
  const off_t markAt = (off_t(2) << 30) + (off_t(1) << 20);
  const std::string mark(4096, 'M');
  {
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, mark.data(), mark.size(), markAt), ssize_t(mark.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }

  const PhotoSortResult result = sortPhotosInFolder(folder().string(), {"huge.jpg"});
  EXPECT_TRUE(result.failed.empty());
  EXPECT_EQ(result.landscape, 1);
  const fs::path copy = folder() / "Landscape" / "huge.jpg";
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(copy)));
  EXPECT_EQ(fs::file_size(copy), fs::file_size(huge));
  const auto bytesAt = [](const fs::path& path, off_t at, std::size_t count) {
    std::string bytes(count, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), count, at);
    if (fd >= 0) ::close(fd);
    bytes.resize(got < 0 ? 0 : std::size_t(got));
    return bytes;
  };
  EXPECT_EQ(bytesAt(copy, 0, head.size()), head);
  EXPECT_EQ(bytesAt(copy, markAt - 16, 16), std::string(16, '\0'));
  EXPECT_EQ(bytesAt(copy, markAt, mark.size()), mark);
  EXPECT_EQ(bytesAt(copy, size - 16, 16), std::string(16, '\0'));
  struct stat info {};
  ASSERT_EQ(::stat(copy.c_str(), &info), 0);
  EXPECT_LT(info.st_blocks * 512, 64 << 20) << "the copy's holes were written out";
}

// A run sorts on a thread of its own: the copies are never made by the main thread, whose turns show
// each count as it comes and the end once, after the last count; one run at a time.
TEST_F(PhotoSortTest, ARunCopiesOffTheMainThreadAndPostsItsCountsAndItsEndToIt) {
  photo("a.jpg", 60, 40);
  photo("b.jpg", 40, 60);
  photo("c.jpg", 60, 40);
  std::mutex mutex;
  std::vector<bool> copiedOnMainThread;
  setPhotoSortCopyHook([&](const std::string&) {
    std::lock_guard lock(mutex);
    copiedOnMainThread.push_back(isMainThread());
  });
  std::vector<std::pair<int, int>> shown;
  std::optional<PhotoSortResult> finished;
  bool countsOnMainThread = true;
  {
    PhotoSortRun run;
    ASSERT_TRUE(run.start(
        folder().string(), listed(),
        [&](const PhotoSortResult& r) {
          countsOnMainThread = countsOnMainThread && isMainThread();
          shown.emplace_back(r.portrait, r.landscape);
        },
        [&](const PhotoSortResult& r) {
          countsOnMainThread = countsOnMainThread && isMainThread();
          finished = r;
        }));
    EXPECT_TRUE(run.running());
    EXPECT_FALSE(run.start(folder().string(), listed(), {}, {}));
    ASSERT_TRUE(test::pumpUntil([&] { return finished.has_value(); }));
    EXPECT_FALSE(run.running());
  }
  setPhotoSortCopyHook(nullptr);
  EXPECT_TRUE(countsOnMainThread);
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {1, 2}}));
  EXPECT_EQ(finished->portrait, 1);
  EXPECT_EQ(finished->landscape, 2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(copiedOnMainThread, std::vector<bool>(3, false));
}

}  // namespace
}  // namespace plovik

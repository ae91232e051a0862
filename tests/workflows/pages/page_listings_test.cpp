// The folder listings of the review and compare pages: only regular files, whatever others plant.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/FixtureFiles.h"
#include "support/PlantedFiles.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "workflows/pages/ComparePage.h"
#include "workflows/pages/ReviewPages.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

struct PageListingsTest : test::TempHomeTest {
  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (const fs::path& path : {folder / "a.jpg", folder / "z.png", elsewhere / "private.jpg"})
      ASSERT_TRUE(testimages::writeImageFile(image, QString::fromStdString(path.string())));
    // Named like photos, each of them: the pages' photos are opened on the main thread and by the web
    // engine, where a pipe would wait for ever and a link would show what it leads to.
    ASSERT_TRUE(test::plantPipe(folder / "pipe.jpg"));
    if (!test::plantDevice(folder / "device.tif")) std::cout << "device nodes cannot be made here\n";
    fs::create_symlink(elsewhere / "private.jpg", folder / "link.jpg");
    fs::create_symlink(elsewhere / "gone.png", folder / "dangling.png");
    fs::create_directories(folder / "folder.jpg");
  }

  std::vector<std::string> expected() const {
    return {(folder / "a.jpg").string(), (folder / "z.png").string()};
  }

  std::unique_ptr<SystemInfo> si = test::sizedComposition(2, 1, 10);
  test::RecordingAlerts alerts;
  fs::path folder = temp_.root() / "shared";
  fs::path elsewhere = temp_.root() / "private";
};

TEST_F(PageListingsTest, TheReviewAndComparePagesListOnlyRegularFiles) {
  ReviewPages review(*si);
  review.setImageWidth(50);
  EXPECT_FALSE(review.setupReviewBatchOutput(folder.string()).file.empty());
  EXPECT_EQ(review.myFileNames(), expected());

  ComparePage compare(*si);
  compare.setStripWidth(300);
  EXPECT_FALSE(compare.setupCompareFiles(folder.string()).file.empty());
  EXPECT_EQ(compare.myFileNames(), expected());
}

}  // namespace
}  // namespace plovik

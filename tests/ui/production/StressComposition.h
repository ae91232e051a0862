#pragma once
// The composition of the control-window stress tests: a generated portrait and scene written as files
// into a folder and set as the layers' sources on a 2 x 3 inch page at 40 dpi, both to be decoded by
// the next pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/FixtureFiles.h"
#include "support/SizedComposition.h"
#include "support/TestImages.h"

namespace plovik::test {

inline std::unique_ptr<SystemInfo> stressComposition(const std::filesystem::path& folder) {
  const std::string subject = (folder / "subject.png").string();
  const std::string scene = (folder / "scene.png").string();
  EXPECT_TRUE(testimages::writeImageFile(testimages::portrait(80, 120, 3).image, QString::fromStdString(subject)));
  EXPECT_TRUE(testimages::writeImageFile(testimages::scene(80, 120, 4), QString::fromStdString(scene)));
  auto si = sizedComposition(2, 3, 40);
  si->pForegroundBitmapInfo->setSourceImageFullPath(subject);
  si->pBackgroundBitmapInfo->setSourceImageFullPath(scene);
  si->pForegroundBitmapInfo->bOrgFileChange = true;
  si->pBackgroundBitmapInfo->bOrgFileChange = true;
  return si;
}

}  // namespace plovik::test

/*
 * Runs a second thread beside the test's own on one shared NextFileInFolder and then on one shared
 * BatchJobList, and checks after the join that nothing was lost or handled twice. The threads take
 * no lock of their own, so the shared objects must do the guarding.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/TempHome.h"
#include "workflows/batch/BatchJobList.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/folders/PropertyList.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

// The main thread and the worker share the batch scanners and the job list.
TEST(SharedScanner, TwoThreadsAddingAndScanningLoseNoEntry) {
  test::TempHome temp;
  const fs::path folder = temp.root() / "shots";
  fs::create_directories(folder);
  std::ofstream(folder / "a.jpg") << "x";
  NextFileInFolder scanner;
  scanner.setFolderToCheck(folder.string());
  scanner.setHistoryFileLocation(folder.string(), "ForegroundHistory.dat");
  scanner.ReadHistoryFile();

  // Each thread adds 50 names under its own prefix and rescans after each one, so additions meet
  // scans as well as other additions.
  auto work = [&](const std::string& prefix) {
    for (int i = 0; i < 50; ++i) {
      scanner.AddProcessedFiles(prefix + std::to_string(i));
      scanner.FindPhotosInFolder();
      (void)scanner.oFilesInFolder();
    }
  };
  std::thread worker(work, "worker");
  work("main");
  worker.join();

  EXPECT_EQ(scanner.iProcessedCount(), 100);
  // Counts the entries on disk too, since a lost write could leave the number in memory right.
  EXPECT_EQ(readStringArrayPropertyList((folder / "ForegroundHistory.dat").string())->size(), 100u);
}

TEST(SharedJobList, TwoThreadsTakeEveryJobOnce) {
  test::TempHome temp;
  const fs::path folder = temp.root() / "jobs";
  fs::create_directories(folder);
  std::string text;
  for (int i = 0; i < 200; ++i) text += "<image>\n</image>\n";
  std::ofstream(folder / "jobs.xml") << text;
  BatchJobList list;
  std::atomic<int32_t> nextFileNumber = 1;
  BatchJobDefaults defaults;
  defaults.sLastBatchOutput = (temp.root() / "out").string();

  std::atomic<int> taken = 0;
  auto work = [&] {
    // Both threads load the same file and repeat until the result is not 0. The second load must
    // not queue the 200 jobs again, or the total would exceed 200.
    while (list.ComputeNumberOfFilesInBatchUsingXMLFile(folder.string(), defaults, nextFileNumber) == 0) {
    }
    while (list.takeNextJob()) ++taken;
  };
  std::thread worker(work);
  work();
  worker.join();
  EXPECT_EQ(taken, 200);
}

}  // namespace
}  // namespace plovik

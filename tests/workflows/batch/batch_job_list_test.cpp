/*
 * Exercises how a folder of XML job lists is turned into jobs: one list is picked, read, moved
 * into SavedXML, and its jobs are then handed out one by one. The fixture holds one BatchJobList,
 * which remembers what it has read, so repeated calls to count() within a test act as repeated
 * polls of the same run. Files are written before the first poll, and the tests then look at both
 * the returned count and where the files ended up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/FileText.h"
#include "support/TempHome.h"
#include "workflows/batch/BatchJobList.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

constexpr char kOneJob[] = "<image>\n<foreground>/in/f.jpg</foreground>\n</image>\n";

// folder_ is initialised from temp_, which belongs to the base class and so exists first. The
// batch output is set under the same temporary root, so folders made for the jobs' output stay
// inside it.
class BatchJobListTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    defaults_.sLastBatchOutput = (temp_.root() / "out").string();
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before count() runs.
  void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
  int32_t count() {
    return list_.ComputeNumberOfFilesInBatchUsingXMLFile(folder_.string(), defaults_, nextFileNumber_);
  }

  fs::path folder_ = temp_.root() / "foregrounds";
  BatchJobDefaults defaults_;
  std::atomic<int32_t> nextFileNumber_ = 1;
  BatchJobList list_;
};

TEST_F(BatchJobListTest, ReadsTheFirstListByNameOnceAndMovesIt) {
  // Two jobs here against one in a.XML, so the count tells which list was read. The capital
  // extension of a.XML must not keep it from being found.
  write("b.xml", kOneJob + std::string(kOneJob));
  write("a.XML", kOneJob);

  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(fs::exists(folder_ / "a.XML"));
  EXPECT_EQ(test::fileText(folder_ / "SavedXML" / "a.XML"), kOneJob);
  // Read once per run: the second list waits for the next start.
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(fs::exists(folder_ / "b.xml"));
  EXPECT_EQ(list_.myBatchElements().front().sForegroundFile, "/in/f.jpg");
}

TEST_F(BatchJobListTest, JobsAreTakenInOrderUntilNoneIsLeft) {
  write("jobs.xml",
        "<image>\n<foreground>/in/1.jpg</foreground>\n</image>\n"
        "<image>\n<foreground>/in/2.jpg</foreground>\n</image>\n");
  ASSERT_EQ(count(), 2);
  EXPECT_EQ(list_.takeNextJob()->sForegroundFile, "/in/1.jpg");
  // The index moves on with each job taken, while the number of elements stays at 2 even after the
  // last one is gone.
  EXPECT_EQ(list_.iNextXMLBatchElement(), 1);
  EXPECT_EQ(list_.takeNextJob()->sForegroundFile, "/in/2.jpg");
  EXPECT_EQ(list_.takeNextJob(), std::nullopt);
  EXPECT_EQ(list_.iXMLBatchElements(), 2);
}

TEST_F(BatchJobListTest, ANameAlreadySavedKeepsBothFiles) {
  fs::create_directories(folder_ / "SavedXML");
  std::ofstream(folder_ / "SavedXML" / "jobs.xml") << "yesterday";
  write("jobs.xml", kOneJob);

  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(fs::exists(folder_ / "jobs.xml"));
  EXPECT_EQ(test::fileText(folder_ / "SavedXML" / "jobs.xml"), "yesterday");
  // The newcomer gets the numbered name; the file saved earlier keeps both its name and its
  // content.
  EXPECT_EQ(test::fileText(folder_ / "SavedXML" / "jobs-2.xml"), kOneJob);
}

TEST_F(BatchJobListTest, AListThatIsNotTextIsSavedAndTheNextIsRead) {
  write("a.xml", "<image>\n\xff\xfe\n</image>\n");
  write("b.xml", kOneJob);

  // A list that yields no jobs does not use up the run's single read: it is moved out of the way,
  // and the next poll goes on to b.xml. Left in place, it would come first by name again.
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(fs::exists(folder_ / "SavedXML" / "a.xml"));
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(fs::exists(folder_ / "SavedXML" / "b.xml"));
}

TEST_F(BatchJobListTest, AFileThatCannotBeCopiedStaysWhereItIs) {
  write("jobs.xml", kOneJob);
  // A file where the save folder should be: the copy fails, so the job file must not be deleted.
  std::ofstream(folder_ / "SavedXML") << "in the way";

  // The job counts even though its list could not be saved.
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(test::fileText(folder_ / "jobs.xml"), kOneJob);
}

// The job lists' folder is often a shared hot folder: a list that is a link or a pipe is neither read,
// waited on nor copied into SavedXML.
TEST_F(BatchJobListTest, AListThatIsALinkOrAPipeIsNeitherReadNorCopied) {
  const fs::path secret = temp_.root() / "private" / "jobs.xml";
  fs::create_directories(secret.parent_path());
  std::ofstream(secret) << kOneJob;
  const struct {
    const char* what;
    std::function<void(const fs::path&)> plant;
  } cases[] = {
      {"a link to a private list", [&](const fs::path& p) { fs::create_symlink(secret, p); }},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path list = folder_ / "jobs.xml";
    // Removes the link itself and not its target, so the private list survives into the last
    // check.
    fs::remove(list);
    c.plant(list);
    // A new object for each case, so nothing remembered from the one before can affect the count.
    BatchJobList fresh;
    EXPECT_EQ(fresh.ComputeNumberOfFilesInBatchUsingXMLFile(folder_.string(), defaults_, nextFileNumber_), 0);
    // symlink_status looks at the entry itself; a plain exists would follow the link and report on
    // the private list instead.
    EXPECT_TRUE(fs::exists(fs::symlink_status(list)));
    EXPECT_FALSE(fs::exists(folder_ / "SavedXML" / "jobs.xml"));
  }
  EXPECT_EQ(test::fileText(secret), kOneJob);
}

TEST_F(BatchJobListTest, NoFolderOrNoListGivesNoJobs) {
  EXPECT_EQ(list_.ComputeNumberOfFilesInBatchUsingXMLFile("", defaults_, nextFileNumber_), 0);
  EXPECT_EQ(count(), 0);
  // The save folder is made only when there is a list to move.
  EXPECT_FALSE(fs::exists(folder_ / "SavedXML"));
}

TEST(MoveJobFileToSavedXML, AMissingFileIsReported) {
  test::TempHome temp;
  EXPECT_EQ(moveJobFileToSavedXML(temp.root().string(), "gone.xml"), std::nullopt);
}

}  // namespace
}  // namespace plovik

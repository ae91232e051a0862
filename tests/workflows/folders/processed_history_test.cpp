/*
 * Exercises the processed-file history of NextFileInFolder, and the property list it is stored as,
 * against real files in a temporary folder. The fixture points one scanner at a folder that holds
 * both the photos and the history, and ReadHistoryFile has to run before AddProcessedFiles can
 * succeed. Results are checked from several sides: the scanner's memory, the file on disk and a
 * second scanner that reads it back. For the concurrent case the test starts its own executable
 * twice, and the children wait on marker files so that their additions overlap.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/FileText.h"
#include "support/Files.h"
#include "support/Spawn.h"
#include "support/TempHome.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/folders/PropertyList.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

class ProcessedHistoryTest : public test::TempHomeTest {
 protected:
  // Leaves the history located but unread, so a test chooses when the first read happens; one of
  // them depends on it not having happened.
  void SetUp() override {
    folder_ = temp_.root() / "shots";
    fs::create_directories(folder_);
    scanner_.setFolderToCheck(folder_.string());
    scanner_.setHistoryFileLocation(folder_.string(), "History.dat");
  }
  // One byte is enough: the scans here go by the file's name, not by a picture that decodes.
  void touch(const std::string& name) { std::ofstream(folder_ / name) << "x"; }

  fs::path folder_;
  NextFileInFolder scanner_;
};

TEST_F(ProcessedHistoryTest, EntriesSurviveARoundTripEscapedAndInOrder) {
  scanner_.ReadHistoryFile();
  ASSERT_TRUE(scanner_.AddProcessedFiles("Smith & Sons <1>.jpg"));
  ASSERT_TRUE(scanner_.AddProcessedFiles("quote \"'\" >"));
  // The repeated name is deliberate: the history is a list, not a set, so the count below is 3 and
  // not 2.
  ASSERT_TRUE(scanner_.AddProcessedFiles("Smith & Sons <1>.jpg"));

  const std::string file = test::fileText(folder_ / "History.dat");
  EXPECT_NE(file.find("<string>Smith &amp; Sons &lt;1&gt;.jpg</string>"), std::string::npos) << file;
  EXPECT_NE(file.find("<plist version=\"1.0\">"), std::string::npos);

  // A second scanner has nothing in memory, so whatever it returns must have come from the file.
  NextFileInFolder reader;
  reader.setHistoryFileLocation(folder_.string(), "History.dat");
  reader.ReadHistoryFile();
  EXPECT_EQ(reader.oProcessedFiles(),
            (std::vector<std::string>{"Smith & Sons <1>.jpg", "quote \"'\" >", "Smith & Sons <1>.jpg"}));
  EXPECT_EQ(reader.iProcessedCount(), 3);
}

TEST_F(ProcessedHistoryTest, AnythingButAnArrayOfStringsReadsAsEmpty) {
  // Well-formed and made of strings, but its top element is a dict, so only the check for an array
  // can turn it away.
  const std::string dictionary =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>IMG_1.JPG</key>\n\t<string>IMG_1.JPG</string>\n</dict>\n</plist>\n";
  for (const std::string& text : {dictionary, std::string("not xml at all <"), std::string()}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // read.
    std::ofstream(folder_ / "History.dat") << text;
    scanner_.ReadHistoryFile();
    // An empty vector, not nullopt: a history that cannot be parsed still counts as read, and
    // nothing of the previous round may remain.
    EXPECT_EQ(scanner_.oProcessedFiles(), std::vector<std::string>{}) << text;
    EXPECT_EQ(scanner_.iProcessedCount(), 0);
  }
}

// Histories lie in folders others write: a link, a pipe or a folder at the name is never followed or
// waited on.
TEST_F(ProcessedHistoryTest, OnlyARegularFileIsReadAsAHistoryNeverThroughALinkOrAPipe) {
  scanner_.ReadHistoryFile();
  ASSERT_TRUE(scanner_.AddProcessedFiles("a.jpg"));
  fs::create_directory(folder_ / "Folder.dat");
  // The link leads to a valid history with one entry, so nullopt can only mean that the link
  // itself was refused.
  fs::create_symlink(folder_ / "History.dat", folder_ / "Link.dat");
  // A plain blocking open of a pipe without a writer would hang here instead of failing.
  ASSERT_EQ(::mkfifo((folder_ / "Pipe.dat").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::optional<std::vector<std::string>> entries;
  } cases[] = {{"History.dat", std::vector<std::string>{"a.jpg"}},
               {"Folder.dat", std::nullopt},
               {"Link.dat", std::nullopt},
               {"Pipe.dat", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(readStringArrayPropertyList((folder_ / c.name).string()), c.entries) << c.name;
}

// History and folder names must match in case as well: the entry IMG_1.JPG does not hide
// img_1.jpg, which is still offered until its own spelling is added. Plain byte order would put
// IMG_2.JPG first, so the first expectation also rules that order out.
TEST_F(ProcessedHistoryTest, NextPhotoComparesNamesExactly) {
  touch("img_1.jpg");
  touch("IMG_2.JPG");
  scanner_.ReadHistoryFile();
  scanner_.AddProcessedFiles("IMG_1.JPG");
  EXPECT_EQ(scanner_.NextFileToProcess(), "img_1.jpg");
  scanner_.AddProcessedFiles("img_1.jpg");
  EXPECT_EQ(scanner_.NextFileToProcess(), "IMG_2.JPG");
  scanner_.AddProcessedFiles("IMG_2.JPG");
  // History.dat lies in the same folder by now and must not be offered as a photo.
  EXPECT_EQ(scanner_.NextFileToProcess(), std::nullopt);
}

TEST_F(ProcessedHistoryTest, ClearingTheHistoryStartsTheFolderOver) {
  touch("a.jpg");
  scanner_.ReadHistoryFile();
  scanner_.AddProcessedFiles("a.jpg");
  ASSERT_EQ(scanner_.NextFileToProcess(), std::nullopt);
  scanner_.ClearHistoryFile();
  EXPECT_FALSE(fs::exists(folder_ / "History.dat"));
  // No second ReadHistoryFile is needed: clearing empties the list in memory along with removing
  // the file.
  EXPECT_EQ(scanner_.NextFileToProcess(), "a.jpg");
  EXPECT_EQ(scanner_.iProcessedCount(), 0);
}

TEST_F(ProcessedHistoryTest, NothingIsAddedBeforeTheFirstRead) {
  EXPECT_FALSE(scanner_.AddProcessedFiles("a.jpg"));
  // nullopt means never read, as distinct from the empty vector that reading an empty history
  // gives.
  EXPECT_EQ(scanner_.oProcessedFiles(), std::nullopt);
  EXPECT_FALSE(fs::exists(folder_ / "History.dat"));
}

TEST_F(ProcessedHistoryTest, WithoutAFolderNoHistoryFileIsWritten) {
  const fs::path work = temp_.root() / "work";
  fs::create_directories(work);
  const fs::path previous = fs::current_path();
  // A history name without a folder would resolve against the working directory, so the test moves
  // into an empty one where a stray file would show.
  fs::current_path(work);
  for (const std::optional<std::string>& none :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    // An absent folder and an empty one must behave alike, and here the addition fails even after
    // a read.
    scanner_.setHistoryFileLocation(none, "ForegroundHistory.dat");
    EXPECT_EQ(scanner_.sHistoryFileName(), std::nullopt);
    scanner_.ReadHistoryFile();
    EXPECT_FALSE(scanner_.AddProcessedFiles("a.jpgb.jpgUseCurrent"));
  }
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(work));
}

TEST_F(ProcessedHistoryTest, AFailedWriteKeepsTheEntryInMemoryAndTheOldFileWhole) {
  scanner_.ReadHistoryFile();
  ASSERT_TRUE(scanner_.AddProcessedFiles("a.jpg"));
  const std::string before = test::fileText(folder_ / "History.dat");
  // A history whose folder has gone cannot be written.
  scanner_.setHistoryFileLocation((folder_ / "missing").string(), "History.dat");
  // The result reports the write, not the addition: false, although the entry is in the list
  // checked next. Changing the location has not dropped a.jpg either.
  EXPECT_FALSE(scanner_.AddProcessedFiles("b.jpg"));
  EXPECT_EQ(scanner_.oProcessedFiles(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_EQ(test::fileText(folder_ / "History.dat"), before);
}

// --- Histories other processes add to ---

// What a child adding to a history runs: "<history folder>\n<prefix>\n<ready file>\n<go file>".
constexpr char kChildHistory[] = "PLOVIK_HISTORY_CHILD";
constexpr int kChildEntries = 150;

// Whether the child has ended, leaving it to be waited for.
bool ended(pid_t child) {
  // Zeroed first, because waitid with WNOHANG also returns 0 when the child still runs; si_pid
  // then stays 0 and differs from the child. A failing call counts as ended, so a loop polling
  // this cannot wait forever.
  siginfo_t info{};
  return ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == child;
}

// Run only as a child of the test below: once the go file stands, adds prefix0, prefix1, ... to the
// history of the folder, reading it before each addition as the batch and the print thread do.
TEST_F(ProcessedHistoryTest, ChildAddsToAHistory) {
  // The variable is set only for spawned children, so an ordinary run of the whole suite skips
  // this test.
  const char* job = std::getenv(kChildHistory);
  if (job == nullptr) GTEST_SKIP() << "run by the test that adds to one history from two processes";
  std::istringstream lines(job);
  std::string folder, prefix, ready, go;
  std::getline(lines, folder);
  std::getline(lines, prefix);
  std::getline(lines, ready);
  std::getline(lines, go);
  // Uses the folder named in the job, not the fixture's folder_, since both children must write to
  // the parent's history.
  NextFileInFolder scanner;
  scanner.setHistoryFileLocation(folder, "History.dat");
  // Creates the empty marker that tells the parent this child is up.
  std::ofstream{ready};
  while (!fs::exists(go)) std::this_thread::sleep_for(std::chrono::microseconds(200));
  for (int i = 0; i < kChildEntries; ++i) {
    scanner.ReadHistoryFile();
    ASSERT_TRUE(scanner.AddProcessedFiles(prefix + std::to_string(i)));
  }
}

// Two instances (or two stations on one hot folder) adding to one history at the same moment: every
// entry of both is kept, each once and in its writer's order.
TEST_F(ProcessedHistoryTest, TwoProcessesAddingAtOnceKeepEachOthersEntries) {
  const fs::path go = temp_.root() / "go", log = temp_.root() / "children.log";
  const int logFile = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const std::string prefixes[] = {"a", "b"};
  std::vector<pid_t> children;
  std::vector<fs::path> ready;
  for (const std::string& prefix : prefixes) {
    ready.push_back(temp_.root() / ("ready " + prefix));
    // For prefix a the job reads: history folder, a, the path of "ready a", the path of go, one to
    // a line, in the order the child reads them.
    children.push_back(test::spawnProcess(QCoreApplication::applicationFilePath().toStdString(),
                                          {"--gtest_filter=ProcessedHistoryTest.ChildAddsToAHistory"}, -1,
                                          logFile, logFile,
                                          {std::string(kChildHistory) + "=" + folder_.string() + "\n" +
                                           prefix + "\n" + ready.back().string() + "\n" + go.string()}));
  }
  ::close(logFile);
  // Both ids must be real before the loop below polls them.
  ASSERT_GT(children[0], 0);
  ASSERT_GT(children[1], 0);
  // Both start adding together, however long each took to start.
  const auto waiting = [&](size_t i) { return !fs::exists(ready[i]) && !ended(children[i]); };
  while (waiting(0) || waiting(1)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::ofstream{go};
  // A skipped test also exits with 0, so the exit code alone proves little; the entries counted
  // below show that the children did add.
  for (const pid_t child : children) EXPECT_EQ(test::waitForExit(child), 0) << test::readFileBytes(log);

  scanner_.ReadHistoryFile();
  const std::vector<std::string> history = scanner_.oProcessedFiles().value_or(std::vector<std::string>{});
  EXPECT_EQ(history.size(), 2u * kChildEntries);
  for (const std::string& prefix : prefixes) {
    std::vector<std::string> expected, kept;
    for (int i = 0; i < kChildEntries; ++i) expected.push_back(prefix + std::to_string(i));
    // How the two writers interleave is left open. A history of a0, b0, a1 gives a0, a1 for prefix
    // a, and comparing that with the full expected list catches lost, doubled and reordered
    // entries.
    for (const std::string& entry : history)
      if (entry.rfind(prefix, 0) == 0) kept.push_back(entry);
    EXPECT_EQ(kept, expected) << prefix;
  }
  // The lock file is named after the history and stays beside it.
  EXPECT_TRUE(fs::is_regular_file(folder_ / "History.dat.lock"));
}

TEST(PropertyList, EmptyHistoryIsAnEmptyArray) {
  // With no entries the array is written as one self-closing element.
  EXPECT_NE(stringArrayPropertyList({}).find("<array/>"), std::string::npos);
}

}  // namespace
}  // namespace plovik

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/FileText.h"
#include "support/TempHome.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/folders/PropertyList.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

class ProcessedHistoryTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    folder_ = temp_.root() / "shots";
    fs::create_directories(folder_);
    scanner_.setFolderToCheck(folder_.string());
    scanner_.setHistoryFileLocation(folder_.string(), "History.dat");
  }
  void touch(const std::string& name) { std::ofstream(folder_ / name) << "x"; }

  fs::path folder_;
  NextFileInFolder scanner_;
};

TEST_F(ProcessedHistoryTest, EntriesSurviveARoundTripEscapedAndInOrder) {
  scanner_.ReadHistoryFile();
  ASSERT_TRUE(scanner_.AddProcessedFiles("Smith & Sons <1>.jpg"));
  ASSERT_TRUE(scanner_.AddProcessedFiles("quote \"'\" >"));
  ASSERT_TRUE(scanner_.AddProcessedFiles("Smith & Sons <1>.jpg"));

  const std::string file = test::fileText(folder_ / "History.dat");
  EXPECT_NE(file.find("<string>Smith &amp; Sons &lt;1&gt;.jpg</string>"), std::string::npos) << file;
  EXPECT_NE(file.find("<plist version=\"1.0\">"), std::string::npos);

  NextFileInFolder reader;
  reader.setHistoryFileLocation(folder_.string(), "History.dat");
  reader.ReadHistoryFile();
  EXPECT_EQ(reader.oProcessedFiles(),
            (std::vector<std::string>{"Smith & Sons <1>.jpg", "quote \"'\" >", "Smith & Sons <1>.jpg"}));
  EXPECT_EQ(reader.iProcessedCount(), 3);
}

TEST_F(ProcessedHistoryTest, AnythingButAnArrayOfStringsReadsAsEmpty) {
  const std::string dictionary =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>IMG_1.JPG</key>\n\t<string>IMG_1.JPG</string>\n</dict>\n</plist>\n";
  for (const std::string& text : {dictionary, std::string("not xml at all <"), std::string()}) {
    std::ofstream(folder_ / "History.dat") << text;
    scanner_.ReadHistoryFile();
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
  fs::create_symlink(folder_ / "History.dat", folder_ / "Link.dat");
  ASSERT_EQ(::mkfifo((folder_ / "Pipe.dat").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::optional<std::vector<std::string>> entries;
  } cases[] = {{"History.dat", std::vector<std::string>{"a.jpg"}},
               {"Folder.dat", std::nullopt},
               {"Link.dat", std::nullopt},
               {"Pipe.dat", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(readStringArrayPropertyList((folder_ / c.name).string()), c.entries) << c.name;
}

TEST_F(ProcessedHistoryTest, NextPhotoComparesNamesExactly) {
  touch("img_1.jpg");
  touch("IMG_2.JPG");
  scanner_.ReadHistoryFile();
  scanner_.AddProcessedFiles("IMG_1.JPG");
  EXPECT_EQ(scanner_.NextFileToProcess(), "img_1.jpg");
  scanner_.AddProcessedFiles("img_1.jpg");
  EXPECT_EQ(scanner_.NextFileToProcess(), "IMG_2.JPG");
  scanner_.AddProcessedFiles("IMG_2.JPG");
  EXPECT_EQ(scanner_.NextFileToProcess(), std::nullopt);
}

TEST_F(ProcessedHistoryTest, ClearingTheHistoryStartsTheFolderOver) {
  touch("a.jpg");
  scanner_.ReadHistoryFile();
  scanner_.AddProcessedFiles("a.jpg");
  ASSERT_EQ(scanner_.NextFileToProcess(), std::nullopt);
  scanner_.ClearHistoryFile();
  EXPECT_FALSE(fs::exists(folder_ / "History.dat"));
  EXPECT_EQ(scanner_.NextFileToProcess(), "a.jpg");
  EXPECT_EQ(scanner_.iProcessedCount(), 0);
}

TEST_F(ProcessedHistoryTest, NothingIsAddedBeforeTheFirstRead) {
  EXPECT_FALSE(scanner_.AddProcessedFiles("a.jpg"));
  EXPECT_EQ(scanner_.oProcessedFiles(), std::nullopt);
  EXPECT_FALSE(fs::exists(folder_ / "History.dat"));
}

TEST_F(ProcessedHistoryTest, WithoutAFolderNoHistoryFileIsWritten) {
  const fs::path work = temp_.root() / "work";
  fs::create_directories(work);
  const fs::path previous = fs::current_path();
  fs::current_path(work);
  for (const std::optional<std::string>& none :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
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
  EXPECT_FALSE(scanner_.AddProcessedFiles("b.jpg"));
  EXPECT_EQ(scanner_.oProcessedFiles(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_EQ(test::fileText(folder_ / "History.dat"), before);
}

TEST(PropertyList, EmptyHistoryIsAnEmptyArray) {
  EXPECT_NE(stringArrayPropertyList({}).find("<array/>"), std::string::npos);
}

}  // namespace
}  // namespace plovik

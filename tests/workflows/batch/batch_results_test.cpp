#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/Files.h"
#include "support/RefusingFileSystem.h"
#include "support/TempHome.h"
#include "workflows/batch/BatchResults.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

class BatchResultsTest : public test::TempHomeTest {
 protected:
  void SetUp() override { fs::create_directories(out_); }

  std::string file(const std::string& name, const std::string& bytes) {
    test::writeFileBytes(out_ / name, bytes);
    return (out_ / name).string();
  }
  std::vector<std::string> namesIn(const BatchResultsRecord& record) {
    std::vector<std::string> names;
    for (const BatchResult& result : record.results()) names.push_back(result.name);
    return names;
  }

  fs::path out_ = temp_.root() / "out";
};

TEST_F(BatchResultsTest, AResultIsKnownByItsIdentityAndItsSources) {
  BatchResultsRecords records;
  const std::string result = file("f1b.png", "result"), mask = file("Thumbs/TQTQf1b.png", "mask");
  ASSERT_TRUE(records.record(out_.string(), {result, mask}, "f1.jpg\nb.jpg\nUseCurrent"));

  // Read by another run of the application.
  const auto record = BatchResultsRecords().in(out_.string());
  EXPECT_TRUE(record->problem.empty());
  EXPECT_EQ(namesIn(*record), (std::vector<std::string>{"f1b.png", "Thumbs/TQTQf1b.png"}));
  EXPECT_TRUE(record->holds(*fileIdentityOf(result, LinkAtName::Follow)));
  EXPECT_FALSE(wouldReplaceAnother(*record, out_.string(), result, "f1.jpg\nb.jpg\nUseCurrent"));
  EXPECT_TRUE(wouldReplaceAnother(*record, out_.string(), result, "f1.png\nb.jpg\nUseCurrent"));

  // A copy is a file of its own, and so is a new file under the name of a deleted result.
  fs::copy_file(result, out_ / "copy.png");
  EXPECT_FALSE(record->holds(*fileIdentityOf((out_ / "copy.png").string(), LinkAtName::Follow)));
  fs::remove(result);
  file("f1b.png", "the user's own photo");
  EXPECT_FALSE(record->holds(*fileIdentityOf(result, LinkAtName::Follow)));
  EXPECT_TRUE(wouldReplaceAnother(*record, out_.string(), result, "f1.jpg\nb.jpg\nUseCurrent"));

  // A link standing at a result's name is replaced by the save, never followed.
  fs::remove(result);
  fs::create_symlink(out_ / "copy.png", result);
  EXPECT_FALSE(wouldReplaceAnother(*record, out_.string(), result, "f1.png\nb.jpg\nUseCurrent"));
}

TEST_F(BatchResultsTest, TheRecordIsReadAgainOnlyWhenItChanged) {
  BatchResultsRecords records, otherRun;
  ASSERT_TRUE(otherRun.record(out_.string(), {file("a.png", "a")}, "a"));
  const auto first = records.in(out_.string());
  EXPECT_EQ(records.in(out_.string()), first);

  ASSERT_TRUE(otherRun.record(out_.string(), {file("b.png", "b")}, "b"));
  const auto changed = records.in(out_.string());
  EXPECT_NE(changed, first);
  EXPECT_EQ(namesIn(*changed), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(records.in(out_.string()), changed);
}

TEST_F(BatchResultsTest, EntriesOutsideTheFolderAreRefusedAndAnOldRecordIsWrittenAnew) {
  const fs::path photos = temp_.root() / "photos";
  test::writeFileBytes(photos / "f1.jpg", "photo 1");
  test::writeFileBytes(photos / "f2.jpg", "photo 2");
  const std::string kept = file("kept.png", "an earlier version's result");
  const auto photo1 = fileIdentityOf((photos / "f1.jpg").string(), LinkAtName::Follow);
  const auto photo2 = fileIdentityOf((photos / "f2.jpg").string(), LinkAtName::Follow);
  const auto dict = [](const std::string& name, const FileIdentity& id) {
    return "<dict><key>name</key><string>" + name + "</string><key>device</key><integer>" +
           std::to_string(id.device) + "</integer><key>inode</key><integer>" + std::to_string(id.inode) +
           "</integer><key>size</key><integer>" + std::to_string(id.size) +
           "</integer><key>modified</key><integer>" + std::to_string(id.modifiedNanoseconds) +
           "</integer><key>made from</key><string></string></dict>";
  };
  const std::string record =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
      "<string>" +
      (photos / "f1.jpg").string() +
      "</string>\n<string>../photos/f2.jpg</string>\n"
      "<string>Thumbs/../../photos/f2.jpg</string>\n" +
      dict((photos / "f1.jpg").string(), *photo1) + "\n" + dict("../photos/f2.jpg", *photo2) +
      "\n<string>kept.png</string>\n<string>gone.png</string>\n"
      "</array>\n</plist>\n";
  test::writeFileBytes(out_ / kBatchResultsFileName, record);

  BatchResultsRecords records;
  const auto read = records.in(out_.string());
  EXPECT_TRUE(read->problem.empty());
  EXPECT_FALSE(read->holds(*photo1));
  EXPECT_FALSE(read->holds(*photo2));
  EXPECT_EQ(namesIn(*read), std::vector<std::string>{"kept.png"});
  EXPECT_TRUE(read->holds(*fileIdentityOf(kept, LinkAtName::Follow)));

  // Readying the folder for a batch writes the record in the new form, with what stands alone.
  EXPECT_EQ(records.tidy(out_.string()).message, "");
  const std::string written = test::readFileBytes(out_ / kBatchResultsFileName);
  EXPECT_EQ(written.find("photos"), std::string::npos) << written;
  EXPECT_EQ(written.find("gone.png"), std::string::npos) << written;
  EXPECT_EQ(written.find("<string>kept.png</string>\n"), std::string::npos) << written;
  const auto again = BatchResultsRecords().in(out_.string());
  EXPECT_FALSE(again->outdated);
  EXPECT_EQ(namesIn(*again), std::vector<std::string>{"kept.png"});
}

TEST_F(BatchResultsTest, EntriesWhoseFileIsGoneOrReplacedArePruned) {
  BatchResultsRecords records;
  const std::string stays = file("stays.png", "1"), gone = file("gone.png", "2"),
                    replaced = file("mine.png", "3");
  ASSERT_TRUE(records.record(out_.string(), {stays, gone, replaced}, "x"));
  fs::remove(gone);
  fs::remove(replaced);
  file("mine.png", "the user's file of that name");
  EXPECT_EQ(records.tidy(out_.string()).message, "");
  EXPECT_EQ(namesIn(*BatchResultsRecords().in(out_.string())), std::vector<std::string>{"stays.png"});
}

// Nobody sets a change time: a result rewritten in place at its size, with its modification time set
// back, is a file of its own.
TEST_F(BatchResultsTest, AResultRewrittenInPlaceWithItsTimeSetBackIsAFileOfItsOwn) {
  const std::string result = file("f1b.png", "result");
  ASSERT_TRUE(BatchResultsRecords().record(out_.string(), {result}, "f1"));
  struct stat recorded {};
  ASSERT_EQ(::stat(result.c_str(), &recorded), 0);
  // Until the file system's clock has moved on from the result's change time.
  for (struct stat now{};
       now.st_ctim.tv_sec == recorded.st_ctim.tv_sec && now.st_ctim.tv_nsec == recorded.st_ctim.tv_nsec;) {
    test::writeFileBytes(out_ / "clock", "tick");
    ASSERT_EQ(::stat((out_ / "clock").c_str(), &now), 0);
  }
  std::fstream(result, std::ios::in | std::ios::out | std::ios::binary) << "RESULT";
  const timespec times[2] = {recorded.st_atim, recorded.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, result.c_str(), times, 0), 0);
  const std::optional<FileIdentity> standing = fileIdentityOf(result, LinkAtName::Refuse);
  ASSERT_TRUE(standing);
  ASSERT_EQ(test::readFileBytes(result), "RESULT");
  ASSERT_EQ(standing->inode, recorded.st_ino);
  ASSERT_EQ(standing->modifiedNanoseconds,
            recorded.st_mtim.tv_sec * 1'000'000'000LL + recorded.st_mtim.tv_nsec);

  const auto record = BatchResultsRecords().in(out_.string());
  EXPECT_FALSE(record->holds(*standing));
  EXPECT_TRUE(wouldReplaceAnother(*record, out_.string(), result, "f1"));
}

// A result begun and not completed: whatever stands at its names is the batch's own. While its batch
// saves it a compaction leaves it begun; once that batch is gone, what stands is recorded as made and
// names where nothing came are dropped.
TEST_F(BatchResultsTest, ABegunResultStaysBegunWhileItsBatchSavesAndIsCompletedWhenItIsGone) {
  BatchResultsRecords records;
  const std::string picture = (out_ / "f1b.png").string(), mask = (out_ / "Thumbs" / "TQTQf1b.png").string();
  std::optional<BatchResultSave> save = records.begin(out_.string(), {picture, mask}, "f1");
  ASSERT_TRUE(save);
  file("f1b.png", "the picture, saved before the batch stopped");
  const FileIdentity standing = *fileIdentityOf(picture, LinkAtName::Refuse);
  auto read = BatchResultsRecords().in(out_.string());
  EXPECT_TRUE(read->holds(standing));
  EXPECT_FALSE(wouldReplaceAnother(*read, out_.string(), picture, "f1"));
  EXPECT_TRUE(wouldReplaceAnother(*read, out_.string(), picture, "f2"));

  EXPECT_EQ(BatchResultsRecords().tidy(out_.string()).message, "");
  read = BatchResultsRecords().in(out_.string());
  ASSERT_NE(read->named("f1b.png"), nullptr);
  EXPECT_FALSE(read->named("f1b.png")->made);
  EXPECT_NE(read->named("Thumbs/TQTQf1b.png"), nullptr);

  save.reset();
  EXPECT_EQ(BatchResultsRecords().tidy(out_.string()).message, "");
  read = BatchResultsRecords().in(out_.string());
  ASSERT_NE(read->named("f1b.png"), nullptr);
  EXPECT_TRUE(read->named("f1b.png")->made);
  EXPECT_EQ(read->named("f1b.png")->identity, standing);
  EXPECT_EQ(read->named("Thumbs/TQTQf1b.png"), nullptr);
  EXPECT_FALSE(wouldReplaceAnother(*read, out_.string(), picture, "f1"));
}

// Size alone never makes the batch forget: a record longer than a whole-file read allows (results with
// long source paths) is read to its end.
TEST_F(BatchResultsTest, ARecordLongerThanAWholeFileReadAllowsIsReadToItsEnd) {
  const std::string last = file("last.png", "the last result");
  // Three sources near the longest path a file system takes.
  const std::string sources =
      std::string(4000, 'f') + "\n" + std::string(4000, 'b') + "\n" + std::string(4000, 's');
  {
    std::ofstream out(out_ / kBatchResultsFileName, std::ios::binary);
    out << batchResultsJournal({});
    for (int i = 1; i <= 5800; ++i) {
      const std::string number = std::to_string(i);
      out << batchResultsLine(BatchResultsEntry{
          true, 0, sources + number, {"r" + number + ".png"}, {FileIdentity{1, ino_t(i), 10, 20, 30}}});
    }
    out << batchResultsLine(
        BatchResultsEntry{true, 0, "last", {"last.png"}, {*fileIdentityOf(last, LinkAtName::Refuse)}});
  }
  ASSERT_GT(fs::file_size(out_ / kBatchResultsFileName), kGuardedReadDefaultCap);

  const auto record = BatchResultsRecords().in(out_.string());
  EXPECT_EQ(record->problem, "");
  EXPECT_TRUE(record->holds(*fileIdentityOf(last, LinkAtName::Refuse)));
  EXPECT_EQ(record->results().size(), 5801u);
}

// A network or FUSE output folder refuses the rename that never replaces (and may refuse links): an
// unreadable record is set aside all the same, beside an earlier one, and a new one begins; only where
// nothing can be made does it stay, and the message says so.
TEST_F(BatchResultsTest, AnUnreadableRecordIsSetAsideOnAFileSystemThatRefusesTheRenameThatNeverReplaces) {
  const fs::path record = out_ / kBatchResultsFileName, earlier = out_ / "BatchResults (unreadable).dat",
                 aside = out_ / "BatchResults (unreadable 2).dat";
  for (const test::Refusal& c : test::refusals()) {
    SCOPED_TRACE(c.refused);
    fs::remove(aside);
    test::writeFileBytes(earlier, "an earlier one");
    test::writeFileBytes(record, "not a record\x01");
    std::string message;
    {
      test::RefusingFileSystem refusing(c.calls);
      message = BatchResultsRecords().tidy(out_.string()).message;
    }
    EXPECT_EQ(test::readFileBytes(earlier), "an earlier one");
    if (c.fileCanBeMade) {
      EXPECT_EQ(test::readFileBytes(aside), "not a record\x01");
      EXPECT_NE(message.find("It was kept as " + aside.string()), std::string::npos) << message;
      EXPECT_TRUE(BatchResultsRecords().in(out_.string())->problem.empty());
    } else {
      EXPECT_EQ(test::readFileBytes(record), "not a record\x01");
      EXPECT_FALSE(fs::exists(aside));
      EXPECT_NE(message.find("nor set aside"), std::string::npos) << message;
    }
    for (const auto& entry : fs::directory_iterator(out_))
      EXPECT_EQ(entry.path().string().find(".plovik~"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace plovik

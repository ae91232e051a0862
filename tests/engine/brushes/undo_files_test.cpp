/*
 * Checks how rows of the snapshot are written to undo files, read back and swapped into redo
 * files. A record is the row number in four bytes, lowest first, followed by the row's pixels at
 * five bytes each. Swapping puts the undo rows into the snapshot and writes the rows they replace
 * to the redo file, which has to be created first. The tests use real files in a temporary folder
 * and compare raw bytes, covering damaged records and paths already taken by links or folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/brushes/BrushDab.h"
#include "engine/brushes/UndoFiles.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace plovik::test {
namespace {

// A missing file reads as an empty vector, the same as an empty file.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Replaces any older content. The temporary stream closes at the end of the statement, so the
  // bytes can be read back straight after.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A snapshot whose every byte tells its position: pixel i holds i, i + 1, ... i + 4 (mod 256).
std::vector<PLVPixel> numbered(std::size_t pixels) {
  std::vector<PLVPixel> s(pixels);
  for (std::size_t i = 0; i < pixels; ++i)
    s[i] = {std::uint8_t(i), std::uint8_t(i + 1), std::uint8_t(i + 2), std::uint8_t(i + 3),
            std::uint8_t(i + 4)};
  return s;
}

// The tests count on five bytes a pixel without padding: with a width of two, row 1 is bytes 10 to
// 19.
std::vector<std::uint8_t> asBytes(const std::vector<PLVPixel>& s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  return {p, p + s.size() * sizeof(PLVPixel)};
}

class UndoFilesTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so tests can reuse the same step numbers
  // without meeting each other's files.
  void SetUp() override { folder = makeUndoFolder(home.root().string()); }
  TempHome home;
  std::string folder;
};

TEST_F(UndoFilesTest, TheFolderIsPrivateAndFilesAreNamedByStep) {
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(folder).parent_path(), fs::path(home.root().string()));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(undoFilePath(folder, 12), folder + "/Snapshot12.bin");
  EXPECT_EQ(redoFilePath(folder, 3), folder + "/RestoreSnapshot3.bin");
  // No folder gives no path, and writeSnapshotRows refuses an empty path, so a failed
  // makeUndoFolder needs no special handling in between.
  EXPECT_EQ(undoFilePath("", 1), "");
  // A second call under the same parent makes another folder, while a missing parent is not
  // created and gives an empty name.
  EXPECT_NE(makeUndoFolder(home.root().string()), folder);
  EXPECT_EQ(makeUndoFolder(home.root().string() + "/missing"), "");
}

TEST_F(UndoFilesTest, RowsFiveAndSixOfAWidthOfTwoMakeTwentyEightBytes) {
  const std::vector<PLVPixel> snapshot = numbered(2 * 8);
  std::vector<std::uint8_t> flags(8, 0);
  flags[5] = kRowWritten;
  flags[6] = kRowWritten | kRowStrength;
  flags[7] = kRowStrength;  // a strength alone is no change
  const std::string path = undoFilePath(folder, 1);
  // Returns the number of rows written. The last argument picks the flag that counts, so row 6
  // with both bits is taken and row 7 is not.
  EXPECT_EQ(writeSnapshotRows(path, snapshot.data(), 2, 8, flags.data(), kRowWritten), 2);
  // Two records of 4 + 2 * 5 = 14 bytes. Row 5 starts at pixel 5 * 2 = 10, whose bytes are 10 to
  // 14, followed by pixel 11 with 11 to 15.
  const std::vector<std::uint8_t> expected = {5, 0, 0, 0, 10, 11, 12, 13, 14, 11, 12, 13, 14, 15,
                                              6, 0, 0, 0, 12, 13, 14, 15, 16, 13, 14, 15, 16, 17};
  EXPECT_EQ(fileBytes(path), expected);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Nothing touched: an empty file.
  std::vector<std::uint8_t> none(8, 0);
  // Zero rows is a success, and the 28 bytes from the earlier call must be gone.
  EXPECT_EQ(writeSnapshotRows(path, snapshot.data(), 2, 8, none.data(), kRowWritten), 0);
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(UndoFilesTest, ALinkOrAFolderInPlaceOfTheFileIsNeverWrittenThrough) {
  const std::string outside = home.root().string() + "/outside";
  writeBytes(outside, {1, 2, 3});
  const std::string path = undoFilePath(folder, 1);
  fs::create_symlink(outside, path);
  const std::vector<PLVPixel> snapshot = numbered(4);
  const std::vector<std::uint8_t> flags(2, kRowWritten);
  EXPECT_EQ(writeSnapshotRows(path, snapshot.data(), 2, 2, flags.data(), kRowWritten), kUndoFileNotCreated);
  EXPECT_EQ(fileBytes(outside), (std::vector<std::uint8_t>{1, 2, 3}));
  // symlink_status looks at the link itself; following it would find the outside file, which still
  // exists. The refused link is removed, which also frees the path for the folder made next.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));

  fs::create_directory(path);
  EXPECT_EQ(writeSnapshotRows(path, snapshot.data(), 2, 2, flags.data(), kRowWritten), kUndoFileNotCreated);
  EXPECT_EQ(writeSnapshotRows("", snapshot.data(), 2, 2, flags.data(), kRowWritten), kUndoFileNotCreated);
}

TEST_F(UndoFilesTest, AFileWithASecondHardLinkIsNeverEmptiedOrWritten) {
  const std::string outside = home.root().string() + "/outside";
  const std::vector<PLVPixel> snapshot = numbered(4);
  const std::vector<std::uint8_t> flags(2, kRowWritten);
  const struct {
    const char* file;
    std::function<bool(const std::string&)> write;
  } cases[] = {
      {"undo",
       [&](const std::string& path) {
         // Row counts from 0 up mean success, so the failure code becomes false.
         return writeSnapshotRows(path, snapshot.data(), 2, 2, flags.data(), kRowWritten) >= 0;
       }},
      {"redo",
       [&](const std::string& path) {
         std::vector<PLVPixel> copy = snapshot;
         // Undo file 9 does not exist, which alone does not make a swap fail, so false can only
         // come from the redo path.
         return swapSnapshotRows(undoFilePath(folder, 9), path, copy.data(), 2, 2);
       }},
  };
  int step = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeBytes(outside, {1, 2, 3});
    // Sets the permissions explicitly, so the later comparison does not depend on the process's
    // defaults.
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write);
    // Picks the naming function for the case and moves on to a new step, so the two cases never
    // share a path.
    const std::string path = (c.file == std::string("undo") ? undoFilePath : redoFilePath)(folder, ++step);
    fs::create_hard_link(outside, path);
    EXPECT_FALSE(c.write(path));
    EXPECT_EQ(fileBytes(outside), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Only the extra name is removed; the outside file keeps its bytes and permissions.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    fs::remove(outside);
  }
}

// A damaged file is read up to its first bad record; nothing is written outside the snapshot.
TEST_F(UndoFilesTest, ReadingStopsAtABadRecord) {
  // Row 1 of a two-pixel-wide snapshot, ten bytes of 9. It precedes each bad tail and must still
  // be applied.
  const std::vector<std::uint8_t> good = {1, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  const struct {
    const char* name;
    std::vector<std::uint8_t> tail;
  } cases[] = {
      {"row 99999", {0x9F, 0x86, 0x01, 0x00, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"row -1", {0xFF, 0xFF, 0xFF, 0xFF, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"row 3, the snapshot's height", {3, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"a cut record", {2, 0, 0, 0, 7, 7, 7}},
      {"three bytes", {2, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = good;
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    const std::string path = redoFilePath(folder, 1);
    writeBytes(path, bytes);
    // Three rows of two pixels, then a guard row that must stay as it is.
    std::vector<PLVPixel> snapshot = numbered(2 * 4);
    std::vector<std::uint8_t> expected = asBytes(snapshot);
    std::fill(expected.begin() + 10, expected.begin() + 20, 9);
    // The height passed is 3 though the vector holds four rows, so a record for row 3 would land
    // in the guard row and show up in the comparison.
    readSnapshotRows(path, snapshot.data(), 2, 3);
    EXPECT_EQ(asBytes(snapshot), expected);

    // Undoing from such a file swaps the good record only.
    const std::string undo = undoFilePath(folder, 1);
    writeBytes(undo, bytes);
    snapshot = numbered(2 * 4);
    const std::vector<std::uint8_t> before = asBytes(snapshot);
    // A damaged undo file still counts as a successful swap of the records before the damage.
    EXPECT_TRUE(swapSnapshotRows(undo, path, snapshot.data(), 2, 3));
    EXPECT_EQ(asBytes(snapshot), expected);
    // The redo file holds the replaced row as it was, and nothing of the bad tail or of the
    // damaged bytes written to that path earlier.
    std::vector<std::uint8_t> redo = {1, 0, 0, 0};
    redo.insert(redo.end(), before.begin() + 10, before.begin() + 20);
    EXPECT_EQ(fileBytes(path), redo);
  }
}

// Undone without its redo file, the step would be lost for good: the snapshot stays as it was.
TEST_F(UndoFilesTest, ARedoFileThatCannotBeMadeLeavesTheSnapshotAsItWas) {
  std::vector<PLVPixel> snapshot = numbered(2 * 2);
  const std::vector<std::uint8_t> before = asBytes(snapshot);
  const std::vector<std::uint8_t> flags = {kRowWritten, 0};
  const std::string undo = undoFilePath(folder, 1), redo = redoFilePath(folder, 1);
  std::vector<PLVPixel> stroke = numbered(2 * 2);
  // Makes the undo rows differ from the snapshot, so a swap that went ahead would be seen.
  for (PLVPixel& p : stroke) p.red = 200;
  ASSERT_EQ(writeSnapshotRows(undo, stroke.data(), 2, 2, flags.data(), kRowWritten), 1);
  // A folder at the redo path keeps the file from being created.
  fs::create_directory(redo);
  EXPECT_FALSE(swapSnapshotRows(undo, redo, snapshot.data(), 2, 2));
  EXPECT_EQ(asBytes(snapshot), before);
  EXPECT_FALSE(fs::is_regular_file(redo));
  // A missing undo file still leaves an empty redo file in place of any older one.
  fs::remove(redo);
  // A valid old record for row 0: if it survived, a later redo would bring back pixels of another
  // stroke.
  writeBytes(redo, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_TRUE(swapSnapshotRows(undoFilePath(folder, 7), redo, snapshot.data(), 2, 2));
  EXPECT_EQ(fs::file_size(redo), 0u);
}

}  // namespace
}  // namespace plovik::test

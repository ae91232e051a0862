/*
 * Builds small folder trees on disk and compares what NextFileInFolder lists with the expected
 * names. Each table row describes one tree, the kind of scan to run and the resulting list in
 * order. The scanner is told its folder first, then scans, and keeps the result for its getters
 * until the next scan. A separate test reuses one scanner to show that an old result does not
 * survive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLocale>
#include <filesystem>
#include <fstream>

#include "support/TempHome.h"
#include "workflows/folders/NextFileInFolder.h"

namespace fs = std::filesystem;

namespace plovik {
namespace {

enum class Scan { Photos, Subfolders, Projects, Xml };

struct FolderCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and consist of
  // letters, digits or underscores.
  const char* name;
  Scan scan;
  std::vector<std::string> files;    // created with some bytes; "sub/name" makes sub first
  std::vector<std::string> folders;  // created empty
  std::vector<std::string> pipes;    // named pipes
  std::vector<std::string> expected;
};

// Lets a table row pick the scan as plain data. The functions return nothing used here; the result
// is read from the scanner afterwards.
void scan(NextFileInFolder& scanner, Scan kind) {
  switch (kind) {
    case Scan::Photos:
      scanner.FindPhotosInFolder();
      break;
    case Scan::Subfolders:
      scanner.FindPhotosInSubfolders();
      break;
    case Scan::Projects:
      scanner.FindPLVInFolder();
      break;
    case Scan::Xml:
      scanner.FindXMLFilesInFolder();
      break;
  }
}

class FolderScanTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  // Photo order follows the user's locale: pin one so the order is the same on every machine.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  // The default locale is shared by the whole process, so it is put back for tests that run later.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
  test::TempHome temp_;
};

TEST_P(FolderScanTest, ListsTheEntriesDirectlyInTheFolderInOrder) {
  const FolderCase& c = GetParam();
  const fs::path folder = temp_.root() / "watched";
  fs::create_directories(folder);
  for (const std::string& file : c.files) {
    fs::create_directories((folder / file).parent_path());
    // The temporary stream closes at the end of the statement, so the byte is on disk before the
    // scan starts.
    std::ofstream(folder / file) << "x";
  }
  for (const std::string& sub : c.folders) fs::create_directories(folder / sub);
  // A named pipe with a photo's name looks right by extension alone, yet opening it for reading
  // can block until a writer appears.
  for (const std::string& pipe : c.pipes) ASSERT_EQ(::mkfifo((folder / pipe).c_str(), 0600), 0);

  NextFileInFolder scanner;
  scanner.setFolderToCheck(folder.string());
  scan(scanner, c.scan);
  // Comparing the vectors checks the order as well as the names.
  EXPECT_EQ(scanner.oFilesInFolder(), c.expected);
  EXPECT_EQ(scanner.iFileCount(), int32_t(c.expected.size()));
}

// Rows list files in an order that often differs from the expected one, so sorting is really
// exercised. Names compare without case and digit by digit: IMG_10 comes before IMG_2 because 1
// sorts before 2. A.jpg and a.jpg tie without case, and the capital then goes first. The subfolder
// scan covers exactly one level, so top.jpg and Beach/deeper/x.jpg are both left out, and its
// results keep the subfolder in the name. Folders called Shots.jpg or f.plv are not listed despite
// their extensions.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FolderScanTest,
    ::testing::Values(
        FolderCase{"FolderNamedLikeAPhoto", Scan::Photos, {"a.jpg"}, {"Shots.jpg"}, {}, {"a.jpg"}},
        FolderCase{"MixedCaseExtensions",
                   Scan::Photos,
                   {"a.JpG", "b.jpeg", "c.NEF", "d.gif", "e.psd", "f", "sub/g.jpg"},
                   {},
                   {},
                   {"a.JpG", "b.jpeg", "c.NEF"}},
        FolderCase{"EveryRawAndImageType",
                   Scan::Photos,
                   {"a.tif", "b.TIFF", "c.dng", "d.cr2", "e.raf", "f.arw", "g.rw2", "h.orf", "i.sr2", "j.srf",
                    "k.nrw", "l.png", "m.heic"},
                   {},
                   {},
                   {"a.tif", "b.TIFF", "c.dng", "d.cr2", "e.raf", "f.arw", "g.rw2", "h.orf", "i.sr2", "j.srf",
                    "k.nrw", "l.png"}},
        FolderCase{"DotUnderscoreNamesAreListed",
                   Scan::Photos,
                   {"IMG_1.JPG", "._IMG_1.JPG"},
                   {},
                   {},
                   {"._IMG_1.JPG", "IMG_1.JPG"}},
        FolderCase{"CaseInsensitiveWithoutNumericOrder",
                   Scan::Photos,
                   {"IMG_2.JPG", "img_1.jpg", "IMG_10.JPG"},
                   {},
                   {},
                   {"img_1.jpg", "IMG_10.JPG", "IMG_2.JPG"}},
        FolderCase{"NamesEqualButForCaseKeepAFixedOrder",
                   Scan::Photos,
                   {"a.jpg", "A.jpg"},
                   {},
                   {},
                   {"A.jpg", "a.jpg"}},
        FolderCase{"PipesAreNeverListed", Scan::Photos, {"b.jpg"}, {}, {"a.jpg"}, {"b.jpg"}},
        FolderCase{"EmptyFolder", Scan::Photos, {}, {}, {}, {}},
        FolderCase{"PhotosOneLevelDown",
                   Scan::Subfolders,
                   {"top.jpg", "City/a.png", "Beach/IMG_1.JPG", "Beach/notes.txt", "Beach/deeper/x.jpg"},
                   {"Empty"},
                   {},
                   {"Beach/IMG_1.JPG", "City/a.png"}},
        FolderCase{"ProjectsByName",
                   Scan::Projects,
                   {"b.plv", "A.PLV", "c.Plv", "d.xml", "sub/e.plv"},
                   {"f.plv"},
                   {},
                   {"A.PLV", "b.plv", "c.Plv"}},
        FolderCase{"JobListsByName", Scan::Xml, {"z.XML", "a.xml", "b.plv"}, {}, {}, {"a.xml", "z.XML"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first scan must find one file, otherwise an empty second result would prove nothing about
// clearing.
TEST(FolderScanMissingFolder, GivesAnEmptyListAfterAFullOne) {
  test::TempHome temp;
  const fs::path folder = temp.root() / "gone";
  fs::create_directories(folder);
  std::ofstream(folder / "a.jpg") << "x";
  NextFileInFolder scanner;
  scanner.setFolderToCheck(folder.string());
  scanner.FindPhotosInFolder();
  ASSERT_EQ(scanner.iFileCount(), 1);
  fs::remove_all(folder);
  // The folder path is still set from before, so this scan meets a folder that no longer exists
  // and has to end with an empty list instead of the old entry.
  scanner.FindPhotosInFolder();
  EXPECT_EQ(scanner.iFileCount(), 0);
  EXPECT_TRUE(scanner.oFilesInFolder().empty());
}

}  // namespace
}  // namespace plovik

/*
 * Checks the page on which a photo is picked as the foreground, first as text and then as a
 * working page. The plain tests compare the output of comparePageText with literal pieces of HTML.
 * The fixture tests write small photos into a temporary home, let ComparePage list a folder, and
 * then hand it links. The listing has to come first, because a numbered link is an index into the
 * names listed last. A pick is judged by what it leaves in the shared composition and in the
 * settings file.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "support/FileText.h"
#include "support/FixtureFiles.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/pages/ComparePage.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

// The search resumes one character after the last match began, so overlapping matches count too:
// "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t found = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++found;
  return found;
}

// Gives the exact markup expected for one photo. The caller passes the path already
// percent-encoded and the name already escaped for HTML, since the two need different encodings.
// The index i goes into both the element id and the double-click call, so the two must agree.
std::string cell(const std::string& encodedPath, const std::string& name, int i) {
  const std::string n = std::to_string(i);
  return "<td><img height='400' draggable='true' ondragstart='drag(event)'  src='file:\\\\\\" + encodedPath +
         "' id=\"drag" + n + "\" ondblclick='imgDoubleClick(" + n + ");' /><br/>\n" + name + "</td>\n";
}

TEST(ComparePageTextTest, HeadTitleAndCellsAreThePagesPieces) {
  // The second name holds an ampersand, a space and angle brackets, which have to come out
  // differently in the image address and in the caption below it.
  const std::string page = comparePageText({"/p/a.jpg", "/p/b&c <d>.png"}, 1229, 0);
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE HTML>\n<!DOCTYPE HTML>\n<html>\n<head>\n"
                       "<meta http-equiv='X-UA-Compatible' content='IE=Edge'> \n"));
  for (const char* slot : {"#div1", "#div2", "#div3", "#div4", "#div5"})
    EXPECT_NE(
        page.find(std::string(slot) + " {width:570px;height:800px;padding:10px;border:1px solid #aaaaaa;}"),
        std::string::npos)
        << slot;
  EXPECT_NE(page.find("<table width='100%' height='40'><tr>\n<td bgcolor='#009900'><font color='white'>"
                      "Foreground File Pick and Compare&nbsp;&nbsp;&nbsp;</font>"),
            std::string::npos);
  EXPECT_NE(page.find("id='ButtonDirectory' onclick='newFolder()'>Change Image Folder<"), std::string::npos);
  EXPECT_NE(page.find("<div id='ImageDiv' style='height:450px;width:1229px;font-size:14px;"),
            std::string::npos);
  // Searching for both cells as one string also proves their order and that nothing stands between
  // them.
  EXPECT_NE(page.find("<table border=0>\n<tr>\n" + cell("/p/a.jpg", "a.jpg", 0) +
                      cell("/p/b%26c%20%3Cd%3E.png", "b&amp;c &lt;d&gt;.png", 1) + "</tr>\n"),
            std::string::npos);
  EXPECT_NE(page.find("var iCount=2;"), std::string::npos);
  EXPECT_NE(page.find("\"sBrowserError1\""), std::string::npos);
  EXPECT_NE(page.find("\"sBrowserError2\""), std::string::npos);
  EXPECT_TRUE(page.ends_with("</br></br></body></html>\n"));
  // The directions are one element and no slot holds blank text.
  EXPECT_NE(page.find("<div id='div1' ondrop='drop(event)' ondragover='allowDrop(event)'><p "),
            std::string::npos);
  EXPECT_NE(page.find("<div id='div5' ondrop='drop(event)' ondragover='allowDrop(event)'></div>"),
            std::string::npos);
}

// The limit applies to the index in the list, not to the number of cells written, so a photo that
// is left out is not made up for by a later one.
TEST(ComparePageTextTest, TheStripShowsTheFirstThousandLeavingOutPercentPathsAndKeepingIndices) {
  std::vector<std::string> photos;
  for (int i = 0; i < 1200; ++i) photos.push_back("/p/s" + std::to_string(i) + ".jpg");
  photos[2] = "/p/100%.jpg";
  const std::string page = comparePageText(photos, 100, 0);
  // Indices 0 to 999 are considered and index 2 is left out for its percent sign: 1000 - 1 = 999
  // cells.
  EXPECT_EQ(count(page, "draggable='true'"), 999u);
  // The script's count covers the whole list, including the photos that get no cell.
  EXPECT_NE(page.find("var iCount=1200;"), std::string::npos);
  EXPECT_EQ(count(page, "id=\"drag2\""), 0u);
  // Photo 3 directly follows photo 1 and still carries the number 3. Renumbering would make a pick
  // open the wrong entry of the list.
  EXPECT_NE(page.find(cell("/p/s1.jpg", "s1.jpg", 1) + cell("/p/s3.jpg", "s3.jpg", 3)), std::string::npos);
  EXPECT_NE(page.find("id=\"drag999\""), std::string::npos);
  EXPECT_EQ(page.find("id=\"drag1000\""), std::string::npos);
}

// Holds a composition and a page working on it. The composition is declared before the page, so it
// is destroyed after it. SetUp only names the two photo folders; a test that needs one creates it.
class ComparePageTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    si = test::sizedComposition(2, 1, 10);
    folder = temp_.root() / "shots";
    other = temp_.root() / "other";
    compare = std::make_unique<ComparePage>(*si);
    compare->setStripWidth(300);
  }
  // Writes s0.jpg, s1.jpg and so on. With at most ten photos the name order equals the number
  // order, so link "3" means s3.jpg. A failed ASSERT here leaves this helper but not the calling
  // test.
  void photos(const fs::path& where, int n) {
    fs::create_directories(where);
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(testimages::writeImageFile(
          image, QString::fromStdString((where / ("s" + std::to_string(i) + ".jpg")).string())));
  }
  // The last part is what the tests vary: a page name, a photo's index or the folder change
  // marker.
  std::string link(const std::string& last) const { return "file://" + tempFilesDir() + "/" + last; }

  std::unique_ptr<SystemInfo> si;
  test::RecordingPanels panels;
  test::FakeDialogs dialogs;
  test::RecordingAlerts alerts;
  std::unique_ptr<ComparePage> compare;
  fs::path folder, other;
};

TEST_F(ComparePageTest, ShowsTheStartUpForegroundsFolderAndPicksAPhotoAsTheForeground) {
  photos(folder, 5);
  // The page lists the folder that holds this photo, so the other photos there become choices as
  // well.
  si->oPLVInfo->sForegroundPath = (folder / "s1.jpg").string();
  // Both modes are switched on beforehand, so finding them off later proves that the pick ended
  // them.
  si->setBatchReviewActive((temp_.root() / "result.jpg").string());
  si->bLightroomActive = true;
  const PageToShow shown = compare->showCompareFiles();
  ASSERT_EQ(shown.file, comparePagePath());
  EXPECT_EQ(test::fileText(shown.file), comparePageText(compare->myFileNames(), 300, 0));
  // Read after the page is shown, so the single request expected below belongs to the pick alone.
  const int requests = si->iNewThreadCount;
  si->pForegroundBitmapInfo->bOrgFileChange = false;

  EXPECT_TRUE(ComparePage::followsLink(link("CompareFiles.htm")));
  EXPECT_FALSE(ComparePage::followsLink(link("3")));
  // Five photos have the indices 0 to 4, so 5 is the first one past the end. It must change
  // nothing, or the request count below would be off.
  EXPECT_EQ(compare->openLink(link("5"), panels), LinkOutcome::Ignored);
  EXPECT_EQ(compare->openLink(link("3"), panels), LinkOutcome::Done);

  const std::string picked = (folder / "s3.jpg").string();
  EXPECT_EQ(si->pForegroundBitmapInfo->sourceImageFullPath(), picked);
  EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange);
  EXPECT_EQ(si->oPLVInfo->sForegroundPath, picked);
  EXPECT_FALSE(si->bBatchReviewActive);
  EXPECT_FALSE(si->bLightroomActive);
  EXPECT_EQ(si->iNewThreadCount, requests + 1);
  // A second settings object loads the file from disk, which shows that the pick was saved and not
  // just kept in memory.
  PLVInfo saved;
  saved.LoadPLVFile();
  EXPECT_EQ(saved.sForegroundPath, picked);
}

TEST_F(ComparePageTest, AnotherFolderRebuildsThePageAndLeavesTheStartUpForeground) {
  photos(folder, 2);
  photos(other, 4);
  si->oPLVInfo->sForegroundPath = (folder / "s0.jpg").string();
  compare->showCompareFiles();

  EXPECT_TRUE(ComparePage::isFolderChange(link("QQChangeFolder")));
  // No answer is queued yet, so the dialog counts as cancelled: no page comes back and the earlier
  // listing stays.
  EXPECT_FALSE(compare->openFolderChange(dialogs));  // cancelled
  EXPECT_EQ(compare->myFileNames().size(), 2u);

  dialogs.answers.push_back(other.string());
  const auto shown = compare->openFolderChange(dialogs);
  ASSERT_TRUE(shown);
  // Two entries, because the cancelled dialog is recorded too. Both started in the folder being
  // shown at the time.
  EXPECT_EQ(dialogs.folderStarts, (std::vector<std::string>{folder.string(), folder.string()}));
  EXPECT_EQ(compare->myFileNames().size(), 4u);
  EXPECT_NE(test::fileText(comparePagePath()).find("var iCount=4;"), std::string::npos);
  // Looking through another folder leaves the stored foreground alone; in the test above it is the
  // pick that changes it.
  EXPECT_EQ(si->oPLVInfo->sForegroundPath, (folder / "s0.jpg").string());
}

TEST_F(ComparePageTest, AFolderWithoutPhotosShowsAPageSayingSo) {
  photos(folder, 1);
  si->oPLVInfo->sForegroundPath = (folder / "s0.jpg").string();
  compare->showCompareFiles();
  // This test never creates the second folder, so a missing folder has to give the same answer as
  // one without photos.
  const PageToShow shown = compare->setupCompareFiles(other.string());
  EXPECT_TRUE(shown.file.empty());
  EXPECT_NE(shown.message.find("No photos to compare"), std::string::npos);
  // Index 0 was valid for the first folder. That it is ignored now shows that the old listing did
  // not survive the failed change.
  EXPECT_EQ(compare->openLink(link("0"), panels), LinkOutcome::Ignored);
}

// A fresh page has no start-up foreground, so no folder: it says what to choose, and names a folder
// only where there is one.
TEST_F(ComparePageTest, WithoutPhotosThePageSaysWhatToChoose) {
  fs::create_directories(other);
  // The photo named in the second case does not exist; its path serves just to lead to the empty
  // folder.
  const std::pair<std::string, std::string> cases[] = {
      {"", "no folder of photos is chosen yet"},
      {(other / "s0.jpg").string(), "the folder " + other.string() + " holds no JPEG"},
  };
  for (const auto& [foreground, says] : cases) {
    SCOPED_TRACE(foreground);
    si->oPLVInfo->sForegroundPath = foreground;
    const PageToShow shown = compare->showCompareFiles();
    EXPECT_TRUE(shown.file.empty());
    EXPECT_NE(shown.message.find(says), std::string::npos) << shown.message;
    EXPECT_NE(shown.message.find("Start-up foreground"), std::string::npos) << shown.message;
    // Two spaces after the word would mean that an empty folder name had been put into the
    // sentence.
    EXPECT_EQ(shown.message.find("folder  "), std::string::npos) << shown.message;
  }
}

}  // namespace
}  // namespace plovik

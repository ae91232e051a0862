/*
 * Checks the pages on which the results of a batch are looked through and one is selected for more
 * work. The text tests pin down the HTML, the split into pages of thirty and the encoding of
 * paths; small tests cover how a link becomes a list index. The fixture tests then run ReviewPages
 * on a real folder: it lists the pictures, writes the pages beside them, and opens the project
 * belonging to a selected result. Selecting depends on the listing made before it, and its effects
 * are read from the shared composition and the recorded alerts.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FileText.h"
#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/RecordingAlerts.h"
#include "support/SizedComposition.h"
#include "support/TempHome.h"
#include "workflows/files/FileActionFakes.h"
#include "workflows/pages/MarkupEscape.h"
#include "workflows/pages/PageText.h"
#include "workflows/pages/ReviewPages.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

// The page's pieces, written out as the page format gives them.
const std::string kHead =
    "<html><head><script language=\"JavaScript\" type=\"text/javascript\">function gotoRow(){var "
    "rowLast=document.getElementById('rowlast');if(rowLast==null) return;var "
    "offset=-document.getElementById('rowlast').offsetTop*-1;window.scrollTo(0,offset)}</script></head><body "
    "onload=\"gotoRow();\">";
// Leaves its font, cell, row and table open. With several pages the page links and the closing
// tags follow it; with a single page it stands alone at the bottom.
const std::string kBarOpening =
    "<table width='90%' height='30'><tr><td bgcolor='#999999'><font color='white' size='7'><b>Select "
    "Page:</b>";
const std::string kTableStart =
    "<div id=\"container\" style=\"position:relative;top:0px;overflow:auto;\"> <table border=3>";
// Ends the link and the cell that the code before it opened, so a "</td>" written after this piece
// is a second closing tag.
const std::string kSelect = "<input type=\"button\" value=\"Select\" /></a></td>";

// Counts overlapping matches as well, which makes no difference for the pieces searched for here,
// as none of them can overlap itself.
std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t found = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++found;
  return found;
}

// Numbering from 100 keeps the names at three digits, so name order and number order agree. The
// result with index i is r(100 + i): index 30 is r130.jpg.
std::vector<std::string> results(const std::string& folder, int n) {
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) paths.push_back(folder + "/r" + std::to_string(100 + i) + ".jpg");
  return paths;
}

TEST(ReviewPageTextTest, OnePageIsTheConcatenationOfItsPieces) {
  // The space in the second name shows that both the picture's address and its mask's address are
  // encoded.
  const auto pages = reviewPageTexts({"/o/a.jpg", "/o/b b.jpg"}, "/o", 273);
  ASSERT_EQ(pages.size(), 1u);
  const std::string prefix = " src=\"file:\\\\\\";
  // Each result gives two cells, the picture and then its mask from the Thumbs folder, and both
  // link to the same index. The whole page is compared, so a change to any piece or to the order
  // fails here.
  EXPECT_EQ(pages[0],
            kHead + kTableStart +                                                                  //
                "<tr><td><img width=273" + prefix + "/o/a.jpg\"/><br/><a href=\"0\">" + kSelect +  //
                "<td><img width=273" + prefix + "/o/Thumbs/TQTQa.jpg\"/><br/><a href=\"0\">" + kSelect +
                "</td>" + "<td><img width=273" + prefix + "/o/b%20b.jpg\"/><br/><a href=\"1\">" + kSelect +
                "</td>" + "<td><img width=273" + prefix + "/o/Thumbs/TQTQb%20b.jpg\"/><br/><a href=\"1\">" +
                kSelect + "</td>" + "</tr></table>" + kBarOpening + "</body></html>");
}

// One result more than a page holds is the smallest list that brings out the page links.
TEST(ReviewPageTextTest, ThirtyOneResultsMakeTwoPagesWithABarOnEach) {
  const auto pages = reviewPageTexts(results("/out", 31), "/out", 100);
  ASSERT_EQ(pages.size(), 2u);
  const std::string link = "&nbsp;<a href='/out/FilesInFolder";
  // Page files are numbered from 1, while the links to results count from 0. The current page's
  // number stands in brackets but remains a link.
  const std::string bar1 =
      kBarOpening + link + "1.htm'>[1]</a>&nbsp;" + link + "2.htm'>2</a>&nbsp;" + "</font></td></tr></table>";
  const std::string bar2 =
      kBarOpening + link + "1.htm'>1</a>&nbsp;" + link + "2.htm'>[2]</a>&nbsp;" + "</font></td></tr></table>";
  // Cutting the page to the expected length, rather than asking whether it starts so, lets a
  // failure print both texts.
  EXPECT_EQ(pages[0].substr(0, (kHead + bar1 + kTableStart).size()), kHead + bar1 + kTableStart);
  EXPECT_TRUE(pages[0].ends_with("</tr></table>" + bar1 + "</body></html>"));
  EXPECT_EQ(pages[1].substr(0, (kHead + bar2 + kTableStart).size()), kHead + bar2 + kTableStart);
  EXPECT_TRUE(pages[1].ends_with("</tr></table>" + bar2 + "</body></html>"));
  // 30 results in 15 rows, each result with its mask; the page after holds the 31st.
  EXPECT_EQ(count(pages[0], "<tr><td><img"), 15u);
  // 30 results with a Select button under both picture and mask: 30 * 2 = 60.
  EXPECT_EQ(count(pages[0], kSelect), 60u);
  EXPECT_EQ(count(pages[1], "<tr><td><img"), 1u);
  // The index runs on across pages instead of starting again at 0, because it points into the one
  // list of all results. It appears twice, for the picture and its mask.
  EXPECT_EQ(count(pages[1], "<a href=\"30\">"), 2u);
  // The mask's path does not match this text, since its folder and prefix come between "/out/" and
  // "r130.jpg".
  EXPECT_EQ(count(pages[1], "/out/r130.jpg"), 1u);
  EXPECT_EQ(count(pages[1], "/out/Thumbs/TQTQr130.jpg"), 1u);
}

// Exactly thirty results still fit on one page, so this is the upper edge of the case without page
// links.
TEST(ReviewPageTextTest, ThirtyResultsMakeOnePageWithOnlyTheBarsOpeningAtTheBottom) {
  const auto pages = reviewPageTexts(results("/out", 30), "/out", 100);
  ASSERT_EQ(pages.size(), 1u);
  // The table follows the head at once, which leaves no room for a bar at the top.
  EXPECT_TRUE(pages[0].starts_with(kHead + kTableStart));
  EXPECT_TRUE(pages[0].ends_with("</tr></table>" + kBarOpening + "</body></html>"));
  EXPECT_EQ(count(pages[0], "Select Page:"), 1u);
  EXPECT_EQ(count(pages[0], "FilesInFolder"), 0u);
  EXPECT_EQ(count(pages[0], "<tr><td><img"), 15u);
}

// Three results fill one row of two and begin another, the shortest list with an odd result that
// is followed by a new row.
TEST(ReviewPageTextTest, OddResultsCloseTheirCellTwice) {
  const auto pages = reviewPageTexts(results("/o", 3), "/o", 5);
  const std::string prefix = " src=\"file:\\\\\\";
  // Result 1 is odd on its page: its own cell closes twice; result 2 starts the next row.
  EXPECT_NE(pages[0].find("<td><img width=5" + prefix + "/o/r101.jpg\"/><br/><a href=\"1\">" + kSelect +
                          "</td><td><img width=5"),
            std::string::npos);
  // The new row begins straight after the cell of result 1, with no "</tr>" between them; HTML
  // lets a row's end tag be left out when another row follows.
  EXPECT_NE(pages[0].find(kSelect + "</td><tr><td><img width=5" + prefix + "/o/r102.jpg"), std::string::npos);
}

// Addresses stand in double quotes and page links in single quotes, so both kinds of quote must be
// encoded wherever a path is written.
TEST(ReviewPageTextTest, PathsAndPageLinksAreEncodedSoNoQuoteEndsAnAttribute) {
  const auto pages = reviewPageTexts({"/a 'b\"/x' onerror='alert(7)'.png"}, "/a 'b\"", 10);
  ASSERT_EQ(pages.size(), 1u);
  // The slash between folder and file stays as it is, while quotes, spaces, brackets and the
  // equals sign turn into percent codes.
  EXPECT_NE(pages[0].find("/a%20%27b%22/x%27%20onerror%3D%27alert%287%29%27.png\"/>"), std::string::npos);
  // With its equals sign encoded as %3D, the text in the file name can no longer form an
  // attribute.
  EXPECT_EQ(count(pages[0], "onerror="), 0u);
  // The folder's own name reaches a link only when there are several pages, hence 31 results. The
  // letter é takes two bytes in UTF-8 and so becomes two codes, %C3%A9.
  const auto two = reviewPageTexts(results("/a #%<&é", 31), "/a #%<&é", 10);
  EXPECT_NE(two[0].find("<a href='/a%20%23%25%3C%26%C3%A9/FilesInFolder2.htm'>2</a>"), std::string::npos);
}

// The list size is part of each case because an index is valid from 0 up to size - 1. No value
// means that the link names no entry.
TEST(PageLinkTest, OnlyPlainDigitsInsideTheListNameAnEntry) {
  struct Case {
    std::string component;
    std::size_t size;
    std::optional<std::size_t> index;
  };
  // With three entries "2" is the last valid index and "3" gives none. Leading zeros are accepted,
  // so "007" is 7 in a list of eight. Signs, spaces and letters are refused, and a number too
  // large to hold gives no value instead of wrapping round to a valid index.
  for (const Case& c : std::vector<Case>{{"0", 3, 0},
                                         {"2", 3, 2},
                                         {"3", 3, std::nullopt},
                                         {"007", 8, 7},
                                         {"-1", 3, std::nullopt},
                                         {"+1", 3, std::nullopt},
                                         {"1a", 3, std::nullopt},
                                         {" 1", 3, std::nullopt},
                                         {"", 3, std::nullopt},
                                         {"99999999999999999999999", 3, std::nullopt},
                                         {"FilesInFolder2.htm", 3, std::nullopt}})
    EXPECT_EQ(listIndexOfLink(c.component, c.size), c.index) << c.component;
  EXPECT_EQ(lastComponentOfLink("file:///tmp/out/12"), "12");
  EXPECT_EQ(lastComponentOfLink("file:///tmp/out/FilesInFolder2.htm"), "FilesInFolder2.htm");
  // The query and the fragment are dropped before the last component is taken, so neither can
  // spoil the index.
  EXPECT_EQ(lastComponentOfLink("file:///tmp/a%20b/3?x=1#y"), "3");
}

// The ampersand is replaced once and those of the new entities are not escaped again. Letters
// beyond ASCII pass through unchanged.
TEST(PageTextTest, EscapesMarkupInShownNames) {
  EXPECT_EQ(escapeMarkup("a<b>&'\"é"), "a&lt;b&gt;&amp;&apos;&quot;é");
}

// Gives each test an empty output folder and a ReviewPages working on a fresh composition.
// Pictures are added by writeResults, and must be there before the pages are set up, as that is
// when the folder is listed.
class ReviewPagesTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    si = test::sizedComposition(2, 1, 10);
    out = temp_.root() / "out";
    fs::create_directories(out);
    pages = std::make_unique<ReviewPages>(*si);
    pages->setImageWidth(50);
  }
  // Writes r100.png, r101.png and so on, without any project beside them; a test that wants a
  // result to open must save its project itself. A failed ASSERT ends just this helper.
  void writeResults(int n) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(testimages::writeImageFile(
          image, QString::fromStdString((out / ("r" + std::to_string(100 + i) + ".png")).string())));
  }

  std::unique_ptr<SystemInfo> si;
  test::RecordingPanels panels;
  test::RecordingAlerts alerts;
  std::unique_ptr<ReviewPages> pages;
  fs::path out;
};

TEST_F(ReviewPagesTest, WritesEveryPageIntoTheFolderAndShowsTheFirst) {
  writeResults(31);
  // A third page from an earlier, larger run stays, but is never shown.
  test::writeFileBytes(out / "FilesInFolder3.htm", "old");
  const PageToShow shown = pages->setupReviewBatchOutput(out.string());
  EXPECT_EQ(shown.file, (out / "FilesInFolder1.htm").string());
  EXPECT_TRUE(shown.message.empty());
  // The width must be the 50 given in SetUp. The expected text is built from the page's own list,
  // so the list is checked separately below.
  const auto expected = reviewPageTexts(pages->myFileNames(), out.string(), 50);
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(test::fileText(out / "FilesInFolder1.htm"), expected[0]);
  EXPECT_EQ(test::fileText(out / "FilesInFolder2.htm"), expected[1]);
  EXPECT_EQ(pages->myFileNames().size(), 31u);
  EXPECT_EQ(pages->myFileNames()[0], (out / "r100.png").string());
}

TEST_F(ReviewPagesTest, NoResultsOrNoWritableFolderShowAPageSayingSoInsteadOfAnOldOne) {
  test::writeFileBytes(out / "FilesInFolder1.htm", "old");
  // The folder holds an old page but no pictures. The empty file name tells the caller to show the
  // message, so the old page is not mistaken for a new one.
  PageToShow shown = pages->setupReviewBatchOutput(out.string());
  EXPECT_TRUE(shown.file.empty());
  EXPECT_NE(shown.message.find("No results to review"), std::string::npos);

  writeResults(2);
  fs::remove(out / "FilesInFolder1.htm");
  // A folder under the page's name makes the write fail whoever runs the test, whereas withdrawn
  // write permission would not stop an administrator. The file of that name has to go first.
  fs::create_directory(out / "FilesInFolder1.htm");  // a folder where the page would go
  shown = pages->setupReviewBatchOutput(out.string());
  EXPECT_TRUE(shown.file.empty());
  EXPECT_NE(shown.message.find("could not be written"), std::string::npos);
  // The two results were there to be listed, but the list is emptied when the page cannot be
  // written, so no index is left that belongs to a page nobody saw.
  EXPECT_TRUE(pages->myFileNames().empty());
}

TEST_F(ReviewPagesTest, WithoutAnOutputFolderNothingIsWrittenAndTheUserIsTold) {
  si->oPLVInfo->sLastBatchOutput = "";
  EXPECT_FALSE(pages->showReviewBatchOutput());
  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"No batch output folder is set"});
  // This is where the page's name would lead if it were joined to no folder at all.
  EXPECT_FALSE(fs::exists("/FilesInFolder1.htm"));
}

TEST_F(ReviewPagesTest, SelectOpensTheResultsProjectAndMarksItForReplacement) {
  writeResults(3);
  {
    // The project is saved from a separate composition that is gone after this block, so the
    // brightness of 77 can reach the tested one only through the file.
    auto source = test::sizedComposition(2, 1, 10);
    test::addImageSize(*source, "large", 4, 3, 10);
    source->iSelecteImageSize = 1;
    source->sImageSizeName = "large";
    source->pForegroundBitmapInfo->iBrightness = 77;
    // The project lies beside its picture under the same base name; that is how selecting r101.png
    // finds it.
    ASSERT_TRUE(source->saveImageStateToXML((out / "r101.plv").string()));
  }
  test::addImageSize(*si, "large", 4, 3, 10);
  pages->setupReviewBatchOutput(out.string());
  // An earlier review of another file is active, so the path checked below must have been replaced
  // by the selection.
  si->setBatchReviewActive("elsewhere.jpg");
  si->bLightroomActive = true;
  // Both values are read just before the links are opened, to tell a new request from old ones and
  // to show that the output size has not moved.
  const int requests = si->iNewThreadCount;
  const int width = si->iOutputPixelWidth;

  EXPECT_FALSE(pages->followsLink("file://" + out.string() + "/1"));
  // Three results make a single page, so this second page does not exist; the link is recognised
  // by its name.
  EXPECT_TRUE(pages->followsLink("file://" + out.string() + "/FilesInFolder2.htm"));
  // The indices run from 0 to 2, so 3 is just past the end. The next link fails because of its
  // letter, and neither may ask for a rendering.
  EXPECT_EQ(pages->openLink("file://" + out.string() + "/3", panels), LinkOutcome::Ignored);
  EXPECT_EQ(pages->openLink("file://" + out.string() + "/x1", panels), LinkOutcome::Ignored);
  EXPECT_EQ(si->iNewThreadCount, requests);
  EXPECT_EQ(pages->openLink("file://" + out.string() + "/1", panels), LinkOutcome::Done);

  EXPECT_EQ(si->pForegroundBitmapInfo->iBrightness, 77);
  EXPECT_TRUE(si->pForegroundBitmapInfo->bOrgFileChange);
  EXPECT_TRUE(si->pBackgroundBitmapInfo->bOrgFileChange);
  EXPECT_FALSE(si->pCombinedBitmapInfo->bHaveBaseGreen);
  // The new size waits for the rendering thread; nothing is reallocated here.
  EXPECT_EQ(si->newestImageSizeName(), "large");
  EXPECT_EQ(si->iOutputPixelWidth, width);
  EXPECT_EQ(si->oPLVInfo->sSavePath, out.string());
  EXPECT_TRUE(si->bBatchReviewActive);
  EXPECT_FALSE(si->bLightroomActive);
  // The path is that of the picture, not of the project that was opened, so it is the result
  // itself that is marked for replacement.
  EXPECT_EQ(si->sBatchReviewFileSavePath, (out / "r101.png").string());
  EXPECT_EQ(panels.allUpdates, 1);
  // One selection asks for exactly one rendering, although it changes the pictures, the size and
  // the save path together.
  EXPECT_EQ(si->iNewThreadCount, requests + 1);
  EXPECT_TRUE(alerts.titles().empty());
}

TEST_F(ReviewPagesTest, AResultWithoutItsProjectIsNotMarkedForReplacement) {
  writeResults(2);
  pages->setupReviewBatchOutput(out.string());
  // Another result is already marked, so the test can tell whether a failed selection clears that
  // mark or leaves it standing.
  si->setBatchReviewActive((out / "r100.png").string());
  const int requests = si->iNewThreadCount;

  // The index is valid, unlike in the ignored links above, but r101.png has no project beside it.
  // The outcome is therefore Kept, and the user is told which result failed.
  EXPECT_EQ(pages->openLink("file://" + out.string() + "/1", panels), LinkOutcome::Kept);

  EXPECT_EQ(alerts.titles(), std::vector<std::string>{"Could not open the project of r101.png"});
  // Neither the earlier result nor the one that failed stays marked, so no picture is left to be
  // replaced by work that does not belong to it.
  EXPECT_FALSE(si->bBatchReviewActive);
  EXPECT_EQ(si->iNewThreadCount, requests);
  EXPECT_EQ(panels.allUpdates, 0);
}

}  // namespace
}  // namespace plovik
